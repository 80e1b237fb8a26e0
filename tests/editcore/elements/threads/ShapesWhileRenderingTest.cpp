// The GUI thread edits a perspective line and an ellipse while the
// EditCore's render workers render them and a frame thread draws frames.
// The line's worker reads only its snapshot; the ellipse's reads its style
// under the element mutex, which the setters take only after opening their
// undo step, so ThreadSanitizer sees no race and nothing deadlocks.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "editcore/editor/EditCore.h"
#include "editcore/elements/ElementFixture.h"
#include "editcore/elements/ellipse/GEllipse.h"
#include "editcore/elements/perspline/GPerspectiveLine.h"
#include "editcore/geometry/AffineTransform.h"
#include "editcore/style/FillColorMode.h"
#include "editcore/style/StandardLinePatterns.h"
#include "editcore/support/ConcurrentUIControl.h"
#include "editcore/support/FakeGraphics.h"
#include "editcore/support/WorkerGraphics.h"
#include "editcore/units/Dimension.h"

namespace shapes_while_rendering_test {

// Sets up one perspective line and one ellipse in a core, then lets the test body's edits overlap
// with the core's render workers and a thread that draws frame after frame until told to stop.
// Each test edits one of the two shapes for 150 passes and leaves the other in the core as it was
// set up. A pass ends by queueing a rendering without waiting for it, so the next edits can meet a
// rendering still under way. The results are checked only once the queue has drained.
class ShapesWhileRendering : public testing::Test {
 public:
  void SetUp() override {
    core = std::make_shared<EditCore>();
    core->set_ui_control(&ui);
    core->set_graphics(std::make_shared<WorkerGraphics>());
    line = std::make_shared<GPerspectiveLine>();
    core->add_element(line);
    line->set_geometry({0, 100, 150, 50, 200}, GPoint(20, 30), GVector(0.6, 0.8));
    line->set_line_width(3);
    line->set_grid_visibility(GRectRef::grid_always);
    line->get_dimension(0)->set_value(mm(0));
    line->get_dimension(1)->set_value(mm(1000));
    line->get_dimension(2)->set_value(mm(2000));
    ellipse = std::make_shared<GEllipse>();
    core->add_element(ellipse);
    ellipse->set_point(0, GPoint(200, 200));
    ellipse->set_axes_through_point(GPoint(300, 200));
    ellipse->set_line_width(4);
    core->activateGElement(ellipse->get_id());
    // The shapes are configured before any other thread starts, so no worker or frame meets a
    // half-built one.
    core->start_render_threads();
    frames = std::thread([this] {
      FakeGraphics graphics;
      while (!stop) core->draw_frame(graphics, 2);
    });
  }
  void TearDown() override {
    core->wait_until_render_queue_empty();
    stop = true;
    // Must follow the stop flag, or the loop would never end. The thread uses the fixture through
    // this, and destroying a std::thread that is still joinable terminates the process.
    frames.join();
    core->stop_render_threads();
    core->set_ui_control(nullptr);
  }

  // Declared before core, so it is destroyed after the fixture's reference to the core is
  // released.
  ConcurrentUIControl ui;
  std::shared_ptr<EditCore> core;
  std::shared_ptr<GPerspectiveLine> line;
  std::shared_ptr<GEllipse> ellipse;
  std::atomic<bool> stop{false};
  std::thread frames;
};

TEST_F(ShapesWhileRendering, ThePerspectiveLine) {
  for (int i = 0; i < 150; ++i) {
    switch (i % 8) {
      case 0: line->set_line_width(1 + i % 5); break;
      case 1: line->set_line_width_magnification(1 + (i % 3) * 0.5); break;
      case 2: line->set_color(ElementColor::from_index(i % 6)); break;
      case 3: line->set_grid_visibility(static_cast<GRectRef::GridVisibility>(i % 3)); break;
      // Inserts at i = 4, 12, ... 148 are each followed by a removal in the next pass, so points
      // don't pile up.
      case 4: line->insert_measurement_point(i % 2); break;
      case 5: line->remove_measurement_point(line->get_line_points().back().id); break;
      case 6: line->set_font_magnification(1 + (i % 3) * 0.25); break;
      // Runs from 1507 to 1643 mm, staying above the 1000 mm set on dimension 1.
      default: line->get_dimension(2)->set_value(mm(1500 + i)); break;
    }
    line->set_point_drag_state(2, i % 2 == 0);
    // Stays on the line through (20, 30) along (0.6, 0.8): i = 10 gives distance 121 and the point
    // (92.6, 126.8).
    line->set_point(2, GPoint(20 + 0.6 * (120 + i % 9), 30 + 0.8 * (120 + i % 9)));
    line->set_point(3, GPoint(20 + i % 7, 30 + i % 5));
    core->issueRendering();
  }
  core->wait_until_render_queue_empty();
  EXPECT_EQ(line->get_display_point(2), line->get_point(2));
  EXPECT_NE(line->get_rendered_polygon(), nullptr);
  EXPECT_EQ(line->get_transfer_state(), GPerspectiveLine::LengthTransferState::Valid);
}

TEST_F(ShapesWhileRendering, TheEllipse) {
  for (int i = 0; i < 150; ++i) {
    switch (i % 8) {
      case 0: ellipse->set_line_width(1 + i % 5); break;
      case 1: ellipse->set_line_width_magnification(1 + (i % 3) * 0.5); break;
      case 2: ellipse->set_color(ElementColor::from_index(i % 6)); break;
      case 3: ellipse->set_line_pattern(getStandardLinePattern(i % 4)); break;
      case 4: ellipse->set_fill_color(FillColorMode::custom, ElementColor::from_index(i % 5)); break;
      case 5: ellipse->set_show_border(i % 2 == 0); break;
      case 6: ellipse->apply_transform(AffineTransform::translation(1, -1)); break;
      default: ellipse->set_being_transformed(i % 2 == 0); break;
    }
    // Moves points 1 to 4 in turn relative to where they are now, so the shifts add up: i = 5
    // moves point 2 by (2, 1).
    ellipse->set_point(1 + i % 4, ellipse->get_point(1 + i % 4) + GVector(i % 3, 1));
    core->issueRendering();
  }
  ellipse->set_being_transformed(false);
  core->wait_until_render_queue_empty();
  EXPECT_EQ(ellipse->get_display_point(1), ellipse->get_point(1));
  EXPECT_NE(ellipse->get_rendered_output(), nullptr);
}

}  // namespace shapes_while_rendering_test

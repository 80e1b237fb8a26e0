// The GUI thread edits a rectangle reference and an angle, an area and a
// rounded polyline attached to it while the EditCore's render workers render them and a frame
// thread draws frames. A frame holds the document's lock and draws the rectangle's grid
// from inside the active angle's and area's drawing; the edits tell the document of a
// changed plane, which re-measures the angle. Every worker reads only its
// snapshot and the locks are always taken in the order document, angle or
// area, rectangle, so ThreadSanitizer sees no race and nothing deadlocks.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "editcore/editor/EditCore.h"
#include "editcore/elements/ElementFixture.h"
#include "editcore/elements/angle/GAngle.h"
#include "editcore/elements/area/GArea.h"
#include "editcore/elements/freehand/GFreehand.h"
#include "editcore/geometry/AffineTransform.h"
#include "editcore/elements/rectref/GRectRef.h"
#include "editcore/support/ConcurrentUIControl.h"
#include "editcore/support/FakeGraphics.h"
#include "editcore/style/FillColorMode.h"
#include "editcore/style/StandardLinePatterns.h"
#include "editcore/support/WorkerGraphics.h"
#include "editcore/units/Dimension.h"
#include "editcore/elements/polyline/GRoundedPolyline.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/support/FakeClipperDrawData.h"

namespace {

class EditWhileRendering : public testing::Test {
 public:
  void SetUp() override {
    core = std::make_shared<EditCore>();
    core->set_ui_control(&ui);
    core->set_graphics(std::make_shared<WorkerGraphics>());
    rect = std::make_shared<GRectRef>();
    core->add_element(rect);
    const GPoint c[4] = {GPoint(0, 0), GPoint(400, 20), GPoint(390, 300), GPoint(10, 290)};
    for (int i = 0; i < 4; ++i) rect->set_point(i, c[i]);
    rect->get_dimension(0)->set_value(mm(210));
    rect->get_dimension(1)->set_value(mm(297));
    rect->set_line_width(3);
    rect->set_grid_visibility(GRectRef::grid_always);
    angle = std::make_shared<GAngle>();
    core->add_element(angle);
    angle->set_points({{0, GPoint(300, 100)}, {1, GPoint(100, 100)}, {2, GPoint(100, 250)}});
    angle->set_reference_id(rect->get_id());
    angle->set_line_width(2);
    angle->set_active(true);
    area = std::make_shared<GArea>();
    core->add_element(area);
    area->set_border_points({GPoint(50, 50), GPoint(250, 60), GPoint(240, 200), GPoint(60, 180)});
    area->set_reference_id(rect->get_id());
    area->set_line_width(2);
    area->set_active(true);
    core->start_render_threads();
    frames = std::thread([this] {
      FakeGraphics graphics;
      while (!stop) core->draw_frame(graphics, 0);
    });
  }
  void TearDown() override {
    core->wait_until_render_queue_empty();
    stop = true;
    frames.join();
    core->stop_render_threads();
    core->set_ui_control(nullptr);
  }

  ConcurrentUIControl ui;
  std::shared_ptr<EditCore> core;
  std::shared_ptr<GRectRef> rect;
  std::shared_ptr<GAngle> angle;
  std::shared_ptr<GArea> area;
  std::atomic<bool> stop{false};
  std::thread frames;
};

TEST_F(EditWhileRendering, TheRectangle) {
  for (int i = 0; i < 150; ++i) {
    switch (i % 7) {
      case 0: rect->set_line_width(1 + i % 5); break;
      case 1: rect->set_line_width_magnification(1 + (i % 3) * 0.5); break;
      case 2: rect->set_color(ElementColor::from_index(i % 6)); break;
      case 3: rect->set_h_subdivisions(1 + i % 4); break;
      case 4: rect->set_label_placement(i % 2); break;
      case 5: rect->set_font_magnification(1 + (i % 3) * 0.25); break;
      default: rect->set_edge_labels(i % 2 == 0); break;
    }
    rect->set_point(2, GPoint(390 + i % 9, 300 - i % 11));
    rect->get_dimension(0)->set_value(mm(200 + i % 13));
    core->issueRendering();
  }
  core->wait_until_render_queue_empty();
  EXPECT_EQ(rect->get_display_point(2), rect->get_point(2));
  EXPECT_NE(rect->get_rendered_outline(), nullptr);
  EXPECT_FALSE(angle->get_dimension(0)->get_value().undefined);
}

TEST_F(EditWhileRendering, TheAngle) {
  for (int i = 0; i < 150; ++i) {
    switch (i % 5) {
      case 0: angle->set_line_width(1 + i % 4); break;
      case 1: angle->set_line_width_magnification(1 + (i % 3) * 0.5); break;
      case 2: angle->set_color(ElementColor::from_index(i % 6)); break;
      case 3: angle->toggle_orientation(); break;
      default: angle->set_font_magnification(1 + (i % 2) * 0.5); break;
    }
    angle->set_point(2, GPoint(100 + i % 17, 250 + i % 5));
    rect->set_point(1, GPoint(400, 20 + i % 7));
    core->issueRendering();
  }
  core->wait_until_render_queue_empty();
  EXPECT_EQ(angle->get_display_point(2), angle->get_point(2));
  EXPECT_NE(angle->get_rendered_arc(), nullptr);
}

TEST_F(EditWhileRendering, TheArea) {
  for (int i = 0; i < 150; ++i) {
    switch (i % 8) {
      case 0: area->set_line_width(1 + i % 4); break;
      case 1: area->set_line_width_magnification(1 + (i % 3) * 0.5); break;
      case 2: area->set_color(ElementColor::from_index(i % 6)); break;
      case 3: area->set_fill_color(FillColorMode::custom, ElementColor::from_argb(i % 2 ? 255 : 0, 10, 20, 30)); break;
      case 4: area->set_edge_font_magnification(1 + (i % 2) * 0.5); break;
      case 5: area->set_remove_flag(2, i % 2 == 0); break;
      case 6: area->toggle_edge_label(3); break;
      default: area->set_show_perimeter(i % 2 == 0); break;
    }
    area->set_point(2, GPoint(250 + i % 17, 60 + i % 5));
    if (i % 10 == 0) area->insert_point(1, GPoint(150, 40 + i % 3));
    if (i % 10 == 5) area->remove_point(area->get_ctrl_points()[1].id);
    rect->set_point(1, GPoint(400, 20 + i % 7));
    core->issueRendering();
  }
  core->wait_until_render_queue_empty();
  EXPECT_EQ(area->get_display_point(2), area->get_point(2));
  EXPECT_NE(area->get_rendered_outline(), nullptr);
  EXPECT_FALSE(area->get_dimension(0)->get_value().undefined);
}


// The polyline's labels follow the rectangle's plane and its own settings
// while the workers render the document and frames draw it.
TEST_F(EditWhileRendering, TheRoundedPolyline) {
  auto polyline = std::make_shared<GRoundedPolyline>();
  core->add_element(polyline);
  polyline->set_reference_id(rect->get_id());
  polyline->on_reference_changed(rect->get_id());
  polyline->add_corners({{GPoint(20, 20), 5, true}, {GPoint(120, 20), 5, true}, {GPoint(120, 90), 0, true}}, true);
  for (int i = 0; i < 150; ++i) {
    switch (i % 6) {
      case 0: polyline->set_line_width(1 + i % 4); break;
      case 1: polyline->set_color(ElementColor::from_index(i % 6)); break;
      case 2: polyline->set_side_length_mode(i % 4); break;
      case 3: polyline->set_font_magnification(1 + (i % 2) * 0.5); break;
      case 4: polyline->set_subclass(i % 2); break;
      default: polyline->set_bar_diameter(10 + i % 7); break;
    }
    rect->set_point(1, GPoint(400, 20 + i % 7));
    core->issueRendering();
  }
  core->wait_until_render_queue_empty();
  polyline->set_side_length_mode(GRoundedPolyline::Side_Tangent);
  EXPECT_NEAR(polyline->corner(0).edge_label->get_dimension(0)->get_value().value, 100, 1e-9);
}

// Colours, widths, patterns, the stroke selection and the strokes change
// while the workers render the element and frames draw it.
TEST_F(EditWhileRendering, TheFreehand) {
  auto f = std::make_shared<GFreehand>();
  core->add_element(f);
  const auto stroke = [](double y) {
    return BezierPath{{GPoint(20, y), GPoint(60, y + 30), GPoint(120, y - 30), GPoint(180, y)}};
  };
  for (int k = 0; k < 3; ++k) f->add_stroke(stroke(40 + 50 * k));
  core->activateGElement(f->get_id());
  // Without undo snapshots the element's lock alone orders its changes
  // against the workers and the frames.
  UndoOp quiet = core->get_undo_history().suppress();
  for (int i = 0; i < 400; ++i) {
    // Colours are read by every frame: they change with every edit.
    f->set_color(ElementColor::from_index(i % 7));
    switch (i % 8) {
      case 0: f->toggle_stroke_selection(0); break;
      case 1: f->set_line_width(i % 3 == 0, 1 + i % 5); break;
      case 2: f->set_outline_width(false, 0.5 + i % 3); break;
      case 3: f->set_line_pattern(getStandardLinePattern(i % 4), i % 2 == 0); break;
      case 4: f->toggle_stroke_selection(i % f->get_num_strokes()); break;
      case 5: f->move_selected_strokes(AffineTransform::translation(0.5, -0.5)); break;
      case 6:
        if (f->get_num_strokes() > 2) {
          f->toggle_stroke_selection(0);
          f->delete_selected_strokes();
        }
        break;
      default: f->add_stroke(stroke(20 + i % 200)); break;
    }
    core->issueRendering();
  }
  core->wait_until_render_queue_empty();
  EXPECT_NE(f->get_draw_data(), nullptr);
  EXPECT_EQ(f->get_rendered_colors().size(), static_cast<size_t>(f->get_num_strokes()));
}

}  // namespace

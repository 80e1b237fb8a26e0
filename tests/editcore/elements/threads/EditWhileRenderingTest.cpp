// The GUI thread edits a rectangle reference and an angle, an area, a
// rounded polyline and a circle attached to it while the EditCore's render workers render them and a frame
// thread draws frames. A frame holds the document's lock and draws the rectangle's grid
// from inside the active angle's and area's drawing; the edits tell the document of a
// changed plane, which re-measures the angle. Every worker reads only its
// snapshot and the locks are always taken in the order document, angle or
// area, rectangle, so ThreadSanitizer sees no race and nothing deadlocks.

#include <gtest/gtest.h>

#include <cmath>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

#include "editcore/editor/EditCore.h"
#include "editcore/elements/ElementFixture.h"
#include "editcore/elements/angle/GAngle.h"
#include "editcore/elements/area/GArea.h"
#include "editcore/elements/circle/GCircle.h"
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
#include "editcore/elements/rectangle/GRectangle.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/support/FakeClipperDrawData.h"
#include "editcore/elements/counter/GCounter.h"
#include "editcore/elements/resultslist/GResultsList.h"
#include "editcore/support/FakeFontManager.h"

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
      while (!stop) {
        core->draw_frame(graphics, 0);
        // Frames drawn back to back take the document's lock again at once
        // and starve the edits that wait for it, for minutes on a loaded
        // machine. After a short pause the next frame still draws during
        // the edits.
        std::this_thread::sleep_for(std::chrono::microseconds(100));
      }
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
    switch (i % 9) {
      case 0: area->set_line_width(1 + i % 4); break;
      case 1: area->set_line_width_magnification(1 + (i % 3) * 0.5); break;
      case 2: area->set_color(ElementColor::from_index(i % 6)); break;
      case 3: area->set_fill_color(FillColorMode::custom, ElementColor::from_argb(i % 2 ? 255 : 0, 10, 20, 30)); break;
      case 4: area->set_edge_font_magnification(1 + (i % 2) * 0.5); break;
      case 5: area->set_remove_flag(2, i % 2 == 0); break;
      case 6: area->toggle_edge_label(3); break;
      case 7: area->set_show_perimeter(i % 2 == 0); break;
      // Frames read the flag while they draw and collect the handles.
      default: area->set_active(i % 2 == 0); break;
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


// A counter group and the results list that counts it change numbers,
// colours, shapes and widths while the workers render their snapshots and
// frames draw the marks, the numbers and the list's lines.
TEST_F(EditWhileRendering, ACounterGroupAndItsList) {
  core->set_font_manager(std::make_shared<FakeFontManager>());
  auto list = std::make_shared<GResultsList>();
  list->setEditCore(core.get());
  list->set_anchor(GPoint(380, 280));
  core->add_element(list);
  std::vector<std::shared_ptr<GCounter>> group;
  const auto add = [&](int i) {
    auto c = std::make_shared<GCounter>();
    c->setEditCore(core.get());
    c->change_id({GCounter::kIdName, i % 2 ? "odd" : "even", ""});
    c->set_point(0, GPoint(20 + 7 * i, 40 + i % 9));
    core->add_element(c);
    c->on_added();
    group.push_back(c);
  };
  for (int i = 0; i < 6; ++i) add(i);
  for (int i = 0; i < 80; ++i) {
    auto c = group[size_t(i) % group.size()];
    switch (i % 8) {
      case 0: c->set_color(ElementColor::from_index(i % 6)); break;
      case 1: c->set_shape(i % 8); break;
      case 2: c->set_line_width(1 + i % 5); break;
      case 3: c->set_line_width_magnification(1 + (i % 3) * 0.5); break;
      case 4: c->set_font_base_size(5 + i % 7); break;
      case 5: c->set_start_value(i % 4 - 1); break;
      case 6:
        core->remove_element(group.front());
        group.erase(group.begin());
        add(i);
        break;
      default: list->set_font_magnification(1 + (i % 3) * 0.25); break;
    }
    group.back()->set_point(0, GPoint(20 + i % 13, 40 + i % 7));
    core->issueRendering();
  }
  core->wait_until_render_queue_empty();
  EXPECT_EQ(group.back()->get_display_point(0), group.back()->get_point(0));
  EXPECT_NE(list->get_draw_data(), nullptr);
  EXPECT_FALSE(list->get_rows().empty());
}

// The polyline's labels follow the rectangle's plane and its own settings
// while the workers render the document and frames draw it. Six rounds of
// each edit, corners added and removed among them, race every path; more
// would only wait longer for the document's lock, which every frame holds.
TEST_F(EditWhileRendering, TheRoundedPolyline) {
  auto polyline = std::make_shared<GRoundedPolyline>();
  core->add_element(polyline);
  polyline->set_reference_id(rect->get_id());
  polyline->on_reference_changed(rect->get_id());
  polyline->add_corners({{GPoint(20, 20), 5, true}, {GPoint(120, 20), 5, true}, {GPoint(120, 90), 0, true}}, true);
  for (int i = 0; i < 60; ++i) {
    switch (i % 10) {
      case 0: polyline->set_line_width(1 + i % 4); break;
      case 1: polyline->set_color(ElementColor::from_index(i % 6)); break;
      case 2: polyline->set_side_length_mode(i % 4); break;
      case 3: polyline->set_font_magnification(1 + (i % 2) * 0.5); break;
      case 4: polyline->set_subclass(i % 2); break;
      case 5: polyline->drag_corner_to(polyline->corner(1).id, GPoint(200 + i % 5, 40)); break;
      case 6: polyline->expand(i % 4 - 1.5); break;
      case 7: {
        uint32_t id = 0;
        if (polyline->corner_count() < 5)
          polyline->add_corner(polyline->corner(0).id, GPoint(150, 30), id);
        else
          polyline->remove_corner(polyline->corner(1).id);
        break;
      }
      case 8: polyline->set_opacity(static_cast<uint8_t>(100 + i)); break;
      default: polyline->set_bar_diameter(10 + i % 7); break;
    }
    rect->set_point(1, GPoint(400, 20 + i % 7));
    core->issueRendering();
  }
  core->wait_until_render_queue_empty();
  EXPECT_NE(polyline->get_rendered_outline(), nullptr);
  polyline->set_side_length_mode(GRoundedPolyline::Side_Tangent);
  const GPoint a = polyline->corner(0).departure_point, b = polyline->corner(1).arrival_point;
  EXPECT_NEAR(polyline->corner(0).edge_label->get_dimension(0)->get_value().value, std::hypot(b.x - a.x, b.y - a.y),
              1e-9);
}

// The circle's outline is sampled on the workers into their snapshots while
// the GUI thread moves it, switches its segments, rebuilds its outline as
// the JSON reader does and asks for its bounding box, and frames draw it with the rectangle's grid.
TEST_F(EditWhileRendering, TheCircle) {
  auto circle = std::make_shared<GCircle>();
  core->add_element(circle);
  circle->set_reference_id(rect->get_id());
  circle->set_three_points({GPoint(200, 100), GPoint(150, 180), GPoint(120, 90)});
  circle->set_line_width(2);
  circle->set_fill_color(FillColorMode::custom, ElementColor::from_argb(255, 10, 20, 30));
  circle->set_active(true);
  for (int i = 0; i < 150; ++i) {
    switch (i % 10) {
      case 0: circle->set_line_width(1 + i % 4); break;
      case 1: circle->set_line_width_magnification(1 + (i % 3) * 0.5); break;
      case 2: circle->set_color(ElementColor::from_index(i % 6)); break;
      case 3: circle->toggle_segment(i % 3); break;
      case 4: circle->set_show_diameter(i % 2 == 0); break;
      case 5: circle->set_fill_color(FillColorMode::custom, ElementColor::from_argb(i % 2 ? 255 : 0, 1, 2, 3)); break;
      case 6: circle->move_center_keep_angles(GPoint(160 + i % 13, 120 + i % 7), {0.5, 2.5, 4.5}); break;
      // The outline rebuild the JSON reader runs, beside the workers' own.
      case 7: circle->update_outline_arcs(); break;
      case 8: circle->set_active(i % 2 == 0); break;
      default: circle->set_font_magnification(1 + (i % 2) * 0.5); break;
    }
    circle->set_point(1, GPoint(150 + i % 17, 180 + i % 5));
    (void)circle->get_bounding_box();
    rect->set_point(1, GPoint(400, 20 + i % 7));
    core->issueRendering();
  }
  core->wait_until_render_queue_empty();
  EXPECT_EQ(circle->get_display_point(1), circle->get_point(1));
  EXPECT_NE(circle->get_rendered_draw_data(), nullptr);
  EXPECT_TRUE(circle->is_outline_valid());
  EXPECT_FALSE(circle->get_dimension(GCircle::kRadius)->get_value().undefined);
}


// The measured rectangle is dragged, restyled and its labels laid out on the
// GUI thread while the workers render it from their snapshots, side label
// widths included, and frames draw it; its plane follows the reference.
TEST_F(EditWhileRendering, TheMeasuredRectangle) {
  auto r = std::make_shared<GRectangle>();
  core->add_element(r);
  r->set_reference_id(rect->get_id());
  r->set_geometry(GPoint(80, 70), GPoint(200, 160), 0.2);
  r->move_point(2, false, GPoint(200, 160));
  // Through the document, under its lock, as frames read the flag.
  core->activateGElement(r->get_id());
  for (int i = 0; i < 150; ++i) {
    switch (i % 9) {
      case 0: r->set_line_width(1 + i % 4); break;
      case 1: r->set_line_width_magnification(1 + (i % 3) * 0.5); break;
      case 2: r->set_color(ElementColor::from_index(i % 6)); break;
      case 3: r->set_fill_color(FillColorMode::custom, ElementColor::from_argb(i % 2 ? 255 : 0, 10, 20, 30)); break;
      case 4: r->set_font_magnification(1 + (i % 2) * 0.5); break;
      case 5: r->set_labels_within_line(i % 2 == 0); break;
      case 6: r->set_show_edge_lengths(i % 4 != 0); break;
      case 7: r->move_point(GRectangle::kRotatePoint, false, GPoint(260, 120 + i % 9)); break;
      default: r->move_edge(i % 4, GPoint(120 + i % 13, 90 + i % 7)); break;
    }
    r->move_point(2, true, GPoint(200 + i % 17, 160 + i % 5));
    rect->set_point(1, GPoint(400, 20 + i % 7));
    core->issueRendering();
  }
  core->wait_until_render_queue_empty();
  EXPECT_EQ(r->get_display_point(2), r->get_point(2));
  EXPECT_NE(r->get_draw_data(), nullptr);
  EXPECT_FALSE(r->get_dimension(0)->get_value().undefined);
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

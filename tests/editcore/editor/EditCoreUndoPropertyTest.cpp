// Random edits through the EditCore, with undos and redos between them:
// undoing everything must give back the document as it was when the first
// step began, text for text, and redoing everything the newest state.
// Activation is no step: a snapshot keeps the active flags of the moment it
// is taken, and the first one is taken when the first step opens, which may
// be after the edit's tool has cleared the activation.
// Element issues add their own setters to the table of edits; move-rotate
// gestures run on tap elements, which measure their distance. Measurement
// points are placed with their tool and restyled; the implicit reference
// comes and goes directly and through the canvas's unit distance.
//
// The walk runs seeds 1-20. VINDRAL_UNDO_WALK_SEEDS=first-last (inclusive,
// e.g. VINDRAL_UNDO_WALK_SEEDS=1-600) runs another range by hand; a value
// that does not parse fails the walk instead of running nothing.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/core/CoreConfig.h"
#include "base/files/FileIO.h"
#include "editcore/document/VNMFile.h"
#include "editcore/editor/EditCoreFixture.h"
#include "editcore/editor/Tool.h"
#include "editcore/editor/ToolInteractionMakers.h"
#include "editcore/element/ElementKind.h"
#include "editcore/element/ToolStarterMakers.h"
#include "editcore/elements/measure/DragLabel_Glue.h"
#include "editcore/elements/angle/GAngle.h"
#include "editcore/elements/angle/Interaction_NewAngle.h"
#include "editcore/elements/area/GArea.h"
#include "editcore/elements/area/Interaction_NewArea.h"
#include "editcore/elements/textbox/GText.h"
#include "editcore/elements/textbox/Interaction_NewText.h"
#include "editcore/support/FakeAnnotationBundle.h"
#include "media/support/TestImages.h"
#include "support/FsScratch.h"
#include "editcore/elements/ellipse/GEllipse.h"
#include "editcore/elements/ellipse/Interaction_NewEllipse.h"
#include "editcore/elements/perspline/GPerspectiveLine.h"
#include "editcore/elements/perspline/Interaction_NewLTRef.h"
#include "editcore/elements/circle/GCircle.h"
#include "editcore/elements/circle/Interaction_NewCircle.h"
#include "editcore/elements/counter/CounterGroups.h"
#include "editcore/elements/counter/GCounter.h"
#include "editcore/elements/counter/Interaction_NewCounter.h"
#include "editcore/elements/resultslist/GResultsList.h"
#include "editcore/elements/resultslist/Interaction_NewResultsList.h"
#include "editcore/elements/dimstring/GDimString.h"
#include "editcore/elements/dimstring/Interaction_NewChain.h"
#include "editcore/style/FillColorMode.h"
#include "editcore/elements/flatref/GFlatRef.h"
#include "editcore/elements/freehand/GFreehand.h"
#include "editcore/elements/freehand/Interaction_NewFreehand.h"
#include "editcore/elements/measure/GMeasure.h"
#include "editcore/elements/measurementpoint/GMeasurementPoint.h"
#include "editcore/elements/polyline/GRoundedPolyline.h"
#include "editcore/elements/rectangle/GRectangle.h"
#include "editcore/elements/rectangle/Interaction_NewRectangle.h"
#include "editcore/elements/rectref/GRectRef.h"
#include "editcore/elements/rectref/Interaction_NewRect.h"
#include "editcore/prefs/ReferenceObjectSize.h"
#include "editcore/elements/flatref/Interaction_NewFlatRef.h"
#include "editcore/elements/measurementpoint/Interaction_NewMeasurementPoint.h"
#include "editcore/style/LineCap_Flat.h"
#include "editcore/style/LineCap_Ortho.h"
#include "editcore/style/StandardLinePatterns.h"
#include "editcore/support/TouchScript.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage_Canvas.h"
#include "editcore/interaction/Interaction_DragLine.h"
#include "editcore/interaction/Interaction_DragPoint.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/support/TouchGraphics.h"
#include "editcore/interaction/InteractionEntry.h"
#include "editcore/interaction/Interaction_MoveRotate.h"
#include "editcore/support/TapElement.h"
#include "editcore/units/Dimension.h"
#include "editcore/units/LabelType.h"

namespace {

// Defined with the edits below.
void play_drag(Interaction& drag, EditCoreGraphics& graphics, const GPoint& p, double dx, double dy);

// A finger of a move-rotate gesture; without graphics lengths count as display mm.
Touch finger(int32_t id, const GPoint& p) {
  Touch t;
  t.id = id;
  t.image_position = p;
  t.view_position = p;
  return t;
}

struct Document {
  // The bundle folder, which the text boxes' detail images are copied into.
  FsScratchDir folder;
  std::shared_ptr<EditCore> core;
  std::shared_ptr<GLBackgroundImage_Canvas> canvas;
  std::mt19937 random;

  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }
  double coordinate() { return std::uniform_int_distribution<int>(-400, 400)(random) * 0.25; }
  // A small step in quarter units.
  double quarter() { return std::uniform_int_distribution<int>(-40, 40)(random) * 0.25; }
  // A random element of the list, or empty.
  std::shared_ptr<GElement> any() {
    const auto& list = core->get_elements();
    return list.empty() ? nullptr : list[static_cast<size_t>(pick(static_cast<int>(list.size())))];
  }
  std::shared_ptr<GElement> any_reference() {
    std::vector<std::shared_ptr<GElement>> refs;
    for (const auto& e : core->get_elements())
      if (e->is_reference()) refs.push_back(e);
    return refs.empty() ? nullptr : refs[static_cast<size_t>(pick(static_cast<int>(refs.size())))];
  }
  void add_test_element() {
    UndoOp step = core->get_undo_history().begin_step(false, "test:add", nullptr);
    auto e = std::make_shared<TestElement>();
    e->points = {GPoint(coordinate(), coordinate()), GPoint(coordinate(), coordinate())};
    e->color = ElementColor::from_index(pick(8));
    // A new dimension formats its text only once it gets a format (as real
    // elements give it); a reader formats it, so the test does it here.
    const auto dimension = e->add_label(label_types().length)->get_dimension(0);
    dimension->set_format(DimensionFormat(dimension->format()));
    core->add_element(e);
  }
  // An element that measures its distance, so that it can be moved and turned.
  void add_tap_element() {
    UndoOp step = core->get_undo_history().begin_step(false, "test:add-tap", nullptr);
    const GPoint a(coordinate(), coordinate());
    const GPoint b(coordinate(), coordinate());
    auto e = std::make_shared<TapElement>(a, b);
    for (const auto& label : e->labels)
      if (const auto dimension = label->get_dimension(0)) dimension->set_format(DimensionFormat(dimension->format()));
    core->add_element(e);
  }
  std::shared_ptr<GMeasure> any_measure() {
    std::vector<std::shared_ptr<GMeasure>> list;
    for (const auto& e : core->get_elements())
      if (auto m = std::dynamic_pointer_cast<GMeasure>(e)) list.push_back(m);
    return list.empty() ? nullptr : list[static_cast<size_t>(pick(static_cast<int>(list.size())))];
  }
  void add_measure() {
    UndoOp step = core->get_undo_history().begin_step(false, "test:add-measure", nullptr);
    auto m = std::make_shared<GMeasure>(pick(4) == 0 ? GMeasure::kLinePreset : "");
    m->set_end_points(coordinate(), coordinate(), coordinate(), coordinate());
    core->add_element(m);
  }
  // A measure or line drawn with its tool, through the editor's touches.
  void draw_with_tool() {
    TouchGraphics graphics(1.0);
    core->start_measure_tool(false, pick(3) == 0 ? GMeasure::kLinePreset : "");
    const double x = coordinate(), y = coordinate();
    const double dx = pick(4) == 0 ? 0 : quarter(), dy = quarter();
    play(*core, &graphics,
         {{TouchRow::down, 5, x, y, 1.0}, {TouchRow::move, 5, x + dx / 2, y + dy / 2, 1.1},
          {TouchRow::move, 5, x + dx, y + dy, 1.2}, {TouchRow::up, 5, x + dx, y + dy, 1.3}});
    core->end_tool_interaction();
    // As with the flat reference: the finished measure stays active until Escape.
    core->on_escape_key();
  }
  // One of the measure's own settings.
  void measure_setter() {
    auto m = any_measure();
    if (!m) return;
    switch (pick(11)) {
      case 0: m->set_line_width(1 + pick(8)); break;
      case 1: m->set_line_width_magnification(pick(2) ? 1 : 2); break;
      case 2: m->set_font_base_size(12 + pick(4) * 4); break;
      case 3: m->set_font_magnification(pick(2) ? 1 : 1.5); break;
      case 4: m->set_label_placement(static_cast<GMeasure::LabelPlacement>(pick(3))); break;
      case 5: m->set_label_orientation(static_cast<GMeasure::LabelOrientation>(pick(2))); break;
      case 6: m->set_label_hidden(pick(2) == 0); break;
      case 7:
        m->set_line_cap(pick(2), pick(2) ? std::shared_ptr<LineCap>(std::make_shared<LineCap_Flat>())
                                        : std::make_shared<LineCap_Ortho>());
        break;
      case 8: m->set_line_cap_magnification(pick(3) - 1, pick(2) ? 1 : 2); break;
      case 9: m->set_line_pattern(getStandardLinePattern(pick(3))); break;
      case 10: m->swap_endpoints(); break;
    }
  }
  // A label drag along, past an end or away from the line.
  void drag_label() {
    auto m = any_measure();
    if (!m) return;
    auto* glue = m->get_drag_label().get_glue();
    const GPoint a = m->get_point(0), b = m->get_point(1);
    const double t = (pick(5) - 1) * 0.5;  // -0.5 to 1.5
    const GPoint p(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t + quarter());
    glue->begin_drag();
    glue->move_to(p, p);
    glue->end_drag();
  }
  std::shared_ptr<GFlatRef> any_flatref() {
    std::vector<std::shared_ptr<GFlatRef>> refs;
    for (const auto& e : core->get_elements())
      if (auto r = std::dynamic_pointer_cast<GFlatRef>(e)) refs.push_back(r);
    return refs.empty() ? nullptr : refs[static_cast<size_t>(pick(static_cast<int>(refs.size())))];
  }
  // Draws a flat reference with its tool, from press to release (a tap leaves nothing).
  void draw_flatref() {
    TouchGraphics graphics(1.0);
    core->start_flatref_tool();
    const GPoint a(quarter(), quarter());
    const GPoint b(a.x + quarter(), a.y + quarter());
    play(*core, &graphics,
         {{TouchRow::down, 91, a.x, a.y, 0}, {TouchRow::move, 91, b.x, b.y, 0.1}, {TouchRow::up, 91, b.x, b.y, 0.2}});
    // The finished bar is active with its value entry open, as a user leaves
    // it; activation has no step of its own, so the user's Escape ends it.
    core->on_escape_key();
  }
  // One of the flat reference's setters, each its own undo step.
  void set_flatref() {
    const std::shared_ptr<GFlatRef> r = any_flatref();
    if (!r) return;
    switch (pick(8)) {
      case 0: r->set_subdiv_fixed_number(1 + pick(8) * 0.5); break;
      case 1: r->set_subdiv_labelmode(static_cast<FlatRefLabelMode>(pick(4))); break;
      case 2: r->set_subdiv_label_placement(static_cast<FlatRefLabelPlacement>(pick(4))); break;
      case 3: r->set_secondary_color(ElementColor::from_index(pick(8))); break;
      case 4: r->set_auto_secondary_color(); break;
      case 5: r->set_border_color(ElementColor::from_index(pick(8))); break;
      case 6: r->set_auto_border_color(); break;
      default: r->set_font_magnification(pick(2) ? 1.5 : 1.0); break;
    }
  }
  template <class E>
  std::shared_ptr<E> any_of() {
    std::vector<std::shared_ptr<E>> found;
    for (const auto& e : core->get_elements())
      if (auto x = std::dynamic_pointer_cast<E>(e)) found.push_back(x);
    return found.empty() ? nullptr : found[static_cast<size_t>(pick(static_cast<int>(found.size())))];
  }
  // Places a rectangle reference with its tool, released or cancelled.
  void draw_rectref() {
    TouchGraphics graphics(1.0);
    core->start_rectref_tool();
    const GPoint a(quarter(), quarter());
    const GPoint b(a.x + quarter(), a.y + quarter() / 4);
    std::vector<TouchRow> rows{{TouchRow::down, 92, a.x, a.y, 0}, {TouchRow::move, 92, b.x, b.y, 0.1}};
    if (pick(4) != 0) rows.push_back({TouchRow::up, 92, b.x, b.y, 0.2});
    play(*core, &graphics, rows);
    core->on_escape_key();
  }
  // One of the rectangle reference's setters, a standard size or an entered side.
  void set_rectref() {
    const auto r = any_of<GRectRef>();
    if (!r) return;
    switch (pick(13)) {
      case 0: r->set_label_placement(pick(2)); break;
      case 1: r->set_grid_visibility(static_cast<GRectRef::GridVisibility>(pick(3))); break;
      case 2: r->set_h_subdivisions(pick(5)); break;
      case 3: r->set_v_subdivisions(pick(5)); break;
      case 4: r->set_color(ElementColor::from_index(pick(8))); break;
      case 5: r->set_line_width(1 + pick(6)); break;
      case 6: r->set_line_width_magnification(pick(2) ? 1 : 2); break;
      case 7: r->set_font_base_size(12 + pick(4) * 4); break;
      case 8: r->set_font_magnification(pick(2) ? 1 : 1.5); break;
      case 9: r->set_edge_labels(pick(2) == 0); break;
      case 10: r->set_standard_size(ReferenceObjectSize(pick(2) ? 4 : 3)); break;
      default: {
        // An entered side, as the value entry stores it.
        UndoOp step = core->get_undo_history().begin_step(false, "value-entry", r.get());
        auto d = std::make_shared<Dimension>(*r->get_dimension(pick(2)));
        DimensionValue v;
        v.unit_class = UnitClass::Length;
        v.value = 50 + 25 * pick(8);
        v.undefined = false;
        d->set_value(v);
        r->set_dimension(pick(2), d);
        r->on_dimension_value_set();
        break;
      }
    }
  }
  // Draws an angle with its tool: a stroke kept, discarded or ended by Escape.
  void draw_angle() {
    TouchGraphics graphics(1.0);
    core->start_angle_tool(pick(2) == 0);
    const GPoint v(quarter(), quarter());
    const double l = pick(3) == 0 ? 10 : 60;
    std::vector<TouchRow> rows{{TouchRow::down, 93, v.x + l, v.y, 0},
                               {TouchRow::move, 93, v.x, v.y, 0.1},
                               {TouchRow::move, 93, v.x, v.y - l, 0.2}};
    if (pick(4) != 0) rows.push_back({TouchRow::up, 93, v.x, v.y - l, 0.3});
    play(*core, &graphics, rows);
    core->end_tool_interaction();
    core->on_escape_key();
  }
  // A counter or a results list placed with its tool, now and then with a
  // template counter of a named group; some presses end in Escape.
  void place_counter_or_list(bool counter) {
    TouchGraphics graphics(1.0);
    if (counter) {
      auto tool = std::make_shared<Interaction_NewCounter>();
      if (pick(2) == 0) {
        auto dialog = GCounter::create_for_dialog(core.get());
        dialog->set_group_name(pick(2) ? "a" : "b");
        tool->set_template_counter(dialog);
      }
      core->start_tool_interaction(tool, pick(2) == 0);
    } else {
      core->start_tool_interaction(std::make_shared<Interaction_NewResultsList>(), false);
    }
    const GPoint p(coordinate(), coordinate());
    std::vector<TouchRow> rows{{TouchRow::down, 94, p.x, p.y, 0}, {TouchRow::move, 94, p.x + 1, p.y, 0.1}};
    if (pick(4) != 0) rows.push_back({TouchRow::up, 94, p.x + 1, p.y, 0.2});
    play(*core, &graphics, rows);
    core->end_tool_interaction();
    core->on_escape_key();
  }
  // One of a counter's group or own settings, a move into another group or a rename.
  void set_counter() {
    const auto c = any_of<GCounter>();
    if (!c) return;
    switch (pick(9)) {
      case 0: c->set_color(ElementColor::from_index(pick(8))); break;
      case 1: c->set_shape(pick(7)); break;
      case 2: c->set_mode(pick(2)); break;
      case 3: c->set_line_width(1 + pick(4)); break;
      case 4: c->set_font_magnification(pick(2) ? 1 : 1.5); break;
      case 5: c->set_start_value(pick(4) - 1); break;
      case 6: c->change_id({GCounter::kIdName, pick(2) ? "a" : "b", ""}); break;
      case 7: rename_counter_group(*core, c, {}, {}, pick(2) ? "a" : "c", pick(2) == 0); break;
      default: c->set_font_base_size(1 + pick(3)); break;
    }
  }
  // One of a results list's style settings.
  void set_results_list() {
    const auto l = any_of<GResultsList>();
    if (!l) return;
    switch (pick(6)) {
      case 0: l->set_color(ElementColor::from_index(pick(8))); break;
      case 1: l->set_background_color(ElementColor::from_index(pick(8))); break;
      case 2: l->set_auto_background_color(); break;
      case 3: l->set_line_width(1 + pick(4)); break;
      case 4: l->set_font_base_size(1 + pick(3)); break;
      default: l->set_show_symbols(pick(2) == 0); break;
    }
  }
  // One of the angle's setters, or a toggle of its orientation as the double tap makes it.
  void set_angle() {
    const auto a = any_of<GAngle>();
    if (!a) return;
    switch (pick(4)) {
      case 0: a->set_color(ElementColor::from_index(pick(8))); break;
      case 1: a->set_line_width(1 + pick(6)); break;
      case 2: a->set_line_width_magnification(pick(2) ? 1 : 2); break;
      default: {
        a->setEditCore(core.get());
        a->get_toggle().on_double_click(nullptr);
        break;
      }
    }
  }
  // Draws an area with its tool: a square kept, a stroke out and back, or
  // one ended by Escape.
  void draw_area() {
    TouchGraphics graphics(1.0);
    core->start_area_tool(pick(2) == 0);
    const GPoint a(quarter(), quarter());
    const double l = 40;
    const bool square = pick(3) != 0;
    const std::vector<GPoint> corners = square ? std::vector<GPoint>{a, a + GVector(l, 0), a + GVector(l, l),
                                                                     a + GVector(0, l), a + GVector(0, 5)}
                                               : std::vector<GPoint>{a, a + GVector(l, 0), a};
    std::vector<TouchRow> rows{{TouchRow::down, 94, a.x, a.y, 0}};
    double t = 0;
    for (size_t i = 1; i < corners.size(); ++i)
      for (int k = 1; k <= 8; ++k) {
        const GPoint p = corners[i - 1] + (corners[i] - corners[i - 1]) * (k / 8.0);
        rows.push_back({TouchRow::move, 94, p.x, p.y, t += 0.01});
      }
    if (pick(4) != 0) rows.push_back({TouchRow::up, 94, corners.back().x, corners.back().y, t + 0.01});
    play(*core, &graphics, rows);
    core->end_tool_interaction();
    core->on_escape_key();
  }
  // One of the area's setters, an edge label's toggle, or a corner drag that
  // may remove the corner, or an insertion pulled out of an edge.
  void set_area() {
    const auto a = any_of<GArea>();
    if (!a) return;
    a->setEditCore(core.get());
    switch (pick(11)) {
      case 0: a->set_color(ElementColor::from_index(pick(8))); break;
      case 1: a->set_line_width(1 + pick(6)); break;
      case 2: a->set_line_width_magnification(pick(2) ? 1 : 2); break;
      case 3: a->set_edge_font_size(12 + pick(4) * 4); break;
      case 4: a->set_edge_font_magnification(pick(2) ? 1 : 1.5); break;
      case 5: a->set_show_edge_labels(pick(3)); break;
      case 6: a->set_show_perimeter(pick(2) == 0); break;
      case 7: a->set_fill_color(FillColorMode::custom, ElementColor::from_index(pick(8))); break;
      case 8: {
        const auto points = a->get_ctrl_points();
        if (!points.empty()) a->toggle_edge_label(points[static_cast<size_t>(pick(static_cast<int>(points.size())))].id);
        break;
      }
      case 9: {
        // A corner dragged onto its neighbours' line or elsewhere.
        const auto points = a->get_ctrl_points();
        if (points.size() < 3) break;
        const size_t i = static_cast<size_t>(pick(static_cast<int>(points.size())));
        const GPoint from = points[i].pos;
        const GPoint on_line = midpoint(points[(i + points.size() - 1) % points.size()].pos,
                                        points[(i + 1) % points.size()].pos);
        const GVector to = pick(2) ? on_line - from : GVector(coordinate(), coordinate());
        TouchGraphics graphics(1.0);
        points[i].drag_interaction->setEditCore(core.get());
        play_drag(*points[i].drag_interaction, graphics, from, to.x, to.y);
        break;
      }
      default: {
        // A press on an edge pulled out, or released where it was pressed.
        const auto points = a->get_ctrl_points();
        if (points.size() < 2) break;
        TouchGraphics graphics(1.0);
        Interaction_AddAreaBorderPoint& add = a->get_add_point_interaction();
        add.setEditCore(core.get());
        Touch touch;
        touch.id = 95;
        touch.graphics = &graphics;
        touch.image_position = midpoint(points[0].pos, points[1].pos);
        add.touchDown(touch);
        if (!add.can_activate()) break;
        const int before = a->get_num_points();
        add.activate();
        if (a->get_num_points() == before) break;
        const auto drag = a->get_drag(a->get_ctrl_points()[1].id);
        if (pick(2)) {
          touch.image_position = touch.image_position + GVector(0, -quarter());
          touch.time = 0.1;
          drag->touchMove(touch);
        }
        touch.time = 0.2;
        drag->touchUp(touch);
        break;
      }
    }
  }
  // A free-hand run of one or two strokes with its tool, ended by a tap, by
  // the release delay, by Escape or by another tool; or a lone tap.
  void draw_freehand() {
    TouchGraphics graphics(1.0);
    core->start_freehand_tool();
    std::vector<TouchRow> rows;
    double t = 10;
    const int strokes = pick(3);
    for (int s = 0; s < strokes; ++s) {
      const GPoint a(quarter(), quarter());
      const int32_t id = 60 + s;
      rows.push_back({TouchRow::down, id, a.x, a.y, t});
      for (int k = 1; k <= 6; ++k)
        rows.push_back({TouchRow::move, id, a.x + 2.5 * k, a.y + (k % 3) * 1.25, t += 0.01});
      rows.push_back({TouchRow::up, id, a.x + 15, a.y, t += 0.01});
    }
    play(*core, &graphics, rows);
    switch (pick(4)) {
      case 0: play(*core, &graphics, {{TouchRow::down, 70, 1, 1, t + 0.1}, {TouchRow::up, 70, 1, 1, t + 0.15}}); break;
      case 1: play(*core, &graphics, {{TouchRow::timer, 0, 0, 0, t + 5}}); break;
      case 2: core->on_escape_key(); break;
      default: core->start_area_tool(false); break;
    }
    core->end_tool_interaction();
    core->on_escape_key();
  }
  // One of the free-hand element's setters, with a stroke selection or
  // without, Delete, or a move-rotate of the selected strokes.
  void set_freehand() {
    const auto f = any_of<GFreehand>();
    if (!f) return;
    f->setEditCore(core.get());
    if (pick(2)) {
      core->activateGElement(f->get_id());
      const int n = f->get_num_strokes();
      for (int i = pick(3); i > 0 && n > 0; --i) f->toggle_stroke_selection(pick(n));
    }
    switch (pick(7)) {
      case 0: f->set_color(ElementColor::from_index(pick(8))); break;
      case 1: f->set_line_width(pick(2) == 0, 1 + pick(6)); break;
      case 2: f->set_outline_width(pick(2) == 0, 0.5 * pick(4)); break;
      case 3: f->set_line_pattern(getStandardLinePattern(pick(4)), pick(2) == 0); break;
      case 4: core->on_delete_key(); break;
      default: {
        // The element's own gesture, offered once its render is current.
        auto data = f->create_render_data();
        TouchGraphics graphics(1.0);
        f->renderGraphics(graphics, data, false);
        std::vector<InteractionEntry> entries;
        f->collect_interactions(entries);
        Interaction_MoveRotate* gesture =
            entries.empty() ? nullptr : dynamic_cast<Interaction_MoveRotate*>(entries[0].get_interaction());
        if (!gesture || f->get_num_points() == 0) break;
        GPoint p1 = f->get_point(0);
        gesture->touchDown(finger(1, p1));
        p1 = GPoint(p1.x + 3, p1.y);
        gesture->touchMove(finger(1, p1));
        if (gesture->get_state() != InteractionState::Ready) break;
        core->register_interaction(gesture);
        gesture->activate();
        const bool two = pick(2) == 0;
        GPoint p2(p1.x + 4, p1.y);
        if (two) {
          gesture->touchDown(finger(2, p2));
          p2 = GPoint(p1.x + 8, p1.y);
          gesture->touchMove(finger(2, p2));
          gesture->touchUp(finger(2, p2));
        } else {
          p1 = GPoint(p1.x + quarter(), p1.y + quarter());
          gesture->touchMove(finger(1, p1));
        }
        gesture->touchUp(finger(1, p1));
        core->unregister_interaction(gesture, false);
        break;
      }
    }
  }
  // A rounded polyline of three or four corners, attached to a reference or not.
  void add_polyline() {
    UndoOp step = core->get_undo_history().begin_step(false, "test:add-polyline", nullptr);
    auto p = std::make_shared<GRoundedPolyline>();
    core->add_element(p);
    if (pick(2) == 0) {
      if (const auto r = any_reference()) {
        p->set_reference_id(r->get_id());
        p->on_reference_changed(r->get_id());
      }
    }
    std::vector<GRoundedPolyline::CornerShape> corners;
    for (int i = 0, n = 3 + pick(2); i < n; ++i)
      corners.push_back({GPoint(coordinate(), coordinate()), double(pick(3) * 4), pick(2) == 0});
    p->add_corners(corners, pick(2) == 0);
  }
  // One of the rounded polyline's setters.
  void set_polyline() {
    const auto p = any_of<GRoundedPolyline>();
    if (!p) return;
    switch (pick(6)) {
      case 0: p->set_color(ElementColor::from_index(pick(8))); break;
      case 1: p->set_line_width(1 + pick(6)); break;
      case 2: p->set_side_length_mode(pick(4)); break;
      case 3: p->set_subclass(pick(2)); break;
      case 4: p->set_bar_diameter(8 + pick(3) * 4); break;
      default: p->set_font_magnification(pick(2) ? 1 : 1.5); break;
    }
  }
  // Draws a rounded rectangle or places a bar with its tool: released,
  // cancelled, or ended by Escape with the touch still down; now and then a
  // rectangle whose diagonal is too short to keep.
  void draw_polyline(bool rebar) {
    TouchGraphics graphics(1.0);
    const int32_t type = rebar ? ToolType_Rebar : ToolType_RoundedPolylineRectangle;
    Tool(type, Tool::category_of(type)).start(*core, false);
    // Without its maker the touches below would drag other elements instead.
    EXPECT_TRUE(core->get_tool_interaction());
    const GPoint a(quarter(), quarter());
    const double l = pick(4) == 0 ? 4 : 30;
    const GPoint b(a.x + l, a.y + (pick(2) ? l : -l) / 2);
    std::vector<TouchRow> rows{{TouchRow::down, 98, a.x, a.y, 0},
                               {TouchRow::move, 98, (a.x + b.x) / 2, (a.y + b.y) / 2, 0.1},
                               {TouchRow::move, 98, b.x, b.y, 0.2}};
    switch (pick(4)) {
      case 0: break;  // Escape below
      case 1: rows.push_back({TouchRow::cancel, 98, b.x, b.y, 0.3}); break;
      default: rows.push_back({TouchRow::up, 98, b.x, b.y, 0.3}); break;
    }
    play(*core, &graphics, rows);
    core->end_tool_interaction();
    core->on_escape_key();
  }
  // The active rounded polyline, which a gesture works on; null when none is active.
  std::shared_ptr<GRoundedPolyline> active_polyline() {
    for (const auto& e : core->get_elements())
      if (auto p = std::dynamic_pointer_cast<GRoundedPolyline>(e); p && p->is_active()) return p;
    return nullptr;
  }
  // A gesture on the active rounded polyline in one of its edit modes: a
  // corner, the move or the rotate handle dragged, or a corner's turn
  // reversed by a double tap; an arc dragged along its bisector; a tap on a
  // corner that deletes it, or one released far away; a press on a side that
  // adds a corner and drags it, or a tap there; a tap that cuts a side open.
  void polyline_gesture() {
    const auto p = active_polyline();
    if (!p || p->corner_count() < 2) return;
    const int n = static_cast<int>(p->corner_count());
    // The modes this contour offers handles in: arcs only between two sides,
    // deleting from three corners on, cutting only a closed contour.
    std::vector<int> modes{0, 3};
    if (p->is_closed() || n >= 3) modes.push_back(1);
    if (n >= 3) modes.push_back(2);
    if (p->is_closed()) modes.push_back(4);
    const int mode = modes[static_cast<size_t>(pick(static_cast<int>(modes.size())))];
    // As a user would turn them off to reach the handles under them.
    p->set_radius_label(GRoundedPolyline::Corner_None);
    p->set_angle_label(GRoundedPolyline::Corner_None);
    p->set_edit_mode(mode);
    // A tenth of a display millimetre per unit keeps the long bars in view.
    TouchGraphics graphics(0.1);
    // Handles are offered where the last render put them.
    auto data = p->create_render_data();
    p->renderGraphics(graphics, data, false);
    p->take_render_results(data);
    const int i = mode == 1 && !p->is_closed() ? 1 + pick(n - 2) : pick(n);
    const GPoint corner = p->get_point(static_cast<int>(p->corner(i).id));
    const GRoundedPolyline::Corner& from = p->corner(i);
    const GRoundedPolyline::Corner& to = p->corner((i + 1) % n);
    const GPoint side = p->get_cached_reference_transform().plane_to_image(
        midpoint(from.departure_point, to.arrival_point));
    const GVector d(quarter() * 10, quarter() * 10);
    const auto tap = [](const GPoint& q, double t) {
      return std::vector<TouchRow>{{TouchRow::down, 99, q.x, q.y, t},
                                   {TouchRow::up, 99, q.x, q.y, t + 0.05},
                                   {TouchRow::timer, 0, 0, 0, t + 0.9}};
    };
    std::vector<TouchRow> rows;
    switch (mode) {
      case 0:
        switch (pick(4)) {
          case 0: rows = held_drag(corner, corner + d, 0.6); break;
          case 1: {
            const GPoint c = p->get_point(static_cast<int>(p->get_move_point_id()));
            rows = held_drag(c, c + d, 0.6);
            break;
          }
          case 2: {
            const GPoint r = p->get_point(static_cast<int>(p->get_rotate_point_id()));
            rows = held_drag(r, r + d, 0.6);
            break;
          }
          default:
            rows = tap(corner, 0);
            rows.insert(rows.end() - 1, {{TouchRow::down, 98, corner.x, corner.y, 0.15},
                                         {TouchRow::up, 98, corner.x, corner.y, 0.2}});
            break;
        }
        break;
      case 1: rows = held_drag(corner, corner + d, 0.6); break;
      case 2:
        if (pick(3) == 0) {
          rows = {{TouchRow::down, 99, corner.x, corner.y, 0},
                  {TouchRow::move, 99, corner.x, corner.y + 300, 0.05},
                  {TouchRow::up, 99, corner.x, corner.y + 300, 0.1}};
        } else {
          rows = tap(corner + GVector(10 * pick(5), 0), 0);
        }
        break;
      case 3: rows = pick(3) == 0 ? tap(side, 0) : held_drag(side, side + d, 0); break;
      default: rows = tap(side, 0); break;
    }
    play(*core, &graphics, rows);
    core->on_escape_key();
  }
  // One of the rounded polyline's operations on a corner (now and then one
  // it does not have), an offset, a bar layout, or one of its label and
  // style setters.
  void polyline_operation() {
    const auto p = any_of<GRoundedPolyline>();
    if (!p) return;
    const int n = static_cast<int>(p->corner_count());
    const uint32_t corner = n == 0 || pick(6) == 0 ? 1000000 : p->corner(pick(n)).id;
    switch (pick(14)) {
      case 0: p->expand((pick(5) - 2) * 2.5); break;
      case 1: p->set_closed(pick(2) == 0); break;
      case 2: p->toggle_corner_orientation(corner); break;
      case 3: p->open_contour(corner); break;
      case 4: p->remove_corner(corner); break;
      case 5: {
        // Legs of 0 length are left out; a layout of nothing but those is refused.
        RebarGeometry g;
        g.bar_diameter = 8 + 4 * pick(3);
        g.bending_pin_diameter = 4 * g.bar_diameter;
        for (int k = 0, legs = 1 + pick(3); k < legs; ++k) g.entries.emplace_back(45 * (pick(5) - 2), 50 * pick(4));
        p->set_rebar_geometry(g, GPoint(coordinate(), coordinate()), pick(2) == 0);
        break;
      }
      case 6: p->set_opacity(static_cast<uint8_t>(85 * pick(4))); break;
      case 7: p->set_edge_label(pick(2)); break;
      case 8: p->set_radius_label(pick(4)); break;
      case 9: p->set_angle_label(pick(4)); break;
      case 10: p->show_edge_lengths(pick(2) == 0); break;
      case 11: p->set_font_base_size(12 + pick(4) * 4); break;
      case 12: p->set_line_width_magnification(pick(2) ? 1 : 2); break;
      default: p->set_label_positions(pick(2), pick(4), pick(4)); break;
    }
  }
  std::shared_ptr<GMeasurementPoint> any_point() {
    std::vector<std::shared_ptr<GMeasurementPoint>> points;
    for (const auto& e : core->get_elements())
      if (auto p = std::dynamic_pointer_cast<GMeasurementPoint>(e)) points.push_back(p);
    return points.empty() ? nullptr : points[static_cast<size_t>(pick(static_cast<int>(points.size())))];
  }
  // A press and a release with the measurement-point tool.
  void place_point() {
    TouchGraphics graphics(1.0);
    core->start_measurement_point_tool(pick(2) == 0);
    // Without its maker the touches below would drag other elements instead.
    EXPECT_TRUE(core->get_tool_interaction());
    Touch t;
    t.id = 90;
    t.image_position = GPoint(coordinate(), coordinate());
    t.view_position = t.image_position;
    t.graphics = &graphics;
    core->touchDown(&graphics, t);
    if (pick(4) == 0) {
      t.image_position = GPoint(coordinate(), coordinate());
      core->touchMove(&graphics, t);
    }
    if (pick(5) == 0) core->on_escape_key();
    else core->touchUp(&graphics, t);
    core->on_escape_key();
  }
  std::shared_ptr<TapElement> any_tap() {
    std::vector<std::shared_ptr<TapElement>> taps;
    for (const auto& e : core->get_elements())
      if (auto t = std::dynamic_pointer_cast<TapElement>(e)) taps.push_back(t);
    return taps.empty() ? nullptr : taps[static_cast<size_t>(pick(static_cast<int>(taps.size())))];
  }
  // A move-rotate gesture with one or two fingers on a tap element, released
  // or withdrawn at the end. Without graphics lengths count as display mm.
  void move_rotate() {
    const std::shared_ptr<TapElement> e = any_tap();
    if (!e) return;
    Interaction_MoveRotate gesture;
    gesture.set_element(e.get());
    gesture.setEditCore(core.get());
    GPoint p1 = e->get_point(0);
    gesture.touchDown(finger(1, p1));
    p1 = GPoint(p1.x + 3, p1.y);
    gesture.touchMove(finger(1, p1));
    if (gesture.get_state() != InteractionState::Ready) return;
    core->register_interaction(&gesture);
    gesture.activate();
    // Steps of quarter units, and scales by 2 or 1/2 along x, keep every
    // coordinate exact, so that the snapshots read back to the same text.
    const bool two = pick(2) == 0;
    GPoint p2(p1.x + 4, p1.y);
    if (two) gesture.touchDown(finger(2, p2));
    for (int i = 0; i < 3; ++i) {
      if (two) {
        p2 = GPoint(p1.x + (pick(2) ? 8 : 2), p1.y);
        gesture.touchMove(finger(2, p2));
      } else {
        p1 = GPoint(p1.x + quarter(), p1.y + quarter());
        gesture.touchMove(finger(1, p1));
      }
    }
    const bool withdrawn = pick(3) == 0;
    if (two) {
      if (withdrawn) gesture.touchCancel(finger(2, p2));
      else gesture.touchUp(finger(2, p2));
    }
    if (withdrawn) gesture.touchCancel(finger(1, p1));
    else gesture.touchUp(finger(1, p1));
    core->unregister_interaction(&gesture, false);
  }

  // Places a text box with its tool: pressed at the spot, dragged away and
  // released, or ended by Escape while it is being placed.
  void draw_text_box() {
    TouchGraphics graphics(1.0);
    core->start_text_tool(pick(2) == 0);
    const GPoint spot(coordinate(), coordinate());
    const GPoint box = spot + GVector(quarter() * 4, quarter() * 4);
    std::vector<TouchRow> rows{{TouchRow::down, 93, spot.x, spot.y, 0},
                               {TouchRow::move, 93, (spot.x + box.x) / 2, (spot.y + box.y) / 2, 0.05},
                               {TouchRow::move, 93, box.x, box.y, 0.1}};
    if (pick(4) != 0) rows.push_back({TouchRow::up, 93, box.x, box.y, 0.15});
    play(*core, &graphics, rows);
    core->end_tool_interaction();
    core->on_escape_key();
  }
  // One of the text box's setters, its arrows or its attachments.
  void set_text_box() {
    const auto t = any_of<GText>();
    if (!t) return;
    switch (pick(22)) {
      case 0: t->set_text(pick(3) ? "Note " + std::to_string(pick(50)) : ""); break;
      case 1: t->set_color(ElementColor::from_index(pick(8))); break;
      case 2: t->set_text_color(ElementColor::from_index(pick(8))); break;
      case 3: t->set_automatic_text_color(); break;
      case 4: t->set_background_color(ElementColor::from_index(pick(8))); break;
      case 5: t->set_automatic_background_color(); break;
      case 6: t->set_background_opacity(static_cast<uint8_t>(pick(4) * 85)); break;
      case 7: t->set_fill_background(pick(2) == 0); break;
      case 8: t->set_show_border(pick(2) == 0); break;
      case 9: t->set_show_arrows(pick(2) == 0); break;
      case 10: t->set_text_outline_width(pick(3)); break;
      case 11: t->set_text_alignment(static_cast<GText::Alignment>(pick(4))); break;
      case 12: t->set_border_margin_mode(pick(3)); break;
      case 13: t->set_line_width(pick(6)); break;
      case 14: t->set_line_width_magnification(pick(2) ? 1 : 2); break;
      case 15: t->set_font_base_size(12 + pick(4) * 4); break;
      case 16: t->set_font_magnification(pick(2) ? 1 : 1.5); break;
      case 17: t->add_arrow(); break;
      case 18:
        // Deleting the selected arrow, or the last one.
        if (pick(2) && t->get_num_arrows() > 0) t->set_selected_arrow(pick(static_cast<int>(t->get_num_arrows())));
        t->delete_arrow();
        break;
      case 19: {
        const VNResult<void> r = t->set_audio("audio-" + std::to_string(pick(3)) + ".m4a", 1000 * pick(3));
        EXPECT_TRUE(r.ok());
        break;
      }
      case 20: pick(2) ? t->delete_audio() : t->rotate_image(pick(2) ? 90 : -90); break;
      default:
        if (pick(2)) {
          t->delete_image();
        } else {
          const VNResult<void> r = t->set_image((folder / "chosen.jpg").to_string());
          EXPECT_TRUE(r.ok());
        }
        break;
    }
  }
  // Draws a perspective line with its tool: kept, or ended by Escape.
  void draw_perspline() {
    TouchGraphics graphics(1.0);
    core->start_perspective_line_tool();
    const GPoint a(quarter(), quarter());
    const GPoint b(a.x + 30 + quarter(), a.y + quarter());
    std::vector<TouchRow> rows{{TouchRow::down, 96, a.x, a.y, 0}, {TouchRow::move, 96, b.x, b.y, 0.1}};
    if (pick(4) != 0) rows.push_back({TouchRow::up, 96, b.x, b.y, 0.2});
    play(*core, &graphics, rows);
    core->on_escape_key();
  }
  // One of the perspective line's setters, an entered value, an added or
  // removed measurement point, or a point drag.
  void set_perspline() {
    const auto l = any_of<GPerspectiveLine>();
    if (!l) return;
    l->setEditCore(core.get());
    switch (pick(12)) {
      case 0: l->set_color(ElementColor::from_index(pick(8))); break;
      case 1: l->set_line_width(1 + pick(6)); break;
      case 2: l->set_line_width_magnification(pick(2) ? 1 : 2); break;
      case 3: l->set_font_base_size(12 + pick(4) * 4); break;
      case 4: l->set_font_magnification(pick(2) ? 1 : 1.5); break;
      case 5: l->set_grid_visibility(static_cast<GRectRef::GridVisibility>(pick(3))); break;
      case 6: {
        std::shared_ptr<Dimension> offset;
        if (pick(2)) {
          offset = std::make_shared<Dimension>(UnitClass::Length, DimensionFormat());
          DimensionValue v;
          v.unit_class = UnitClass::Length;
          v.value = 5 * pick(4);
          v.undefined = false;
          offset->set_value(v);
        }
        l->set_offset(offset);
        break;
      }
      case 7: l->insert_measurement_point(pick(2)); break;
      case 8: {
        const auto points = l->get_line_points();
        l->remove_measurement_point(points[static_cast<size_t>(pick(static_cast<int>(points.size())))].id);
        break;
      }
      case 9: {
        const auto points = l->get_line_points();
        const PerspectiveLinePoint& p = points[static_cast<size_t>(pick(static_cast<int>(points.size())))];
        TouchGraphics graphics(1.0);
        play_drag(*p.drag_interaction, graphics, p.position, quarter(), quarter());
        break;
      }
      default: {
        // An entered reference value, as the value entry stores it.
        const int position = pick(3);
        UndoOp step = core->get_undo_history().begin_step(false, "value-entry", l.get());
        auto d = std::make_shared<Dimension>(*l->get_dimension(position));
        DimensionValue v;
        v.unit_class = UnitClass::Length;
        v.value = 25 * (position + pick(3));
        v.undefined = false;
        d->set_value(v);
        l->set_dimension(position, d);
        l->on_dimension_value_set();
        break;
      }
    }
  }
  // Draws an ellipse with its tool: kept, too small, or ended by Escape.
  void draw_ellipse() {
    TouchGraphics graphics(1.0);
    core->start_ellipse_tool(pick(2) == 0);
    const GPoint c(quarter(), quarter());
    const GPoint b(c.x + (pick(3) == 0 ? 0.05 : 20 + quarter()), c.y + quarter());
    std::vector<TouchRow> rows{{TouchRow::down, 97, c.x, c.y, 0}, {TouchRow::move, 97, b.x, b.y, 0.1}};
    if (pick(4) != 0) rows.push_back({TouchRow::up, 97, b.x, b.y, 0.2});
    play(*core, &graphics, rows);
    core->end_tool_interaction();
    core->on_escape_key();
  }
  // One of the ellipse's setters, an axis-end drag or a move of the whole ellipse.
  void set_ellipse() {
    const auto e = any_of<GEllipse>();
    if (!e) return;
    e->setEditCore(core.get());
    switch (pick(11)) {
      case 0: e->set_color(ElementColor::from_index(pick(8))); break;
      case 1: e->set_line_width(1 + pick(6)); break;
      case 2: e->set_line_width_magnification(pick(2) ? 1 : 2); break;
      case 3: e->set_line_pattern(getStandardLinePattern(pick(4))); break;
      case 4: e->set_fill_color(FillColorMode::custom, ElementColor::from_index(pick(8))); break;
      case 5: e->set_fill_transparency(static_cast<uint8_t>(40 * pick(4))); break;
      case 6: e->set_show_border(pick(2) == 0); break;
      case 7: e->set_fill_background(pick(2) == 0); break;
      case 8: {
        const int i = 1 + pick(4);
        TouchGraphics graphics(1.0);
        play_drag(e->get_point_drag(i), graphics, e->get_point(i), quarter(), quarter());
        break;
      }
      default: {
        Interaction_MoveRotate& move = e->get_move_interaction();
        const auto touch = [](const GPoint& p) {
          Touch t;
          t.id = 98;
          t.image_position = p;
          t.view_position = p;
          return t;
        };
        GPoint p = e->get_point(1);
        move.touchDown(touch(p));
        p = GPoint(p.x + 3, p.y);
        move.touchMove(touch(p));
        if (move.get_state() != InteractionState::Ready) {
          move.touchUp(touch(p));
          break;
        }
        core->register_interaction(&move);
        move.activate();
        p = GPoint(p.x + quarter(), p.y + quarter());
        move.touchMove(touch(p));
        move.touchUp(touch(p));
        break;
      }
    }
  }
  // Draws a circle with its tool: released, or ended by Escape mid-drag.
  void draw_circle() {
    TouchGraphics graphics(1.0);
    core->start_circle_tool(pick(2) == 0);
    const GPoint a(quarter(), quarter());
    const GPoint b = a + GVector(pick(4) == 0 ? 0 : 20 + quarter(), quarter() / 2);
    std::vector<TouchRow> rows{{TouchRow::down, 96, a.x, a.y, 0}, {TouchRow::move, 96, b.x, b.y, 0.1}};
    if (pick(4) != 0) rows.push_back({TouchRow::up, 96, b.x, b.y, 0.2});
    play(*core, &graphics, rows);
    core->end_tool_interaction();
    core->on_escape_key();
  }
  // One of the circle's setters, its fill, an entered value, a centre drag or a segment toggle.
  void set_circle() {
    const auto c = any_of<GCircle>();
    if (!c) return;
    c->setEditCore(core.get());
    switch (pick(14)) {
      case 0: c->set_color(ElementColor::from_index(pick(8))); break;
      case 1: c->set_line_width(1 + pick(6)); break;
      case 2: c->set_line_width_magnification(pick(2) ? 1 : 2); break;
      case 3: c->set_font_base_size(12 + pick(4) * 4); break;
      case 4: c->set_font_magnification(pick(2) ? 1 : 1.5); break;
      case 5: c->set_show_radius(pick(2) == 0); break;
      case 6: c->set_show_diameter(pick(2) == 0); break;
      case 7: c->set_show_area(pick(2) == 0); break;
      case 8: c->set_show_circumference(pick(2) == 0); break;
      case 9: c->set_show_angle(pick(2) == 0); break;
      case 10: c->set_fill_color(FillColorMode::custom, ElementColor::from_index(pick(8))); break;
      case 11: {
        // An entered value, as the value entry stores it.
        UndoOp step = core->get_undo_history().begin_step(false, "value-entry", c.get());
        const int index = pick(2) ? GCircle::kRadius : GCircle::kDiameter;
        auto dimension = std::make_shared<Dimension>(*c->get_dimension(index));
        DimensionValue v;
        v.unit_class = UnitClass::Length;
        v.value = 10 + 5 * pick(8);
        v.undefined = false;
        dimension->set_value(v);
        c->set_dimension(index, dimension);
        c->on_dimension_value_set();
        break;
      }
      case 12: {
        TouchGraphics graphics(1.0);
        Interaction_DragCircleCenter& drag = c->get_center_drag();
        drag.setEditCore(core.get());
        play_drag(drag, graphics, c->get_center(), quarter(), quarter());
        break;
      }
      default: c->get_segment_click(pick(3)).on_double_click(nullptr); break;
    }
  }
  // Draws a measured rectangle with its tool: kept, too small to keep, or
  // ended by Escape.
  void draw_rectangle() {
    TouchGraphics graphics(1.0);
    core->start_rectangle_tool(pick(2) == 0);
    const GPoint a(quarter(), quarter());
    const double l = pick(3) == 0 ? 4 : 30;
    const GPoint b(a.x + l, a.y + (pick(2) ? l : -l) / 2);
    std::vector<TouchRow> rows{{TouchRow::down, 96, a.x, a.y, 0},
                               {TouchRow::move, 96, (a.x + b.x) / 2, (a.y + b.y) / 2, 0.1},
                               {TouchRow::move, 96, b.x, b.y, 0.2}};
    if (pick(4) != 0) rows.push_back({TouchRow::up, 96, b.x, b.y, 0.3});
    play(*core, &graphics, rows);
    core->end_tool_interaction();
    core->on_escape_key();
  }
  // One of the measured rectangle's setters, or a drag of a corner, a side,
  // the rotate or the centre handle.
  void set_rectangle() {
    const auto r = any_of<GRectangle>();
    if (!r) return;
    r->setEditCore(core.get());
    switch (pick(14)) {
      case 0: r->set_color(ElementColor::from_index(pick(8))); break;
      case 1: r->set_line_width(1 + pick(6)); break;
      case 2: r->set_line_width_magnification(pick(2) ? 1 : 2); break;
      case 3: r->set_font_base_size(12 + pick(4) * 4); break;
      case 4: r->set_font_magnification(pick(2) ? 1 : 1.5); break;
      case 5: r->set_show_edge_lengths(pick(2) == 0); break;
      case 6: r->set_show_area(pick(2) == 0); break;
      case 7: r->set_show_circumference(pick(2) == 0); break;
      case 8: r->set_labels_within_line(pick(2) == 0); break;
      case 9: r->set_fill_color(FillColorMode::custom, ElementColor::from_index(pick(8))); break;
      default: {
        TouchGraphics graphics(1.0);
        const int i = pick(4);
        const GVector d(quarter(), quarter());
        switch (pick(4)) {
          case 0: play_drag(r->get_corner_drag(i), graphics, r->get_point(i), d.x, d.y); break;
          case 1:
            play_drag(r->get_edge_drag(i), graphics, midpoint(r->get_point(i), r->get_point((i + 1) % 4)), d.x, d.y);
            break;
          case 2: play_drag(r->get_rotate_drag(), graphics, r->get_point(GRectangle::kRotatePoint), d.x, d.y); break;
          default: play_drag(r->get_move_drag(), graphics, r->get_point(GRectangle::kCenterPoint), d.x, d.y); break;
        }
        break;
      }
    }
  }
  // A dimension string with a marker or two, attached to a reference or not.
  void add_dimstring() {
    UndoOp step = core->get_undo_history().begin_step(false, "test:add-dimstring", nullptr);
    auto s = std::make_shared<GDimString>();
    core->add_element(s);
    s->init_first_chain(pick(2) == 0);
    s->set_base_line(GPoint(coordinate(), coordinate()), GPoint(coordinate(), coordinate()));
    if (pick(2) == 0) {
      if (const auto r = any_reference()) {
        s->set_reference_id(r->get_id());
        s->on_reference_changed(r->get_id());
      }
    }
    const int32_t chain = s->get_chains().front().id;
    for (int i = 0, n = pick(3); i < n; ++i) s->add_marker(chain, s->get_base_length_plane() * (1 + pick(7)) / 8.0);
  }
  // One of the dimension string's operations or setters.
  void set_dimstring() {
    const auto s = any_of<GDimString>();
    if (!s) return;
    s->setEditCore(core.get());
    const auto chains = s->get_chains();
    const auto markers = s->get_markers();
    const auto any_chain = [&] { return chains[static_cast<size_t>(pick(static_cast<int>(chains.size())))]; };
    const auto any_marker = [&] { return markers[static_cast<size_t>(pick(static_cast<int>(markers.size())))]; };
    switch (pick(12)) {
      case 0: s->set_color(ElementColor::from_index(pick(8))); break;
      case 1: s->set_line_width(1 + pick(6)); break;
      case 2: s->set_show_marks(pick(2) == 0); break;
      case 3: s->toggle_orientation(); break;
      case 4: s->add_chain(pick(2) == 0); break;
      case 5:
        if (!chains.empty()) s->add_marker(any_chain().id, s->get_base_length_plane() * (pick(10) - 1) / 8.0);
        break;
      case 6:
        if (!markers.empty()) s->removeMarker(any_marker().id);
        break;
      case 7:
        if (!markers.empty()) s->setMarkerPosition(any_marker().id, s->get_base_length_plane() * pick(9) / 8.0);
        break;
      case 8:
        if (!chains.empty()) s->set_chain_to_point(any_chain().id, GPoint(coordinate(), coordinate()));
        break;
      case 9:
        if (!chains.empty() && markers.size() >= 2) {
          auto p = std::make_shared<DoubleClickPosition_Segment>();
          p->chain_id = any_chain().id;
          const size_t i = static_cast<size_t>(pick(static_cast<int>(markers.size()) - 1));
          p->from_marker = markers[i].id;
          p->to_marker = markers[i + 1].id;
          p->position = (markers[i].position + markers[i + 1].position) / 2;
          s->toggle_segment(p);
        }
        break;
      case 10:
        if (!chains.empty() && !markers.empty()) {
          auto p = std::make_shared<DoubleClickPosition_Intersection>();
          p->chain_id = any_chain().id;
          p->marker_id = any_marker().id;
          s->toggle_intersection(p);
        }
        break;
      default: {
        UndoOp step = s->begin_undo_step("drag-point", 1);
        const int n = markers.empty() || pick(2) ? pick(3) : 2 * any_marker().id + 10 + pick(2);
        s->set_point(n, GPoint(coordinate(), coordinate()));
        break;
      }
    }
  }
  // Draws a dimension string with one of the chain tools: released,
  // cancelled or ended by Escape mid-drag.
  void draw_chain() {
    TouchGraphics graphics(1.0);
    core->start_chain_tool(pick(2) == 0);
    const GPoint a(quarter(), quarter());
    const GPoint b(a.x + quarter(), a.y + quarter());
    std::vector<TouchRow> rows{{TouchRow::down, 96, a.x, a.y, 0}, {TouchRow::move, 96, b.x, b.y, 0.1}};
    switch (pick(4)) {
      case 0: break;  // Escape below
      case 1: rows.push_back({TouchRow::cancel, 96, b.x, b.y, 0.2}); break;
      default: rows.push_back({TouchRow::up, 96, b.x, b.y, 0.2}); break;
    }
    play(*core, &graphics, rows);
    core->end_tool_interaction();
    core->on_escape_key();
  }
  // A gesture on an active dimension string in one of its presets: a drag
  // along a chain, from a marker, or a double tap on a chain.
  void dimstring_gesture() {
    const auto s = any_of<GDimString>();
    if (!s || !s->is_geometry_valid()) return;
    const auto chains = s->get_chains();
    const auto markers = s->get_markers();
    if (chains.empty() || markers.empty()) return;
    core->activateGElement(s->get_id());
    s->set_marker_preset(pick(6));
    TouchGraphics graphics(1.0);
    const auto& line = chains[static_cast<size_t>(pick(static_cast<int>(chains.size())))].line;
    GPoint p = line[0] + (line[1] - line[0]) * (0.125 * (1 + pick(7)));
    if (pick(3) == 0) p = markers[static_cast<size_t>(pick(static_cast<int>(markers.size())))].bottom_end;
    if (pick(4) == 0) {
      play(*core, &graphics,
           {{TouchRow::down, 97, p.x, p.y, 0}, {TouchRow::up, 97, p.x, p.y, 0.1}, {TouchRow::down, 97, p.x, p.y, 0.2},
            {TouchRow::up, 97, p.x, p.y, 0.3}});
    } else {
      const GPoint q(p.x + quarter(), p.y + quarter());
      play(*core, &graphics,
           {{TouchRow::down, 97, p.x, p.y, 0}, {TouchRow::move, 97, p.x + 4.5, p.y, 0.25},
            {TouchRow::move, 97, q.x, q.y, 0.3}, {TouchRow::move, 97, q.x, q.y + quarter(), 0.35},
            {TouchRow::up, 97, q.x, q.y, 0.36}});
    }
    core->on_escape_key();
  }
};

struct Edit {
  const char* name;
  std::function<void(Document&)> apply;
  // Runs before apply, outside any step (activating the element to work on).
  std::function<void(Document&)> prepare = nullptr;
};

// A touch of a scripted drag.
Touch drag_touch(EditCoreGraphics& graphics, const GPoint& at, double time) {
  Touch t;
  t.id = 77;
  t.image_position = at;
  t.time = time;
  t.graphics = &graphics;
  return t;
}

// Presses on p, moves by (dx, dy) in three steps and releases, on a drag
// that the test activates itself once it is ready.
void play_drag(Interaction& drag, EditCoreGraphics& graphics, const GPoint& p, double dx, double dy) {
  drag.touchDown(drag_touch(graphics, p, 0));
  drag.touchMove(drag_touch(graphics, p + GVector(dx / 3, dy / 3), 0.1));
  if (drag.get_state() != InteractionState::Ready) {
    drag.touchUp(drag_touch(graphics, p, 0.2));
    return;
  }
  drag.activate();
  drag.touchMove(drag_touch(graphics, p + GVector(dx * 2 / 3, dy * 2 / 3), 0.2));
  drag.touchMove(drag_touch(graphics, p + GVector(dx, dy), 0.3));
  drag.touchUp(drag_touch(graphics, p + GVector(dx, dy), 0.3));
}

// Activates a random element (none when the list is empty).
void activate_any(Document& d) {
  if (auto e = d.any()) d.core->activateGElement(e->get_id());
}

// Activates a measured rectangle, whose side and handle drags need it active.
void activate_rectangle(Document& d) {
  if (auto r = d.any_of<GRectangle>()) d.core->activateGElement(r->get_id());
}

// Activates a rounded polyline, whose handles and modes need it active.
void activate_polyline(Document& d) {
  if (auto p = d.any_of<GRoundedPolyline>()) d.core->activateGElement(p->get_id());
}

// The edits a run draws from.
const std::vector<Edit>& edits() {
  static const std::vector<Edit> table{
      {"add", [](Document& d) { d.add_test_element(); }},
      {"add-tap", [](Document& d) { d.add_tap_element(); }},
      {"add-measure", [](Document& d) { d.add_measure(); }},
      {"measure-tool", [](Document& d) { d.draw_with_tool(); }},
      {"measure-setter", [](Document& d) { d.measure_setter(); }},
      {"measure-setter-again", [](Document& d) { d.measure_setter(); }},
      {"measure-label-drag", [](Document& d) { d.drag_label(); }},
      {"move-rotate", [](Document& d) { d.move_rotate(); }},
      {"move-rotate-again", [](Document& d) { d.move_rotate(); }},
      {"flatref-tool", [](Document& d) { d.draw_flatref(); }},
      {"flatref-setter", [](Document& d) { d.set_flatref(); }},
      {"flatref-setter-again", [](Document& d) { d.set_flatref(); }},
      {"add-reference",
       [](Document& d) {
         UndoOp step = d.core->get_undo_history().begin_step(false, "test:add-reference", nullptr);
         d.core->add_element(std::make_shared<TestReference>());
       }},
      {"remove",
       [](Document& d) {
         if (auto e = d.any()) {
           UndoOp step = d.core->get_undo_history().begin_step(false, "test:remove", nullptr);
           d.core->remove_element_by_id(e->get_id());
         }
       }},
      {"delete-active", [](Document& d) { d.core->delete_active_element(); }, activate_any},
      {"duplicate", [](Document& d) { d.core->duplicate_active_element(); }, activate_any},
      {"activate", [](Document& d) { d.core->activateGElement(d.pick(6)); }},
      {"to-front", [](Document& d) { d.core->to_front(d.any()); }},
      {"to-back", [](Document& d) { d.core->to_back(d.any()); }},
      {"references-visibility", [](Document& d) { d.core->set_references_visible(d.pick(2) == 0); }},
      {"attach",
       [](Document& d) {
         auto e = d.any();
         auto r = d.any_reference();
         if (e && r && !e->is_reference()) d.core->attach_to_reference(e, r->get_id());
       }},
      {"attach-hint",
       [](Document& d) {
         d.core->attach_hint_for_active_element();
         d.core->cancel_attach_mode();
       },
       activate_any},
      {"detach", [](Document& d) { d.core->detach_active_element(); }, activate_any},
      {"color",
       [](Document& d) {
         if (auto e = d.any()) e->set_color(ElementColor::from_index(d.pick(8)));
       }},
      {"move-point",
       [](Document& d) {
         auto e = d.any();
         if (!e || e->get_num_points() == 0) return;
         UndoOp step = e->begin_undo_step("drag-point", 1);
         e->set_point(d.pick(e->get_num_points()), GPoint(d.coordinate(), d.coordinate()));
       }},
      {"drag-point",
       [](Document& d) {
         auto e = d.any();
         if (!e || e->get_num_points() == 0) return;
         TouchGraphics graphics(1.0);
         Interaction_DragPoint drag(e.get(), d.pick(e->get_num_points()));
         drag.setEditCore(d.core.get());
         play_drag(drag, graphics, e->get_point(drag.get_point_index()), d.coordinate(), d.coordinate());
       }},
      {"drag-line",
       [](Document& d) {
         auto e = d.any();
         if (!e || e->get_num_points() < 2) return;
         TouchGraphics graphics(1.0);
         Interaction_DragLine drag(e.get(), 0, 1);
         drag.setEditCore(d.core.get());
         play_drag(drag, graphics, midpoint(e->get_point(0), e->get_point(1)), d.coordinate(), d.coordinate());
       }},
      {"hide", [](Document& d) {
         if (auto e = d.any()) e->set_hidden(!e->is_hidden());
       }},
      {"canvas-subdivisions", [](Document& d) { d.canvas->set_num_subdivisions(d.pick(6)); }},
      {"canvas-pattern",
       [](Document& d) { d.canvas->set_pattern(d.pick(2) ? CanvasPattern::grid : CanvasPattern::none); }},
      {"canvas-color", [](Document& d) { d.canvas->set_clear_color(0xFF000000u | uint32_t(d.pick(0xFFFFFF))); }},
      {"canvas-preset",
       [](Document& d) { d.canvas->set_preset(d.pick(2) ? CanvasPreset::black : CanvasPreset::white); }},
      {"rotate", [](Document& d) { d.core->rotate_image(d.pick(2) ? 90 : -90); }},
      {"point-tool", [](Document& d) { d.place_point(); }},
      {"rectref-tool", [](Document& d) { d.draw_rectref(); }},
      {"rectref-setter", [](Document& d) { d.set_rectref(); }},
      {"rectref-setter-again", [](Document& d) { d.set_rectref(); }},
      {"angle-tool", [](Document& d) { d.draw_angle(); }},
      {"angle-setter", [](Document& d) { d.set_angle(); }},
      {"angle-setter-again", [](Document& d) { d.set_angle(); }},
      {"area-tool", [](Document& d) { d.draw_area(); }},
      {"area-edit", [](Document& d) { d.set_area(); }},
      {"area-edit-again", [](Document& d) { d.set_area(); }},
      {"freehand-tool", [](Document& d) { d.draw_freehand(); }},
      {"freehand-edit", [](Document& d) { d.set_freehand(); }},
      {"freehand-edit-again", [](Document& d) { d.set_freehand(); }},
      {"polyline-add", [](Document& d) { d.add_polyline(); }},
      {"polyline-setter", [](Document& d) { d.set_polyline(); }},
      {"polyline-setter-again", [](Document& d) { d.set_polyline(); }},
      {"polyline-rectangle-tool", [](Document& d) { d.draw_polyline(false); }},
      {"polyline-rebar-tool", [](Document& d) { d.draw_polyline(true); }},
      {"polyline-gesture", [](Document& d) { d.polyline_gesture(); }, activate_polyline},
      {"polyline-gesture-again", [](Document& d) { d.polyline_gesture(); }, activate_polyline},
      {"polyline-operation", [](Document& d) { d.polyline_operation(); }},
      {"polyline-operation-again", [](Document& d) { d.polyline_operation(); }},
      {"text-tool", [](Document& d) { d.draw_text_box(); }},
      {"text-edit", [](Document& d) { d.set_text_box(); }},
      {"text-edit-again", [](Document& d) { d.set_text_box(); }},
      {"circle-tool", [](Document& d) { d.draw_circle(); }},
      {"circle-edit", [](Document& d) { d.set_circle(); }},
      {"circle-edit-again", [](Document& d) { d.set_circle(); }},
      {"rectangle-tool", [](Document& d) { d.draw_rectangle(); }},
      {"rectangle-edit", [](Document& d) { d.set_rectangle(); }, activate_rectangle},
      {"rectangle-edit-again", [](Document& d) { d.set_rectangle(); }, activate_rectangle},
      {"dimstring-add", [](Document& d) { d.add_dimstring(); }},
      {"dimstring-edit", [](Document& d) { d.set_dimstring(); }},
      {"dimstring-edit-again", [](Document& d) { d.set_dimstring(); }},
      {"chain-tool", [](Document& d) { d.draw_chain(); }},
      {"dimstring-gesture", [](Document& d) { d.dimstring_gesture(); }},
      {"dimstring-gesture-again", [](Document& d) { d.dimstring_gesture(); }},
      {"rectref-edge-drag",
       [](Document& d) {
         auto r = d.any_of<GRectRef>();
         if (!r) return;
         TouchGraphics graphics(1.0);
         Interaction_DragLine& drag = r->get_edge_drag(d.pick(4));
         drag.setEditCore(d.core.get());
         const int i = d.pick(4);
         play_drag(drag, graphics, midpoint(r->get_point(i), r->get_point((i + 1) % 4)), d.coordinate(),
                   d.coordinate());
       }},
      {"point-shape",
       [](Document& d) {
         if (auto p = d.any_point()) p->set_shape(static_cast<GMeasurementPoint::Shape>(d.pick(11)));
       }},
      {"point-magnification",
       [](Document& d) {
         if (auto p = d.any_point()) p->set_shape_magnification(0.5 * (1 + d.pick(4)));
       }},
      {"point-placement",
       [](Document& d) {
         if (auto p = d.any_point()) p->set_label_placement(static_cast<GMeasurementPoint::LabelPlacement>(d.pick(8)));
       }},
      {"point-line-width",
       [](Document& d) {
         if (auto p = d.any_point()) p->set_line_width(1 + d.pick(5));
       }},
      {"point-line-width-magnification",
       [](Document& d) {
         if (auto p = d.any_point()) p->set_line_width_magnification(0.5 * (1 + d.pick(4)));
       }},
      {"add-implicit-ref", [](Document& d) { d.core->add_implicit_reference(); }},
      {"remove-implicit-ref", [](Document& d) { d.core->remove_implicit_reference(); }},
      {"canvas-unit-distance",
       [](Document& d) { d.canvas->set_unit_distance(d.core.get(), d.pick(3) ? (d.pick(2) ? "10 mm" : "2 cm") : ""); }},
      {"perspline-tool", [](Document& d) { d.draw_perspline(); }},
      {"perspline-setter", [](Document& d) { d.set_perspline(); }},
      {"perspline-setter-again", [](Document& d) { d.set_perspline(); }},
      {"ellipse-tool", [](Document& d) { d.draw_ellipse(); }},
      {"ellipse-setter", [](Document& d) { d.set_ellipse(); }},
      {"ellipse-setter-again", [](Document& d) { d.set_ellipse(); }},
      {"counter-tool", [](Document& d) { d.place_counter_or_list(true); }},
      {"counter-setter", [](Document& d) { d.set_counter(); }},
      {"counter-setter-again", [](Document& d) { d.set_counter(); }},
      {"results-list-tool", [](Document& d) { d.place_counter_or_list(false); }},
      {"results-list-setter", [](Document& d) { d.set_results_list(); }},
      {"undo", [](Document& d) { d.core->undo(); }},
      {"redo", [](Document& d) { d.core->redo(); }},
  };
  return table;
}

// The document JSON twice over: the undo snapshot and the annotation object.
std::string state_text(EditCore& core) {
  auto vnm = std::make_shared<VNMFile>();
  core.write_json(vnm);
  return core.get_undo_state().dump() + "\n" + vnm->document().dump();
}

// The same without the stored active flags. A tool activates its new element
// after the creation step is recorded and Escape deactivates it, both
// without a step, so the state after such an edit differs from its
// snapshot in these flags alone.
std::string state_text_without_activation(EditCore& core) {
  const std::function<void(nlohmann::json&)> strip = [&strip](nlohmann::json& j) {
    if (j.is_object()) {
      j.erase("active");
      for (auto& [key, value] : j.items()) strip(value);
    } else if (j.is_array()) {
      for (auto& value : j) strip(value);
    }
  };
  auto vnm = std::make_shared<VNMFile>();
  core.write_json(vnm);
  nlohmann::json state = core.get_undo_state();
  nlohmann::json document = vnm->document();
  strip(state);
  strip(document);
  return state.dump() + "\n" + document.dump();
}

std::unique_ptr<Document> make_document(unsigned seed) {
  register_test_element_classes();
  GMeasure::register_class();
  // Other tests of this program replace the tools' makers.
  ToolStarterMakers::set_maker(ToolType_FlatRef, Interaction_NewFlatRef::maker());
  ToolStarterMakers::set_maker(ToolType_MeasurementPoint, Interaction_NewMeasurementPoint::maker());
  ToolStarterMakers::set_maker(ToolType_RectRef, Interaction_NewRect::maker());
  ToolStarterMakers::set_maker(ToolType_Angle, Interaction_NewAngle::maker());
  ToolStarterMakers::set_maker(ToolType_Area, Interaction_NewArea::maker());
  ToolStarterMakers::set_maker(ToolType_TextNote, Interaction_NewText::maker());
  ToolStarterMakers::set_maker(ToolType_PerspLine, Interaction_NewLTRef::maker());
  ToolStarterMakers::set_maker(ToolType_Ellipse, Interaction_NewEllipse::maker());
  ToolStarterMakers::set_maker(ToolType_Circle, Interaction_NewCircle::maker());
  ToolStarterMakers::set_maker(ToolType_Rectangle, Interaction_NewRectangle::maker());
  ToolStarterMakers::set_maker(ToolType_DimString, Interaction_NewChain::maker());
  ToolStarterMakers::set_maker(ToolType_Freehand, Interaction_NewFreehand::maker());
  for (const auto& [type, maker] : GRoundedPolyline::kind().armed_tools) ToolInteractionMakers::set_maker(type, maker);
  auto d = std::make_unique<Document>();
  d->random.seed(seed);
  d->core = std::make_shared<EditCore>();
  d->core->set_data_bundle(std::make_shared<FakeAnnotationBundle>(d->folder.path()));
  const Bytes jpeg = make_test_jpeg(16, 12, 3);
  EXPECT_TRUE(LocalFile::overwrite(d->folder / "chosen.jpg", jpeg).ok());
  d->canvas = std::make_shared<GLBackgroundImage_Canvas>();
  d->core->set_background(d->canvas);
  // A starting document, recorded as no step.
  UndoOp quiet = d->core->get_undo_history().suppress();
  for (int i = 0; i < 3; ++i) d->add_test_element();
  d->add_tap_element();
  d->add_measure();
  d->core->add_element(std::make_shared<TestReference>());
  auto flat = std::make_shared<GFlatRef>();
  d->core->add_element(flat);
  flat->set_point(0, GPoint(-20, 5));
  flat->set_point(1, GPoint(30, 5));
  auto point = std::make_shared<GMeasurementPoint>();
  point->set_point(0, GPoint(12.5, -7.25));
  d->core->add_element(point);
  auto rect = std::make_shared<GRectRef>();
  d->core->add_element(rect);
  const GPoint corners[4] = {{-40, -30}, {10, -32.5}, {12.5, 20}, {-42.5, 17.5}};
  for (int i = 0; i < 4; ++i) rect->set_point(i, corners[i]);
  auto angle = std::make_shared<GAngle>();
  d->core->add_element(angle);
  angle->set_points({{0, GPoint(60, 10)}, {1, GPoint(5, 10)}, {2, GPoint(5, 70)}});
  angle->set_reference_id(rect->get_id());
  auto line = std::make_shared<GPerspectiveLine>();
  d->core->add_element(line);
  line->set_geometry({0, 20, 30, 45}, GPoint(-60, 40), GVector(0.6, 0.8));
  auto ellipse = std::make_shared<GEllipse>();
  d->core->add_element(ellipse);
  ellipse->set_point(0, GPoint(30, -50));
  ellipse->set_axes_through_point(GPoint(54, -40));
  auto measured = std::make_shared<GRectangle>();
  d->core->add_element(measured);
  measured->set_reference_id(rect->get_id());
  measured->set_geometry(GPoint(-30, -20), GPoint(0, 5), 0.25);
  measured->move_point(2, false, GPoint(0, 5));
  return d;
}

class EditCoreUndoProperty : public testing::TestWithParam<unsigned> {};

TEST_P(EditCoreUndoProperty, UndoAllAndRedoAllGiveTheStatesBack) {
  const unsigned seed = GetParam();
  SCOPED_TRACE("seed " + std::to_string(seed));
  auto d = make_document(seed);
  // The document before the edit that opens the first step, and right after
  // the newest step was recorded, both without the active flags.
  std::string first;
  std::string last;
  std::string newest_snapshot;
  std::string trail;
  UndoHistory& history = d->core->get_undo_history();
  for (int round = 0; round < 40; ++round) {
    const Edit& edit = edits()[static_cast<size_t>(d->pick(static_cast<int>(edits().size())))];
    trail += std::string(edit.name) + " ";
    if (edit.prepare) edit.prepare(*d);
    if (history.snapshot_count() == 0) first = state_text_without_activation(*d->core);
    edit.apply(*d);
    ASSERT_EQ(history.get_depth(), 0u) << trail;
    ASSERT_LT(history.snapshot_count(), EditCore::kMaxUndoSnapshots) << trail;
    if (history.snapshot_count() == 0) continue;
    const std::string newest = history.get_snapshot(history.snapshot_count() - 1).dump();
    if (newest != newest_snapshot && history.get_current_index() == history.snapshot_count() - 1) {
      newest_snapshot = newest;
      last = state_text_without_activation(*d->core);
    }
  }
  if (history.snapshot_count() == 0) GTEST_SKIP() << "no step recorded: " << trail;

  while (history.can_undo()) d->core->undo();
  // Undo gives back the oldest snapshot exactly, active flags included, and
  // apart from those flags the document before the first step's edit: a tool
  // deactivates every element when it starts, before its step opens.
  EXPECT_EQ(d->core->get_undo_state().dump(), history.get_snapshot(0).dump()) << trail;
  EXPECT_EQ(state_text_without_activation(*d->core), first) << trail;
  while (history.can_redo()) d->core->redo();
  // Redo gives back the newest snapshot exactly, and the state after its step.
  EXPECT_EQ(d->core->get_undo_state().dump(), history.get_snapshot(history.snapshot_count() - 1).dump()) << trail;
  EXPECT_EQ(state_text_without_activation(*d->core), last) << trail;
}

// The seeds to walk, [first, end), from VINDRAL_UNDO_WALK_SEEDS when set;
// parsed is false for a value that is not first-last.
struct WalkSeeds {
  unsigned first;
  unsigned end;
  bool parsed;
};

WalkSeeds walk_seeds() {
  const char* text = std::getenv("VINDRAL_UNDO_WALK_SEEDS");
  if (text == nullptr || *text == '\0') return {1u, 21u, true};
  unsigned first = 0;
  unsigned last = 0;
  char dash = 0;
  char rest = 0;
  if (std::sscanf(text, "%u%c%u%c", &first, &dash, &last, &rest) != 3 || dash != '-' || first > last ||
      last == std::numeric_limits<unsigned>::max()) {
    return {0u, 0u, false};
  }
  return {first, last + 1, true};
}

TEST(EditCoreUndoWalkSeeds, RangeParses) {
  const char* text = std::getenv("VINDRAL_UNDO_WALK_SEEDS");
  EXPECT_TRUE(walk_seeds().parsed) << "VINDRAL_UNDO_WALK_SEEDS=" << (text ? text : "") << " is not first-last";
}

INSTANTIATE_TEST_SUITE_P(Seeds, EditCoreUndoProperty,
                         testing::Range(walk_seeds().first, walk_seeds().end));

// Past the snapshot limit the oldest state kept is the one after the 21st
// of 70 steps (50 snapshots, 49 undo steps).
TEST(EditCoreUndoLimit, OldestKeptStateComesBack) {
  auto d = make_document(99);
  std::vector<std::string> states{state_text(*d->core)};
  for (int i = 0; i < 70; ++i) {
    d->add_test_element();
    states.push_back(state_text(*d->core));
  }
  UndoHistory& history = d->core->get_undo_history();
  EXPECT_EQ(history.snapshot_count(), EditCore::kMaxUndoSnapshots);
  int undos = 0;
  while (history.can_undo()) {
    d->core->undo();
    ++undos;
  }
  EXPECT_EQ(undos, 49);
  d->core->undo();  // refused at the oldest snapshot
  EXPECT_EQ(state_text(*d->core), states[70 - 49]);
  while (history.can_redo()) d->core->redo();
  EXPECT_EQ(state_text(*d->core), states.back());
}

}  // namespace

// GArea: style setters, the style panel's queries, the transfer of settings
// and the selection of labels.

#include <algorithm>

#include "editcore/editor/EditCore.h"
#include "editcore/element/EditCoreUIControl.h"
#include "editcore/elements/area/GArea.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/units/Dimension.h"

// ---------------------------------------------------------------- setters

// The labels follow under this element's mutex, which a frame holds while it draws them.
void GArea::follow_style_color_locked(const ElementColor& color) {
  // Takes no lock itself; the caller holds the mutex. The count brackets changes the area makes to
  // its own labels, and being a count it can nest, so a new exit path must lower it too.
  ++updating_labels_;
  area_label_->follow_element_color(color);
  perimeter_label_->follow_element_color(color);
  follow_line_color(color);
  for (auto& p : points_) p.edge_label->follow_element_color(color);
  --updating_labels_;
}

// The field is ignored: any style change renews the label distances.
void GArea::style_changed_locked(StyleField) { update_label_distances(); }

bool GArea::set_edge_font_size(double size) {
  const bool changed = set_undoable("area:edge-font-size", mutex_, kFollowNone, [&] {
    ++updating_labels_;
    // Compared before the member is overwritten, so a new size counts as a change even when there
    // are no edges.
    bool any = edge_font_size_ != size;
    edge_font_size_ = size;
    // The setter stands left of the || on purpose: with the operands swapped, the first changed
    // label would short-circuit the rest and leave them at the old size.
    for (auto& p : points_) any = p.edge_label->set_font_base_size(size) || any;
    any = edge_label_prototype_->set_font_base_size(size) || any;
    --updating_labels_;
    return any;
  });
  if (changed) {
    layout_labels();
    needs_redraw();
  }
  return changed;
}

void GArea::set_edge_font_magnification(double factor) {
  const bool changed = set_undoable("area:edge-font-magnification", mutex_, kFollowNone, [&] {
    ++updating_labels_;
    bool any = false;
    for (auto& p : points_) any = p.edge_label->set_font_magnification(factor) || any;
    // The prototype is set along with the edges; get_common_edge_font_magnification() answers from
    // it when there are no points.
    any = edge_label_prototype_->set_font_magnification(factor) || any;
    --updating_labels_;
    return any;
  });
  if (changed) {
    layout_labels();
    needs_redraw();
  }
}

void GArea::set_show_edge_labels(int state) {
  // Takes the values of get_edge_labels_check_state(): 0 hides, 2 shows, and the mixed state 1
  // changes no label, though the layout below still runs.
  if (state == 0 || state == 2) {
    set_undoable("area:show-edge-labels", mutex_, kFollowNone, [&] {
      ++updating_labels_;
      bool any = false;
      const bool hide = state == 0;
      for (auto& p : points_)
        if (p.edge_label->is_hidden() != hide) {
          p.edge_label->set_hidden(hide);
          any = true;
        }
      // Kept in step with the edges, because the check state is read from the prototype while the
      // border is empty.
      if (edge_label_prototype_->is_hidden() != hide) {
        edge_label_prototype_->set_hidden(hide);
        any = true;
      }
      --updating_labels_;
      return any;
    });
  }
  layout_labels();
  needs_redraw();
}

void GArea::set_show_perimeter(bool show) {
  const bool changed = set_undoable("area:show-perimeter", mutex_, kFollowNone, [&] {
    // Equality here means the label is already in the wanted state, for example hidden with show
    // false, so no change is reported.
    if (perimeter_label_->is_hidden() == !show) return false;
    ++updating_labels_;
    perimeter_label_->set_hidden(!show);
    --updating_labels_;
    return true;
  });
  if (changed) {
    layout_labels();
    needs_redraw();
  }
}

void GArea::set_show_area(bool show) {
  const bool changed = set_undoable("area:show-area", mutex_, kFollowNone, [&] {
    if (area_label_->is_hidden() == !show) return false;
    ++updating_labels_;
    area_label_->set_hidden(!show);
    --updating_labels_;
    return true;
  });
  if (changed) {
    layout_labels();
    needs_redraw();
  }
}

// The labels' own steps close inside this element's step, so they take no
// document snapshot while this element's mutex is held.
bool GArea::set_font_base_size(double size) {
  bool any = set_undoable("area:font-size", mutex_, kFollowNone, [&] {
    ++updating_labels_;
    bool changed = area_label_->set_font_base_size(size);
    changed = perimeter_label_->set_font_base_size(size) || changed;
    --updating_labels_;
    return changed;
  });
  // Runs after the first step has ended, and left of the || so that the edges get the size even
  // when the other labels changed.
  any = set_edge_font_size(size) || any;
  if (any) {
    layout_labels();
    needs_redraw();
  }
  return any;
}

bool GArea::set_font_magnification(double factor) {
  const bool any = set_undoable("area:font-magnification", mutex_, kFollowListeners, [&] {
    ++updating_labels_;
    bool changed = area_label_->set_font_magnification(factor);
    changed = perimeter_label_->set_font_magnification(factor) || changed;
    // Only the prototype is set here on behalf of the edges; set_edge_font_magnification() is what
    // sets the edge labels directly.
    changed = edge_label_prototype_->set_font_magnification(factor) || changed;
    --updating_labels_;
    return changed;
  });
  if (any) {
    layout_labels();
    needs_redraw();
  }
  return any;
}

// ---------------------------------------------------------------- queries

int GArea::get_edge_labels_check_state() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Without this test an empty border would compare 0 == 0 below and read as all hidden, whatever
  // the prototype says.
  if (points_.empty()) return edge_label_prototype_->is_hidden() ? 0 : 2;
  size_t hidden = 0;
  for (const auto& p : points_) hidden += p.edge_label->is_hidden() ? 1 : 0;
  // With four edges, none hidden gives 2, four hidden give 0, and one to three give 1.
  return hidden == points_.size() ? 0 : hidden == 0 ? 2 : 1;
}

MultiValue GArea::get_edge_font_magnification() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Hidden labels are left out, so with all edges hidden the list passed on is empty.
  std::vector<double> v;
  for (const auto& p : points_)
    if (!p.edge_label->is_hidden()) v.push_back(p.edge_label->get_font_magnification());
  return MultiValue::uniform_median(std::move(v));
}

MultiValue GArea::get_font_magnification_multi() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  std::vector<double> v;
  for (const auto& p : points_)
    if (!p.edge_label->is_hidden()) v.push_back(p.edge_label->get_font_magnification());
  if (!area_label_->is_hidden()) v.push_back(area_label_->get_font_magnification());
  if (!perimeter_label_->is_hidden()) v.push_back(perimeter_label_->get_font_magnification());
  return MultiValue::uniform_median(std::move(v));
}

double GArea::get_common_edge_font_magnification() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (points_.empty()) return edge_label_prototype_->get_font_magnification();
  // Compares exactly and counts hidden labels too. Factors 1, 1 and 1.5 return 0, which callers
  // take as no common value.
  const double m = points_.front().edge_label->get_font_magnification();
  for (const auto& p : points_)
    if (p.edge_label->get_font_magnification() != m) return 0;
  return m;
}

double GArea::get_edge_font_size() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return edge_font_size_;
}

// ---------------------------------------------------------------- transfer

void GArea::copy_settings_from(const std::shared_ptr<GElement>& other, uint32_t flags,
                               const std::set<std::string>& keys) {
  if (!other || other.get() == this) return;
  const auto source = std::dynamic_pointer_cast<GArea>(other);
  // Another kind of element has no area labels to match, so beyond the base settings only its
  // length label, if it has one, is used, and only to style the edge prototype.
  if (!source) {
    GElement::copy_settings_from(other, flags, keys);
    if (flags & 0x4FE) {
      if (const auto label = other->get_label_by_type(label_types().length))
        get_edge_label_prototype()->copy_settings_from(label, flags & 0x4FE, {});
    }
    return;
  }
  // The border comes first, so the loops over get_ctrl_points() below reach the labels of the new
  // points.
  if (flags & 1) {
    set_border_points(source->get_points());
    update_measurements();
  }
  // Bits 0x670 are held back from the base because the labels take them one by one below. Flags of
  // 0x4FE reach the base as 0x08E.
  GElement::copy_settings_from(other, flags & ~0x670u, keys);
  if (flags & 0x0E) {
    set_fill_color(source->get_fill_color_mode(), source->get_fill_color());
    set_fill_transparency(source->get_fill_transparency());
  }
  if (flags & 0x80) {
    // A source with only some edges hidden gives 1, which leaves this area's edge visibility as it
    // is.
    set_show_edge_labels(source->get_edge_labels_check_state());
    set_show_perimeter(!source->get_perimeter_label()->is_hidden());
    set_show_area(!source->get_area_label()->is_hidden());
  }
  const auto area_label = get_area_label();
  const auto perimeter_label = get_perimeter_label();
  if (flags & 0x670) {
    area_label->copy_settings_from(source->get_area_label(), flags & 0x670, {});
    perimeter_label->copy_settings_from(source->get_perimeter_label(), flags & 0x670, {});
    // Edges are styled from the source's prototype because the two borders may differ in their
    // number of points.
    for (const auto& p : get_ctrl_points())
      p.edge_label->copy_settings_from(source->get_edge_label_prototype(), flags & 0x670, {});
    get_edge_label_prototype()->copy_settings_from(source->get_edge_label_prototype(), flags & 0x670, {});
  }
  // After the label styles, which carry the source prototype's font: the
  // edges take the source's edge font.
  if (flags & 0x20) {
    // A source whose edges were never given a size hands on none.
    if (source->get_edge_font_size() > 0) set_edge_font_size(source->get_edge_font_size());
    // Returns 0 when the factors differ, hidden edges included.
    double m = source->get_common_edge_font_magnification();
    // Edge labels of different sizes share none: the visible ones' median.
    if (!(m > 0)) m = source->get_edge_font_magnification().value;
    set_edge_font_magnification(m);
  }
  area_label->copy_settings_from(source->get_area_label(), flags, {});
  perimeter_label->copy_settings_from(source->get_perimeter_label(), flags, {});
  // With the border copied, edges correspond by index, so their individual settings replace what
  // the prototype gave. The loop stops at the shorter list in case the counts differ.
  if (flags & 1) {
    const auto mine = get_ctrl_points();
    const auto theirs = source->get_ctrl_points();
    for (size_t i = 0; i < mine.size() && i < theirs.size(); ++i)
      mine[i].edge_label->copy_settings_from(theirs[i].edge_label, flags, {});
  }
  layout_labels();
  needs_redraw();
}

// ---------------------------------------------------------------- selection

void GArea::activate_label(int index) {
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    ++updating_labels_;
    // Only edges are remembered, so nudge() can return to the last one after a visit to the area
    // or perimeter label.
    if (index != 0 && index != -1) last_edge_label_ = index;
    area_label_->set_active(index == 0);
    perimeter_label_->set_active(index == -1);
    // The index is 0 for the area, -1 for the perimeter and otherwise a point id, not a position.
    // An id that matches no point deactivates all labels but is still stored.
    for (auto& p : points_) p.edge_label->set_active(index != 0 && index != -1 && p.id == index);
    active_label_ = index;
    --updating_labels_;
  }
  // The lock ends before this, so observers and the UI are not called while this function holds
  // the mutex.
  notify_changed();
  ElementHost* host = get_edit_core();
  EditCoreUIControl* ui = host ? host->get_ui_control() : nullptr;
  if (ui) ui->label_activated(shared_from_this(), index);
}

bool GArea::activate_next_visible_edge_label(int step) {
  int target = -1;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const size_t n = points_.size();
    const int start = index_of_point_locked(active_label_);
    // Fails when the area or perimeter label is active, since there is no edge to step from, and
    // keeps n == 0 away from the modulo below.
    if (n == 0 || start < 0) return false;
    // Any negative step counts as one back, written as n - 1 to stay unsigned. With n = 5, s is 4,
    // and from index 1 the next is (1 + 4) % 5 = 0.
    const size_t s = static_cast<size_t>(step < 0 ? static_cast<int>(n) - 1 : step) % n;
    size_t i = static_cast<size_t>(start);
    // After n steps the index is back at the start, so a visible start is activated again when the
    // search finds no other visible edge.
    for (size_t k = 0; k < n; ++k) {
      i = (i + s) % n;
      if (!points_[i].edge_label->is_hidden()) {
        target = points_[i].id;
        break;
      }
    }
  }
  if (target == -1) return false;
  activate_label(target);
  return true;
}

// Treats the labels as three levels, perimeter below area below edges. Directions 0 and 1 move up
// and down between them, passing over a hidden area label; 2 and 3 move along the border and act
// only from an edge.
void GArea::nudge(int direction) {
  const int a = get_active_label_index();
  const auto area_label = get_area_label();
  const auto perimeter_label = get_perimeter_label();
  const bool from_edge = a != 0 && a != -1;
  // Up from the area label: the last activated edge label, or the next visible one.
  const auto up_from_area = [&] {
    if (get_edge_labels_check_state() == 0) return;
    const auto points = get_ctrl_points();
    if (points.empty()) return;
    int id = get_last_edge_label();
    int i = index_of_point(id);
    // Falls back to the first point when no edge was activated yet or the remembered one is gone.
    if (id == -1 || i < 0) id = points.front().id, i = 0;
    if (!points[static_cast<size_t>(i)].edge_label->is_hidden()) {
      activate_label(id);
      return;
    }
    {
      std::lock_guard<std::recursive_mutex> lock(mutex_);
      // The search starts from active_label_, so the hidden edge is put there without activating
      // it. The check state above was not 0, so there is a visible edge to find.
      active_label_ = id;
    }
    activate_next_visible_edge_label(1);
  };
  switch (direction) {
    case 0:
      if (from_edge) return;
      if (a == -1 && !area_label->is_hidden()) {
        activate_label(0);
        return;
      }
      up_from_area();
      return;
    case 1:
      if (a == -1) return;
      // From the area label itself, or from an edge while the area label is hidden, control falls
      // through to the perimeter; if that is hidden too, nothing changes.
      if (from_edge && !area_label->is_hidden()) {
        activate_label(0);
        return;
      }
      if (!perimeter_label->is_hidden()) activate_label(-1);
      return;
    case 2:
    case 3: {
      if (!from_edge) return;
      const bool right = direction == 3;
      // Border order follows the screen only for one orientation. Right on a clockwise border
      // steps 1, and so does left on a counter-clockwise one; the other two cases step -1.
      activate_next_visible_edge_label(right == is_clockwise() ? 1 : -1);
      return;
    }
    default:
      return;
  }
}

void GArea::on_dimension_value_set() {
  const int a = get_active_label_index();
  if (a == -1) {
    activate_label(0);
    return;
  }
  const auto points = get_ctrl_points();
  if (points.empty()) return;
  // Starts at the active edge itself, so one still without a value is activated again. An id no
  // longer in the border gives a negative index, which is raised to 0.
  const int start = a == 0 ? 0 : std::max(0, index_of_point(a));
  const size_t n = points.size();
  // Wraps round the border: with four points and start 2 the order is 2, 3, 0, 1. If no edge lacks
  // a value, the selection stays as it was.
  for (size_t k = 0; k < n; ++k) {
    const auto& p = points[(static_cast<size_t>(start) + k) % n];
    if (has_no_value(*p.edge_label)) {
      activate_label(p.id);
      return;
    }
  }
}

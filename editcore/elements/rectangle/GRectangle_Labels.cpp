// GRectangle: the four labels and their values, their layout, the style
// setters and the transfer of settings.

#include <algorithm>
#include <cmath>

#include "editcore/editor/EditCore.h"
#include "editcore/element/EditCoreUIControl.h"
#include "editcore/element/GElement_Reference.h"
#include "editcore/elements/rectangle/GRectangle.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/units/Dimension.h"
#include "editcore/units/DimensionValueOf.h"
#include "editcore/units/LabelType.h"

namespace {

// The unit length matters to update_label_types(), which compares components of two such vectors:
// a long side must not outweigh a short one.
GVector rect_direction(const GPoint& from, const GPoint& to) {
  GVector d = to - from;
  normalize_vector(d);
  return d;
}

// Two NaN values count as equal here, although == denies it; otherwise an unchanged NaN would be
// stored anew on every update.
bool same_value(const DimensionValue& a, const DimensionValue& b) {
  return a.unit_class == b.unit_class && a.undefined == b.undefined && a.illegal == b.illegal &&
         (a.value == b.value || (std::isnan(a.value) && std::isnan(b.value))) && a.error_radius == b.error_radius;
}

// A label without a value: no stored value, or nothing entered yet.
bool has_no_value(const Label_Dimension& label) {
  const auto d = label.get_dimension(0);
  // A label with no dimension object does not count as empty, so activate_first_undefined_label()
  // passes over it.
  if (!d) return false;
  return d->value_is_master() ? d->get_value().undefined
                              : d->displayed_value().string_format == DisplayedValueStyle::Undefined;
}

}  // namespace

// ---------------------------------------------------------------- values

void GRectangle::update_dimensions() {
  // Corners and labels are copied so that the measuring below runs with the mutex released. The
  // shared pointers keep these labels alive even if readJson() replaces one meanwhile.
  std::array<GPoint, 4> c;
  std::array<std::shared_ptr<Label_Dimension>, 4> labels;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    c = corners_;
    labels = labels_;
  }
  // Looked up without this element's mutex: the document takes its own lock.
  ElementHost* host = get_edit_core();
  const int32_t id = get_reference_id();
  std::shared_ptr<GElement> element = host && id != 0 ? host->get_element_by_id(id) : nullptr;
  // An id that names some other kind of element gives null here, and the typed side values then
  // stand as if there were no reference.
  const auto* reference = dynamic_cast<const GElement_Reference*>(element.get());
  std::array<DimensionValue, 2> sides;
  if (reference) {
    sides[0] = reference->measure_length(c[0], c[1]);
    sides[1] = reference->measure_length(c[0], c[3]);
  }
  // Declared before the lock, so it is destroyed after the lock is released; the quiet step thus
  // never closes while this function holds the mutex.
  UndoOp quiet = quiet_label_steps();
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // While the counter is above zero the label listeners return at once. Without it, each stored
  // value would lead through on_label_changed() back into this method.
  ++updating_labels_;
  const auto store = [](Label_Dimension& label, const DimensionValue& v) {
    const auto d = label.get_dimension(0);
    if (d && !same_value(d->get_value(), v)) d->set_value(v);
  };
  // With a reference the measured lengths replace whatever the side labels held; without one this
  // step is skipped and the sides stay as typed.
  if (reference) {
    for (size_t k = 0; k < 2; ++k) {
      store(*labels[k], sides[k]);
      labels[k]->set_text_mode(false);
    }
  }
  const auto d0 = labels[0]->get_dimension(0);
  const auto d1 = labels[1]->get_dimension(0);
  const DimensionValue a = d0 ? d0->get_value() : undefined_value_of(UnitClass::Length);
  const DimensionValue b = d1 ? d1->get_value() : undefined_value_of(UnitClass::Length);
  // One missing side is enough to make both computed values undefined, so no stale area remains
  // after a side is cleared.
  if (a.undefined || b.undefined) {
    store(*labels[2], undefined_value_of(UnitClass::Area));
    store(*labels[3], undefined_value_of(UnitClass::Length));
  } else {
    labels[2]->set_text_mode(false);
    // Sides of 3 and 4 give an area of 12 here and a circumference of 2 * (3 + 4) = 14 below.
    store(*labels[2], defined_value_of(UnitClass::Area, a.value * b.value));
    labels[3]->set_text_mode(false);
    store(*labels[3], defined_value_of(UnitClass::Length, 2 * (a.value + b.value)));
  }
  --updating_labels_;
}

void GRectangle::update_label_types() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Image directions decide, not the corner order: with side 0-1 along (1, 0) and side 0-3 along
  // (0, 1), 0 > 1 fails and label 0 becomes the width. A tie also makes label 0 the width.
  const GVector d1 = rect_direction(corners_[0], corners_[1]);
  const GVector d3 = rect_direction(corners_[0], corners_[3]);
  const RegisteredLabelTypes& t = label_types();
  // The side closer to vertical is the height, whichever corner the
  // rectangle was drawn from.
  const bool first_is_height = std::fabs(d1.y) > std::fabs(d3.y);
  labels_[0]->set_label_type(first_is_height ? t.height : t.width);
  labels_[1]->set_label_type(first_is_height ? t.width : t.height);
  labels_[2]->set_label_type(t.area);
  labels_[3]->set_label_type(t.perimeter);
}

// Searches in label order, so the sides come before the values computed from them. When every
// label has a value, the active label stays as it was.
void GRectangle::activate_first_undefined_label() {
  UndoOp quiet = quiet_label_steps();
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (int i = 0; i < 4; ++i) {
    if (!has_no_value(*labels_[static_cast<size_t>(i)])) continue;
    ++updating_labels_;
    for (int k = 0; k < 4; ++k) labels_[static_cast<size_t>(k)]->set_active(k == i);
    --updating_labels_;
    return;
  }
}

// Half the drawn line width plus the contour ring: a width of 4 at magnification 1.5 with a ring
// of 1 gives 3 + 1 = 4. The caller holds the mutex.
void GRectangle::update_line_clearances_locked() {
  const double clearance = line_width_ * line_width_magnification_ * 0.5 + outline_width_;
  ++updating_labels_;
  for (size_t i = 0; i < 2; ++i)
    if (labels_[i]->set_line_clearance(clearance)) labels_[i]->needs_redraw();
  --updating_labels_;
}

// May be called again at any time, and must be after a label object is replaced, because the new
// one has neither listener nor editor yet.
void GRectangle::initLabel() {
  UndoOp quiet = quiet_label_steps();
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  ++updating_labels_;
  for (size_t i = 0; i < 4; ++i) {
    const auto& label = labels_[i];
    label->set_h_alignment(1, true);
    // Only the area and circumference labels are fixed here; the vertical alignment of the side
    // labels depends on their fit and is set in update_label_layout().
    if (i >= 2) label->set_v_alignment(1, true);
    label->set_parent_edit_text_interaction(&label_editors_[i]);
    // The listener holds a bare pointer to the rectangle, so its lifetime is tied to
    // label_listeners_, a member of that same rectangle.
    auto listener = std::make_shared<std::function<void(int)>>([this](int) {
      if (updating_labels_ > 0) return;
      on_label_changed();
    });
    label->label_listeners().add_listener(listener);
    // The previous listener goes, which ends its subscription.
    label_listeners_[i] = std::move(listener);
  }
  --updating_labels_;
}

void GRectangle::on_label_changed() {
  // A changed text can change whether a side label fits, which only matters while labels may sit
  // inside the line; otherwise the fit is false whatever the text.
  if (get_labels_within_line()) {
    update_label_layout();
    needs_redraw();
  }
  update_dimensions();
  change_listeners().dispatch();
}

bool GRectangle::get_edge_label_fits(int k) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return (k == 0 || k == 1) && edge_label_fits_[static_cast<size_t>(k)];
}

bool GRectangle::get_labels_within_line() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return labels_within_line_;
}

void GRectangle::set_labels_within_line(bool within) {
  set_undoable("rectangle:labels-within-line", mutex_, labels_within_line_, within, kFollowLabelLayout);
}

void GRectangle::update_label_layout() {
  // Without a host nothing is laid out: fits, alignments, label types and anchors keep their
  // previous values.
  if (!get_edit_core()) return;
  UndoOp quiet = quiet_label_steps();
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    ++updating_labels_;
    const double fs = labels_[0]->get_font_size();
    const GPoint* ends[2] = {&corners_[1], &corners_[3]};
    for (size_t k = 0; k < 2; ++k) {
      const auto& label = labels_[k];
      bool& fits = edge_label_fits_[k];
      if (labels_within_line_) {
        // The text must be laid out before its width is read for the comparison below.
        label->update_layout();
        const double l = point_distance(corners_[0], *ends[k]);
        // Leaves 0.3 of the font size free at each end. With a font size of 20 and a text width of
        // 50 the side must be longer than 12 + 50 = 62; exactly 62 does not fit.
        fits = l > 2 * 0.3 * fs + label->get_text_width();
      } else {
        fits = false;
      }
      label->set_v_alignment(fits ? 1 : 3, true);
    }
    --updating_labels_;
  }
  update_label_types();
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    ++updating_labels_;
    // Each side label is anchored at the middle of its side and runs along it, starting from
    // corner 0.
    labels_[0]->set_anchor(midpoint(corners_[0], corners_[1]), rect_direction(corners_[0], corners_[1]));
    labels_[1]->set_anchor(midpoint(corners_[0], corners_[3]), rect_direction(corners_[0], corners_[3]));
    // This is the mean of the four image corners, so it is defined for any quadrilateral the plane
    // maps to.
    const GPoint m = midpoint(midpoint(corners_[0], corners_[1]), midpoint(corners_[2], corners_[3]));
    const bool area_shown = !labels_[2]->is_hidden();
    const bool circumference_shown = !labels_[3]->is_hidden();
    if (area_shown && circumference_shown) {
      // Moves the two centre labels apart by equal amounts. A ring of 2 and a font size of 20 give
      // 6 + 10 = 16, so the anchors lie 32 apart.
      const double g = 3 * outline_width_ + 0.5 * labels_[0]->get_font_size();
      labels_[2]->set_anchor(GPoint(m.x, m.y - g), GVector(1, 0));
      labels_[3]->set_anchor(GPoint(m.x, m.y + g), GVector(1, 0));
    } else if (area_shown) {
      labels_[2]->set_anchor(m, GVector(1, 0));
    } else if (circumference_shown) {
      labels_[3]->set_anchor(m, GVector(1, 0));
    }
    --updating_labels_;
  }
  // Also for a changed fit: the band is cut where a side label sits.
  needs_redraw();
}

// ---------------------------------------------------------------- setters

void GRectangle::set_show_edge_lengths(bool show) {
  // The step lives until the function returns, so the new layout falls inside it together with the
  // hidden flags.
  UndoOp step = begin_undo_step("rectangle:show-edge-lengths", 1);
  {
    // The labels' steps lie inside this one, so closing them snapshots
    // nothing while the mutex is held.
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    ++updating_labels_;
    labels_[0]->set_hidden(!show);
    labels_[1]->set_hidden(!show);
    --updating_labels_;
  }
  update_label_layout();
  needs_redraw();
}

void GRectangle::set_show_area(bool show) {
  UndoOp step = begin_undo_step("rectangle:show-area", 1);
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    ++updating_labels_;
    labels_[2]->set_hidden(!show);
    --updating_labels_;
  }
  // Needed even when only visibility changed: a label shown alone sits at the centre, and the
  // other one has to move when this one appears or goes.
  update_label_layout();
  notify_changed();
  change_listeners().dispatch();
}

void GRectangle::set_show_circumference(bool show) {
  UndoOp step = begin_undo_step("rectangle:show-circumference", 1);
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    ++updating_labels_;
    labels_[3]->set_hidden(!show);
    --updating_labels_;
  }
  update_label_layout();
  notify_changed();
  // The raised counter kept the label listener silent, so the rectangle's own listeners are told
  // here, after the mutex is released.
  change_listeners().dispatch();
}

// The labels follow under this element's mutex, which a frame holds while it draws them.
void GRectangle::follow_style_color_locked(const ElementColor& color) {
  // The counter keeps the colour change of four labels from running on_label_changed(), which
  // would recompute values and dispatch while the mutex is held.
  ++updating_labels_;
  follow_line_color(color);
  for (const auto& l : labels_) l->follow_element_color(color);
  --updating_labels_;
}

// The raw pointers are only as good as the entries in labels_, so they are to be used while the
// mutex is still held.
std::vector<GElement*> GRectangle::style_font_labels_locked() const {
  std::vector<GElement*> labels;
  for (const auto& l : labels_) labels.push_back(l.get());
  return labels;
}

// The clearance is recomputed whichever field changed; labels whose clearance stays the same are
// not redrawn.
void GRectangle::style_changed_locked(StyleField) { update_line_clearances_locked(); }

// ---------------------------------------------------------------- queries

const GElement* GRectangle::style_font_label_locked() const { return labels_[0].get(); }

// Hidden labels do not take part, so a differing size on one of them does not affect the answer.
// With all four hidden the list is empty.
MultiValue GRectangle::get_font_magnification_multi() const {
  std::vector<double> values;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    for (const auto& l : labels_)
      if (!l->is_hidden()) values.push_back(l->get_font_magnification());
  }
  return MultiValue::uniform_median(std::move(values));
}

std::shared_ptr<Dimension> GRectangle::get_dimension(int index) const {
  const auto label = get_label_dimension(index);
  return label ? label->get_dimension(0) : nullptr;
}

void GRectangle::set_dimension(int index, const std::shared_ptr<Dimension>& dimension) {
  const auto label = get_label_dimension(index);
  if (!label) return;
  label->set_dimension(0, dimension);
  // Brings the values back in line at once: a side set by hand gives way to the measured one when
  // there is a reference, and an area or circumference set here gives way to the value from the
  // sides.
  update_dimensions();
}

int GRectangle::get_editable_dimension_index() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (int i = 0; i < 4; ++i)
    if (labels_[static_cast<size_t>(i)]->is_active()) return i;
  return -99999;
}

// Moves entry along: with label 0 filled and label 1 still empty, label 1 becomes active.
void GRectangle::on_dimension_value_set() { activate_first_undefined_label(); }

std::shared_ptr<Label> GRectangle::get_label(int index) const { return get_label_dimension(index); }

// The returned shared pointer stays valid after the mutex is released, even if the slot gets
// another label.
std::shared_ptr<Label_Dimension> GRectangle::get_label_dimension(int index) const {
  const int slot = label_slot(index);
  if (slot < 0) return nullptr;
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return labels_[static_cast<size_t>(slot)];
}

// A label matches only if it has all bits of the mask, so a mask of 0 returns all four. Hidden
// labels are included whatever the second argument says.
std::vector<std::shared_ptr<Label>> GRectangle::get_labels(LabelType mask, bool) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  std::vector<std::shared_ptr<Label>> out;
  for (const auto& l : labels_)
    if ((l->get_label_type() & mask) == mask) out.push_back(l);
  return out;
}

void GRectangle::replace_label(const std::shared_ptr<Label>&) {}

void GRectangle::request_value_entry(int index) {
  if (label_slot(index) < 0) return;
  ElementHost* host = get_edit_core();
  EditCoreUIControl* ui = host ? host->get_ui_control() : nullptr;
  if (!ui) return;
  // Bytes from the lowest: the unit class, then 1 for the values computed from the sides.
  const UnitClass unit = index == 2 ? UnitClass::Area : UnitClass::Length;
  const uint32_t computed = index >= 2 ? 1u : 0u;
  // For the circumference, index 3, the low byte holds the length class and the second byte 1; for
  // side labels the second byte is 0.
  ui->open_value_entry(get_id(), index, 0, static_cast<uint32_t>(unit) | (computed << 8));
}

void GRectangle::activate_label(int index) {
  {
    UndoOp quiet = quiet_label_steps();
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    ++updating_labels_;
    // An index outside 0..3 matches no label and so deactivates all of them.
    for (int i = 0; i < 4; ++i) labels_[static_cast<size_t>(i)]->set_active(i == index);
    --updating_labels_;
  }
  // From here on the mutex is released, so the listeners and the user interface can call back into
  // the element without this thread holding it.
  notify_changed();
  ElementHost* host = get_edit_core();
  EditCoreUIControl* ui = host ? host->get_ui_control() : nullptr;
  if (!ui) return;
  // An element that is not held by a shared pointer has no self to hand on.
  if (auto self = weak_from_this().lock()) ui->label_activated(self, index);
}

// ---------------------------------------------------------------- transfer

void GRectangle::copy_settings_from(const std::shared_ptr<GElement>& other, uint32_t flags,
                                    const std::set<std::string>& keys) {
  const auto source = std::dynamic_pointer_cast<GRectangle>(other);
  // Another kind of element hands over only the general settings; copying from itself does
  // nothing.
  if (!source || source.get() == this) {
    if (!source) GElement::copy_settings_from(other, flags, keys);
    return;
  }
  // The bits in 0x670 are withheld from the base class only; the labels at the end still receive
  // the full flags.
  GElement::copy_settings_from(other, flags & ~0x670u, keys);
  std::array<std::shared_ptr<Label_Dimension>, 4> theirs;
  {
    // Only the source's mutex is held, and only for this copy, so the setters below run without
    // it.
    std::lock_guard<std::recursive_mutex> lock(source->mutex_);
    theirs = source->labels_;
  }
  if (flags & 0xE) {
    // Label 0 speaks for both side labels, since the setter hides or shows them together.
    set_show_edge_lengths(!theirs[0]->is_hidden());
    set_show_area(!theirs[2]->is_hidden());
    set_show_circumference(!theirs[3]->is_hidden());
    set_fill_color(source->get_fill_color_mode(), source->get_fill_color());
    set_fill_transparency(source->get_fill_transparency());
  }
  // The source's document is never taken: a prototype has none of its own,
  // and one that took the editor's would record its steps there.
  if (flags & 1) {
    const std::array<GPoint, 4> c = source->get_corners();
    // Two corners and the angle are enough: set_geometry() derives corners 1 and 3 in this
    // element's own reference plane, which may differ from the source's.
    set_geometry(c[0], c[2], source->get_angle());
    needs_redraw();
  }
  for (size_t i = 0; i < 4; ++i) {
    const auto mine = get_label_dimension(static_cast<int>(i));
    mine->copy_settings_from(theirs[i], flags, {});
  }
}

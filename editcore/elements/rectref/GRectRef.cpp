/*
 * Turns a quadrilateral drawn on the image and two entered side lengths into a measuring plane.
 * The corners and the values in the first two labels feed update_transform, which builds the
 * homography that the measuring and mapping methods read, and the product of the sides goes to the
 * third label. Corner moves arrive through set_point, apply_transform and readJson, entered
 * lengths through the label listeners and on_label_changed. The recursive mutex_ guards corners,
 * labels and plane, and has to be released before the document is told of a new plane. Reading
 * replaces label objects, so it must subscribe to them again and recompute what depends on them.
 */
#include "editcore/elements/rectref/GRectRef.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "base/core/CoreConfig.h"
#include "base/core/CrashLog.h"
#include "base/json/JsonParser.h"
#include "editcore/element/ElementClassTable.h"
#include "editcore/fileformat/FileVersionInfo.h"
#include "editcore/editor/EditCore.h"
#include "editcore/element/EditCoreUIControl.h"
#include "editcore/element/ToolStarterMakers.h"
#include "editcore/elements/rectref/Interaction_NewRect.h"
#include "editcore/geometry/AffineTransform.h"
#include "editcore/geometry/BoundingBox.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/interaction/InteractionEntry.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/prefs/ReferenceObjectSize.h"
#include "editcore/units/Dimension.h"
#include "editcore/units/DimensionValueOf.h"
#include "editcore/units/LabelType.h"

namespace {

// Lets is_valid reject a plane whose homography came out with NaN or infinite entries, which would
// otherwise spread into each measured value.
bool finite_matrix(const Matrix3& m) {
  for (double v : m.m)
    if (!std::isfinite(v)) return false;
  return true;
}

// The first labels of the version-1 files had no prefix of their own.
const char* const kPrefixes[2] = {"H:", "V:"};
// Indexed like labels_: width, height, area. writeJson and readJson share these keys, so after
// renaming one, the label in an existing file would be skipped without an error.
const char* const kLabelKeys[3] = {"label-h", "label-v", "label-center"};

}  // namespace

// The keys have to match the numeric values of GridMode: writeJson looks a mode up by number and
// writes an empty string for one that is missing here, and readJson uses the same table for the
// way back.
const std::map<int, std::string>& rectref_grid_mode_names() {
  static const std::map<int, std::string> t{{0, "none"}, {1, "subdivisions"}, {2, "fixed-size"}};
  return t;
}

const std::map<int, std::string>& rectref_grid_visibility_names() {
  static const std::map<int, std::string> t{{0, "never"}, {1, "if-active"}, {2, "always"}};
  return t;
}

// With this, -3 becomes 0 and anything above kMaxSubdivisions becomes that maximum. The setters
// and readJson all pass through it, so the stored counts stay in range whichever way they arrive.
int GRectRef::clamp_subdivisions(int n) { return std::clamp(n, 0, kMaxSubdivisions); }

// Edge drag i joins corner i to the next one round, and the fourth closes the shape from 3 back to
// 0. The same index ties together a label, its edit interaction and its listener, so the three
// arrays must stay in step: 0 is the width, 1 the height, 2 the area.
GRectRef::GRectRef()
    : GElement_Styled(&mutex_, make_style_steps("rectref", kFollowNotify, kFollowRedraw, kFollowRedraw | kFollowListeners,
                                        {"color", "line-width", "line-width-magnification", true},
                                        kFollowLabelLayout, kFollowLabelLayout | kFollowListeners)),
      corner_drags_{Interaction_DragPoint(this, 0), Interaction_DragPoint(this, 1), Interaction_DragPoint(this, 2),
                    Interaction_DragPoint(this, 3)},
      edge_drags_{Interaction_DragLine(this, 0, 1), Interaction_DragLine(this, 1, 2), Interaction_DragLine(this, 2, 3),
                  Interaction_DragLine(this, 3, 0)} {
  transform_.set_valid(0, 0);
  activate_.element = this;
  activate_.closed = true;
  for (int i = 0; i < 3; ++i) {
    auto label = std::make_shared<Label_Dimension>(i < 2 ? UnitClass::Length : UnitClass::Area);
    // The undefined value is formatted at once, as reading the element back
    // does, so that a new rectangle writes what it reads.
    if (const auto d = label->get_dimension(0)) d->set_format(DimensionFormat(d->format()));
    label->set_parent(this);
    label->set_text_mode(false);
    label->set_id(i);
    label_edit_interactions_[static_cast<size_t>(i)].set_label(this, i);
    label->set_parent_edit_text_interaction(&label_edit_interactions_[static_cast<size_t>(i)]);
    labels_[static_cast<size_t>(i)] = std::move(label);
  }
  labels_[0]->set_prefix_text(kPrefixes[0]);
  labels_[1]->set_prefix_text(kPrefixes[1]);
  set_label_types_locked();
  subscribe_labels_locked();
  // The area starts hidden. This works through labels_[2], so it has to follow the loop that
  // creates the labels.
  set_show_area(false);
}

// The callbacks capture a bare this, and a label can outlive the rectangle through the shared
// pointers that get_label hands out. Dropping the listeners keeps such a label from calling into a
// destroyed element.
GRectRef::~GRectRef() {
  for (auto& l : label_listeners_) l.reset();
}

std::shared_ptr<GElement> GRectRef::new_instance() const { return std::make_shared<GRectRef>(); }

void GRectRef::set_label_types_locked() {
  labels_[0]->set_label_type(label_types().width);
  labels_[1]->set_label_type(label_types().height);
  labels_[2]->set_label_type(label_types().area);
}

// Has to run again whenever objects in labels_ are replaced, as readJson does; otherwise a length
// entered in the new label would not reach the plane. The caller holds the mutex.
void GRectRef::subscribe_labels_locked() {
  for (int i = 0; i < 3; ++i) {
    auto& label = labels_[static_cast<size_t>(i)];
    auto listener = std::make_shared<std::function<void(int)>>([this, i](int) { on_label_changed(i); });
    label->label_listeners().add_listener(listener);
    // The previous listener goes: a replaced label no longer calls back.
    label_listeners_[static_cast<size_t>(i)] = std::move(listener);
  }
}

// The labels record their own changes as undo steps; made while this
// element's mutex is held, an outermost one would snapshot the document
// under its lock. Their changes follow from the element's own, which the
// caller's step records, so they stay quiet.
UndoOp GRectRef::quiet_label_steps() {
  ElementHost* host = get_edit_core();
  // Without a host there is no history to silence, and an empty UndoOp stands in so that callers
  // need no test of their own.
  return host ? host->get_undo_history().suppress() : UndoOp();
}

// ---------------------------------------------------------------- sides and plane

DimensionValue GRectRef::side_value(int i) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const auto d = labels_[static_cast<size_t>(i)]->get_dimension(0);
  return d ? d->get_value() : undefined_value_of(UnitClass::Length);
}

// A side counts when it is defined, finite and strictly positive: 2.5 passes, while 0, -1 and NaN
// do not. Zero has to fail because a plane rectangle without width or height has no map back from
// the image.
bool GRectRef::side_is_usable(int i) const {
  const DimensionValue v = side_value(i);
  return !v.undefined && std::isfinite(v.value) && v.value > 0;
}

// Hands out a copy, so that measuring runs without the lock while another thread may be rebuilding
// transform_.
PlaneTransform GRectRef::transform_copy() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return transform_;
}

// Maps corners 0 to 3 onto an axis-parallel rectangle with corner 0 at the origin. Sides 4 and 3
// give (0,0), (4,0), (4,3) and (0,3); with the height undefined the targets become (0,0), (4,0),
// (4,1) and (0,1), and plane_sides_valid_ is false. Callers must not hold mutex_: it is recursive,
// so the block below would release just one level and the document would be notified under the
// lock.
void GRectRef::update_transform() {
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // A side that gives no plane length maps in units of itself, so that the
    // image-to-plane map stays finite; such a rectangle measures nothing.
    const DimensionValue wv = side_value(0), hv = side_value(1);
    const double w = side_is_usable(0) ? wv.value : 1.0;
    const double h = side_is_usable(1) ? hv.value : 1.0;
    // Remembers what the plane was built from, so that sides_changed can tell a new length from a
    // mere style or layout report.
    plane_sides_ = {w, h};
    plane_sides_valid_ = side_is_usable(0) && side_is_usable(1);
    compute_homography(transform_, corners_[0], corners_[1], corners_[2], corners_[3], GPoint(0, 0), GPoint(w, 0),
                       GPoint(w, h), GPoint(0, h));
  }
  // A host that is not an EditCore gives a null cast and is not told.
  if (EditCore* core = dynamic_cast<EditCore*>(get_edit_core())) core->notify_reference_changed(get_id());
}

// Sides of 4 and 3 give an area of 12. When either side is unusable the value becomes undefined,
// which also clears an area computed earlier.
void GRectRef::update_area_value() {
  DimensionValue v = undefined_value_of(UnitClass::Area);
  std::shared_ptr<Label_Dimension> area;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (side_is_usable(0) && side_is_usable(1))
      v = defined_value_of(UnitClass::Area, side_value(0).value * side_value(1).value);
    // The pointer is copied so that the label stays alive and can be changed after the lock is
    // gone; setting its value may call listeners.
    area = labels_[2];
  }
  // Text mode ends only when there is a number to show, so a label that was read as plain text
  // keeps its text while a side is missing.
  if (!v.undefined) area->set_text_mode(false);
  if (const auto d = area->get_dimension(0)) {
    const DimensionValue old = d->get_value();
    // Setting an equal value would still count as a change for whoever listens, so the label is
    // left alone when nothing differs.
    if (old.undefined != v.undefined || old.value != v.value || old.unit_class != v.unit_class) d->set_value(v);
  }
}

// This is where entered lengths reach the plane: set_standard_size, for one, changes only the
// dimensions and relies on the labels' reports to bring the transform and the area up to date. A
// report from the area label skips that part but still refreshes the layout and the element's
// listeners.
void GRectRef::on_label_changed(int i) {
  // The area value set below reports a change of its own.
  if (in_label_change_) return;
  in_label_change_ = true;
  // Only a changed side changes the plane. Labels also report their style
  // and layout changes, some of them made under this element's mutex, where
  // telling the document (under its lock) would invert the lock order.
  if ((i == 0 || i == 1) && sides_changed()) {
    update_transform();
    update_area_value();
  }
  bool within = false;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    within = labels_within_line_;
  }
  // A new value can make the text wider or narrower, so whether it still fits into its side has to
  // be decided again.
  if (within) {
    update_label_layout();
    needs_redraw();
  }
  in_label_change_ = false;
  // The guard is cleared first, so a label change made by one of these listeners is handled as a
  // new one and not swallowed.
  change_listeners().dispatch();
}

bool GRectRef::sides_changed() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // The substitute of 1.0 must be the same as in update_transform; with another number here, a
  // rectangle with an undefined side would look changed at each report.
  const double w = side_is_usable(0) ? side_value(0).value : 1.0;
  const double h = side_is_usable(1) ? side_value(1).value : 1.0;
  // Needed beside the numbers: a width going from undefined to exactly 1.0 compares equal to the
  // substitute, and just this flag shows that the rectangle can now measure.
  const bool valid = side_is_usable(0) && side_is_usable(1);
  // A usable side of the same length is no change; the validity may be one.
  return !(w == plane_sides_[0]) || !(h == plane_sides_[1]) || valid != plane_sides_valid_;
}

bool GRectRef::is_valid() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Usable sides are not enough, because corners pulled onto one line may give no finite
  // homography. Both directions are checked under one lock, so sides and matrices belong to the
  // same state.
  return side_is_usable(0) && side_is_usable(1) && finite_matrix(transform_.to_plane) &&
         finite_matrix(transform_.to_image);
}

DimensionValue GRectRef::measure_length(const GPoint& p, const GPoint& q) const {
  if (!is_valid()) return undefined_value_of(UnitClass::Length);
  return defined_value_of(UnitClass::Length, transform_copy().measure_length(p, q));
}

DimensionValue GRectRef::measure_angle(const GPoint& p, const GPoint& q, const GPoint& r) const {
  if (!is_valid()) return undefined_value_of(UnitClass::Angle);
  // The two layers take the points in different orders, so q and r change places here; handing
  // them straight through would ask for a different angle.
  return defined_value_of(UnitClass::Angle, transform_copy().measure_angle(p, r, q));
}

DimensionValue GRectRef::measure_area(const std::vector<GPoint>& polygon) const {
  if (!is_valid()) return undefined_value_of(UnitClass::Area);
  // The sign of a polygon's area depends on its winding, and a mirrored quadrilateral flips it, so
  // the absolute value makes both directions measure alike.
  return defined_value_of(UnitClass::Area, std::abs(transform_copy().measure_area(polygon)));
}

// Unlike the measuring methods, the two mappings do not ask is_valid. With an undefined side they
// still map, onto a plane where that side has length 1, so the results are proportions and not
// lengths.
GPoint GRectRef::image_to_plane(double x, double y) const { return transform_copy().image_to_plane(GPoint(x, y)); }

GPoint GRectRef::plane_to_image(double x, double y) const { return transform_copy().plane_to_image(GPoint(x, y)); }

// ---------------------------------------------------------------- setters

void GRectRef::set_label_placement(int placement) {
  // Placement 1 puts the labels into the line and any other number puts them outside it;
  // copy_settings_from passes 1 or 0 accordingly.
  set_undoable("rectref:label-placement", mutex_, labels_within_line_, placement == 1, kFollowLabelLayout);
}

void GRectRef::set_grid_visibility(GridVisibility visibility) {
  set_undoable("rectref:grid-visibility", mutex_, grid_visibility_, visibility, kFollowNotify);
}

void GRectRef::set_h_subdivisions(int n) {
  set_undoable("rectref:h-subdivisions", mutex_, h_subdivisions_, clamp_subdivisions(n), kFollowRedraw);
}

void GRectRef::set_v_subdivisions(int n) {
  set_undoable("rectref:v-subdivisions", mutex_, v_subdivisions_, clamp_subdivisions(n), kFollowRedraw);
}

// The labels follow under this element's mutex, which a frame holds while
// they draw; their change reports reach the document only when a side
// changed.
void GRectRef::follow_style_color_locked(const ElementColor& color) {
  for (const auto& l : labels_) l->follow_element_color(color);
}

// The raw pointers borrow from labels_, whose entries readJson may replace, so they have to be
// used before the caller lets go of the mutex.
std::vector<GElement*> GRectRef::style_font_labels_locked() const {
  std::vector<GElement*> labels;
  for (const auto& l : labels_) labels.push_back(l.get());
  return labels;
}

void GRectRef::style_changed_locked(StyleField) { update_line_clearances_locked(); }

// The clearance is half the effective line width plus the outline: width 4, magnification 1.5 and
// outline 1 give 4 * 1.5 * 0.5 + 1 = 4. The area label is left out because it sits in the middle
// and not on a side.
void GRectRef::update_line_clearances_locked() {
  const double clearance = line_width_ * line_width_magnification_ * 0.5 + outline_width_;
  for (int i = 0; i < 2; ++i) {
    const auto& l = labels_[static_cast<size_t>(i)];
    if (l->set_line_clearance(clearance)) l->needs_redraw();
  }
}

void GRectRef::set_edge_labels(bool show) {
  UndoOp step = begin_undo_step("rectref:edge-labels", 1);
  {
    // The labels' steps lie inside this one, so closing them snapshots
    // nothing while the mutex is held.
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    labels_[0]->set_hidden(!show);
    labels_[1]->set_hidden(!show);
    needs_redraw();
  }
  change_listeners().dispatch();
}

void GRectRef::set_show_area(bool show) {
  // The label's step is the outermost one: closing it snapshots the
  // document under its lock, so the element mutex is not held.
  get_label(2)->set_hidden(!show);
  change_listeners().dispatch();
}

// A standard size does not say how the object lies in the image, so its longer side goes to the
// drawn direction that looks longer. The single step opened here encloses both value changes,
// which makes them one undo.
void GRectRef::set_standard_size(const ReferenceObjectSize& size) {
  UndoOp step = begin_undo_step("rectref:set-standard-size", 1);
  const DimensionValue w = size.width.to_value();
  const DimensionValue h = size.height.to_value();
  const bool width_larger = DimensionValue::not_less_than(w, h);
  const DisplayedValue& larger = width_larger ? size.width : size.height;
  const DisplayedValue& smaller = width_larger ? size.height : size.width;
  std::shared_ptr<Dimension> d0, d1;
  double s1 = 0, s2 = 0;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const auto& c = corners_;
    // Opposite sides are added, since perspective can shorten one of them. With 300 and 310 along
    // the width and 200 and 190 along the height, 610 beats 390 and the width gets the larger
    // value. On a tie the width gets the smaller one.
    s1 = point_distance(c[0], c[1]) + point_distance(c[2], c[3]);
    s2 = point_distance(c[0], c[3]) + point_distance(c[2], c[1]);
    d0 = labels_[0]->get_dimension(0);
    d1 = labels_[1]->get_dimension(0);
  }
  // Outside the element mutex: the labels report the change, and the
  // rectangle then tells the document of its new plane.
  if (d0) d0->set_displayed_value(s1 > s2 ? larger : smaller);
  if (d1) d1->set_displayed_value(s1 > s2 ? smaller : larger);
}

void GRectRef::set_dimension(int index, const std::shared_ptr<Dimension>& dimension) {
  // The area, index 2, is refused because it follows from the two sides and would be overwritten
  // at the next update.
  if (index < 0 || index > 1) return;
  UndoOp step = begin_undo_step("grectref:set-dimension", 0);
  std::shared_ptr<Label_Dimension> label;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    label = labels_[static_cast<size_t>(index)];
  }
  label->set_dimension(0, dimension);
  update_area_value();
}

// ---------------------------------------------------------------- state

GRectRef::GridMode GRectRef::get_grid_mode() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return grid_mode_;
}

void GRectRef::set_grid_mode(GridMode mode) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  grid_mode_ = mode;
  notify_changed();
}

GRectRef::GridVisibility GRectRef::get_grid_visibility() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return grid_visibility_;
}

int GRectRef::get_h_subdivisions() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return h_subdivisions_;
}

int GRectRef::get_v_subdivisions() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return v_subdivisions_;
}

bool GRectRef::get_labels_within_line() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return labels_within_line_;
}

// Tells the outcome, where get_labels_within_line tells the setting: with the setting on, a label
// too long for its side still answers false here, as update_label_layout last decided.
bool GRectRef::is_label_within_line(int i) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return (i == 0 || i == 1) && label_within_line_[static_cast<size_t>(i)];
}

bool GRectRef::is_grid_visible() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  switch (grid_visibility_) {
    case grid_never: return false;
    case grid_always: return true;
    default: return is_active();
  }
}

std::array<GPoint, 4> GRectRef::get_corners() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return corners_;
}

const GElement* GRectRef::style_font_label_locked() const { return labels_[0].get(); }

// Hidden labels do not count, so a size that nobody sees cannot make the result look mixed. With
// all three hidden, an empty list is passed on.
MultiValue GRectRef::get_font_magnification_multi() const {
  std::vector<double> values;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    for (const auto& l : labels_)
      if (!l->is_hidden()) values.push_back(l->get_font_magnification());
  }
  return MultiValue::uniform_median(std::move(values));
}

// ---------------------------------------------------------------- GElement

void GRectRef::setEditCore(ElementHost* host) {
  GElement::setEditCore(host);
  // The labels accept any host, but the interactions need an EditCore and receive null when the
  // host is something else.
  EditCore* core = dynamic_cast<EditCore*>(host);
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (const auto& l : labels_) l->setEditCore(host);
  for (auto& d : corner_drags_) d.setEditCore(core);
  for (auto& d : edge_drags_) d.setEditCore(core);
  for (auto& e : label_edit_interactions_) e.setEditCore(core);
  activate_.setEditCore(core);
}

void GRectRef::copy_settings_from(const std::shared_ptr<GElement>& other, uint32_t flags,
                                  const std::set<std::string>& keys) {
  const auto source = std::dynamic_pointer_cast<GRectRef>(other);
  // A source of another class shares just the base settings, so the base handles it with the flags
  // unchanged.
  if (!source) {
    GElement::copy_settings_from(other, flags, keys);
    return;
  }
  if (flags & 1) {
    const std::array<GPoint, 4> c = source->get_corners();
    // Each call passes through set_point, so the plane and the label anchors follow the copied
    // corners.
    for (int i = 0; i < 4; ++i) set_point(i, c[static_cast<size_t>(i)]);
  }
  if (flags & (2 | 4 | 8)) {
    // The mask keeps the geometry bit and the others from the base. The setters that follow clamp
    // and record the copied values just as separate calls would.
    GElement::copy_settings_from(other, flags & (2 | 4 | 8), keys);
    set_label_placement(source->get_labels_within_line() ? 1 : 0);
    set_grid_visibility(source->get_grid_visibility());
    set_h_subdivisions(source->get_h_subdivisions());
    set_v_subdivisions(source->get_v_subdivisions());
  }
  if (flags & 128) set_show_area(!source->labels_[2]->is_hidden());
  for (size_t i = 0; i < 3; ++i) {
    labels_[i]->copy_settings_from(source->labels_[i], flags, {});
    labels_[i]->set_hidden(source->labels_[i]->is_hidden());
  }
}

void GRectRef::set_active(bool active) {
  // Read before the base changes it: activating an element that is already active must not move
  // the selection away from the label in use.
  const bool was = is_active();
  GElement::set_active(active);
  if (active && !was) activate_first_undefined_label();
}

// Moves all corners before the plane is rebuilt. Going through set_point four times would build
// and announce three planes from partly moved corners.
void GRectRef::apply_transform(const AffineTransform& transform) {
  UndoOp quiet = quiet_label_steps();
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    for (auto& c : corners_) c = transform.apply(c);
    for (int i = 0; i < 3; ++i) update_label_anchor(i);
    needs_redraw();
  }
  update_transform();
}

void GRectRef::collect_interactions(std::vector<InteractionEntry>& entries) {
  // An inactive or geometry-locked rectangle offers nothing but activate_, so its labels cannot be
  // picked either.
  if (is_active() && !is_locked(kLockGeometry)) {
    for (size_t i = 0; i < 4; ++i) {
      entries.push_back(InteractionEntry{&corner_drags_[i]});
      entries.push_back(InteractionEntry{&edge_drags_[i]});
    }
    for (const auto& l : labels_) l->collect_interactions(entries);
  }
  entries.push_back(InteractionEntry{&activate_});
}

void GRectRef::set_label_alignments() {
  UndoOp quiet = quiet_label_steps();
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (size_t i = 0; i < 3; ++i) {
    labels_[i]->set_h_alignment(1, true);
    // A label created by readJson does not have the edit interaction that the constructor gave to
    // its predecessor, so it is set again here.
    labels_[i]->set_parent_edit_text_interaction(&label_edit_interactions_[i]);
  }
  labels_[2]->set_v_alignment(1, true);
}

void GRectRef::update_label_anchor(int i) {
  UndoOp quiet = quiet_label_steps();
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (i < 0 || i > 2) return;
  const auto& label = labels_[static_cast<size_t>(i)];
  if (i == 2) {
    // This is the plain mean of the corners: (0,0), (4,0), (4,2) and (0,2) give (2,1). For a
    // quadrilateral in perspective it need not be where the diagonals cross.
    const GPoint c((corners_[0].x + corners_[1].x + corners_[2].x + corners_[3].x) / 4,
                   (corners_[0].y + corners_[1].y + corners_[2].y + corners_[3].y) / 4);
    label->set_anchor(c, GVector(1, 0));
    return;
  }
  const GPoint& other = i == 0 ? corners_[1] : corners_[3];
  // The alignment depends on label_within_line_, so whoever changes that flag has to call this
  // method afterwards.
  label->set_v_alignment(label_within_line_[static_cast<size_t>(i)] ? 1 : 3, true);
  const GVector d = other - corners_[0];
  const double l = vector_length(d);
  // The label sits at the middle of its side and runs along it: from (0,0) to (6,8) the anchor is
  // (3,4) and the direction (0.6, 0.8). Coinciding corners have length 0, and dividing by it would
  // give NaN, so the text then runs horizontally.
  label->set_anchor(midpoint(corners_[0], other), l > 0 && std::isfinite(l) ? d / l : GVector(1, 0));
}

void GRectRef::set_corner_locked(int index, const GPoint& point) {
  corners_[static_cast<size_t>(index)] = point;
  set_label_alignments();
  // The labelled sides run from corner 0 to 1 and from 0 to 3. Corner 2 lies on neither, so moving
  // it affects just the area label. The layout comes before the anchors because it decides the
  // flag that they read.
  if (index != 2) {
    update_label_layout();
    if (index == 0 || index == 1) update_label_anchor(0);
    if (index == 0 || index == 3) update_label_anchor(1);
  }
  update_label_anchor(2);
}

void GRectRef::set_point(int index, const GPoint& point) {
  if (index < 0 || index > 3) return;
  UndoOp quiet = quiet_label_steps();
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    set_corner_locked(index, point);
    needs_redraw();
  }
  update_transform();
}

GPoint GRectRef::get_point(int index) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return index >= 0 && index < 4 ? corners_[static_cast<size_t>(index)] : GPoint(0, 0);
}

// Answers from rendered_corners_ and not from corners_, so it can differ from get_point after a
// move.
GPoint GRectRef::get_display_point(int index) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return index >= 0 && index < 4 ? rendered_corners_[static_cast<size_t>(index)] : GPoint(0, 0);
}

void GRectRef::set_point_drag_state(int index, bool dragged) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (index >= 0 && index < 4) corner_drag_state_[static_cast<size_t>(index)] = dragged ? 1 : 0;
}

bool GRectRef::get_point_drag_state(int index) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return index >= 0 && index < 4 && corner_drag_state_[static_cast<size_t>(index)] != 0;
}

OptionalBoundingBox GRectRef::get_bounding_box() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Starts from corner 0 and not from zero; otherwise the box of a rectangle away from the origin
  // would be stretched to reach it. Line width and labels are not included.
  double x0 = corners_[0].x, y0 = corners_[0].y, x1 = x0, y1 = y0;
  for (const GPoint& c : corners_) {
    x0 = std::min(x0, c.x);
    y0 = std::min(y0, c.y);
    x1 = std::max(x1, c.x);
    y1 = std::max(y1, c.y);
  }
  OptionalBoundingBox box;
  box.box = BoundingBox(x0, y0, x1 - x0, y1 - y0);
  box.present = true;
  return box;
}

std::shared_ptr<Dimension> GRectRef::get_dimension(int index) const {
  if (index < 0 || index > 2) return nullptr;
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return labels_[static_cast<size_t>(index)]->get_dimension(0);
}

int GRectRef::get_editable_dimension_index() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (int i = 0; i < 3; ++i)
    if (labels_[static_cast<size_t>(i)]->is_active()) return i;
  // Index 0 is the width label, so a caller has to test for this number and not for zero when no
  // label is active.
  return -99999;
}

void GRectRef::on_dimension_value_set() { activate_first_undefined_label(); }

// Leads the user through the missing values: with both sides undefined the width becomes active
// first, then the height once the width is set. Hidden labels are passed over. When nothing is
// missing, the active flags stay as they are.
void GRectRef::activate_first_undefined_label() {
  UndoOp quiet = quiet_label_steps();
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (int i = 0; i < 3; ++i) {
    const auto& l = labels_[static_cast<size_t>(i)];
    if (l->is_hidden()) continue;
    const auto d = l->get_dimension(0);
    if (!d) continue;
    // A dimension is led either by its value or by its displayed form, and the question must go to
    // the one that leads.
    const bool undefined = d->value_is_master()
                               ? d->value().undefined
                               : d->displayed_value().string_format == DisplayedValueStyle::Undefined;
    if (!undefined) continue;
    for (int k = 0; k < 3; ++k) labels_[static_cast<size_t>(k)]->set_active(k == i);
    return;
  }
}

std::shared_ptr<Label> GRectRef::get_label(int index) const {
  if (index < 0 || index > 2) return nullptr;
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return labels_[static_cast<size_t>(index)];
}

std::shared_ptr<Label_Dimension> GRectRef::get_label_dimension(int index) const {
  if (index < 0 || index > 2) return nullptr;
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return labels_[static_cast<size_t>(index)];
}

// A label matches when its type contains all bits of the mask: type 5 passes for masks 1, 4 and 5
// but not for 2, and an empty mask matches all three labels. Hidden labels are returned whatever
// the flag says.
std::vector<std::shared_ptr<Label>> GRectRef::get_labels(LabelType mask, bool /*include_hidden*/) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  std::vector<std::shared_ptr<Label>> out;
  for (const auto& l : labels_)
    if ((l->get_label_type() & mask) == mask) out.push_back(l);
  return out;
}

void GRectRef::replace_label(const std::shared_ptr<Label>&) {}

// Index 2 passes the options 3 + 256 = 259, a side passes 2.
void GRectRef::request_value_entry(int index) {
  if (index < 0 || index > 2) return;
  ElementHost* host = get_edit_core();
  EditCoreUIControl* ui = host ? host->get_ui_control() : nullptr;
  if (!ui) return;
  // Bytes from the lowest: the unit class (2 length, 3 area), then 1 for the area.
  const uint32_t options = index == 2 ? (3u | (1u << 8)) : 2u;
  ui->open_value_entry(get_id(), index, 0, options);
}

// An index that matches no label, such as -1, deactivates all three. The UI control is called
// after the mutex is released, so it can query the element from another thread without waiting on
// this call.
void GRectRef::activate_label(int index) {
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    for (int i = 0; i < 3; ++i) labels_[static_cast<size_t>(i)]->set_active(i == index);
    notify_changed();
  }
  ElementHost* host = get_edit_core();
  EditCoreUIControl* ui = host ? host->get_ui_control() : nullptr;
  if (!ui) return;
  // An element that is not held by a shared pointer has no self to hand on.
  if (auto self = weak_from_this().lock()) ui->label_activated(self, index);
}

// Decides for each side whether its label fits into the line. Work is done just when the answer
// flips, so repeated calls during a drag cost no extra redraws. It needs the host and does nothing
// before one is set.
void GRectRef::update_label_layout() {
  if (!get_edit_core()) return;
  UndoOp quiet = quiet_label_steps();
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const auto& width_label = labels_[0];
  // The margin at each end is 0.3 of the text size, taken from the width label for both sides. At
  // size 20 and magnification 1 it is 6, so a text 80 wide needs a side longer than 92.
  const double m = width_label->get_font_size() * width_label->get_font_magnification() * 0.3;
  for (int i = 0; i < 2; ++i) {
    const auto& l = labels_[static_cast<size_t>(i)];
    const GPoint& other = i == 0 ? corners_[1] : corners_[3];
    bool& within = label_within_line_[static_cast<size_t>(i)];
    if (labels_within_line_) {
      l->update_layout();
      const bool fits = point_distance(corners_[0], other) > 2 * m + l->get_text_width();
      if (fits != within) {
        // Stored before the anchor update, which reads this flag to choose the alignment.
        within = fits;
        needs_redraw();
        update_label_anchor(i);
      }
    } else if (within) {
      within = false;
      rendered_outline_.reset();
      needs_redraw();
      update_label_anchor(i);
    }
  }
}

// ---------------------------------------------------------------- JSON

nlohmann::json GRectRef::writeJson(FileVersionInfo& version_info, uint32_t flags) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // The base fills the object first, so the class name set next is the one that stays.
  nlohmann::json j = GElement::writeJson(version_info, flags);
  j["class"] = "rectangle-reference";
  if (flags & 1) {
    nlohmann::json pts = nlohmann::json::array();
    for (const GPoint& c : corners_) pts.push_back(GPoint::writeJson(c));
    j["pts"] = std::move(pts);
  }
  if (flags & 2) {
    nlohmann::json style = nlohmann::json::object();
    style["color"] = color_.writeJson();
    style["line-width"] = line_width_;
    // Left out at 1.0, which is the default that readJson supplies when the key is missing.
    if (!(line_width_magnification_ == 1.0)) style["line-width-magnification"] = line_width_magnification_;
    style["labels-within-line"] = labels_within_line_;
    j["style"] = std::move(style);
    auto name = [](const std::map<int, std::string>& names, int v) {
      const auto it = names.find(v);
      return it == names.end() ? std::string() : it->second;
    };
    nlohmann::json grid = nlohmann::json::object();
    grid["visibility"] = name(rectref_grid_visibility_names(), grid_visibility_);
    grid["mode"] = name(rectref_grid_mode_names(), grid_mode_);
    // The counts are written just for the mode that uses them. In the other modes a reader finds
    // no keys and keeps the counts it already has.
    if (grid_mode_ == grid_subdivisions) {
      grid["h-subdivisions"] = h_subdivisions_;
      grid["v-subdivisions"] = v_subdivisions_;
    }
    j["grid"] = std::move(grid);
  }
  for (size_t i = 0; i < 3; ++i) j[kLabelKeys[i]] = labels_[i]->writeJson(version_info, flags);
  return j;
}

bool GRectRef::readJson(JsonParser& parser, CoreVersion version, uint32_t flags) {
  const bool legacy = version == kFirstFormatVersion;
  GElement::readJson(parser, version, flags);
  if (flags & 1) {
    if (JsonParserScopePtr pts = parser.enter_array_of_size("pts", 4)) {
      // The points are collected and set in one call. In a version-1 file the stored points 0, 1,
      // 2, 3 become corners 3, 2, 1, 0.
      std::map<int, GPoint> points;
      for (int i = 0; i < 4; ++i) {
        GPoint p(0, 0);
        if (JsonParserScopePtr element = parser.enter_element(i)) {
          // An unreadable point becomes the origin, so the map still holds four entries.
          if (!parser.read_raw(parser.current_node(), p)) p = GPoint(0, 0);
        }
        // The first version stored the corners the other way round.
        points[legacy ? 3 - i : i] = p;
      }
      set_points(points);
    }
  }
  for (int i = 0; i < 3; ++i) {
    JsonParserScopePtr object = parser.enter_optional(kLabelKeys[i]);
    // A label missing from the file keeps the object that is already there, as does one of an
    // unknown class further down.
    if (!object) continue;
    std::string class_name;
    if (!parser.read_required_string(class_name, "class")) continue;
    std::shared_ptr<Label_Dimension> label;
    const UnitClass unit = i < 2 ? UnitClass::Length : UnitClass::Area;
    if (class_name == "text" && legacy) {
      label = std::make_shared<Label_Dimension>(unit);
      label->set_text_mode(true);
      std::string text;
      parser.read_required_string(text, "text");
      label->set_text(text);
    } else if (class_name == "dimension") {
      label = std::make_shared<Label_Dimension>(unit);
      label->readJson(parser, version, flags);
      // A master value shows as reading shows it, also where no value could be
      // read, so that the label is written again as it was read.
      label->get_dimension(0)->set_format(label->get_dimension(0)->format());
    }
    if (!label) continue;
    {
      std::lock_guard<std::recursive_mutex> lock(mutex_);
      label->set_parent(this);
      label->setEditCore(get_edit_core());
      label->set_id(i);
      labels_[static_cast<size_t>(i)] = label;
    }
    set_label_alignments();
    update_label_anchor(i);
  }
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    set_label_types_locked();
    if (legacy) {
      labels_[0]->set_prefix_text(kPrefixes[0]);
      labels_[1]->set_prefix_text(kPrefixes[1]);
    }
    // Subscribing after the loop means that the values read above do not each trigger
    // on_label_changed; the area and the plane are computed once below instead, after the lock is
    // released.
    subscribe_labels_locked();
  }
  update_area_value();
  update_transform();
  if (!(flags & 2)) return true;
  if (JsonParserScopePtr style = parser.enter_optional("style")) {
    if (parser.has_member("color")) {
      // Starts from the current colour, so parts that the file does not give keep their value.
      ElementColor c = get_color();
      if (JsonParserScopePtr color = parser.enter("color")) c.readJson(parser, version);
      set_color(c);
    } else if (legacy) {
      int32_t index = 0;
      if (parser.read_int(index, "color-id")) set_color(ElementColor::from_index(index));
    }
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    parser.read_double(line_width_, "line-width");
    parser.read_double(line_width_magnification_, "line-width-magnification", false, 1.0);
    parser.read_double(outline_width_, "outline-width");
    parser.read_bool(labels_within_line_, "labels-within-line", false, false);
  }
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // A read outline width never survives: it follows the line width. The
    // rendering asked for at the end draws it.
    (void)derive_outline_width_locked();
    update_line_clearances_locked();
  }
  if (legacy) {
    bool show_area = false;
    parser.read_bool(show_area, "show-area", false, false);
    labels_[2]->set_hidden(!show_area);
  }
  if (JsonParserScopePtr grid = parser.enter_optional("grid")) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    parser.read_enum(grid_visibility_, "visibility", false, std::optional<GridVisibility>(grid_if_active),
                     rectref_grid_visibility_names());
    parser.read_enum(grid_mode_, "mode", false, std::optional<GridMode>(grid_none), rectref_grid_mode_names());
    for (auto [key, member] : {std::pair<const char*, int*>{"h-subdivisions", &h_subdivisions_},
                               std::pair<const char*, int*>{"v-subdivisions", &v_subdivisions_}}) {
      int32_t n = *member;
      // A missing or unreadable count leaves the member untouched and is not logged.
      if (!parser.read_int(n, key)) continue;
      const int kept = clamp_subdivisions(n);
      // Cut, not refused: a recorded problem would make the whole annotation unreadable.
      if (kept != n)
        crash_log_message("GRectRef", std::string(key) + " " + std::to_string(n) + " cut to " + std::to_string(kept));
      *member = kept;
    }
  }
  // Comes near the end because the fit depends on the corners, the label texts and the placement
  // setting, all of which are read above.
  update_label_layout();
  needs_redraw();
  return true;
}

/*
 * Keeps labelled points on one straight line in the image and computes lengths along it in
 * perspective: list positions 0 to 2 carry the reference values, and the points from position 3 on
 * get computed ones. A point's place is held twice, as an image position and as a signed distance
 * from point 0 along the unit vector direction_, and the geometry methods bring the two back into
 * agreement before they return. A geometry change is made under mutex_ with label undo steps
 * quieted, then update_values runs after the lock is released. Values entered in a label come back
 * through on_value_changed, which measures again only when a reference value differs from
 * used_values_. Methods ending in _locked expect mutex_ to be held already; it is recursive, so
 * locked code may also call the public getters.
 */
#include "editcore/elements/perspline/GPerspectiveLine.h"

#include <algorithm>
#include <cmath>

#include "editcore/editor/EditCore.h"
#include "editcore/element/EditCoreUIControl.h"
#include "editcore/geometry/AffineTransform.h"
#include "editcore/geometry/BoundingBox.h"
#include "editcore/geometry/LineMath.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/interaction/InteractionEntry.h"
#include "editcore/interaction/Interaction_DragPoint.h"
#include "editcore/interaction/Interaction_EditText.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/units/Dimension.h"
#include "editcore/units/DimensionValueOf.h"
#include "editcore/units/LabelType.h"

namespace {

// Label settings a new point's label copies from an existing one.
constexpr uint32_t kPointLabelCopyFlags = 0x670;

// Rejects a map holding an infinity or NaN, which is what the division by a zero determinant in
// update_values produces.
bool perspline_finite(const std::array<double, 4>& v) {
  return std::all_of(v.begin(), v.end(), [](double x) { return std::isfinite(x); });
}

// Two undefined values count as equal when their unit class matches, whatever number they hold.
// Defined values are compared exactly, error radius included, so even a tiny change counts as new.
bool perspline_same_value(const DimensionValue& a, const DimensionValue& b) {
  if (a.undefined || b.undefined) return a.undefined == b.undefined && a.unit_class == b.unit_class;
  return a.unit_class == b.unit_class && a.value == b.value && a.error_radius == b.error_radius;
}

// A point without a label or without a dimension reads as an undefined length, so callers need no
// null check.
DimensionValue perspline_value_of(const PerspectiveLinePoint& p) {
  const auto d = p.label ? p.label->get_dimension(0) : nullptr;
  return d ? d->get_value() : undefined_value_of(UnitClass::Length);
}

}  // namespace

// A new line has ids 0 to 3: three reference points and one measured point. used_values_ is read
// last, so that it matches what the labels hold and a later style or layout report is not taken
// for a new value.
GPerspectiveLine::GPerspectiveLine() : GElement_Styled(&mutex_, make_style_steps("perspline", kFollowNotify, kFollowRedraw, kFollowRedraw, {"color", "line-width", "line-width-magnification", true}, kFollowNone, kFollowListeners)) {
  activate_.set_distance_object(this);
  for (int id = 0; id < 4; ++id) add_measurement_point(id);
  points_[0].label->get_dimension(0)->set_value(defined_value_of(UnitClass::Length, 0.0));
  used_values_ = reference_values_locked();
}

// The listeners capture a plain this, while labels are handed out as shared pointers and can
// outlive the line, so the line gives up its share of the listeners here.
GPerspectiveLine::~GPerspectiveLine() {
  for (auto& p : points_) p.value_listener.reset();
}

std::shared_ptr<GElement> GPerspectiveLine::new_instance() const { return std::make_shared<GPerspectiveLine>(); }

// The labels record their own changes as undo steps; the line's own step,
// or the step of whatever changed the line, records them.
UndoOp GPerspectiveLine::quiet_label_steps() {
  // The quieting lasts as long as the returned operation, so callers keep it in a local for the
  // whole block of label changes. Without a host there is no history to quiet and an empty
  // operation is returned.
  ElementHost* host = get_edit_core();
  return host ? host->get_undo_history().suppress() : UndoOp();
}

// Gives the label of point 0 a format without decimals in both unit systems. Copying settings from
// another label can overwrite this, so it is applied again after such a copy.
void GPerspectiveLine::format_zero_label(Label_Dimension& label) {
  const auto d = label.get_dimension(0);
  if (!d) return;
  DimensionFormat f = d->format();
  f.NMetricLengthDecimals = 0;
  f.NImperialLengthDecimals = 0;
  d->set_format(f);
}

// The same shared function goes to the label's listeners and into the point, so the point's share
// lives and dies with its list entry. The argument is ignored: on_value_changed finds out for
// itself whether a value is new.
void GPerspectiveLine::subscribe(PerspectiveLinePoint& point) {
  auto listener = std::make_shared<std::function<void(int)>>([this](int) { on_value_changed(); });
  point.label->label_listeners().add_listener(listener);
  point.value_listener = std::move(listener);
}

// Appends a point with its label and interactions at the end of the list. Position and distance
// stay at their defaults, so the caller has to set them, place the label and update the ends.
void GPerspectiveLine::add_measurement_point(int id) {
  UndoOp quiet = quiet_label_steps();
  std::shared_ptr<Label_Dimension> source;
  PerspectiveLinePoint* added = nullptr;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    for (const auto& p : points_)
      if (p.id > 2 && p.id != id) {
        source = p.label;
        break;
      }
    // Without another measured point the settings come from list position 1. In the constructor,
    // ids 0 to 2 find no source because fewer than three points exist, and id 3 copies from point
    // 1.
    if (!source && points_.size() >= 3) source = points_[1].label;
    PerspectiveLinePoint point;
    point.id = id;
    point.drag_interaction = std::make_shared<Interaction_DragPoint>(this, id);
    point.edit_interaction = std::make_shared<Interaction_EditText>();
    point.edit_interaction->set_label(this, id);
    auto label = std::make_shared<Label_Dimension>(label_types().length);
    // The undefined value is formatted at once, as reading the line back
    // does, so that a new line writes what it reads.
    if (const auto d = label->get_dimension(0)) d->set_format(DimensionFormat(d->format()));
    label->set_id(id);
    label->set_parent(this);
    label->set_text_mode(false);
    label->set_h_alignment(0, true);
    label->set_v_alignment(1, true);
    // The label gets a plain pointer to the edit interaction; the point owns both, which keeps
    // them together.
    label->set_parent_edit_text_interaction(point.edit_interaction.get());
    point.label = label;
    EditCore* core = dynamic_cast<EditCore*>(get_edit_core());
    point.drag_interaction->setEditCore(core);
    point.edit_interaction->setEditCore(core);
    label->setEditCore(get_edit_core());
    points_.push_back(std::move(point));
    // This pointer into the vector holds only until the list next grows or shrinks, so it is used
    // at once and the label is looked up again further down.
    added = &points_.back();
    subscribe(*added);
    if (id == 0) format_zero_label(*label);
  }
  // The copy runs with the mutex released, since labels report style and layout changes to their
  // listeners and this line is one of them. The format of point 0 is restored afterwards because
  // the copied settings may bring decimals.
  if (source) {
    std::shared_ptr<Label_Dimension> label;
    {
      std::lock_guard<std::recursive_mutex> lock(mutex_);
      label = points_.back().label;
    }
    label->copy_settings_from(source, kPointLabelCopyFlags, {});
    if (id == 0) format_zero_label(*label);
  }
  needs_redraw();
}

// One above the highest id in use, or 0 for an empty list. Gaps are not filled: ids 0, 1, 2, 5
// give 6. Once 5 is removed the next id is 3, so an id can return after its point is gone.
int GPerspectiveLine::next_id_locked() const {
  int id = -1;
  for (const auto& p : points_) id = std::max(id, p.id);
  return id + 1;
}

// Mode 1 puts the new point halfway between the two farthest along the line, mode 0 puts it 100
// beyond the max end. With distances 0, 50, 120 and 300, mode 1 gives (300 + 120) / 2 = 210 and
// mode 0 gives 400. Other modes add the point without setting its position. Returns the new id.
int GPerspectiveLine::insert_measurement_point(int mode) {
  UndoOp step = begin_undo_step("perspline:add-measurement-point", 0);
  int id = 0;
  std::vector<int> sorted;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    id = next_id_locked();
    // Taken before the point is added, so the new point with its default distance cannot be one of
    // the two farthest.
    sorted = sorted_point_ids_locked(true);
  }
  add_measurement_point(id);
  {
    UndoOp quiet = quiet_label_steps();
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    PerspectiveLinePoint& p = points_.back();
    const int position = static_cast<int>(points_.size()) - 1;
    if (mode == 1 && sorted.size() >= 2) {
      const double a = points_[static_cast<size_t>(index_of_point_locked(sorted[sorted.size() - 1]))].distance;
      const double b = points_[static_cast<size_t>(index_of_point_locked(sorted[sorted.size() - 2]))].distance;
      p.distance = (a + b) / 2;
    } else if (mode == 0) {
      // The new point lies beyond the old max end, so it becomes that end directly, without a scan
      // of the list. The old max_end_ must be read before it is replaced.
      p.distance = points_[static_cast<size_t>(max_end_)].distance + 100;
      max_end_ = position;
    }
    if (mode == 0 || mode == 1) p.position = points_[0].position + direction_ * p.distance;
    place_label_locked(position);
  }
  update_values();
  step.set_changed(true);
  return id;
}

void GPerspectiveLine::end_point_interactions(const PerspectiveLinePoint& point) {
  // The editing core runs interactions through plain pointers: a point's
  // drag or label tap still running must end before the point goes.
  EditCore* core = dynamic_cast<EditCore*>(get_edit_core());
  // Callers pass points they hold themselves, copied or swapped out of the list, so the
  // interactions stay alive through this loop, and they call without mutex_ held. With no editing
  // core there is nothing to unregister from.
  if (!core) return;
  for (Interaction* i : {static_cast<Interaction*>(point.drag_interaction.get()),
                         static_cast<Interaction*>(point.edit_interaction.get())}) {
    if (!i || !core->is_registered(i)) continue;
    i->deactivate();
    core->unregister_interaction(i, false);
  }
}

// Points 0 to 2 carry the reference values and cannot be removed; an unknown id does nothing
// either.
void GPerspectiveLine::remove_measurement_point(int id) {
  if (id <= 2) return;
  PerspectiveLinePoint removed;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const int i = index_of_point_locked(id);
    if (i < 0) return;
    removed = points_[static_cast<size_t>(i)];
  }
  // A running drag closes its own step first.
  end_point_interactions(removed);
  UndoOp step = begin_undo_step("perspline:remove-measurement-point", 0);
  // The active label passes to the previous point along the line while this point is still in the
  // list, because nudge needs to find it there.
  if (removed.label->is_active()) nudge(1);
  {
    UndoOp quiet = quiet_label_steps();
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // The position is looked up again, since the mutex was released in between and the list may
    // have changed.
    const int i = index_of_point_locked(id);
    if (i >= 0) {
      // The last point fills the gap, so list positions change while ids do not: with ids 0 to 5
      // in order, removing 3 leaves 0, 1, 2, 5, 4.
      points_[static_cast<size_t>(i)] = std::move(points_.back());
      points_.pop_back();
    }
    // The ends are stored as list positions, so the move above makes them stale even when the
    // removed point was not an end.
    update_ends_locked();
    // rendered_points_ is indexed by list position too. Once it is longer than the list it is
    // dropped, and get_display_point returns (0, 0) until it is filled again.
    if (rendered_points_.size() > points_.size()) rendered_points_.clear();
  }
  removed.value_listener.reset();
  step.set_changed(true);
  needs_redraw();
}

// Finds the first active measured point under the lock and removes it after unlocking, because the
// removal ends interactions and calls the user interface. An active reference label leaves the
// line as it is.
void GPerspectiveLine::remove_active_measurement_point() {
  int id = -1;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    for (const auto& p : points_)
      if (p.id > 2 && p.label->is_active()) {
        id = p.id;
        break;
      }
  }
  if (id > 2) remove_measurement_point(id);
}

// Replaces the geometry as a whole. The first distance is ignored, since point 0 is the origin.
// With distances 0, 40, 90 and direction (3, 4), the stored direction is (0.6, 0.8) and point 2
// lands at the origin plus (54, 72). An empty list changes nothing.
void GPerspectiveLine::set_geometry(const std::vector<double>& distances, const GPoint& origin,
                                    const GVector& direction) {
  if (distances.empty()) return;
  std::vector<PerspectiveLinePoint> cut;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // At least three points are kept however few distances come in, because the measurement needs
    // its three references.
    const size_t keep = std::max<size_t>(distances.size(), 3);
    if (points_.size() > keep) {
      cut.assign(points_.begin() + static_cast<std::ptrdiff_t>(keep), points_.end());
      points_.resize(keep);
    }
  }
  // The cut copies still own their interactions, so these can be ended here after the points have
  // left the list, and without the mutex held.
  for (const auto& p : cut) end_point_interactions(p);
  // New points come with their labels and interactions.
  while (get_num_points() < static_cast<int>(distances.size())) {
    int id = 0;
    {
      std::lock_guard<std::recursive_mutex> lock(mutex_);
      id = next_id_locked();
    }
    add_measurement_point(id);
  }
  {
    UndoOp quiet = quiet_label_steps();
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    GVector d = direction;
    const double l = vector_length(d);
    // Only a usable direction is stored: all points then coincide at the origin.
    if (l > 0 && std::isfinite(l)) direction_ = d / l;
    else if (!(vector_length(direction_) > 0)) direction_ = GVector(1, 0);
    points_[0].position = origin;
    // With fewer distances than points, the remaining points keep their old distance and only
    // follow the new origin and direction.
    for (size_t i = 0; i < points_.size() && i < distances.size(); ++i) points_[i].distance = i == 0 ? 0 : distances[i];
    rebuild_positions_locked();
    update_ends_locked();
    for (int i = 0; i < static_cast<int>(points_.size()); ++i) place_label_locked(i);
  }
  update_values();
  needs_redraw();
}

// ---------------------------------------------------------------- lookups

int GPerspectiveLine::index_of_point_locked(int id) const {
  // Ids stay with their point, while list positions shift on removal, so a position found here is
  // good only while the mutex stays held. Returns -1 for an unknown id.
  for (size_t i = 0; i < points_.size(); ++i)
    if (points_[i].id == id) return static_cast<int>(i);
  return -1;
}

int GPerspectiveLine::index_of_point(int id) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return index_of_point_locked(id);
}

// Orders ids by distance along the line; equal distances keep their list order. If ids 0 to 3 lie
// at 0, 50, 120 and 80, the result is 0, 1, 3, 2, and with all set to false only the measured
// points count, which leaves 3.
std::vector<int> GPerspectiveLine::sorted_point_ids_locked(bool all) const {
  std::vector<const PerspectiveLinePoint*> list;
  for (size_t i = all ? 0 : 3; i < points_.size(); ++i) list.push_back(&points_[i]);
  std::stable_sort(list.begin(), list.end(),
                   [](const PerspectiveLinePoint* a, const PerspectiveLinePoint* b) { return a->distance < b->distance; });
  std::vector<int> ids;
  for (const auto* p : list) ids.push_back(p->id);
  return ids;
}

std::vector<int> GPerspectiveLine::sorted_point_ids(bool all) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return sorted_point_ids_locked(all);
}

// The list is a copy, but its labels and interactions are shared pointers to the line's own, so
// changing a label through it changes the line.
std::vector<PerspectiveLinePoint> GPerspectiveLine::get_line_points() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return points_;
}

GVector GPerspectiveLine::get_direction() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return direction_;
}

// A list position, not a point id; it can change when points move or are removed.
int GPerspectiveLine::get_min_end() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return min_end_;
}

int GPerspectiveLine::get_max_end() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return max_end_;
}

// ---------------------------------------------------------------- geometry

void GPerspectiveLine::rebuild_positions_locked() {
  if (points_.empty()) return;
  // Distances lead here and positions follow. Point 0 is the origin, so its distance is forced to
  // 0 while its position is kept.
  points_[0].distance = 0;
  for (size_t i = 1; i < points_.size(); ++i) points_[i].position = points_[0].position + direction_ * points_[i].distance;
}

// The reverse of rebuild_positions_locked: distances are read from the positions by projection,
// then the positions are set back on the line. With origin (10, 10) and direction (1, 0), a point
// at (40, 13) gets distance 30 and returns to (40, 10).
void GPerspectiveLine::renew_distances_locked() {
  if (points_.empty()) return;
  for (size_t i = 1; i < points_.size(); ++i)
    points_[i].distance = (points_[i].position - points_[0].position).dot(direction_);
  rebuild_positions_locked();
}

// List position 1 is skipped, so it is never chosen as an end. Distances 0, 50, 120 and -30 give
// min end 3 and max end 2. The comparisons are strict: on a tie the earlier position stays, and
// when all distances are equal both ends are position 0.
void GPerspectiveLine::update_ends_locked() {
  min_end_ = max_end_ = 0;
  if (points_.empty()) return;
  double lo = points_[0].distance, hi = lo;
  for (size_t i = 0; i < points_.size(); ++i) {
    if (i == 1) continue;
    const double d = points_[i].distance;
    if (d < lo) {
      lo = d;
      min_end_ = static_cast<int>(i);
    }
    if (d > hi) {
      hi = d;
      max_end_ = static_cast<int>(i);
    }
  }
}

void GPerspectiveLine::update_ends() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  update_ends_locked();
}

void GPerspectiveLine::place_label_locked(int position) {
  if (position < 0 || position >= static_cast<int>(points_.size())) return;
  const double dx = direction_.x, dy = direction_.y;
  // The normal's x is never negative: labels sit on one side whatever the orientation.
  const GVector n = dy > 0 ? GVector(dy, -dx) : GVector(-dy, dx);
  // The gap grows with the line width: width 3 at magnification 1 gives 15 * 1 * 3 / 3 = 15. For
  // direction (0.6, 0.8) the normal is (0.8, -0.6), so the anchor sits (12, -9) from the point.
  // Any change to width, magnification, direction or position therefore needs the labels placed
  // again.
  const double gap = ((15 * line_width_magnification_) * line_width_) / 3;
  const PerspectiveLinePoint& p = points_[static_cast<size_t>(position)];
  p.label->set_anchor(p.position + n * gap, n);
}

void GPerspectiveLine::place_label(int position) {
  UndoOp quiet = quiet_label_steps();
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  place_label_locked(position);
}

// Moving an end turns and stretches the line; moving another point only slides it along the line,
// because the position is projected onto the direction first. An unknown id is ignored.
void GPerspectiveLine::set_point(int id, const GPoint& point) {
  {
    UndoOp quiet = quiet_label_steps();
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const int i = index_of_point_locked(id);
    if (i < 0) return;
    auto at = [&](int k) -> PerspectiveLinePoint& { return points_[static_cast<size_t>(k)]; };
    // When all distances are equal, point 0 is both ends at once; the vector between the ends is
    // then zero and the direction stays.
    const bool is_min = i == min_end_, is_max = i == max_end_;
    if (is_min || is_max) {
      at(i).position = point;
      GVector d = at(max_end_).position - at(min_end_).position;
      const double l = vector_length(d);
      // Both ends on one spot give no direction: the previous one stays.
      if (l > 0 && std::isfinite(l)) direction_ = d / l;
    } else {
      // Point 1 stays between points 0 and 2, and point 2 does not go below point 1: with point 2
      // at 120, pulling point 1 to 150 gives 120 and pulling it to -20 gives 0. The inner maximum
      // keeps the upper bound from falling below the lower one, which std::clamp requires. If
      // point 0 itself slides, the others stay put and get new distances below.
      double o = (point - at(0).position).dot(direction_);
      if (i == 1) o = std::clamp(o, 0.0, std::max(0.0, at(2).distance));
      else if (i == 2) o = std::max(o, at(1).distance);
      at(i).position = at(0).position + direction_ * o;
    }
    at(i).distance = (at(i).position - at(0).position).dot(direction_);
    if (is_min || is_max) {
      // The line turns and stretches about the other end; every point but
      // that end keeps its distance from the dragged one.
      const int other = is_min ? max_end_ : min_end_;
      // With points at 0, 50 and 120 and the max end pulled straight out to 150, di is 150 and
      // point 1 goes to 150 - (150 - 50) = 50, where it was. When point 0 is the dragged end, di
      // is 0 and point 1 travels with it at distance 50, while the other end stays in place.
      const double di = at(i).distance;
      for (int j = 0; j < static_cast<int>(points_.size()); ++j) {
        if (j == i || j == other) continue;
        at(j).position = at(i).position - direction_ * (di - at(j).distance);
      }
    }
    // Every distance from the positions as they now are, and every
    // position back on the line through point 0.
    renew_distances_locked();
    if (is_min || is_max) {
      for (int j = 0; j < static_cast<int>(points_.size()); ++j) place_label_locked(j);
    } else {
      place_label_locked(i);
      if (i == 0)
        for (int j = 1; j < static_cast<int>(points_.size()); ++j) place_label_locked(j);
    }
    // A point slid beyond an end takes over as that end now: a measured point moved to 200 past a
    // max end at 120 will turn the line on its next drag.
    update_ends_locked();
  }
  update_values();
  needs_redraw();
}

GPoint GPerspectiveLine::get_point(int id) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const int i = index_of_point_locked(id);
  return i < 0 ? GPoint(0, 0) : points_[static_cast<size_t>(i)].position;
}

// Reads rendered_points_ by list position instead of the current geometry. That list can be
// shorter than points_, for example after a point was added, and then (0, 0) is returned, as for
// an unknown id.
GPoint GPerspectiveLine::get_display_point(int id) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const int i = index_of_point_locked(id);
  if (i < 0 || i >= static_cast<int>(rendered_points_.size())) return GPoint(0, 0);
  return rendered_points_[static_cast<size_t>(i)];
}

int GPerspectiveLine::get_num_points() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return static_cast<int>(points_.size());
}

// Only sets the flag: no undo step, no redraw and no notification follow from here.
void GPerspectiveLine::set_point_drag_state(int id, bool dragged) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const int i = index_of_point_locked(id);
  if (i >= 0) points_[static_cast<size_t>(i)].dragged = dragged;
}

bool GPerspectiveLine::get_point_drag_state(int id) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const int i = index_of_point_locked(id);
  return i >= 0 && points_[static_cast<size_t>(i)].dragged;
}

// The box covers the point positions only, not the line width or the labels. With fewer than two
// points it is marked as not present.
OptionalBoundingBox GPerspectiveLine::get_bounding_box() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  OptionalBoundingBox box;
  if (points_.size() < 2) return box;
  box.box = BoundingBox::from_points(points_[0].position, points_[1].position);
  for (size_t i = 2; i < points_.size(); ++i) box.box.add_point(points_[i].position);
  box.present = true;
  return box;
}

// Measures to the segment between the two ends, so the ends must be current. An empty list is
// infinitely far away.
double GPerspectiveLine::distance_to(const GPoint& point) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (points_.empty()) return INFINITY;
  return distance_point_to_segment(point, points_[static_cast<size_t>(max_end_)].position,
                                   points_[static_cast<size_t>(min_end_)].position);
}

void GPerspectiveLine::apply_transform(const AffineTransform& transform) {
  {
    UndoOp quiet = quiet_label_steps();
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    for (auto& p : points_) p.position = transform.apply(p.position);
    // The direction turns with the line and stays a unit vector; the
    // distances take the map's scale along it.
    const GVector mapped = transform.apply_linear(direction_);
    const double l = vector_length(mapped);
    if (l > 0 && std::isfinite(l)) {
      direction_ = mapped / l;
      // The factor is positive, so the order along the line is kept and the ends need no update.
      // Scaling by 2 gives l = 2: the direction stays and a distance of 50 becomes 100.
      for (auto& p : points_) p.distance *= l;
    }
    // Only the mapped position of point 0 survives this; the others are laid out again from
    // direction and distance. If the map gives no usable direction, the old direction and
    // distances apply from the new point 0.
    rebuild_positions_locked();
    for (int i = 0; i < static_cast<int>(points_.size()); ++i) place_label_locked(i);
  }
  update_values();
  needs_redraw();
}

// ---------------------------------------------------------------- values

std::array<DimensionValue, 3> GPerspectiveLine::reference_values_locked() const {
  std::array<DimensionValue, 3> v;
  // A list shorter than three fills up with default values, so the array can always be compared
  // entry by entry.
  for (size_t i = 0; i < 3; ++i) v[i] = i < points_.size() ? perspline_value_of(points_[i]) : DimensionValue();
  return v;
}

// Derives the map from image distance to length from the three reference points and writes the
// result to the labels from position 3 on. Example: points 1 and 2 at 50 and 80 with values 1 and
// 2 and point 0 at value 0 give a = 4000, c = 20, d = -60, so a point at s measures 60s / (4000 -
// 20s). That is 1 at 50, 2 at 80 and 3 at 100, and the vanishing point is at 200.
void GPerspectiveLine::update_values() {
  std::vector<std::pair<std::shared_ptr<Label_Dimension>, DimensionValue>> values;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (points_.size() < 3) return;
    const std::array<DimensionValue, 3> v = reference_values_locked();
    used_values_ = v;
    // Without three defined values the map is still computed, with 1 and 2 as lengths, but the
    // state stays Undefined and nothing is measured. Lengths count from the value of point 0, so
    // values 5, 6, 7 also give 1 and 2. Point 2 must have the larger value.
    double l1 = 1, l2 = 2;
    LengthTransferState state = LengthTransferState::Undefined;
    if (!v[0].undefined && !v[1].undefined && !v[2].undefined) {
      l1 = v[1].value - v[0].value;
      l2 = v[2].value - v[0].value;
      state = l2 > l1 ? LengthTransferState::Valid : LengthTransferState::Undefined;
    }
    // The axis is taken from point 0 to point 2 and not from direction_, so point 2 lies on the
    // positive side whichever way direction_ runs.
    GVector u = points_[2].position - points_[0].position;
    normalize_vector(u);
    const double f = (points_[1].position - points_[0].position).dot(u);
    const double h = (points_[2].position - points_[0].position).dot(u);
    // Points 1 and 2 on one spot give no map; transfer_ and inverse_transfer_ then keep their
    // previous contents.
    if (h == f) {
      state = LengthTransferState::Degenerate;
    } else {
      // (a, c, d) solves the rows (l, −s·l, s)·(a, c, d) = 0 of both
      // reference points: their cross product. It is the third column of the
      // inverse of those rows over (1, 1, 1) up to scale, which the values
      // do not see, but stays defined where a + c + d is 0 and that matrix
      // is singular (values equal to the image distances, for one).
      const double r1[3] = {l1, -f * l1, f}, r2[3] = {l2, -h * l2, h};
      double a = r1[1] * r2[2] - r1[2] * r2[1], b = 0, c = r1[2] * r2[0] - r1[0] * r2[2],
             d = r1[0] * r2[1] - r1[1] * r2[0];
      // Negating the whole map leaves the measured values as they are, but it fixes the sign of q
      // below: with d negative, q is negative at point 0, so the test for q accepts the side of
      // the vanishing point on which point 0 lies.
      if (d > 0) {
        a = -a;
        b = -b;
        c = -c;
        d = -d;
      }
      const double det = a * d - b * c;
      const std::array<double, 4> t{a, b, c, d};
      const std::array<double, 4> it{d / det, -b / det, -c / det, a / det};
      transfer_ = t;
      inverse_transfer_ = it;
      // A map that is no number (equal values on points 0 and 1, a singular
      // matrix) measures nothing.
      transfer_finite_ = perspline_finite(t) && perspline_finite(it);
      if (!transfer_finite_) state = LengthTransferState::Undefined;
    }
    transfer_state_ = state;
    for (size_t i = 3; i < points_.size(); ++i) {
      DimensionValue value = undefined_value_of(UnitClass::Length);
      if (state == LengthTransferState::Valid) {
        const double A = inverse_transfer_[0], C = inverse_transfer_[2], D = inverse_transfer_[3];
        const double s = (points_[i].position - points_[0].position).dot(u);
        const double q = C * s + D;
        // At or beyond the vanishing point, rounding included, nothing is measured.
        if (q < -kVanishingEpsilon * (std::fabs(C * s) + std::fabs(D))) {
          // The map yields lengths from point 0, so its value is added back, then the offset if
          // there is a defined one.
          double x = v[0].value + s * (-A) / q;
          if (offset_ && !offset_->value().undefined) x += offset_->value().value;
          if (std::isfinite(x)) value = defined_value_of(UnitClass::Length, x);
        }
      }
      // Undefined results are listed as well, so that a label loses its old number once its point
      // can no longer be measured.
      values.emplace_back(points_[i].label, value);
    }
  }
  // The labels tell their listeners, this line among them, outside its mutex.
  UndoOp quiet = quiet_label_steps();
  // on_value_changed may have set the flag before calling here. Only the call that found it clear
  // resets it, so the flag stays up until the outermost update is done.
  const bool outer = !in_value_change_;
  in_value_change_ = true;
  for (auto& [label, value] : values) {
    label->set_text_mode(false);
    const auto d = label->get_dimension(0);
    // Unchanged values are not set again, which spares the label's listeners a needless report.
    if (d && !perspline_same_value(d->get_value(), value)) d->set_value(value);
  }
  if (outer) in_value_change_ = false;
}

// Runs for any report from a label. Reports caused by the line's own writes stop at the flag;
// reports that leave the three reference values as they were stop at the comparison.
void GPerspectiveLine::on_value_changed() {
  if (in_value_change_) return;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const std::array<DimensionValue, 3> v = reference_values_locked();
    bool same = true;
    for (size_t i = 0; i < 3; ++i) same = same && perspline_same_value(v[i], used_values_[i]);
    // Labels also report their style and layout: only a new reference value measures again.
    if (same) return;
  }
  in_value_change_ = true;
  update_values();
  in_value_change_ = false;
  // The listeners run after the flag is cleared, so a reference value that one of them sets is
  // measured too.
  change_listeners().dispatch();
}

// The values are brought up to date first, so that whatever reacts to the notification reads the
// new ones.
void GPerspectiveLine::refresh() {
  update_values();
  if (EditCore* core = dynamic_cast<EditCore*>(get_edit_core())) core->notify_reference_changed(get_id());
  update_label_layout();
  needs_redraw();
}

GPerspectiveLine::LengthTransferState GPerspectiveLine::get_transfer_state() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return transfer_state_;
}

std::array<double, 4> GPerspectiveLine::get_transfer() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return transfer_;
}

std::array<double, 4> GPerspectiveLine::get_inverse_transfer() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return inverse_transfer_;
}

DimensionValue GPerspectiveLine::get_value(int id) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const int i = index_of_point_locked(id);
  return i < 0 ? undefined_value_of(UnitClass::Length) : perspline_value_of(points_[static_cast<size_t>(i)]);
}

// The line shares the offset object. A null or undefined offset adds nothing, and a later change
// inside the object shows up at the next update_values.
void GPerspectiveLine::set_offset(const std::shared_ptr<Dimension>& offset) {
  // The step stays open while the values follow, so that it records them.
  UndoOp step = begin_undo_step("perspline:offset", 1);
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    offset_ = offset;
  }
  update_values();
}

std::shared_ptr<Dimension> GPerspectiveLine::get_offset() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return offset_;
}

// Goes through the list in order, so the reference points come before the measured ones. The first
// label without a value becomes the only active one; if none lacks a value, the active label
// stays.
void GPerspectiveLine::activate_first_undefined_label() {
  UndoOp quiet = quiet_label_steps();
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (size_t i = 0; i < points_.size(); ++i) {
    const auto d = points_[i].label->get_dimension(0);
    if (!d) continue;
    // A dimension whose value is the master is judged by that value, the others by whether their
    // displayed form is the undefined one.
    const bool undefined = d->value_is_master()
                               ? d->value().undefined
                               : d->displayed_value().string_format == DisplayedValueStyle::Undefined;
    if (!undefined) continue;
    for (size_t k = 0; k < points_.size(); ++k) points_[k].label->set_active(k == i);
    return;
  }
}

bool GPerspectiveLine::has_uniform_label_fonts() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (points_.empty()) return true;
  const auto& first = points_[0].label;
  for (const auto& p : points_)
    if (p.label->get_font_base_size() != first->get_font_base_size() ||
        p.label->get_font_magnification() != first->get_font_magnification())
      return false;
  return true;
}

// ---------------------------------------------------------------- labels and keys

int GPerspectiveLine::get_num_dimensions() const { return get_num_points(); }

// Takes a list position, whereas get_label_dimension takes a point id; the two differ once a
// removal has reordered the list.
std::shared_ptr<Dimension> GPerspectiveLine::get_dimension(int position) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (position < 0 || position >= static_cast<int>(points_.size())) return nullptr;
  return points_[static_cast<size_t>(position)].label->get_dimension(0);
}

void GPerspectiveLine::set_dimension(int position, const std::shared_ptr<Dimension>& dimension) {
  std::shared_ptr<Label_Dimension> label;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (position < 0 || position >= static_cast<int>(points_.size())) return;
    label = points_[static_cast<size_t>(position)].label;
  }
  // The label is changed with the mutex released. The explicit check afterwards does nothing if
  // the label already reported the new value, because used_values_ then matches.
  label->set_dimension(0, dimension);
  on_value_changed();
}

// Returns a list position, or -99999 when no label is active; callers must test for that before
// using it as an index.
int GPerspectiveLine::get_editable_dimension_index() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (size_t i = 0; i < points_.size(); ++i)
    if (points_[i].label->is_active()) return static_cast<int>(i);
  return -99999;
}

void GPerspectiveLine::on_dimension_value_set() { activate_first_undefined_label(); }

// Moves the active label one point along the line: 0 to the next by distance, 1 to the previous.
// With the order 0, 1, 3, 2 and 3 active, 0 activates 2 and 1 activates 1.
void GPerspectiveLine::nudge(int direction) {
  if (direction != 0 && direction != 1) return;
  int activated = -1;
  {
    UndoOp quiet = quiet_label_steps();
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const std::vector<int> ids = sorted_point_ids_locked(true);
    const int n = static_cast<int>(ids.size());
    // The range leaves out the point without a neighbour on that side, so k + 1 or k - 1 always
    // exists. There is no wrapping: an active label at that end stays active.
    const int from = direction == 0 ? 0 : 1, to = direction == 0 ? n - 2 : n - 1;
    for (int k = from; k <= to; ++k) {
      const auto& label = points_[static_cast<size_t>(index_of_point_locked(ids[static_cast<size_t>(k)]))].label;
      if (!label->is_active()) continue;
      label->set_active(false);
      activated = ids[static_cast<size_t>(direction == 0 ? k + 1 : k - 1)];
      points_[static_cast<size_t>(index_of_point_locked(activated))].label->set_active(true);
      break;
    }
  }
  // Nothing moved, so nobody is notified. The calls that follow run after the mutex is released.
  if (activated < 0) return;
  notify_changed();
  ElementHost* host = get_edit_core();
  EditCoreUIControl* ui = host ? host->get_ui_control() : nullptr;
  if (!ui) return;
  ui->active_element_updated();
  if (auto self = weak_from_this().lock()) ui->label_activated(self, activated);
}

std::shared_ptr<Label> GPerspectiveLine::get_label(int id) const { return get_label_dimension(id); }

std::shared_ptr<Label_Dimension> GPerspectiveLine::get_label_dimension(int id) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const int i = index_of_point_locked(id);
  return i < 0 ? nullptr : points_[static_cast<size_t>(i)].label;
}

// A label is returned only if its type has every bit of the mask; a mask of 0 returns them all.
std::vector<std::shared_ptr<Label>> GPerspectiveLine::get_labels(LabelType mask, bool) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  std::vector<std::shared_ptr<Label>> out;
  for (const auto& p : points_)
    if ((p.label->get_label_type() & mask) == mask) out.push_back(p.label);
  return out;
}

void GPerspectiveLine::replace_label(const std::shared_ptr<Label>&) {}

void GPerspectiveLine::request_value_entry(int id) {
  if (index_of_point(id) < 0) return;
  ElementHost* host = get_edit_core();
  EditCoreUIControl* ui = host ? host->get_ui_control() : nullptr;
  if (!ui) return;
  // Bytes from the lowest: the unit class (2 length), then 1 for a computed value.
  const uint32_t options = 2u | (id > 2 ? 1u << 8 : 0u);
  ui->open_value_entry(get_id(), id, 0, options);
}

// Makes the label of this id the only active one; an id without a point leaves none active. The
// user interface is told after the mutex is released.
void GPerspectiveLine::activate_label(int id) {
  {
    UndoOp quiet = quiet_label_steps();
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    for (const auto& p : points_) p.label->set_active(p.id == id);
  }
  ElementHost* host = get_edit_core();
  if (EditCoreUIControl* ui = host ? host->get_ui_control() : nullptr) {
    ui->active_element_updated();
    if (auto self = weak_from_this().lock()) ui->label_activated(self, id);
  }
  notify_changed();
}

std::optional<int> GPerspectiveLine::get_active_label() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (const auto& p : points_)
    if (p.label->is_active()) return p.id;
  return std::nullopt;
}

void GPerspectiveLine::confirm() {
  const std::optional<int> id = get_active_label();
  if (id) request_value_entry(*id);
}

// Returns false and removes nothing when no label is active or the active one belongs to reference
// points 0 to 2.
bool GPerspectiveLine::delete_selection() {
  const std::optional<int> id = get_active_label();
  if (!id || *id <= 2) return false;
  remove_active_measurement_point();
  return true;
}

// ---------------------------------------------------------------- element

void GPerspectiveLine::setEditCore(ElementHost* host) {
  GElement::setEditCore(host);
  // The interactions need the concrete editing core and get null when the host is something else;
  // the labels take the host as it is. Points added later are connected in add_measurement_point.
  EditCore* core = dynamic_cast<EditCore*>(host);
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  activate_.setEditCore(core);
  for (auto& p : points_) {
    p.drag_interaction->setEditCore(core);
    p.edit_interaction->setEditCore(core);
    p.label->setEditCore(host);
  }
}

void GPerspectiveLine::set_active(bool active) {
  {
    UndoOp quiet = quiet_label_steps();
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // Deactivating the line clears its active label too; activating it does not choose one.
    if (!active)
      for (const auto& p : points_) p.label->set_active(false);
  }
  GElement::set_active(active);
}

// Points can be dragged only while the line is active and its geometry is unlocked, but labels and
// the activating interaction are offered in any state. The entries are plain pointers into the
// points, so a point must end its interactions before it goes.
void GPerspectiveLine::collect_interactions(std::vector<InteractionEntry>& entries) {
  std::vector<std::shared_ptr<Label_Dimension>> labels;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const bool editable = is_active() && !is_locked(kLockGeometry);
    for (const auto& p : points_) {
      if (editable) entries.emplace_back(static_cast<Interaction*>(p.drag_interaction.get()));
      labels.push_back(p.label);
    }
  }
  for (const auto& l : labels) l->collect_interactions(entries);
  entries.emplace_back(static_cast<Interaction*>(&activate_));
}

void GPerspectiveLine::copy_settings_from(const std::shared_ptr<GElement>& other, uint32_t flags,
                                          const std::set<std::string>& keys) {
  const auto source = std::dynamic_pointer_cast<GPerspectiveLine>(other);
  if (!source) {
    GElement::copy_settings_from(other, flags, keys);
    return;
  }
  UndoOp quiet = quiet_label_steps();
  // Bit 1 replaces the points themselves. The old list is swapped out first, so that its
  // interactions end outside the mutex and the new points, with the source's ids in the source's
  // order, fill an empty list. Index i then means the same point on both sides.
  if (flags & 1) {
    const std::vector<PerspectiveLinePoint> theirs = source->get_line_points();
    std::vector<PerspectiveLinePoint> mine;
    {
      std::lock_guard<std::recursive_mutex> lock(mutex_);
      mine.swap(points_);
    }
    for (const auto& p : mine) end_point_interactions(p);
    for (const auto& p : theirs) add_measurement_point(p.id);
    {
      std::lock_guard<std::recursive_mutex> lock(mutex_);
      for (size_t i = 0; i < theirs.size() && i < points_.size(); ++i) {
        points_[i].position = theirs[i].position;
        points_[i].distance = theirs[i].distance;
      }
      direction_ = source->get_direction();
      update_ends_locked();
      for (int i = 0; i < static_cast<int>(points_.size()); ++i) place_label_locked(i);
    }
    update_values();
    needs_redraw();
  }
  // The base class gets only these three bits, since the geometry is handled above; the grid
  // visibility goes along with any one of them.
  if (flags & (2 | 4 | 8)) {
    GElement::copy_settings_from(other, flags & (2 | 4 | 8), keys);
    set_grid_visibility(source->get_grid_visibility());
  }
  if (flags & kPointLabelCopyFlags) {
    // Labels are matched by id, and an id that only one of the lines has is skipped.
    for (int id : source->sorted_point_ids(true)) {
      const auto mine = get_label_dimension(id);
      const auto theirs = source->get_label_dimension(id);
      if (mine && theirs) mine->copy_settings_from(theirs, flags & kPointLabelCopyFlags, {});
    }
    // When the points were copied too, the labels take over everything, paired by their order
    // along the line, provided both lines have the same number of points.
    if (flags & 1) {
      const std::vector<int> a = source->sorted_point_ids(true), b = sorted_point_ids(true);
      if (a.size() == b.size() && !a.empty())
        for (size_t k = 0; k < a.size(); ++k)
          get_label_dimension(b[k])->copy_settings_from(source->get_label_dimension(a[k]), ~0u, {});
    }
    // The copies above can bring decimals to point 0, so its format is set again last.
    if (const auto zero = get_label_dimension(0)) format_zero_label(*zero);
  }
}

// ---------------------------------------------------------------- style

void GPerspectiveLine::set_grid_visibility(GRectRef::GridVisibility visibility) {
  set_undoable("perspline:grid-visibility", mutex_, grid_visibility_, visibility, kFollowNotify);
}

GRectRef::GridVisibility GPerspectiveLine::get_grid_visibility() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return grid_visibility_;
}

// Apart from never and always, the grid shows while the line is active.
bool GPerspectiveLine::is_grid_visible() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  switch (grid_visibility_) {
    case GRectRef::grid_never: return false;
    case GRectRef::grid_always: return true;
    default: return is_active();
  }
}

void GPerspectiveLine::follow_style_color_locked(const ElementColor& color) {
  for (const auto& p : points_) p.label->follow_element_color(color);
}

// Plain pointers owned by the points, valid only while the mutex is held and the list is
// unchanged.
std::vector<GElement*> GPerspectiveLine::style_font_labels_locked() const {
  std::vector<GElement*> labels;
  for (const auto& p : points_) labels.push_back(p.label.get());
  return labels;
}

// The label gap depends on width and magnification, so the labels are placed again whichever field
// changed. Only the magnification is also reported to the change listeners here.
void GPerspectiveLine::style_changed(StyleField field) {
  {
    UndoOp quiet = quiet_label_steps();
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    for (int i = 0; i < static_cast<int>(points_.size()); ++i) place_label_locked(i);
  }
  if (field == StyleField::line_width_magnification) change_listeners().dispatch();
}

// The label of point 0 stands for the fonts of the whole line; the result is null if there is no
// such point.
const GElement* GPerspectiveLine::style_font_label_locked() const { return get_label_dimension(0).get(); }

MultiValue GPerspectiveLine::get_font_magnification_multi() const {
  std::vector<double> values;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    for (const auto& p : points_) values.push_back(p.label->get_font_magnification());
  }
  if (values.empty()) return {true, 1.0};
  bool uniform = true;
  for (double v : values) uniform = uniform && v == values.front();
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  return {uniform, median};
}

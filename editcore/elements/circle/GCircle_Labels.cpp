// GCircle: the five values, the user's typed value and the labels' texts,
// alignments and places around the projected circle.

#include <cmath>

#include "editcore/element/ElementHost.h"
#include "editcore/element/GElement_Reference.h"
#include "editcore/elements/circle/GCircle.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/prefs/CorePrefs_DrawingTools.h"
#include "editcore/prefs/EditCorePreferences.h"
#include "editcore/undo/UndoHistory.h"
#include "editcore/units/Dimension.h"

namespace {

// Keeps radius, diameter, area, circumference and angle in step and places their labels around the
// projected circle. The values come from a measurement along the reference, or from one typed
// value out of which a radius and then the others are derived. Changes made here raise
// updating_dimensions_, which makes the listeners installed by initLabel return early; an edit
// from outside finds it at zero and goes through on_dimension_entered. Prefixes and anchors depend
// on the segment boundaries, and anchors also on the plane transform and the show flags, so those
// must be current first.
constexpr double kLabelsTwoPi = 2 * M_PI;

// A value the user typed: its text is the master and holds a number.
bool circle_value_typed(const Dimension& d) {
  return !d.value_is_master() && d.displayed_value().string_format != DisplayedValueStyle::Undefined &&
         !d.value().undefined;
}

}  // namespace

// Infinity and NaN, such as the root of a negative area, become an undefined value with the number
// 0, so they do not spread into later arithmetic.
DimensionValue GCircle::finite_value(UnitClass unit_class, double v) {
  DimensionValue d;
  d.unit_class = unit_class;
  d.error_radius = 0;
  // A number that is not finite is no value: it shows the undefined text.
  d.undefined = !std::isfinite(v);
  d.value = d.undefined ? 0 : v;
  return d;
}

// Does nothing for a label without a dimension. Callers hold the mutex and have raised
// updating_dimensions_, otherwise the change would come back through the listener as a typed
// value.
void GCircle::set_label_value(int index, const DimensionValue& value) {
  if (const auto d = labels_[static_cast<size_t>(index)]->get_dimension(0)) d->set_value(value);
}

// The angle is always set from the points. With a reference the other four are measured; without
// one they follow the first typed value, and if none was typed they stay as they are.
void GCircle::update_dimensions() {
  ElementHost* host = get_edit_core();
  const int32_t reference_id = get_reference_id();
  std::array<GPoint, 3> p;
  GPoint c;
  double theta = 0;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    p = points_;
    c = center_;
    // Copied under the lock, because the reference is looked up and measured later without it.
    theta = swept_angle_locked();
  }
  UndoOp quiet = quiet_label_steps();
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    ++updating_dimensions_;
    // The swept angle is in radians and the label shows degrees: a quarter circle of pi/2 gives
    // 90.
    set_label_value(kAngle, finite_value(UnitClass::Angle, theta * 180 / M_PI));
    --updating_dimensions_;
  }
  if (reference_id != 0 && host) {
    // Looked up without this element's mutex: the document takes its own lock.
    const auto element = host->get_element_by_id(reference_id);
    const auto* reference = dynamic_cast<const GElement_Reference*>(element.get());
    // If the id leads to no reference element, the four lengths and areas keep their last values
    // and only the angle is new.
    if (!reference) return;
    DimensionValue radius = reference->measure_length(p[0], c);
    // An error radius that is not finite also makes the measurement undefined, and with it the
    // area and circumference are not computed.
    if (!std::isfinite(radius.value) || !std::isfinite(radius.error_radius)) {
      radius.undefined = true;
      radius.value = 0;
      radius.error_radius = 0;
    }
    const DimensionValue diameter = DimensionValue::scaled(radius, 2);
    DimensionValue area, circumference;
    area.unit_class = UnitClass::Area;
    circumference.unit_class = UnitClass::Length;
    if (!radius.undefined) {
      area = finite_value(UnitClass::Area, sector_area(radius.value, theta));
      circumference = finite_value(UnitClass::Length, arc_length(radius.value, theta));
    }
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // Held here too: the measured values replace the others, none is derived.
    ++updating_dimensions_;
    set_label_value(kRadius, radius);
    set_label_value(kDiameter, diameter);
    set_label_value(kArea, area);
    set_label_value(kCircumference, circumference);
    for (auto& label : labels_) label->set_text_mode(false);
    --updating_dimensions_;
    return;
  }
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  ++updating_dimensions_;
  int master = -1;
  // The order decides when several values were typed: a radius wins over a diameter, then area,
  // then circumference.
  for (int i : {kRadius, kDiameter, kArea, kCircumference}) {
    const auto d = labels_[static_cast<size_t>(i)]->get_dimension(0);
    if (d && circle_value_typed(*d)) {
      master = i;
      break;
    }
  }
  if (master >= 0) {
    const double v = labels_[static_cast<size_t>(master)]->get_dimension(0)->get_value().value;
    double r = v;
    bool derived = true;
    if (master == kDiameter) r = v / 2;
    // Without a swept angle a typed area or circumference gives no radius.
    if (master == kArea) derived = theta > 0, r = std::sqrt(v / (theta / 2));
    // Inverts the arc length: a typed length of pi over a swept angle of pi/2 gives the radius 2.
    // With a zero angle the quotient is meaningless, and derived keeps it from being used.
    if (master == kCircumference) derived = theta > 0, r = v / theta;
    if (derived) {
      // The master itself is left out, so that the user's number is not replaced by one that went
      // through the radius and back.
      if (master != kRadius) set_label_value(kRadius, finite_value(UnitClass::Length, r));
      if (master != kDiameter) set_label_value(kDiameter, finite_value(UnitClass::Length, 2 * r));
      if (master != kArea) set_label_value(kArea, finite_value(UnitClass::Area, sector_area(r, theta)));
      if (master != kCircumference) set_label_value(kCircumference, finite_value(UnitClass::Length, arc_length(r, theta)));
      for (auto& label : labels_) label->set_text_mode(false);
    }
  }
  --updating_dimensions_;
}

// Takes label i as the new source and derives the others from it. The angle is refused because it
// follows from the points and gives no radius.
void GCircle::on_dimension_entered(int i) {
  if (i < 0 || i >= kLabelCount || i == kAngle) return;
  UndoOp quiet = quiet_label_steps();
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // A change made by the circle itself arrives with the counter raised and ends here; without this
  // test each derived value would start another derivation.
  if (updating_dimensions_ > 0) return;
  ++updating_dimensions_;
  const auto d = labels_[static_cast<size_t>(i)]->get_dimension(0);
  const DimensionValue v = d ? d->get_value() : DimensionValue();
  const double theta = swept_angle_locked();
  bool derived = !v.undefined;
  double r = v.value;
  if (i == kDiameter) r = v.value / 2;
  // Inverts the sector area: an area of pi over a swept angle of pi/2 gives the square root of pi
  // / (pi/4), which is 2. A negative area gives NaN, which finite_value turns into undefined
  // values in the other labels.
  if (i == kArea) derived = derived && theta > 0, r = std::sqrt(v.value / (theta / 2));
  if (i == kCircumference) derived = derived && theta > 0, r = v.value / theta;
  if (derived) {
    if (i != kRadius) set_label_value(kRadius, finite_value(UnitClass::Length, r));
    if (i != kDiameter) set_label_value(kDiameter, finite_value(UnitClass::Length, 2 * r));
    if (i != kArea) set_label_value(kArea, finite_value(UnitClass::Area, sector_area(r, theta)));
    if (i != kCircumference) set_label_value(kCircumference, finite_value(UnitClass::Length, arc_length(r, theta)));
  }
  --updating_dimensions_;
}

void GCircle::update_label_prefixes() {
  const CorePrefs_DrawingTools& prefs = EditCorePreferences::drawing_tools_prefs();
  UndoOp quiet = quiet_label_steps();
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  ++updating_dimensions_;
  labels_[kRadius]->set_prefix_text(prefs.get_prefix_text(PrefixText_CircleRadius));
  labels_[kDiameter]->set_prefix_text(prefs.get_prefix_text(PrefixText_CircleDiameter));
  labels_[kArea]->set_prefix_text(prefs.get_prefix_text(PrefixText_CircleArea));
  labels_[kAngle]->set_prefix_text("α:");
  // Two boundaries mean that only part of the outline counts, so the same label then shows an arc
  // length. This has to run again whenever the boundaries change.
  labels_[kCircumference]->set_prefix_text(prefs.get_prefix_text(
      segment_boundaries_.size() == 2 ? PrefixText_CircleArcLength : PrefixText_CircleCircumference));
  --updating_dimensions_;
}

void GCircle::initLabel() {
  UndoOp quiet = quiet_label_steps();
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  ++updating_dimensions_;
  static constexpr uint8_t kVertical[kLabelCount] = {4, 0, 3, 4, 3};
  for (int i = 0; i < kLabelCount; ++i) {
    const size_t k = static_cast<size_t>(i);
    auto& label = labels_[k];
    // The label receives addresses inside this circle, and the listener below holds a plain this,
    // so neither may be used after the circle is gone.
    label->set_parent_edit_text_interaction(&label_entry_interactions_[k]);
    label->set_parent(this);
    label->set_id(i);
    label->set_h_alignment(1, true);
    label->set_v_alignment(kVertical[k], true);
    // Ownership stays in label_listeners_, and a repeated initLabel replaces the listener kept
    // there. A text change first updates the other values, so the circle's own listeners are told
    // when all of them agree.
    label_listeners_[k] = std::make_shared<std::function<void(int)>>([this, i](int code) {
      // The circle's own changes of its labels need no second pass.
      if (updating_dimensions_ > 0) return;
      if (code == Label::kEventTextChanged) on_dimension_entered(i);
      change_listeners().dispatch();
    });
    label->label_listeners().add_listener(label_listeners_[k]);
  }
  --updating_dimensions_;
}

// Searches numerically, since the projected circle need not have its extremes at fixed plane
// angles. The outputs stay untouched when the transform is invalid, and pointers may be null for
// results not wanted.
void GCircle::find_vertical_extremes(double* top_angle, GPoint* top, double* bottom_angle, GPoint* bottom) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!plane_transform_.is_valid()) return;
  const auto image_at = [&](double a) { return plane_transform_.plane_to_image(plane_on_circle(a)); };
  // sign -1 looks for the smallest image y, +1 for the largest.
  const auto descend = [&](double sign, double* angle_out, GPoint* point_out) {
    // A coarse scan gives the start, so that the descent needs few steps.
    double best = 0;
    double best_y = sign * image_at(0).y;
    // The 36 samples lie 10 degrees apart; on equal heights the first one stays.
    for (int k = 1; k < 36; ++k) {
      const double a = k * kLabelsTwoPi / 36;
      const double y = sign * image_at(a).y;
      if (y > best_y) best_y = y, best = a;
    }
    double a = best;
    for (double direction : {-1.0, 1.0}) {
      // Steps of 1, 1/4, 1/16 and 1/64 degree refine the start in both directions. The angle is
      // not wrapped: an extreme at 357 degrees reached from the sample at 0 is returned as -3.
      for (double divisor : {1.0, 4.0, 16.0, 64.0}) {
        const double step = direction * M_PI / 180 / divisor;
        for (int guard = 0; guard < 720; ++guard) {
          // Written as a negated comparison so that a NaN height also ends the walk; the guard
          // limits it to 720 steps for each step size.
          if (!(sign * image_at(a + step).y > sign * image_at(a).y)) break;
          a += step;
        }
      }
    }
    if (angle_out) *angle_out = a;
    if (point_out) *point_out = image_at(a);
  };
  if (top_angle || top) descend(-1, top_angle, top);
  if (bottom_angle || bottom) descend(1, bottom_angle, bottom);
}

void GCircle::update_label_anchors() {
  GPoint top;
  const bool full = get_segment_boundaries().size() != 2;
  if (full) find_vertical_extremes(nullptr, &top, nullptr, nullptr);
  const double mid = full ? 0 : enabled_arc_mid_angle();
  UndoOp quiet = quiet_label_steps();
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Through an invalid transform every mapped point is NaN: the labels keep their anchors.
  if (!plane_transform_.is_valid()) return;
  ++updating_dimensions_;
  const PlaneTransform& t = plane_transform_;
  const GPoint c = center_;
  const GPoint cp = plane_center_;
  // The same control point from which the radius line is built: the first boundary, or point 0 if
  // there is none.
  const size_t k = static_cast<size_t>(segment_boundaries_.empty() ? 0 : segment_boundaries_.front());
  const GPoint p = points_[k];
  const GPoint pp = plane_points_[k];
  const double r = plane_radius_;
  GVector direction = c - p;
  // With the point exactly on the centre there is no direction to normalize, so the x axis stands
  // in.
  if (direction.x == 0 && direction.y == 0)
    direction = GVector(1, 0);
  else
    normalize_vector(direction);
  labels_[kRadius]->set_anchor(midpoint(c, p), direction);
  labels_[kDiameter]->set_anchor(c, direction);
  // Keeps the area label off the lines. For a plane centre (0, 0) and point (4, 0), a shown
  // diameter puts it beside the line at (0, -2), and a radius alone puts it on the far side at
  // (-2, 0). An arc uses half the radius along its middle angle, and with no line at all it stays
  // in the centre.
  GPoint area_position = c;
  if (!full)
    area_position = t.plane_to_image(GPoint(cp.x + r / 2 * std::cos(mid), cp.y + r / 2 * std::sin(mid)));
  else if (show_diameter_)
    area_position = t.plane_to_image(GPoint(cp.x + (pp.y - cp.y) / 2, cp.y - (pp.x - cp.x) / 2));
  else if (show_radius_)
    area_position = t.plane_to_image(GPoint(cp.x - (pp.x - cp.x) / 2, cp.y - (pp.y - cp.y) / 2));
  labels_[kArea]->set_anchor(area_position, GVector(1, 0));
  const GPoint circumference_position =
      full ? top : t.plane_to_image(GPoint(cp.x + r * std::cos(mid), cp.y + r * std::sin(mid)));
  labels_[kCircumference]->set_anchor(circumference_position, GVector(1, 0));
  labels_[kCircumference]->set_v_alignment(circumference_position.y > c.y ? 4 : 3, true);
  labels_[kAngle]->set_anchor(c, GVector(1, 0));
  // Reads the anchor set above, so it must come after it.
  const uint8_t angle_v = labels_[kRadius]->get_anchor_position().y > c.y ? 3 : 4;
  labels_[kAngle]->set_v_alignment(angle_v, true);
  // Angle and diameter labels share the centre as anchor; while the angle is shown, one gets 3 and
  // the other 4, so they are never aligned alike.
  labels_[kDiameter]->set_v_alignment(!labels_[kAngle]->is_hidden() && angle_v == 3 ? 4 : 3, true);
  --updating_dimensions_;
}

// Takes the lowest label index that is visible and undefined. If there is none, the active state
// of the labels is left alone.
void GCircle::activate_first_undefined_label() {
  int first = -1;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    for (int i = 0; i < kLabelCount && first < 0; ++i) {
      const auto& label = labels_[static_cast<size_t>(i)];
      if (label->is_hidden()) continue;
      const auto d = label->get_dimension(0);
      if (!d) continue;
      // Which side is the master decides where to look: the stored value, or the format of the
      // text the user typed.
      const bool undefined = d->value_is_master() ? d->value().undefined
                                                  : d->displayed_value().string_format == DisplayedValueStyle::Undefined;
      if (undefined) first = i;
    }
  }
  if (first < 0) return;
  UndoOp quiet = quiet_label_steps();
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (int i = 0; i < kLabelCount; ++i) labels_[static_cast<size_t>(i)]->set_active(i == first);
}

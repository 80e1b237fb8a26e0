/*
 * Holds an angle as three image points and turns them into the number and position of its label. A
 * change to points or orientation runs one path under the recursive mutex: store the change,
 * measure the raw sweep, apply the orientation, write the degrees into the label, move the label's
 * anchor and ask for a redraw. Moving points skips the measuring while a typed value stands, a
 * transform skips it too, and reading JSON restores the saved value. The label keeps its own undo
 * steps, so a suppressing op is taken before the mutex wherever the label is changed as a
 * consequence.
 */
#include "editcore/elements/angle/GAngle.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "base/core/CoreConfig.h"
#include "base/json/JsonParser.h"
#include "editcore/element/ElementClassTable.h"
#include "editcore/fileformat/FileVersionInfo.h"
#include "editcore/editor/EditCore.h"
#include "editcore/element/EditCoreUIControl.h"
#include "editcore/element/ToolStarterMakers.h"
#include "editcore/element/GElement_Reference.h"
#include "editcore/elements/angle/Interaction_NewAngle.h"
#include "editcore/geometry/AffineTransform.h"
#include "editcore/geometry/BoundingBox.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/interaction/InteractionEntry.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/snapping/SnapElementList.h"
#include "editcore/units/Dimension.h"
#include "editcore/units/LabelType.h"

namespace {

constexpr double kTwoPi = 2 * M_PI;
// The label sits just outside the arc.
constexpr double kLabelDistance = GAngle::kMinLeg * 1.2;

}  // namespace

// The base class gets the address of mutex_ before that member is constructed, so its constructor
// may store the address but not lock it. The drag and toggle members likewise keep a pointer to an
// angle that is still being built.
GAngle::GAngle()
    : GElement_Styled(&mutex_, make_style_steps("angle", kFollowNotify | kFollowListeners, kFollowRedraw, kFollowRedraw | kFollowListeners, {"set-color"})),
      drags_{Interaction_DragPoint(this, 0), Interaction_DragPoint(this, 1), Interaction_DragPoint(this, 2)},
      toggle_(this, kMinLeg) {
  label_ = std::make_shared<Label_Dimension>(label_types().angle);
  // The undefined value is formatted at once, as reading the element back
  // does, so that a new angle writes what it reads.
  if (const auto d = label_->get_dimension(0)) d->set_format(DimensionFormat(d->format()));
  // Needs label_ to exist already, as does initLabel, which dereferences it.
  label_edit_interaction_.set_label(this, 0);
  initLabel();
}

GAngle::~GAngle() = default;

std::shared_ptr<GElement> GAngle::new_instance() const { return std::make_shared<GAngle>(); }

// Runs again whenever readJson puts another label in place, because parent, edit interaction and
// alignments are set on the label object and would be missing on the new one. The horizontal
// alignment of 1 set here lasts only until update_label_anchor changes it to 0.
void GAngle::initLabel() {
  UndoOp quiet = quiet_label_steps();
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  label_->set_parent(this);
  label_->set_parent_edit_text_interaction(&label_edit_interaction_);
  label_->set_h_alignment(1, true);
  label_->set_v_alignment(1, true);
}

// ---------------------------------------------------------------- measuring

// The label records its own changes as undo steps; made while this
// element's mutex is held, an outermost one would snapshot the document
// under its lock. Its changes follow from the angle's own, which the
// caller's step records, so they stay quiet.
UndoOp GAngle::quiet_label_steps() {
  // An element outside an editor has no undo history, so it gets an empty op. Callers keep the
  // result in a local declared before their lock guard; it is therefore destroyed after the guard,
  // once the label changes are done.
  ElementHost* host = get_edit_core();
  return host ? host->get_undo_history().suppress() : UndoOp();
}


// With a raw sweep of 90° the result is 90° when the flag is off and 270° when it is on. A raw
// sweep of 0 with the flag on gives the full 2π, not 0.
double GAngle::oriented(double raw) const { return orientation_ccw_ ? kTwoPi - raw : raw; }

// Tries the reference first and falls back to the image. When the reference gives no finite value
// the image sweep is still returned, but value_defined_ is false, so callers must read the flag
// together with the result. An id that leads to no reference element leaves the flag true.
double GAngle::measure_angle() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  value_defined_ = true;
  const GPoint& v = points_[1];
  const GPoint& p0 = points_[0];
  const GPoint& p2 = points_[2];
  ElementHost* host = get_edit_core();
  if (get_reference_id() != 0 && host) {
    const auto element = host->get_element_by_id(get_reference_id());
    if (const auto* reference = dynamic_cast<const GElement_Reference*>(element.get())) {
      const DimensionValue r = reference->measure_angle(v, p0, p2);
      if (!r.undefined && std::isfinite(r.value)) return r.value;
      value_defined_ = false;
    }
  }
  // The y differences are negated because image y grows downwards, which makes the atan2 angles
  // grow counter-clockwise on the screen. With the vertex at (0,0), leg end 0 at (0,-100) and leg
  // end 2 at (100,0), a0 is 90° and a2 is 0°, so r is 90°. With the two ends exchanged r is -90°,
  // and the wrap makes it 270°.
  const double a0 = std::atan2(-(p0.y - v.y), p0.x - v.x);
  const double a2 = std::atan2(-(p2.y - v.y), p2.x - v.x);
  double r = a0 - a2;
  if (r < 0) r += kTwoPi;
  return r;
}

void GAngle::update_angle_value() {
  UndoOp quiet = quiet_label_steps();
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Has to come before the label value is built, since measuring sets the value_defined_ read
  // below. angle_ keeps radians, and for an undefined value it still holds the image sweep while
  // the label gets 0 marked as undefined.
  const double r = oriented(measure_angle());
  angle_ = r;
  DimensionValue value;
  value.unit_class = UnitClass::Angle;
  value.undefined = !value_defined_;
  value.value = value_defined_ ? r * 180 / M_PI : 0;
  if (const auto d = label_->get_dimension(0)) d->set_value(value);
  // Ends the free text that readJson can set for a label of the first format version, so that the
  // measured number shows.
  label_->set_text_mode(false);
}

// Here y is not negated, so angles grow clockwise on the screen and the mean of a0 and a2 points
// into the raw sweep. For leg ends (0,-100) and (100,0) around (0,0), a0 is -90°, a2 is 0° and m
// is -45°, which puts the anchor near (34,-34), between the legs.
void GAngle::update_label_anchor() {
  UndoOp quiet = quiet_label_steps();
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const GPoint& v = points_[1];
  const double a0 = std::atan2(points_[0].y - v.y, points_[0].x - v.x);
  double a2 = std::atan2(points_[2].y - v.y, points_[2].x - v.x);
  // Without this turn the mean could fall into the other sweep: a0 = 170° and a2 = -170° average
  // to 0°, while 170° and 190° give 180°, between the legs.
  if (a0 > a2) a2 += kTwoPi;
  const double m = (a0 + a2) / 2;
  GVector d(std::cos(m), std::sin(m));
  // The other sweep has the opposite bisector. Legs that point the same way are left out, so their
  // label stays on their common side.
  if (a2 != a0 && orientation_ccw_) d = GVector(-d.x, -d.y);
  label_->set_h_alignment(0, true);
  label_->set_v_alignment(1, true);
  label_->set_anchor(v + d * kLabelDistance, d);
}

// Calls update_angle_value directly instead of remeasure_unless_typed, because a typed number
// would describe the sweep that is no longer shown. The flag must be turned first, as both the
// value and the anchor depend on it.
void GAngle::toggle_orientation() {
  UndoOp quiet = quiet_label_steps();
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  orientation_ccw_ = !orientation_ccw_;
  update_angle_value();
  update_label_anchor();
  needs_redraw();
}

// The label follows under this element's mutex, which a frame holds while it draws it.
void GAngle::follow_style_color_locked(const ElementColor& color) {
  if (label_->is_automatic_text_color()) label_->follow_element_color(color);
}

// When this skips the measuring, angle_ is left alone as well, so get_angle then returns the sweep
// of the last measurement and not that of the current points.
void GAngle::remeasure_unless_typed() {
  const auto d = label_->get_dimension(0);
  // A value the user typed stays until the orientation or the reference changes.
  if (!d || d->value_is_master() || d->displayed_value().string_format == DisplayedValueStyle::Undefined)
    update_angle_value();
}

// ---------------------------------------------------------------- state

bool GAngle::get_orientation_ccw() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return orientation_ccw_;
}

// Returns the sweep stored by the last update_angle_value; nothing is measured here.
double GAngle::get_angle() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return angle_;
}

// Tells about the latest measure_angle call, which set_point makes even when a typed value keeps
// the label from being updated.
bool GAngle::is_value_defined() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return value_defined_;
}

std::array<GPoint, 3> GAngle::get_points_array() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return points_;
}

std::shared_ptr<Label_Dimension> GAngle::get_angle_label() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return label_;
}

// ---------------------------------------------------------------- style

const GElement* GAngle::style_font_label_locked() const { return label_.get(); }

// The label's own step closes inside this element's step, so it takes no
// document snapshot while this element's mutex is held.
bool GAngle::set_font_base_size(double size) {
  return set_undoable("angle:font-size", mutex_, kFollowNone, [&] { return label_->set_font_base_size(size); });
}

bool GAngle::set_font_magnification(double factor) {
  return set_undoable("angle:font-magnification", mutex_, kFollowListeners, [&] {
    // The label's setter gives no result to pass on, so this comparison decides whether the step
    // reports a change.
    if (label_->get_font_magnification() == factor) return false;
    label_->set_font_magnification(factor);
    return true;
  });
}

// ---------------------------------------------------------------- GElement

void GAngle::setEditCore(ElementHost* host) {
  GElement::setEditCore(host);
  // The interactions need the concrete editor and get null when the host is another kind or null;
  // the label takes the host as it is.
  EditCore* core = dynamic_cast<EditCore*>(host);
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (auto& d : drags_) d.setEditCore(core);
  toggle_.setEditCore(core);
  label_edit_interaction_.setEditCore(core);
  label_->setEditCore(host);
}

// Each group of flag bits is handled on its own. From an element that is not an angle, only the
// groups 0xe and 0x470 are taken over, through the base class; points, orientation and label
// settings need an angle as the source.
void GAngle::copy_settings_from(const std::shared_ptr<GElement>& other, uint32_t flags,
                                const std::set<std::string>& keys) {
  if (!other) return;
  const auto source = std::dynamic_pointer_cast<GAngle>(other);
  if (flags & 0xe) {
    GElement::copy_settings_from(other, flags & 0xe, keys);
    if (source) label_->set_hidden(source->get_angle_label()->is_hidden());
  }
  if (flags & 0x470) GElement::copy_settings_from(other, flags & 0x470, keys);
  if ((flags & 1) && source) {
    const std::array<GPoint, 3> p = source->get_points_array();
    {
      std::lock_guard<std::recursive_mutex> lock(mutex_);
      // Set before set_points, which measures and places the label with the orientation it finds.
      orientation_ccw_ = source->get_orientation_ccw();
    }
    set_points({{0, p[0]}, {1, p[1]}, {2, p[2]}});
  }
  if ((flags & 0x200) && source) GElement::copy_settings_from(other, 0x200, keys);
  // Comes last, since set_points may have written a measured value into the label, and the copied
  // label settings are to go on top of that.
  if (source) label_->copy_settings_from(source->get_angle_label(), flags, {});
}

void GAngle::set_active(bool active) {
  GElement::set_active(active);
  label_->set_active(active);
}

// Renews the anchor but does not measure, so the label and angle_ keep their number. A mirror
// turns a raw sweep of 90° into 270°; with the orientation turned as well, a shown 270° is still
// 270°.
void GAngle::apply_transform(const AffineTransform& transform) {
  UndoOp quiet = quiet_label_steps();
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (auto& p : points_) p = transform.apply(p);
  // A mirror turns the screen sense of the sweep: the other orientation
  // shows the same angle on the same side of the legs.
  if (transform.is_mirroring()) orientation_ccw_ = !orientation_ccw_;
  update_label_anchor();
  needs_redraw();
}

// The entries point at members of this angle, so they are valid only as long as it lives. The
// label is asked even when the angle is inactive or its geometry is locked.
void GAngle::collect_interactions(std::vector<InteractionEntry>& entries) {
  if (is_active() && !is_locked(kLockGeometry)) {
    for (auto& d : drags_) entries.push_back(InteractionEntry{&d});
    entries.push_back(InteractionEntry{&toggle_});
  }
  get_angle_label()->collect_interactions(entries);
}

// Id 0 means no reference and must not match an unattached angle. Measuring here also replaces a
// typed value. The anchor is left alone because it depends on the image points and not on the
// reference.
void GAngle::on_reference_changed(int32_t id) {
  if (id == 0 || id != get_reference_id()) return;
  update_angle_value();
}

void GAngle::set_point(int index, const GPoint& point) {
  if (index < 0 || index > 2) return;
  UndoOp quiet = quiet_label_steps();
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Taken before the point changes, for the comparison below that detects one leg passing over the
  // other.
  const double before = oriented(measure_angle());
  const size_t n = static_cast<size_t>(index);
  const GPoint old = points_[n];
  points_[n] = point;
  const GPoint& v = points_[1];
  if (index == 1) {
    // A vertex move that would make either leg shorter than 40 is refused as a whole, because
    // correcting it would mean moving a leg end.
    if (point_distance(v, points_[0]) < kMinLeg || point_distance(v, points_[2]) < kMinLeg) points_[1] = old;
  } else {
    // Only the moved point's own leg is checked: the other end never moves.
    const double l = point_distance(points_[n], v);
    // A zero length has no direction to stretch along, so the old point returns. A short leg is
    // stretched in its own direction: with the vertex at (0,0), a point at (10,0) has l = 10 and
    // factor 4, and lands at (40,0).
    if (l == 0 || !std::isfinite(l))
      points_[n] = old;
    else if (l < kMinLeg)
      points_[n] = v + (points_[n] - v) * (kMinLeg / l);
  }
  const double after = oriented(measure_angle());
  // A leg dragged across the other makes the shown angle jump from, say, 10° to 350°. Turning the
  // orientation shows 10° again, on the other side. This must precede the measuring and anchoring
  // below, which use the new orientation.
  if (before < M_PI / 2 && after > 3 * M_PI / 2) orientation_ccw_ = !orientation_ccw_;
  remeasure_unless_typed();
  update_label_anchor();
  needs_redraw();
}

// Indices missing from the map keep their points and those outside 0 to 2 are ignored. No minimum
// leg is enforced, which Interaction_NewAngle relies on when it starts with all three points in
// one place.
void GAngle::set_points(const std::map<int, GPoint>& points) {
  UndoOp quiet = quiet_label_steps();
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (const auto& [i, p] : points)
    if (i >= 0 && i <= 2) points_[static_cast<size_t>(i)] = p;
  remeasure_unless_typed();
  update_label_anchor();
  needs_redraw();
}

GPoint GAngle::get_point(int index) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return index >= 0 && index <= 2 ? points_[static_cast<size_t>(index)] : GPoint(0, 0);
}

// Answers with the points of the last taken render results, so it can lag behind get_point while a
// render is under way.
GPoint GAngle::get_display_point(int index) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return index >= 0 && index <= 2 ? rendered_points_[static_cast<size_t>(index)] : GPoint(0, 0);
}

std::vector<GPoint> GAngle::get_points() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return {points_[1]};
}

void GAngle::add_snap_elements(SnapElementList& list, int index) {
  // Cleared before the editor is looked up, so that without one the caller gets an empty list and
  // not the snaps of an earlier drag.
  list.clear();
  EditCore* core = dynamic_cast<EditCore*>(get_edit_core());
  if (!core) return;
  // The collectors read other elements under their own locks; this angle's
  // points are copied first, and its lock is not held while they run.
  const std::array<GPoint, 3> p = get_points_array();
  const GPoint& v = p[1];
  list.add_object_corner_snaps(*core, this);
  list.add_circle_outline_snaps(*core, this);
  // A dragged vertex is aligned with both leg ends, while a dragged end has only the vertex as its
  // fixed counterpart.
  if (index == 1) {
    list.add_object_outline_snaps(*core, this, 1, false, GPoint(0, 0));
    list.add_hv_orientation_snaps(*core, this, {v}, p[0]);
    list.add_hv_orientation_snaps(*core, this, {v}, p[2]);
  } else {
    list.add_object_outline_snaps(*core, this, 1, true, v);
    list.add_perpendicular_to_lines_snaps(*core, this, v);
    list.add_perpendicular_to_circles_snaps(*core, this, v);
    list.add_hv_orientation_snaps(*core, this, {v}, v);
  }
  list.add_intersections();
}

void GAngle::set_point_drag_state(int index, bool dragged) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (index >= 0 && index <= 2) point_drag_states_[static_cast<size_t>(index)] = dragged;
}

bool GAngle::get_point_drag_state(int index) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return index >= 0 && index <= 2 && point_drag_states_[static_cast<size_t>(index)];
}

OptionalBoundingBox GAngle::get_bounding_box() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const GPoint& a = points_[0];
  const GPoint& v = points_[1];
  // Minimum and absolute difference give a non-negative size whichever point lies left or above:
  // (10,50) and (30,20) give origin (10,20), width 20 and height 30.
  BoundingBox box(std::min(a.x, v.x), std::min(a.y, v.y), std::abs(a.x - v.x), std::abs(a.y - v.y));
  box.add_point(points_[2]);
  label_->update_layout();
  box.add_box(label_->get_box());
  OptionalBoundingBox out;
  out.box = box;
  out.present = true;
  return out;
}

// The index is ignored, as there is one label. Going through get_angle_label copies the pointer
// under the mutex and calls the label after releasing it, which also keeps the label alive if a
// read replaces it meanwhile.
std::shared_ptr<Dimension> GAngle::get_dimension(int) const { return get_angle_label()->get_dimension(0); }

void GAngle::set_dimension(int, const std::shared_ptr<Dimension>& dimension) {
  get_angle_label()->set_dimension(0, dimension);
}

int GAngle::get_editable_dimension_index() const { return get_reference_id() == 0 ? 0 : -99999; }

std::shared_ptr<Label> GAngle::get_label(int) const { return get_angle_label(); }

std::shared_ptr<Label_Dimension> GAngle::get_label_dimension(int) const { return get_angle_label(); }

std::vector<std::shared_ptr<Label>> GAngle::get_labels(LabelType mask, bool) const {
  const auto label = get_angle_label();
  // The label must have all the bits of the mask, so an empty mask matches too. Hidden labels are
  // returned whatever the second argument says.
  if ((label->get_label_type() & mask) == mask) return {label};
  return {};
}

void GAngle::replace_label(const std::shared_ptr<Label>&) {}

void GAngle::request_value_entry(int index) {
  ElementHost* host = get_edit_core();
  EditCoreUIControl* ui = host ? host->get_ui_control() : nullptr;
  if (!ui) return;
  // The lowest byte: the unit class of the value.
  ui->open_value_entry(get_id(), index, 0, static_cast<uint32_t>(UnitClass::Angle));
}

std::optional<int> GAngle::get_active_label() const { return 0; }

// ---------------------------------------------------------------- JSON

nlohmann::json GAngle::writeJson(FileVersionInfo& version_info, uint32_t flags) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  nlohmann::json j = GElement::writeJson(version_info, flags);
  j["class"] = "angle";
  if (flags & 1) {
    j["pts"] = nlohmann::json::array(
        {GPoint::writeJson(points_[0]), GPoint::writeJson(points_[1]), GPoint::writeJson(points_[2])});
    // Left out when false, so a missing key stands for false, although a new angle starts with
    // true.
    if (orientation_ccw_) j["orientationCCW"] = true;
  }
  j["label"] = label_->writeJson(version_info, flags);
  if (flags & 2) {
    nlohmann::json style = nlohmann::json::object();
    style["color"] = color_.writeJson();
    style["line-width"] = line_width_;
    if (line_width_magnification_ != 1) style["line-width-magnification"] = line_width_magnification_;
    style["outline-width"] = outline_width_;
    j["style"] = std::move(style);
  }
  return j;
}

bool GAngle::readJson(JsonParser& parser, CoreVersion version, uint32_t flags) {
  UndoOp quiet = quiet_label_steps();
  // A unique_lock, because it has to be released before the end of the function.
  std::unique_lock<std::recursive_mutex> lock(mutex_);
  const bool legacy = version == kFirstFormatVersion;
  GElement::readJson(parser, version, flags);
  if (flags & 1) {
    // The points are gathered in p first, so points_ stays as it was when the array cannot be
    // entered. A single unreadable element becomes a default point. A first-version array of
    // vertex, end, end turns into end, vertex, end through the swap.
    if (JsonParserScopePtr pts = parser.enter_array_of_size("pts", 3)) {
      std::array<GPoint, 3> p{};
      for (int i = 0; i < 3; ++i) {
        if (JsonParserScopePtr element = parser.enter_element(i)) {
          if (!parser.read_raw(parser.current_node(), p[static_cast<size_t>(i)])) p[static_cast<size_t>(i)] = {};
        }
      }
      // The first version stored the vertex first.
      if (legacy) std::swap(p[0], p[1]);
      // Stored as they are: the saved value is shown, not measured again.
      for (size_t i = 0; i < 3; ++i) points_[i] = p[i];
    }
    parser.read_bool(orientation_ccw_, "orientationCCW", false, false);
  }
  if (JsonParserScopePtr object = parser.enter_optional("label")) {
    std::string class_name;
    if (parser.read_required_string(class_name, "class")) {
      std::shared_ptr<Label_Dimension> label;
      if (class_name == "dimension") {
        label = std::make_shared<Label_Dimension>(label_types().angle);
        label->readJson(parser, version, flags);
        // A master value shows as reading shows it, also where no value could be
        // read, so that the label is written again as it was read.
        label->get_dimension(0)->set_format(label->get_dimension(0)->format());
      } else if (class_name == "text" && legacy) {
        std::string text;
        if (parser.read_required_string(text, "text")) {
          label = std::make_shared<Label_Dimension>(label_types().angle);
          label->set_text_mode(true);
          label->set_text(text);
        }
      }
      // A label of another class, or one without its text, leaves the present label in place. A
      // new one needs the editor and initLabel again, since those bindings belonged to the object
      // it replaces.
      if (label) {
        label->setEditCore(get_edit_core());
        label_ = label;
        initLabel();
      }
    }
  }
  // Waits until points and label are both settled: the points were stored without moving the
  // label, and a new label has no anchor from this angle yet.
  update_label_anchor();
  // Read after the label, so that the colour reaches the label that was just put in place.
  if (JsonParserScopePtr style = parser.enter_optional("style")) {
    if (parser.has_member("color")) {
      ElementColor c = color_;
      if (JsonParserScopePtr color = parser.enter("color")) c.readJson(parser, version);
      color_ = c;
      if (label_->is_automatic_text_color()) label_->follow_element_color(c);
    } else if (legacy) {
      int32_t index = 0;
      parser.read_int(index, "color-id", false, 0);
      color_ = ElementColor::from_index(index);
      if (label_->is_automatic_text_color()) label_->follow_element_color(color_);
    }
    parser.read_double(line_width_, "line-width");
    parser.read_double(outline_width_, "outline-width");
    parser.read_double(line_width_magnification_, "line-width-magnification");
  }
  // The rendering is asked for once the mutex is released.
  lock.unlock();
  derive_outline_width_after_read();
  return true;
}

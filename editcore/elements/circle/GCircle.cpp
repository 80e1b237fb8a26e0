#include "editcore/elements/circle/GCircle.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "editcore/editor/EditCore.h"
#include "editcore/element/EditCoreUIControl.h"
#include "editcore/element/GElement_Reference.h"
#include "editcore/geometry/AffineTransform.h"
#include "editcore/geometry/LineMath.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/graphics/EditCoreGraphics.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage.h"
#include "editcore/input/InteractionConstants.h"
#include "editcore/interaction/InteractionEntry.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/snapping/SnapElementList.h"
#include "editcore/units/Dimension.h"
#include "editcore/units/LabelType.h"

namespace {

constexpr double kCircleTwoPi = 2 * M_PI;

bool circle_finite(const GPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// The visible labels' magnifications: whether they agree, and their median.
MultiValue circle_uniform_median(std::vector<double> v) {
  MultiValue out;
  if (v.empty()) {
    out.uniform = true;
    out.value = 1.0;
    return out;
  }
  out.uniform = std::all_of(v.begin(), v.end(), [&](double x) { return x == v.front(); });
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  out.value = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  return out;
}

}  // namespace

// The fill is changed under the element mutex, which snapshots and frames hold while they read it.
GCircle::GCircle()
    : GElement_Styled(&mutex_, make_style_steps("circle", kFollowNotify | kFollowListeners, kFollowRedraw, kFollowRedraw,
                                        StyleStepOptions(), kFollowNone, kFollowListeners)),
      MixinGElementFillColor(this, &mutex_),
      point_drags_{Interaction_DragPoint(this, 0), Interaction_DragPoint(this, 1), Interaction_DragPoint(this, 2)},
      center_drag_(this),
      segment_clicks_{Interaction_DoubleClick_CircleSegment(this, 0, 5.0),
                      Interaction_DoubleClick_CircleSegment(this, 1, 5.0),
                      Interaction_DoubleClick_CircleSegment(this, 2, 5.0)} {
  plane_transform_.set_identity();
  activate_interaction_.set_distance_object(this);
  labels_[kRadius] = new_label(label_types().radius);
  labels_[kDiameter] = new_label(label_types().diameter);
  labels_[kCircumference] = new_label(label_types().perimeter);
  labels_[kAngle] = new_label(label_types().angle);
  labels_[kArea] = new_label(label_types().area);
  for (int i = 0; i < kLabelCount; ++i) label_entry_interactions_[static_cast<size_t>(i)].set_label(this, i);
  labels_[kDiameter]->set_hidden(true);
  update_segment_boundaries();
  initLabel();
  update_label_prefixes();
}

GCircle::~GCircle() {
  // The labels hold the listeners weakly; dropping them first ends every call back.
  for (auto& l : label_listeners_) l.reset();
}

std::shared_ptr<GElement> GCircle::new_instance() const { return std::make_shared<GCircle>(); }

std::shared_ptr<Label_Dimension> GCircle::new_label(LabelType type) {
  auto label = std::make_shared<Label_Dimension>(type);
  // Formatted at once, as reading it back does, so that a new label writes what it reads.
  if (const auto d = label->get_dimension(0)) d->set_format(DimensionFormat(d->format()));
  return label;
}

LabelType GCircle::label_type_of(int index) {
  const auto& t = label_types();
  switch (index) {
    case kRadius: return t.radius;
    case kArea: return t.area;
    case kCircumference: return t.perimeter;
    case kAngle: return t.angle;
    default: return t.diameter;
  }
}

// The labels record their own changes as undo steps; made while this
// element's mutex is held, an outermost one would snapshot the document
// under its lock. Their changes follow from the circle's own, which the
// caller's step records, so they stay quiet.
UndoOp GCircle::quiet_label_steps() {
  ElementHost* host = get_edit_core();
  return host ? host->get_undo_history().suppress() : UndoOp();
}

// ---------------------------------------------------------------- geometry

void GCircle::store_point_locked(size_t i, const GPoint& p) {
  points_[i] = p;
  plane_points_[i] = plane_transform_.image_to_plane(p);
  point_depths_[i] = plane_transform_.depth_at(p);
}

void GCircle::compute_circle_from_points() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const GPoint& q0 = plane_points_[0];
  const GPoint& q1 = plane_points_[1];
  const GPoint& q2 = plane_points_[2];
  // Exact comparison: a NaN coordinate counts as different.
  if ((q1.x == q0.x && q1.y == q0.y) || (q2.x == q1.x && q2.y == q1.y)) {
    is_valid_ = false;
    return;
  }
  is_valid_ = true;
  const GPoint m01 = midpoint(q0, q1);
  const GPoint m12 = midpoint(q1, q2);
  const GVector d1 = q1 - q0;
  const GVector d2 = q2 - q1;
  plane_center_ = line_intersection(m01, m01 + GVector(-d1.y, d1.x), m12, m12 + GVector(-d2.y, d2.x));
  plane_radius_ = point_distance(q0, plane_center_);
  center_ = plane_transform_.plane_to_image(plane_center_);
}

bool GCircle::is_counter_clockwise() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return cross_product_2d(plane_points_[0], plane_points_[1], plane_points_[2]) > 0;
}

double GCircle::plane_angle_of(size_t i) const {
  return std::atan2(plane_points_[i].y - plane_center_.y, plane_points_[i].x - plane_center_.x);
}

GPoint GCircle::plane_on_circle(double angle) const {
  return GPoint(plane_center_.x + plane_radius_ * std::cos(angle), plane_center_.y + plane_radius_ * std::sin(angle));
}

double GCircle::segment_angle_locked(int i) const {
  if (i < 0 || i > 2) return 0;
  const size_t j = static_cast<size_t>((i + 1) % 3);
  double a = plane_angle_of(static_cast<size_t>(i));
  double b = plane_angle_of(j);
  if (!(cross_product_2d(plane_points_[0], plane_points_[1], plane_points_[2]) > 0)) std::swap(a, b);
  return (a > b ? b + kCircleTwoPi : b) - a;
}

double GCircle::segment_angle(int i) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return segment_angle_locked(i);
}

double GCircle::swept_angle_locked() const {
  // The whole circle is exactly 360 degrees, and two segments are the whole
  // less the third: a sum of the three would differ in its last bits with
  // the points' positions, and a value read back from the file with it.
  int enabled = 0;
  for (int i = 0; i < 3; ++i) enabled += segment_enabled_[static_cast<size_t>(i)] ? 1 : 0;
  if (enabled == 3) return kCircleTwoPi;
  double theta = enabled == 2 ? kCircleTwoPi : 0;
  for (int i = 0; i < 3; ++i) {
    const bool on = segment_enabled_[static_cast<size_t>(i)];
    if (enabled == 2 && !on) theta -= segment_angle_locked(i);
    if (enabled == 1 && on) theta += segment_angle_locked(i);
  }
  return theta;
}

double GCircle::swept_angle() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return swept_angle_locked();
}

double GCircle::enabled_arc_mid_angle() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  int a = 0;
  while (a < 3 && segment_enabled_[static_cast<size_t>(a)]) ++a;
  if (a == 3) a = 0;
  int c = (a + 1) % 3;
  for (int k = 0; k < 3 && !segment_enabled_[static_cast<size_t>(c)]; ++k) c = (c + 1) % 3;
  int e = c;
  for (int k = 0; k < 2 && segment_enabled_[static_cast<size_t>((e + 1) % 3)] && (e + 1) % 3 != c; ++k)
    e = (e + 1) % 3;
  const int f = (e + 1) % 3;
  double a1 = plane_angle_of(static_cast<size_t>(c));
  double a2 = plane_angle_of(static_cast<size_t>(f));
  if (!(cross_product_2d(plane_points_[0], plane_points_[1], plane_points_[2]) > 0)) std::swap(a1, a2);
  return ((a1 > a2 ? a2 + kCircleTwoPi : a2) + a1) / 2;
}

void GCircle::update_segment_boundaries() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  segment_boundaries_.clear();
  const auto& s = segment_enabled_;
  if (s[0] == s[1] && s[1] == s[2]) {
    segment_boundaries_.push_back(0);
    return;
  }
  if (s[1] != s[0]) segment_boundaries_.push_back(1);
  if (s[1] != s[2]) segment_boundaries_.push_back(2);
  if (s[2] != s[0]) segment_boundaries_.push_back(0);
}

PlaneTransform GCircle::fetch_reference_transform() const {
  PlaneTransform identity;
  identity.set_identity();
  ElementHost* host = get_edit_core();
  const int32_t id = get_reference_id();
  if (id == 0 || !host) return identity;
  // Looked up without this element's mutex: the document takes its own lock.
  const auto element = host->get_element_by_id(id);
  const auto* reference = dynamic_cast<const GElement_Reference*>(element.get());
  return reference ? reference->get_plane_transform() : identity;
}

void GCircle::after_geometry_change() {
  update_dimensions();
  update_label_anchors();
  needs_redraw();
}

void GCircle::set_three_points(const std::array<GPoint, 3>& points) {
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    for (size_t i = 0; i < 3; ++i) store_point_locked(i, points[i]);
    compute_circle_from_points();
  }
  after_geometry_change();
}

void GCircle::set_from_center_and_point(const GPoint& center, const GPoint& point) {
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const PlaneTransform& t = plane_transform_;
    center_ = center;
    plane_center_ = t.image_to_plane(center);
    is_valid_ = true;
    points_[0] = point;
    plane_points_[0] = t.image_to_plane(point);
    plane_radius_ = point_distance(plane_points_[0], plane_center_);
    const double alpha = std::atan2(plane_points_[0].y - plane_center_.y, plane_points_[0].x - plane_center_.x);
    for (size_t i = 1; i < 3; ++i) {
      plane_points_[i] = plane_on_circle(alpha + static_cast<double>(i) * kCircleTwoPi / 3);
      points_[i] = t.plane_to_image(plane_points_[i]);
    }
    // The centre itself: the spread points of a radius of 0 are the centre's own image.
    if (plane_radius_ == 0) points_[1] = points_[2] = point;
    for (size_t i = 0; i < 3; ++i) point_depths_[i] = t.depth_at(points_[i]);
  }
  after_geometry_change();
}

void GCircle::move_center_keep_angles(const GPoint& center, const std::array<double, 3>& angles) {
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const PlaneTransform& t = plane_transform_;
    center_ = center;
    plane_center_ = t.image_to_plane(center);
    is_valid_ = true;
    for (size_t i = 0; i < 3; ++i) {
      plane_points_[i] = plane_on_circle(angles[i]);
      points_[i] = t.plane_to_image(plane_points_[i]);
      point_depths_[i] = t.depth_at(points_[i]);
    }
  }
  // Radius and angles do not change: the values stay.
  update_label_anchors();
  needs_redraw();
}

void GCircle::toggle_segment(int s) {
  if (s < 0 || s > 2) return;
  UndoOp step = begin_undo_step("circle:toggle-segment", 1);
  {
    UndoOp quiet = quiet_label_steps();
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    ++updating_dimensions_;
    segment_enabled_[static_cast<size_t>(s)] = !segment_enabled_[static_cast<size_t>(s)];
    const double theta = swept_angle_locked();
    const DimensionValue radius = labels_[kRadius]->get_dimension(0)->get_value();
    if (!radius.undefined) {
      const double r = radius.value;
      set_label_value(kArea, finite_value(UnitClass::Area, sector_area(r, theta)));
      set_label_value(kCircumference, finite_value(UnitClass::Length, arc_length(r, theta)));
    }
    set_label_value(kAngle, finite_value(UnitClass::Angle, theta * 180 / M_PI));
    --updating_dimensions_;
    update_segment_boundaries();
  }
  update_label_anchors();
  update_label_prefixes();
  needs_redraw();
  step.set_changed(true);
  change_listeners().dispatch();
}

void GCircle::collect_snaps_new(SnapElementList& list) {
  list.clear();
  EditCore* core = dynamic_cast<EditCore*>(get_edit_core());
  if (!core) return;
  list.add_object_corner_snaps(*core, this);
  list.add_object_outline_snaps(*core, this, 1, false, GPoint(0, 0));
  list.add_circle_outline_snaps(*core, this);
}

bool GCircle::is_angle_in_segment(int s, double angle) const {
  if (s < 0 || s > 2) return false;
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  struct Entry {
    int index;
    double angle;
  };
  std::array<Entry, 4> e{{{0, plane_angle_of(0)}, {1, plane_angle_of(1)}, {2, plane_angle_of(2)}, {-1, angle}}};
  std::stable_sort(e.begin(), e.end(), [](const Entry& a, const Entry& b) { return a.angle < b.angle; });
  size_t k = 0;
  while (k < 4 && e[k].index != -1) ++k;
  const int before = e[(k + 3) % 4].index;
  const int after = e[(k + 1) % 4].index;
  const int next = (s + 1) % 3;
  return (before == s && after == next) || (before == next && after == s);
}

double GCircle::distance_to_segment(const GPoint& point, int s) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const GPoint g = plane_transform_.image_to_plane(point);
  const double theta = std::atan2(g.y - plane_center_.y, g.x - plane_center_.x);
  if (!is_angle_in_segment(s, theta)) return 9999.0;
  return point_distance(plane_transform_.plane_to_image(plane_on_circle(theta)), point);
}

void GCircle::update_label_clearances_locked() {
  UndoOp quiet = quiet_label_steps();
  const double clearance = 0.5 * line_width_ * line_width_magnification_ + outline_width_;
  for (auto& label : labels_)
    if (label->set_line_clearance(clearance)) label->needs_redraw();
}

// ---------------------------------------------------------------- state

std::array<GPoint, 3> GCircle::get_points_array() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return points_;
}

std::array<GPoint, 3> GCircle::get_plane_points() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return plane_points_;
}

std::array<double, 3> GCircle::get_point_depths() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return point_depths_;
}

bool GCircle::is_valid() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return is_valid_;
}

PlaneTransform GCircle::get_plane_transform() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return plane_transform_;
}

std::array<bool, 3> GCircle::get_segment_enabled() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return segment_enabled_;
}

std::vector<int> GCircle::get_segment_boundaries() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return segment_boundaries_;
}

std::vector<CircleArc> GCircle::get_arcs() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return arcs_;
}

bool GCircle::is_outline_valid() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return outline_valid_;
}

GPoint GCircle::get_plane_center() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return plane_center_;
}

double GCircle::get_plane_radius() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return is_valid_ ? plane_radius_ : 0;
}

GPoint GCircle::get_center() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return center_;
}

bool GCircle::get_show_radius() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return show_radius_;
}

bool GCircle::get_show_diameter() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return show_diameter_;
}

double GCircle::distance_to(const GPoint& point) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const PlaneTransform& t = plane_transform_;
  // Through a transform that does not hold nothing is near.
  if (!t.is_valid()) return std::numeric_limits<double>::quiet_NaN();
  GVector v = t.image_to_plane(point) - plane_center_;
  normalize_vector(v);
  const GPoint n = t.plane_to_image(plane_center_ + v * plane_radius_);
  double d = point_distance(n, point);
  // A NaN from the map stays NaN.
  if (std::isnan(d)) return d;
  for (int k : segment_boundaries_) {
    if (k < 0 || k > 2) continue;
    d = std::min(d, distance_point_to_segment(point, center_, points_[static_cast<size_t>(k)]));
  }
  return d;
}

// ---------------------------------------------------------------- style

// The labels follow under this element's mutex, which a frame holds while it draws them.
void GCircle::follow_style_color_locked(const ElementColor& color) {
  follow_line_color(color);
  for (auto& label : labels_) label->follow_element_color(color);
}

std::vector<GElement*> GCircle::style_font_labels_locked() const {
  std::vector<GElement*> labels;
  for (const auto& l : labels_) labels.push_back(l.get());
  return labels;
}

void GCircle::style_changed_locked(StyleField) { update_label_clearances_locked(); }

void GCircle::set_show_radius(bool show) {
  set_undoable("circle:show-radius", mutex_, kFollowRedraw | kFollowListeners, [&] {
    if (show == show_radius_ && labels_[kRadius]->is_hidden() == !show) return false;
    show_radius_ = show;
    labels_[kRadius]->set_hidden(!show);
    rendered_draw_data_.reset();
    return true;
  });
}

void GCircle::set_show_diameter(bool show) {
  const bool changed = set_undoable("circle:show-diameter", mutex_, kFollowRedraw | kFollowListeners, [&] {
    if (show == show_diameter_ && labels_[kDiameter]->is_hidden() == !show) return false;
    show_diameter_ = show;
    labels_[kDiameter]->set_hidden(!show);
    rendered_draw_data_.reset();
    return true;
  });
  if (changed) update_label_anchors();
}

void GCircle::set_label_shown(const char* step, int index, bool show, bool init_labels) {
  set_undoable(step, mutex_, kFollowNotify | kFollowListeners, [&] {
    const auto& label = labels_[static_cast<size_t>(index)];
    if (label->is_hidden() == !show) return false;
    label->set_hidden(!show);
    if (init_labels) initLabel();
    return true;
  });
}

void GCircle::set_show_area(bool show) { set_label_shown("circle:show-area", kArea, show, false); }
void GCircle::set_show_circumference(bool show) {
  set_label_shown("circle:show-circumference", kCircumference, show, false);
}
void GCircle::set_show_angle(bool show) { set_label_shown("circle:show-angle", kAngle, show, true); }

const GElement* GCircle::style_font_label_locked() const { return labels_[static_cast<size_t>(kRadius)].get(); }

MultiValue GCircle::get_font_magnification_multi() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  std::vector<double> v;
  for (int i : {kRadius, kArea, kCircumference, kAngle, kDiameter}) {
    const auto& label = labels_[static_cast<size_t>(i)];
    if (!label->is_hidden()) v.push_back(label->get_font_magnification());
  }
  return circle_uniform_median(std::move(v));
}

// ---------------------------------------------------------------- GElement

void GCircle::setEditCore(ElementHost* host) {
  GElement::setEditCore(host);
  EditCore* core = dynamic_cast<EditCore*>(host);
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    for (auto& d : point_drags_) d.setEditCore(core);
    center_drag_.setEditCore(core);
    activate_interaction_.setEditCore(core);
    for (auto& c : segment_clicks_) c.setEditCore(core);
    for (auto& label : labels_) label->setEditCore(host);
    for (auto& e : label_entry_interactions_) e.setEditCore(core);
  }
  const PlaneTransform t = fetch_reference_transform();
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  plane_transform_ = t;
}

void GCircle::copy_settings_from(const std::shared_ptr<GElement>& other, uint32_t flags,
                                 const std::set<std::string>& keys) {
  if (!other || other.get() == this) return;
  const auto source = std::dynamic_pointer_cast<GCircle>(other);
  if (!source) {
    GElement::copy_settings_from(other, flags, keys);
    return;
  }
  GElement::copy_settings_from(other, flags & ~0x670u, keys);
  if (flags & 1) {
    {
      std::lock_guard<std::recursive_mutex> lock(mutex_);
      segment_enabled_ = source->get_segment_enabled();
    }
    update_segment_boundaries();
    set_three_points(source->get_points_array());
  }
  if (flags & 0xe) {
    set_fill_color(source->get_fill_color_mode(), source->get_fill_color());
    set_fill_transparency(source->get_fill_transparency());
  }
  if (flags & 0x80) {
    set_show_diameter(source->get_show_diameter());
    set_show_radius(source->get_show_radius());
    set_show_angle(!source->get_label_dimension(kAngle)->is_hidden());
    set_show_area(!source->get_label_dimension(kArea)->is_hidden());
    set_show_circumference(!source->get_label_dimension(kCircumference)->is_hidden());
  }
  if (flags & 0x670) GElement::copy_settings_from(other, flags & 0x670, keys);
  for (int i = 0; i < kLabelCount; ++i)
    get_label_dimension(i)->copy_settings_from(source->get_label_dimension(i), 0xFFFFFFFFu, keys);
  update_label_prefixes();
}

void GCircle::set_active(bool active) {
  const bool was_active = is_active();
  GElement::set_active(active);
  notify_changed();
  if (active && !was_active) activate_first_undefined_label();
}

void GCircle::apply_transform(const AffineTransform& transform) {
  std::array<GPoint, 3> p = get_points_array();
  for (auto& q : p) q = transform.apply(q);
  set_three_points(p);
}

void GCircle::collect_interactions(std::vector<InteractionEntry>& entries) {
  if (is_active() && !is_locked(kLockGeometry)) {
    for (auto& d : point_drags_) entries.push_back(InteractionEntry{&d});
    entries.push_back(InteractionEntry{&center_drag_});
    for (auto& c : segment_clicks_) entries.push_back(InteractionEntry{&c});
  }
  entries.push_back(InteractionEntry{&activate_interaction_});
  // The labels are asked under this element's lock: the setters that show,
  // hide and replace them hold it.
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (int i : {kRadius, kDiameter, kCircumference, kArea})
    labels_[static_cast<size_t>(i)]->collect_interactions(entries);
  if (segment_boundaries_.size() == 2) labels_[kAngle]->collect_interactions(entries);
}

void GCircle::on_reference_changed(int32_t id) {
  const PlaneTransform t = fetch_reference_transform();
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    plane_transform_ = t;
    if (id == get_reference_id())
      for (size_t i = 0; i < 3; ++i) store_point_locked(i, points_[i]);
  }
  compute_circle_from_points();
  update_label_anchors();
  update_dimensions();
  needs_redraw();
}

void GCircle::set_point(int index, const GPoint& point) {
  if (index < 0 || index > 2) return;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    store_point_locked(static_cast<size_t>(index), point);
    compute_circle_from_points();
  }
  after_geometry_change();
}

GPoint GCircle::get_point(int index) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (index == 3) return center_;
  return index >= 0 && index < 3 ? points_[static_cast<size_t>(index)] : GPoint(0, 0);
}

GPoint GCircle::get_display_point(int index) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (index == 3) return display_center_;
  return index >= 0 && index < 3 ? display_points_[static_cast<size_t>(index)] : GPoint(0, 0);
}

void GCircle::add_snap_elements(SnapElementList& list, int) {
  list.clear();
  EditCore* core = dynamic_cast<EditCore*>(get_edit_core());
  if (!core) return;
  // The collectors read other elements under their own locks; this circle's
  // lock is not held while they run.
  const double radius = get_plane_radius();
  list.add_object_corner_snaps(*core, this);
  list.add_object_outline_snaps(*core, this, 1, false, GPoint(0, 0));
  list.add_circle_outline_snaps(*core, this);
  list.add_line_snaps_for_circle(*core, this, radius);
}

void GCircle::set_point_drag_state(int index, bool dragged) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (index >= 0 && index < 3) point_drag_state_[static_cast<size_t>(index)] = dragged;
}

bool GCircle::get_point_drag_state(int index) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return index >= 0 && index < 3 && point_drag_state_[static_cast<size_t>(index)];
}

OptionalBoundingBox GCircle::get_bounding_box() const {
  // Fetched before the lock: the lookup takes the document's.
  const PlaneTransform t = fetch_reference_transform();
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  OptionalBoundingBox out;
  if (!outline_valid_) return out;
  BoundingBox box(center_.x, center_.y, 0, 0);
  for (int k = 0; k < 50; ++k) {
    const double a = k * kCircleTwoPi / 50;
    const GPoint p = t.plane_to_image(plane_on_circle(a));
    if (circle_finite(p)) box.add_point(p);
  }
  const auto& label = labels_[kCircumference];
  if (!label->is_hidden()) {
    label->update_layout();
    BoundingBox b = label->get_box();
    b.x += label->get_anchor_position().x;
    b.y += label->get_anchor_position().y;
    if (!b.is_empty()) box.add_box(b);
  }
  out.box = box;
  out.present = true;
  return out;
}

ActivationDistance GCircle::get_activation_distance(int32_t, const GPoint& touch) const {
  ActivationDistance out;
  const double d = distance_to(touch);
  if (std::isnan(d)) return out;
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  out.distance = std::max(0.0, d - line_width_ * line_width_magnification_);
  return out;
}

std::shared_ptr<Dimension> GCircle::get_dimension(int index) const {
  const auto label = get_label_dimension(index);
  return label ? label->get_dimension(0) : nullptr;
}

void GCircle::set_dimension(int index, const std::shared_ptr<Dimension>& dimension) {
  if (const auto label = get_label_dimension(index)) label->set_dimension(0, dimension);
}

int GCircle::get_editable_dimension_index() const { return get_reference_id() != 0 ? -99999 : 0; }

std::shared_ptr<Label> GCircle::get_label(int index) const { return get_label_dimension(index); }

std::shared_ptr<Label_Dimension> GCircle::get_label_dimension(int index) const {
  if (index < 0 || index >= kLabelCount) return nullptr;
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return labels_[static_cast<size_t>(index)];
}

std::vector<std::shared_ptr<Label>> GCircle::get_labels(LabelType mask, bool) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  std::vector<std::shared_ptr<Label>> out;
  for (int i : {kRadius, kDiameter, kArea, kCircumference, kAngle}) {
    const auto& label = labels_[static_cast<size_t>(i)];
    if ((label->get_label_type() & mask) == mask) out.push_back(label);
  }
  return out;
}

void GCircle::hide_value_labels() {
  set_show_diameter(false);
  set_show_radius(false);
  GElement::hide_value_labels();
}

void GCircle::replace_label(const std::shared_ptr<Label>& label) {
  const auto dimension_label = std::dynamic_pointer_cast<Label_Dimension>(label);
  if (!dimension_label) return;
  {
    UndoOp quiet = quiet_label_steps();
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    int slot = -1;
    for (int i = 0; i < kLabelCount; ++i) {
      if (labels_[static_cast<size_t>(i)] == dimension_label) return;
      if (dimension_label->get_label_type() == label_type_of(i)) slot = i;
    }
    if (slot < 0) return;
    // Labels live inside their element, never in the document's list of
    // elements: the new one only gets the document.
    label_listeners_[static_cast<size_t>(slot)].reset();
    labels_[static_cast<size_t>(slot)] = dimension_label;
    dimension_label->setEditCore(get_edit_core());
  }
  initLabel();
  update_label_prefixes();
  update_label_anchors();
  needs_redraw();
}

void GCircle::request_value_entry(int index) {
  if (!get_label_dimension(index)) return;
  ElementHost* host = get_edit_core();
  EditCoreUIControl* ui = host ? host->get_ui_control() : nullptr;
  if (!ui) return;
  // The lowest byte: the unit class of the value.
  const UnitClass unit = index == kArea ? UnitClass::Area : index == kAngle ? UnitClass::Angle : UnitClass::Length;
  ui->open_value_entry(get_id(), index, 0, static_cast<uint32_t>(unit));
}

void GCircle::activate_label(int index) {
  {
    UndoOp quiet = quiet_label_steps();
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    for (int i = 0; i < kLabelCount; ++i) labels_[static_cast<size_t>(i)]->set_active(i == index);
  }
  notify_changed();
  ElementHost* host = get_edit_core();
  EditCoreUIControl* ui = host ? host->get_ui_control() : nullptr;
  if (!ui) return;
  if (auto self = weak_from_this().lock()) ui->label_activated(self, index);
}

std::optional<int> GCircle::get_active_label() const {
  if (!is_active()) return std::nullopt;
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (int i = 0; i < kLabelCount; ++i) {
    const auto& label = labels_[static_cast<size_t>(i)];
    if (!label->is_hidden() && label->is_active()) return i;
  }
  return std::nullopt;
}

void GCircle::draw_drag_marker(EditCoreGraphics& graphics, const GPoint& point) {
  graphics.draw_cross(0xFFFFFFFFu, point.x, point.y, 100.0);
}

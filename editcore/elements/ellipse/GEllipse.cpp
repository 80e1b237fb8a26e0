#include "editcore/elements/ellipse/GEllipse.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "editcore/editor/EditCore.h"
#include "editcore/geometry/AffineTransform.h"
#include "editcore/geometry/BoundingBox.h"
#include "editcore/geometry/LineMath.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/graphics/ClipperDrawData.h"
#include "editcore/graphics/EditCoreGraphics.h"
#include "editcore/interaction/InteractionEntry.h"

namespace {

// The second-axis direction of first-axis direction d.
GVector ellipse_second_axis(const GVector& d) { return GVector(d.y, -d.x); }

// The point of the curve at angle t.
GPoint ellipse_curve_point(const GPoint& c, const GVector& a, const GVector& b, double t) {
  return c + a * std::cos(t) + b * std::sin(t);
}

// v / |v|, or nothing when v has no usable length.
bool ellipse_unit(const GVector& v, GVector& out) {
  const double l = vector_length(v);
  if (!(l > 0) || !std::isfinite(l)) return false;
  out = v / l;
  return true;
}

}  // namespace

GEllipse::GEllipse()
    : GElement_Styled(&mutex_, make_style_steps("ellipse", kFollowNotify, kFollowRedraw, kFollowRedraw)),
      MixinGElementFillColor(this, &mutex_),
      point_drags_{Interaction_DragPoint(this, 1), Interaction_DragPoint(this, 2), Interaction_DragPoint(this, 3),
                   Interaction_DragPoint(this, 4)} {
  move_.set_element(this);
  move_.set_two_finger_gestures(false);
  activate_.set_distance_object(this);
}

GEllipse::~GEllipse() = default;

std::shared_ptr<GElement> GEllipse::new_instance() const { return std::make_shared<GEllipse>(); }

void GEllipse::setEditCore(ElementHost* host) {
  GElement::setEditCore(host);
  EditCore* core = dynamic_cast<EditCore*>(host);
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (auto& d : point_drags_) d.setEditCore(core);
  move_.setEditCore(core);
  activate_.setEditCore(core);
}

// ---------------------------------------------------------------- geometry

GPoint GEllipse::get_center() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return center_;
}

GVector GEllipse::get_direction() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return direction_;
}

double GEllipse::get_length1() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return length1_;
}

double GEllipse::get_length2() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return length2_;
}

std::array<GPoint, 5> GEllipse::points_locked() const {
  const GVector a = direction_ * length1_;
  const GVector b = ellipse_second_axis(direction_) * length2_;
  return {center_, center_ + a, center_ - a, center_ + b, center_ - b};
}

void GEllipse::set_axes_through_point(const GPoint& point) {
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const GVector v = point - center_;
    if (v.x == 0 && v.y == 0) {
      direction_ = GVector(1, 0);
    } else {
      direction_ = v;
      normalize_vector(direction_);
    }
    length1_ = length2_ = vector_length(v);
  }
  needs_redraw();
}

double GEllipse::near_drag_distance() const {
  // Render tasks, tests and the drawing export have no view: every drag is then the far case.
  const auto* core = dynamic_cast<const EditCore*>(get_edit_core());
  if (!core || !core->get_graphics()) return 0;
  return core->get_graphics()->convertLength_DisplayMMToNorm(kNearDragMM);
}

void GEllipse::set_point(int index, const GPoint& point) {
  if (index < 0 || index > 4) return;
  const double s = near_drag_distance();
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const std::array<GPoint, 5> pts = points_locked();
    const GVector p = ellipse_second_axis(direction_);
    if (index == 0) {
      center_ = point;
    } else {
      static constexpr int kOpposite[5] = {0, 2, 1, 4, 3};
      const GPoint o = pts[static_cast<size_t>(kOpposite[index])];
      if (point == o) return;
      const bool first = index <= 2;
      // Towards the dragged end when it is 1 or 3, away from it for 2 and 4.
      const double sense = (index == 1 || index == 3) ? 1.0 : -1.0;
      if (point_distance(point, o) < s) {
        const GVector axis = first ? direction_ : p;
        const double h = ((point - o) * sense).dot(axis) / 2;
        (first ? length1_ : length2_) = h;
        center_ = o + axis * (h * sense);
      } else {
        const GPoint m = midpoint(point, o);
        const GVector v = (point - m) * sense;
        GVector d;
        if (first) {
          if (ellipse_unit(v, d)) {
            direction_ = d;
            length1_ = v.dot(d);
          }
        } else if (ellipse_unit(GVector(-v.y, v.x), d)) {
          direction_ = d;
          length2_ = vector_length(v);
        }
        center_ = m;
      }
    }
  }
  needs_redraw();
}

GPoint GEllipse::get_point(int index) const {
  if (index < 0 || index > 4) return GPoint(0, 0);
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return points_locked()[static_cast<size_t>(index)];
}

GPoint GEllipse::get_display_point(int index) const {
  if (index < 0 || index > 4) return GPoint(0, 0);
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return display_points_[static_cast<size_t>(index)];
}

void GEllipse::set_point_drag_state(int index, bool dragged) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (index == 0) center_dragged_ = dragged;
  else if (index == 1 || index == 2) axis1_dragged_ = dragged;
  else if (index == 3 || index == 4) axis2_dragged_ = dragged;
}

bool GEllipse::get_point_drag_state(int index) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  switch (index) {
    case 0: return center_dragged_ || axis1_dragged_ || axis2_dragged_;
    case 1:
    case 2: return center_dragged_ || axis2_dragged_;
    case 3:
    case 4: return center_dragged_ || axis1_dragged_;
    default: return false;
  }
}

void GEllipse::set_being_transformed(bool transformed) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  center_dragged_ = axis1_dragged_ = axis2_dragged_ = transformed;
}

OptionalBoundingBox GEllipse::get_bounding_box() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const GVector a = direction_ * length1_;
  const GVector b = ellipse_second_axis(direction_) * length2_;
  OptionalBoundingBox box;
  box.box = BoundingBox(center_.x, center_.y, 0, 0);
  for (int k = 0; k < 20; ++k) box.box.add_point(ellipse_curve_point(center_, a, b, k * M_PI / 10));
  box.present = true;
  return box;
}

double GEllipse::distance_to(const GPoint& point) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const GVector a = direction_ * length1_;
  const GVector b = ellipse_second_axis(direction_) * length2_;
  double best = std::numeric_limits<double>::max();
  GPoint previous = ellipse_curve_point(center_, a, b, 0);
  for (int k = 1; k <= 36; ++k) {
    const GPoint next = ellipse_curve_point(center_, a, b, k * M_PI / 18);
    best = std::min(best, distance_point_to_segment(point, previous, next));
    previous = next;
  }
  return best;
}

MagnifierDirection GEllipse::get_magnifier_direction(int index) const {
  if (index < 0 || index > 4) return MagnifierDirection();
  static constexpr int kOpposite[5] = {0, 2, 1, 4, 3};
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const GVector d = display_points_[static_cast<size_t>(index)] - display_points_[static_cast<size_t>(kOpposite[index])];
  const auto sign = [](double v) -> int16_t {
    // Truncated first: an offset below one image unit counts as none.
    const double t = std::isfinite(v) ? std::trunc(v) : 0;
    return static_cast<int16_t>(t > 0 ? 1 : t < 0 ? -1 : 0);
  };
  return MagnifierDirection(sign(d.x), sign(d.y));
}

void GEllipse::apply_transform(const AffineTransform& transform) {
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    center_ = transform.apply(center_);
    const GVector md = transform.apply_linear(direction_);
    const GVector mp = transform.apply_linear(ellipse_second_axis(direction_));
    GVector d;
    if (ellipse_unit(md, d)) {
      direction_ = d;
      length1_ *= vector_length(md);
      length2_ *= vector_length(mp);
    }
    // The drawn shape and the handles move at once; nothing renders again.
    if (rendered_) rendered_->transformAll(transform);
    for (GPoint& p : display_points_) p = transform.apply(p);
  }
  notify_changed();
}

// ---------------------------------------------------------------- interactions

void GEllipse::collect_interactions(std::vector<InteractionEntry>& entries) {
  if (is_active() && !is_locked(kLockGeometry)) {
    for (auto& d : point_drags_) entries.emplace_back(static_cast<Interaction*>(&d));
    entries.emplace_back(static_cast<Interaction*>(&move_));
  }
  entries.emplace_back(static_cast<Interaction*>(&activate_));
}

void GEllipse::set_active(bool active) { GElement::set_active(active); }

void GEllipse::copy_settings_from(const std::shared_ptr<GElement>& other, uint32_t flags,
                                  const std::set<std::string>& keys) {
  GElement::copy_settings_from(other, flags, keys);
  const auto source = std::dynamic_pointer_cast<GEllipse>(other);
  if (!source) return;
  if (flags & 0xE) {
    set_line_pattern(source->get_line_pattern());
    set_fill_color(source->get_fill_color_mode(), source->get_fill_color());
    set_fill_transparency(source->get_fill_transparency());
  }
  if (flags & 1) {
    const GPoint c = source->get_center();
    const GVector d = source->get_direction();
    const double a = source->get_length1(), b = source->get_length2();
    {
      std::lock_guard<std::recursive_mutex> lock(mutex_);
      center_ = c;
      direction_ = d;
      length1_ = a;
      length2_ = b;
    }
    needs_redraw();
  }
}

// ---------------------------------------------------------------- style

void GEllipse::follow_style_color_locked(const ElementColor& color) { follow_line_color(color); }

void GEllipse::style_changed(StyleField field) {
  if (field == StyleField::line_width_magnification) change_listeners().dispatch();
}

void GEllipse::set_line_pattern(const LinePattern& pattern) {
  set_undoable("ellipse:line-pattern", mutex_, kFollowRedraw, [&] {
    if (pattern == line_pattern_) return false;
    line_pattern_ = pattern;
    return true;
  });
}

LinePattern GEllipse::get_line_pattern() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return line_pattern_;
}

void GEllipse::set_show_border(bool show) {
  set_undoable("ellipse:show-border", mutex_, kFollowRedraw, [&] {
    if (show == show_border_) return false;
    show_border_ = show;
    rendered_.reset();
    return true;
  });
}

void GEllipse::set_fill_background(bool fill) {
  set_undoable("ellipse:fill-background", mutex_, kFollowRedraw, [&] {
    if (fill == fill_background_) return false;
    fill_background_ = fill;
    rendered_.reset();
    return true;
  });
}

bool GEllipse::get_show_border() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return show_border_;
}

bool GEllipse::get_fill_background() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return fill_background_;
}

std::shared_ptr<ClipperDrawData> GEllipse::get_rendered_output() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return rendered_;
}

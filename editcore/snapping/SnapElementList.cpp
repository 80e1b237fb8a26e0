/*
 * Collects snap candidates from the other elements and finds the one a moving point should jump
 * to. The list is cleared, filled by the collectors and then by add_intersections, which pairs
 * what is already there. A search sets up the best_ fields, lets the candidates answer through
 * offer, and closes with finish_search. The outcome stays in was_snapped_, last_element_ and
 * last_priority_, which give the next search its hold on the current snap; clearing the list
 * between the moves of a drag loses that hold.
 */
#include "editcore/snapping/SnapElementList.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>

#include "editcore/element/ElementClassTable.h"
#include "editcore/element/GElement.h"
#include "editcore/element/GElement_Circle.h"
#include "editcore/element/GElement_Reference.h"
#include "editcore/geometry/CircleMath.h"
#include "editcore/geometry/LineMath.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/geometry/Polygon.h"
#include "editcore/graphics/EditCoreGraphics.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage.h"
#include "editcore/input/InteractionConstants.h"
#include "editcore/input/TouchTrack.h"
#include "editcore/prefs/CorePrefs_Snapping.h"
#include "editcore/prefs/EditCorePreferences.h"
#include "editcore/snapping/SnapElement.h"
#include "editcore/snapping/SnapElement_circle.h"
#include "editcore/snapping/SnapElement_infiniteLine.h"
#include "editcore/snapping/SnapElement_lineSegment.h"
#include "editcore/snapping/SnapElement_point.h"
#include "editcore/snapping/SnapSource.h"

namespace {

// Features nearer than this (image or plane units) count as touching.
constexpr double kNearUnits = 5.0;

bool finite(const GPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// What the collectors take from an element: its class, told by the class
// name the annotation file stores it under.
enum class SnapKind { Other, Measure, RectRef, Angle, Area, MeasurementPoint, Circle, Rectangle };

// Class names pass through canonical_name before the lookup, so the table needs the canonical
// spelling. A class missing here becomes Other, which the corner and outline collectors skip.
SnapKind snap_kind_of(const GElement& element) {
  static const std::map<std::string, SnapKind> kinds = {
      {"measure", SnapKind::Measure},
      {"rectangle-reference", SnapKind::RectRef},
      {"angle", SnapKind::Angle},
      {"area", SnapKind::Area},
      {"measurement-point", SnapKind::MeasurementPoint},
      {"circle", SnapKind::Circle},
      {"rectangle-measure", SnapKind::Rectangle},
  };
  const auto it = kinds.find(ElementClassTable::canonical_name(element.get_class_name()));
  return it == kinds.end() ? SnapKind::Other : it->second;
}

// A circle element's outline in its own plane.
struct PlaneCircle {
  GPoint centre;  // plane coordinates
  double radius = 0;
  GPoint image_centre;
};

// Nothing for an element that is no circle or whose points give none.
std::optional<PlaneCircle> circle_of(const GElement& element) {
  const auto* circle = dynamic_cast<const GElement_Circle*>(&element);
  if (!circle) return std::nullopt;
  PlaneCircle c{circle->get_plane_center(), circle->get_plane_radius(), circle->get_center()};
  if (!finite(c.centre) || !finite(c.image_centre) || !std::isfinite(c.radius) || !(c.radius > 0)) return std::nullopt;
  return c;
}

// The four corners of a rectangle element.
std::vector<GPoint> rectangle_corners(const GElement& element) {
  std::vector<GPoint> corners;
  for (int i = 0; i < 4; ++i) corners.push_back(element.get_point(i));
  return corners;
}

// Every edge of a closed polygon.
void add_closed_edges(const std::vector<GPoint>& polygon, std::vector<std::pair<GPoint, GPoint>>& out) {
  // The modulo joins the last point to the first, so 4 corners give 4 edges. A single point gives
  // an edge to itself, which the outline collector drops.
  for (size_t i = 0; i < polygon.size(); ++i) out.emplace_back(polygon[i], polygon[(i + 1) % polygon.size()]);
}

// The point where a–b meets the line through l0 and l1, when it lies on the segment.
std::optional<GPoint> segment_line_crossing(const GPoint& a, const GPoint& b, const GPoint& l0, const GPoint& l1) {
  const GVector d = b - a;
  const GVector e = l1 - l0;
  const double den = d.x * e.y - d.y * e.x;
  if (den == 0 || !std::isfinite(den)) return std::nullopt;
  const GVector w = l0 - a;
  // Position on the segment as a fraction, from two cross products. For a (0,0), b (10,0) and a
  // line through (4,-1) and (4,1), den is 20 and t is 8/20 = 0.4, so the crossing is (4,0). The
  // range check applies to the segment; the line has no ends.
  const double t = (w.x * e.y - w.y * e.x) / den;
  if (!(t >= 0 && t <= 1)) return std::nullopt;
  return a + d * t;
}

// The element's reference transform; the identity without an element.
PlaneTransform transform_of(const GElement* element) {
  if (element) return element->get_reference_transform();
  PlaneTransform identity;
  identity.set_identity();
  return identity;
}

const GElement_Reference* as_reference(const GElement* element) {
  return element ? dynamic_cast<const GElement_Reference*>(element) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- list

void SnapElementList::clear() {
  // The remembered snap goes with the elements: last_element_ is a bare pointer into this list,
  // and a new candidate at a reused address would otherwise pass may_offer as the held one.
  elements_.clear();
  was_snapped_ = false;
  last_element_ = nullptr;
  last_priority_ = 0;
}

void SnapElementList::add(std::shared_ptr<SnapElement> element) {
  if (element) elements_.push_back(std::move(element));
}

void SnapElementList::draw(EditCoreGraphics& graphics) const {
  for (const auto& e : elements_) e->draw(graphics);
}

// ---------------------------------------------------------------- collectors

void SnapElementList::add_object_corner_snaps(SnapSource& core, const GElement* self) {
  if (!EditCorePreferences::snapping_prefs().snap_to_object_corners) return;
  for (const auto& e : core.get_elements()) {
    if (e.get() == self) continue;
    std::vector<GPoint> corners;
    switch (snap_kind_of(*e)) {
      case SnapKind::Measure:
      case SnapKind::RectRef:
      case SnapKind::Angle:
      case SnapKind::Area:
      case SnapKind::MeasurementPoint:
        corners = e->get_points();
        break;
      case SnapKind::Circle:
        if (auto c = circle_of(*e)) corners.push_back(c->image_centre);
        break;
      case SnapKind::Rectangle:
        corners = rectangle_corners(*e);
        break;
      case SnapKind::Other:
        break;
    }
    for (const GPoint& p : corners)
      if (finite(p)) add(std::make_shared<SnapElement_point>(p));
  }
}

// Gathers the edges as point pairs, then turns them into infinite lines when as_infinite_lines is
// 1 and into bounded segments otherwise. Edges of rectangle references are left out in the
// infinite case. near_only keeps edges within kNearUnits of near, measured to the line or to the
// segment to match the kind offered.
void SnapElementList::add_object_outline_snaps(SnapSource& core, const GElement* self, int as_infinite_lines,
                                               bool near_only, const GPoint& near) {
  if (!EditCorePreferences::snapping_prefs().snap_to_object_outline) return;
  std::vector<std::pair<GPoint, GPoint>> segments;
  for (const auto& e : core.get_elements()) {
    if (e.get() == self) continue;
    switch (snap_kind_of(*e)) {
      case SnapKind::Measure:
        segments.emplace_back(e->get_point(0), e->get_point(1));
        break;
      case SnapKind::RectRef:
        if (as_infinite_lines != 1) add_closed_edges(e->get_points(), segments);
        break;
      case SnapKind::Area:
        add_closed_edges(e->get_points(), segments);
        break;
      case SnapKind::Rectangle:
        add_closed_edges(rectangle_corners(*e), segments);
        break;
      default:
        break;
    }
  }
  for (const auto& [a, b] : segments) {
    if (a == b || !finite(a) || !finite(b)) continue;
    if (as_infinite_lines == 1) {
      // Written as a negated comparison so that a NaN distance drops the edge too.
      if (near_only && !(distance_point_to_line(near, a, b) <= kNearUnits)) continue;
      add(std::make_shared<SnapElement_infiniteLine>(a, b));
    } else {
      if (near_only && !(distance_point_to_segment(near, a, b) <= kNearUnits)) continue;
      add(std::make_shared<SnapElement_lineSegment>(a, b));
    }
  }
}

void SnapElementList::add_circle_outline_snaps(SnapSource& core, const GElement* self) {
  if (!EditCorePreferences::snapping_prefs().snap_to_object_outline) return;
  for (const auto& e : core.get_elements()) {
    if (e.get() == self || snap_kind_of(*e) != SnapKind::Circle) continue;
    // The circle stays in plane coordinates together with its transform, since a circle on a
    // reference plane need not look like one in the image.
    if (auto c = circle_of(*e)) add(std::make_shared<SnapElement_circle>(c->centre, c->radius, e->get_reference_transform()));
  }
}

// Chooses by where fixed lies. Within kNearUnits of a measured line it offers that line and the
// perpendicular through fixed; farther off it offers the foot of the perpendicular. Right angles
// are taken in the plane of self. The two preferences switch these parts separately, so neither
// can end the method early.
void SnapElementList::add_perpendicular_to_lines_snaps(SnapSource& core, const GElement* self, const GPoint& fixed) {
  const CorePrefs_Snapping& prefs = EditCorePreferences::snapping_prefs();
  const PlaneTransform t = transform_of(self);
  for (const auto& e : core.get_elements()) {
    if (e.get() == self) continue;
    const SnapKind kind = snap_kind_of(*e);
    if (kind == SnapKind::Measure) {
      const GPoint a = e->get_point(0), b = e->get_point(1);
      if (a == b) continue;
      if (distance_point_to_line(fixed, a, b) < kNearUnits) {
        if (prefs.snap_to_object_outline) add(std::make_shared<SnapElement_infiniteLine>(a, b));
        if (prefs.snap_perpendicular_to_object_outline) add_perpendicular_through(t, fixed, a, b);
      } else if (prefs.snap_perpendicular_to_object_outline) {
        add_perpendicular_foot(t, fixed, a, b);
      }
    } else if (kind == SnapKind::Angle) {
      const GPoint l0 = e->get_point(0), v = e->get_point(1), l2 = e->get_point(2);
      if (prefs.snap_to_object_outline)
        for (const GPoint& l : {l0, l2})
          if (v != l && distance_point_to_segment(fixed, v, l) < kNearUnits)
            add(std::make_shared<SnapElement_infiniteLine>(v, l));
      if (prefs.snap_perpendicular_to_object_outline && point_distance(fixed, v) < kNearUnits) {
        // The vertex is both the point to go through and one end of the leg, so the perpendiculars
        // stand on the vertex itself and not on fixed, which may be slightly off it.
        add_perpendicular_through(t, v, v, l0);
        add_perpendicular_through(t, v, v, l2);
      }
    }
  }
}

void SnapElementList::add_perpendicular_to_circles_snaps(SnapSource& core, const GElement* self, const GPoint& fixed) {
  if (!EditCorePreferences::snapping_prefs().snap_perpendicular_to_object_outline) return;
  const PlaneTransform t = transform_of(self);
  const int32_t reference = self ? self->get_reference_id() : 0;
  for (const auto& e : core.get_elements()) {
    // Centre and radius are in the circle's own plane while t belongs to self, so the two must
    // share a reference; without self that means reference id 0.
    if (e.get() == self || snap_kind_of(*e) != SnapKind::Circle || e->get_reference_id() != reference) continue;
    const auto c = circle_of(*e);
    if (!c) continue;
    const GPoint f = t.image_to_plane(fixed);
    // The outline point on the ray from the centre through fixed: centre (0,0), radius 10 and f
    // (30,40) give (6,8). There f is 40 units off the outline, so the point itself is offered;
    // with f at distance 12 it is 2 units off, and the radial line is offered instead.
    const GPoint o = t.plane_to_image(c->centre + normalized(f - c->centre) * c->radius);
    if (!finite(o)) continue;
    if (std::abs(point_distance(f, c->centre) - c->radius) < kNearUnits) {
      if (o != c->image_centre) add(std::make_shared<SnapElement_infiniteLine>(c->image_centre, o));
    } else {
      add(std::make_shared<SnapElement_point>(o));
    }
  }
}

// Offers centres at which a circle of this radius just touches an end of a measured line from
// outside. In the circle's plane, a line from (0,0) to (10,0) and radius 3 give (-3,0) and (13,0).
void SnapElementList::add_line_snaps_for_circle(SnapSource& core, const GElement* circle, double radius) {
  const PlaneTransform t = transform_of(circle);
  for (const auto& e : core.get_elements()) {
    if (e.get() == circle || snap_kind_of(*e) != SnapKind::Measure) continue;
    const GPoint a = t.image_to_plane(e->get_point(0));
    const GPoint b = t.image_to_plane(e->get_point(1));
    if (a == b) continue;
    const GVector u = normalized(b - a);
    for (const GPoint& p : {t.plane_to_image(a - u * radius), t.plane_to_image(b + u * radius)})
      if (finite(p)) add(std::make_shared<SnapElement_point>(p));
  }
}

void SnapElementList::add_hv_orientation_snaps(SnapSource& core, const GElement* self,
                                               const std::vector<GPoint>& element_points, const GPoint& through) {
  const auto background = core.get_background();
  const bool canvas = background && background->is_canvas();
  const int32_t references = core.count_references();
  // Compared as plain numbers because 3 has no enumerator; it acts like 4. The image's own
  // horizontal and vertical lines are a fallback for a canvas background; on another background
  // without a fitting reference nothing is offered.
  switch (static_cast<int>(EditCorePreferences::snapping_prefs().snap_to_hv_orientation_mode)) {
    case 1:
      if (self && self->get_reference_id() != 0)
        add_reference_axes(self->get_reference_transform(), through);
      else if (canvas)
        add_axis_lines(through);
      break;
    case 2:
      if (references > 0)
        add_nearest_reference_axes(core, element_points, through);
      else if (canvas)
        add_axis_lines(through);
      break;
    case 3:
    case 4:
      if (references > 0) {
        // List order, so that the candidates come in the same order on every run.
        for (const auto& e : core.get_elements())
          if (e->is_reference())
            if (const GElement_Reference* r = as_reference(e.get())) add_reference_axes(r->get_plane_transform(), through);
      } else if (canvas) {
        add_axis_lines(through);
      }
      break;
    default:
      break;
  }
}

void SnapElementList::add_nearest_reference_axes(SnapSource& core, const std::vector<GPoint>& element_points,
                                                 const GPoint& through) {
  std::vector<const GElement*> references;
  for (const auto& e : core.get_elements())
    if (e->is_reference()) references.push_back(e.get());
  if (references.empty()) return;
  // Stands when there is a single reference, or when none of several is a rectangle reference.
  const GElement* chosen = references.front();
  if (references.size() > 1) {
    struct Record {
      const GElement* element;
      int inside;
      double area;
    };
    std::vector<Record> records;
    for (const GElement* r : references) {
      if (snap_kind_of(*r) != SnapKind::RectRef) continue;
      const std::vector<GPoint> corners = r->get_points();
      int inside = 0;
      for (const GPoint& p : element_points)
        if (Polygon::contains_point(corners, p)) ++inside;
      records.push_back({r, inside, std::abs(Polygon::area(corners))});
    }
    if (!records.empty()) {
      // Stable, so ties keep list order.
      std::stable_sort(records.begin(), records.end(), [](const Record& x, const Record& y) {
        // Most contained points first, then the smaller area, so of nested references holding the
        // same points the inner one wins.
        if (x.inside != y.inside) return x.inside > y.inside;
        return x.area < y.area;
      });
      // If the first record contains no point, they all have 0 and the sort went by area alone, so
      // back() is the largest reference.
      chosen = records.front().inside > 0 ? records.front().element : records.back().element;
    }
  }
  if (const GElement_Reference* r = as_reference(chosen)) add_reference_axes(r->get_plane_transform(), through);
}

void SnapElementList::add_axis_lines(const GPoint& through) {
  if (!finite(through)) return;
  for (const GVector d : {GVector(1, 0), GVector(0, 1)}) {
    auto line = std::make_shared<SnapElement_infiniteLine>(through, through + d);
    line->is_axis_line = 1;
    add(line);
  }
}

void SnapElementList::add_reference_axes(const PlaneTransform& transform, const GPoint& through) {
  if (!finite(through)) return;
  const GPoint t = transform.image_to_plane(through);
  for (const GVector d : {GVector(1, 0), GVector(0, 1)}) {
    // One plane unit along the axis, mapped back to the image, fixes the direction. The two lines
    // are at right angles in the plane but need not be so in the image.
    const GPoint b = transform.plane_to_image(t + d);
    if (!finite(b) || b == through) continue;
    auto line = std::make_shared<SnapElement_infiniteLine>(through, b);
    line->is_axis_line = 1;
    add(line);
  }
}

void SnapElementList::add_perpendicular_through(const PlaneTransform& transform, const GPoint& through,
                                                const GPoint& a, const GPoint& b) {
  const GPoint pa = transform.image_to_plane(a);
  const GPoint pb = transform.image_to_plane(b);
  if (pa == pb || !finite(through)) return;
  const GPoint t = transform.image_to_plane(through);
  const GVector d = pa - pb;
  // This is t plus d turned by a quarter: for plane points a (0,0), b (10,0) and t (4,0), d is
  // (-10,0) and other is (4,-10). Done in plane coordinates, as the mapping to the image need not
  // keep right angles.
  const GPoint other = transform.plane_to_image(GPoint(t.x - d.y, t.y + d.x));
  if (!finite(other) || other == through) return;
  add(std::make_shared<SnapElement_infiniteLine>(through, other));
}

void SnapElementList::add_perpendicular_foot(const PlaneTransform& transform, const GPoint& from, const GPoint& a,
                                             const GPoint& b) {
  const GPoint pa = transform.image_to_plane(a);
  const GPoint pb = transform.image_to_plane(b);
  if (pa == pb) return;
  const GPoint f = transform.image_to_plane(from);
  const double along = projection_parameter(f, pa, pb);
  // The parameter is a length from pa, not a fraction. With pa (0,0) and pb (10,0), a point (4,7)
  // gives 4 and the foot (4,0); (12,7) gives 12, beyond the end, and no snap.
  if (!(along >= 0 && along <= point_distance(pa, pb))) return;
  const GPoint foot = transform.plane_to_image(pa + normalized(pb - pa) * along);
  if (finite(foot)) add(std::make_shared<SnapElement_point>(foot));
}

// Belongs after the collectors, since it pairs the candidates present at the call. A pair counts
// when at least one side is an infinite line; two segments, or a segment and a circle, give
// nothing.
void SnapElementList::add_intersections() {
  // Each candidate's kind is looked up once: a drawing with hundreds of
  // lines has hundreds of thousands of pairs.
  struct Kind {
    const SnapElement_infiniteLine* line;
    const SnapElement_lineSegment* segment;
    const SnapElement_circle* circle;
  };
  // Fixed before the loops because add lengthens elements_; the new points are not paired again.
  // The pointers in kinds survive the vector's growth, as they lead to the elements and not to its
  // slots.
  const size_t n = elements_.size();
  std::vector<Kind> kinds(n);
  std::vector<size_t> lines;
  for (size_t i = 0; i < n; ++i) {
    const SnapElement* e = elements_[i].get();
    kinds[i] = {dynamic_cast<const SnapElement_infiniteLine*>(e), dynamic_cast<const SnapElement_lineSegment*>(e),
                dynamic_cast<const SnapElement_circle*>(e)};
    if (kinds[i].line) lines.push_back(i);
  }
  if (lines.empty()) return;
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = i + 1; j < n; ++j) {
      const Kind* kx = &kinds[i];
      const Kind* ky = &kinds[j];
      if (!kx->line && !ky->line) continue;
      if (!kx->line) std::swap(kx, ky);
      const SnapElement_infiniteLine* lx = kx->line;
      const SnapElement_infiniteLine* ly = ky->line;
      std::vector<GPoint> found;
      if (ly) {
        if (lx->a != lx->b && ly->a != ly->b && !lines_parallel(lx->a, lx->b, ly->a, ly->b))
          found.push_back(line_intersection(lx->a, lx->b, ly->a, ly->b));
      } else if (auto* s = ky->segment) {
        if (auto p = segment_line_crossing(s->a, s->b, lx->a, lx->b)) found.push_back(*p);
      } else if (auto* c = ky->circle) {
        // The crossing is computed where the circle is round: the line goes into its plane, the
        // results back to the image.
        const GPoint a = c->transform.image_to_plane(lx->a);
        const GPoint b = c->transform.image_to_plane(lx->b);
        if (a != b && finite(a) && finite(b))
          for (const GPoint& q : circle_line_intersections(c->centre, c->radius, a, b))
            found.push_back(c->transform.plane_to_image(q));
      }
      for (const GPoint& p : found)
        if (finite(p)) add(std::make_shared<SnapElement_point>(p));
    }
  }
}

// ---------------------------------------------------------------- searches

void SnapElementList::begin_search(const EditCoreGraphics& graphics, double radius) {
  // In millimetres on the display: a radius of 2 with multiplier 1.5 reaches 3. A radius of 0
  // finds nothing, as offer needs a distance strictly below it.
  base_radius_ = radius * static_cast<double>(EditCorePreferences::snapping_prefs().snapping_radius_multiplier);
  best_distance_ = base_radius_;
  found_ = 0;
  best_element_ = nullptr;
  best_priority_ = 0;
  graphics_ = &graphics;
}

SnapResult SnapElementList::finish_search(const GPoint& unsnapped) {
  graphics_ = nullptr;
  if (found_) {
    was_snapped_ = true;
    last_element_ = best_element_;
    last_priority_ = best_priority_;
    return {true, best_point_};
  }
  // The last_ fields keep their old values, which may_offer ignores while was_snapped_ is false.
  was_snapped_ = false;
  return {false, unsnapped};
}

// Keeps a snap from flickering between neighbours. While one is held, another candidate needs a
// higher priority: against a held priority 1, a second 1 is refused and a 2 allowed. offer does
// not test this itself.
bool SnapElementList::may_offer(const SnapElement* element, int priority) const {
  if (best_priority_ > priority) return false;
  if (!was_snapped_) return true;
  if (element == last_element_) return true;
  return priority > last_priority_;
}

void SnapElementList::offer(const SnapElement* element, int priority, double distance, const GPoint& point) {
  if (!graphics_ || !finite(point)) return;
  const double d = graphics_->convertLength_NormToDisplayMM(distance);
  if (!std::isfinite(d) || best_priority_ > priority) return;
  // A higher priority wins anywhere inside the radius; an equal one has to be strictly nearer, so
  // the first of two equal offers stays. With radius 2, priority 1 at 0.5 mm gives way to priority
  // 2 at 1.8 mm, and priority 2 at 1.9 mm then fails.
  const bool taken = best_priority_ < priority ? d < base_radius_ : d < best_distance_;
  if (!taken) return;
  found_ = 1;
  best_point_ = point;
  best_element_ = element;
  best_priority_ = priority;
  best_distance_ = d;
}

SnapResult SnapElementList::snap(const EditCoreGraphics& graphics, const GPoint& p, double radius) {
  begin_search(graphics, radius);
  if (finite(p))
    for (const auto& e : elements_) e->snap_point(*this, p);
  return finish_search(p);
}

SnapResult SnapElementList::snap_segment(const EditCoreGraphics& graphics, const GPoint& p1, const GPoint& p2,
                                         double radius) {
  begin_search(graphics, radius);
  if (finite(p1) && finite(p2))
    for (const auto& e : elements_) e->snap_segment(*this, p1, p2);
  return finish_search(p1);
}

GPoint SnapElementList::snap_with_hold(const EditCoreGraphics& graphics, const GPoint& p, double radius,
                                       double hold_radius) {
  if (was_snapped_) {
    const SnapResult held = snap(graphics, p, hold_radius);
    if (held.snapped) return held.point;
  }
  // A failed held search has cleared was_snapped_ in finish_search, so this second search is no
  // longer tied to the old element or its priority.
  return snap(graphics, p, radius).point;
}

// The radius for a new snap follows how far the finger moved within the speed window, so a resting
// finger picks up no new snap, while one already held is searched for with the drag radius.
GPoint SnapElementList::snap_touch(const EditCoreGraphics& graphics, const TouchTrack& track, const GPoint& p) {
  const double speed = track.movement_within(InteractionConstants::get().speed_window);
  const double radius = snap_radius_for_touch(graphics.convertLength_NormToDisplayMM(speed));
  return snap_with_hold(graphics, p, radius, EditCorePreferences::snapping_prefs().drag_snap_radius_mm);
}

double snap_radius_for_touch(double speed) {
  // Also catches NaN. A movement of 3 gives radius 1, and from 6 upward the radius stays at 2.
  if (!(speed > 0)) return 0;
  return std::min(2.0, speed / 3.0);
}

#pragma once
// The snap targets that elements offer while a point or a line is dragged.
// The element that owns the moving point fills the list once per drag
// through the collectors; every move then searches it. A candidate of a
// higher priority always wins over a nearer one of a lower priority, and a
// snapped target sticks until a search fails or a higher kind comes in reach.
//
// Candidates are points, segments, infinite lines (drawn as dashed guides) and
// circles in their reference plane. The collectors walk the document through
// SnapSource, which the editing core implements, gathering corners, outlines,
// circles, perpendiculars, horizontal and vertical axes by orientation mode,
// the nearest reference and intersections; they tell element classes apart by
// get_class_name and read circles through GElement_Circle. Searches also know
// the hold radius and, for touch, snap_touch with snap_radius_for_touch.

#include <memory>
#include <vector>

#include "editcore/geometry/GPoint.h"
#include "editcore/geometry/PlaneTransform.h"
#include "editcore/snapping/SnapResult.h"

class EditCoreGraphics;
class GElement;
class SnapElement;
class SnapSource;
class TouchTrack;

class SnapElementList {
 public:
  virtual ~SnapElementList() = default;

  // Releases every candidate and forgets the last snap.
  void clear();
  // Appends one candidate.
  void add(std::shared_ptr<SnapElement> element);
  // The candidates in the order they were added.
  const std::vector<std::shared_ptr<SnapElement>>& get_elements() const { return elements_; }
  // Whether the last search snapped.
  bool was_snapped() const { return was_snapped_; }

  // ------------------------------------------------------------ collectors
  // self is the element whose point moves; it never offers candidates.
  // Corners of the other elements.
  void add_object_corner_snaps(SnapSource& core, const GElement* self);
  // Outline edges of the other elements, as infinite lines (as_infinite_lines
  // 1) or segments; with near_only only those within 5 image units of near.
  void add_object_outline_snaps(SnapSource& core, const GElement* self, int as_infinite_lines, bool near_only,
                                const GPoint& near);
  // The outlines of the other circles.
  void add_circle_outline_snaps(SnapSource& core, const GElement* self);
  // Extensions and perpendiculars of the other lines for a line whose end fixed stays.
  void add_perpendicular_to_lines_snaps(SnapSource& core, const GElement* self, const GPoint& fixed);
  // Radial lines and nearest outline points of the circles in self's plane.
  void add_perpendicular_to_circles_snaps(SnapSource& core, const GElement* self, const GPoint& fixed);
  // Centres that put a circle of that plane radius through the ends of the measure lines.
  void add_line_snaps_for_circle(SnapSource& core, const GElement* circle, double radius);
  // The horizontal and vertical through `through`, as the orientation mode asks.
  void add_hv_orientation_snaps(SnapSource& core, const GElement* self, const std::vector<GPoint>& element_points,
                                const GPoint& through);
  // The axes of the reference nearest to element_points.
  void add_nearest_reference_axes(SnapSource& core, const std::vector<GPoint>& element_points, const GPoint& through);
  // The image axes through `through`.
  void add_axis_lines(const GPoint& through);
  // The axes of the plane of transform through `through`, as seen in the image.
  void add_reference_axes(const PlaneTransform& transform, const GPoint& through);
  // The line through `through` perpendicular to a–b in the plane of transform.
  void add_perpendicular_through(const PlaneTransform& transform, const GPoint& through, const GPoint& a,
                                 const GPoint& b);
  // The foot of the perpendicular from `from` on the segment a–b in the plane; nothing outside it.
  void add_perpendicular_foot(const PlaneTransform& transform, const GPoint& from, const GPoint& a, const GPoint& b);
  // A point at every crossing of the lines with each other, with segments and with circles.
  void add_intersections();

  // ------------------------------------------------------------ searches
  // Snaps p within radius (display millimetres, times the radius multiplier).
  SnapResult snap(const EditCoreGraphics& graphics, const GPoint& p, double radius);
  // Snaps the moving segment p1–p2; the point is the new p1 (p2 moves by the same offset).
  SnapResult snap_segment(const EditCoreGraphics& graphics, const GPoint& p1, const GPoint& p2, double radius);
  // After a snap, first within hold_radius; else within radius (display millimetres).
  GPoint snap_with_hold(const EditCoreGraphics& graphics, const GPoint& p, double radius, double hold_radius);
  // snap_with_hold with the radius that the touch's speed gives and the preferences' hold radius.
  GPoint snap_touch(const EditCoreGraphics& graphics, const TouchTrack& track, const GPoint& p);

  // ------------------------------------------------------------ for the candidates
  // Whether a candidate of that priority may still win this search.
  bool may_offer(const SnapElement* element, int priority) const;
  // Offers a candidate point at an image distance from the searched position.
  void offer(const SnapElement* element, int priority, double distance, const GPoint& point);

  // Draws every candidate (the guide lines).
  void draw(EditCoreGraphics& graphics) const;

 private:
  void begin_search(const EditCoreGraphics& graphics, double radius);
  SnapResult finish_search(const GPoint& unsnapped);

  std::vector<std::shared_ptr<SnapElement>> elements_;
  // Kept from one search to the next.
  bool was_snapped_ = false;
  const SnapElement* last_element_ = nullptr;
  int last_priority_ = 0;
  // Reset by every search.
  double base_radius_ = 0;  // display millimetres
  const EditCoreGraphics* graphics_ = nullptr;
  double best_distance_ = 0;  // display millimetres
  int found_ = 0;
  const SnapElement* best_element_ = nullptr;
  GPoint best_point_;
  int best_priority_ = 0;
};

// The search radius in display millimetres for a pointer speed in display
// millimetres per second: min(2, speed / 3); 0 for a still or unknown speed.
double snap_radius_for_touch(double speed);

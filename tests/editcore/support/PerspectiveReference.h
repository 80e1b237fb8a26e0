#pragma once
// A reference whose plane is a true perspective: the homography that maps a
// quadrilateral of the image onto a rectangle of the plane. It measures
// through its own transform, as every reference does; it can be made invalid.

#include <cmath>
#include <vector>

#include <nlohmann/json.hpp>

#include "editcore/element/GElement.h"
#include "editcore/element/GElement_Reference.h"

class PerspectiveReference : public GElement, public GElement_Reference {
 public:
  // The image quadrilateral (10, 10), (210, 30), (190, 170), (20, 150) onto
  // the plane rectangle 0..400 × 0..300 millimetres.
  PerspectiveReference() {
    compute_homography(transform, GPoint(10, 10), GPoint(210, 30), GPoint(190, 170), GPoint(20, 150),
                       GPoint(0, 0), GPoint(400, 0), GPoint(400, 300), GPoint(0, 300));
  }

  int get_category() const override { return 3; }
  void collect_interactions(std::vector<InteractionEntry>&) override {}
  void draw(EditCoreGraphics&, uint64_t) override {}
  bool is_reference() const override { return true; }
  std::shared_ptr<GElement> new_instance() const override { return std::make_shared<PerspectiveReference>(); }
  nlohmann::json writeJson(FileVersionInfo& version_info, uint32_t flags) const override {
    nlohmann::json j = GElement::writeJson(version_info, flags);
    j["class"] = "perspective-test-reference";
    return j;
  }

  bool is_valid() const override { return valid && transform.is_valid(); }
  DimensionValue measure_length(const GPoint& p, const GPoint& q) const override {
    DimensionValue v;
    v.unit_class = UnitClass::Length;
    v.value = transform.measure_length(p, q);
    v.undefined = !is_valid();
    return v;
  }
  // Radians at vertex p from r to q, as the plane transform measures them.
  DimensionValue measure_angle(const GPoint& p, const GPoint& q, const GPoint& r) const override {
    DimensionValue v;
    v.unit_class = UnitClass::Angle;
    v.value = transform.measure_angle(p, r, q);
    v.undefined = !is_valid();
    return v;
  }
  // The absolute plane area.
  DimensionValue measure_area(const std::vector<GPoint>& polygon) const override {
    DimensionValue v;
    v.unit_class = UnitClass::Area;
    v.value = std::abs(transform.measure_area(polygon));
    v.undefined = !is_valid();
    return v;
  }
  GPoint image_to_plane(double x, double y) const override { return transform.image_to_plane(GPoint(x, y)); }
  GPoint plane_to_image(double x, double y) const override { return transform.plane_to_image(GPoint(x, y)); }
  const PlaneTransform& get_plane_transform() const override { return transform; }

  PlaneTransform transform;
  bool valid = true;
};

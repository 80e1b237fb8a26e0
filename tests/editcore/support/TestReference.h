/*
 * Stands in for a reference in element tests, with its state in public fields that a test fills in
 * directly. Coordinate conversions go through the transform field and point queries read the
 * points list, while drawing and interactions do nothing and measurements return default values.
 */
#pragma once
// A reference element whose plane transform a test sets directly.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "editcore/element/GElement.h"
#include "editcore/element/GElement_Reference.h"

class TestReference : public GElement, public GElement_Reference {
 public:
  // Starts with the identity, so image and plane coordinates agree until a test changes the
  // transform.
  TestReference() { transform.set_identity(); }

  int get_category() const override { return 3; }
  void collect_interactions(std::vector<InteractionEntry>&) override {}
  void draw(EditCoreGraphics&, uint64_t) override {}
  bool is_reference() const override { return true; }
  // class_name: the reference stands for the class of that name ("rectangle-reference").
  std::string get_class_name() const override { return class_name; }
  // An index outside the list gives a default point: with two points, both -1 and 2 do.
  GPoint get_point(int index) const override {
    return index >= 0 && static_cast<size_t>(index) < points.size() ? points[static_cast<size_t>(index)] : GPoint();
  }
  int get_num_points() const override { return static_cast<int>(points.size()); }
  // The new object has default fields; transform, points and class_name are not carried over.
  std::shared_ptr<GElement> new_instance() const override { return std::make_shared<TestReference>(); }

  // The common keys plus "class" "test-reference".
  nlohmann::json writeJson(FileVersionInfo& version_info, uint32_t flags) const override {
    nlohmann::json j = GElement::writeJson(version_info, flags);
    // Replaces whatever the base wrote under "class", and does not depend on class_name.
    j["class"] = "test-reference";
    return j;
  }

  bool is_valid() const override { return valid; }
  DimensionValue measure_length(const GPoint&, const GPoint&) const override { return {}; }
  DimensionValue measure_angle(const GPoint&, const GPoint&, const GPoint&) const override { return {}; }
  DimensionValue measure_area(const std::vector<GPoint>&) const override { return {}; }
  // Conversions ignore the valid flag, so a reference marked invalid still maps points.
  GPoint image_to_plane(double x, double y) const override { return transform.image_to_plane(GPoint(x, y)); }
  GPoint plane_to_image(double x, double y) const override { return transform.plane_to_image(GPoint(x, y)); }
  const PlaneTransform& get_plane_transform() const override { return transform; }

  PlaneTransform transform;
  bool valid = true;
  std::string class_name;
  std::vector<GPoint> points;  // image coordinates
};

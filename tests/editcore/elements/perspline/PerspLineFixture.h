#pragma once
// What the perspective line's tests share: lines built from distances in
// the real EditCore, reference values in millimetres, and an oracle for the
// length transfer that shares nothing with the line's matrix: the cross
// ratio of four points on a line, which every projective map keeps.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/json/JsonParser.h"
#include "editcore/elements/ElementFixture.h"
#include "editcore/elements/perspline/GPerspectiveLine.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/units/Dimension.h"

// The real value at image distance s along the line, from the reference
// points at image distances 0, f, h with values v0, v1, v2: the cross
// ratio (0, f; h, s) of the image equals (v0, v1; v2, x) of the real line.
inline long double cross_ratio_value(long double f, long double h, long double v0, long double v1, long double v2,
                                     long double s) {
  const long double image = (h * (s - f)) / ((h - f) * s);
  const long double k = image * (v2 - v1) / (v2 - v0);
  return (v1 - k * v0) / (1 - k);
}

// A foreshortened line seen by a camera: real distance x appears at image
// distance alpha·x / (1 + beta·x) from the zero point.
struct ForeshortenedLine {
  long double alpha, beta;
  long double image(long double x) const { return alpha * x / (1 + beta * x); }
};

class PerspLineFixture : public ElementFixture {
 public:
  // A line in the document along direction u from origin, points at these distances.
  std::shared_ptr<GPerspectiveLine> add_line(const std::vector<double>& distances, const GPoint& origin = GPoint(0, 0),
                                             const GVector& u = GVector(1, 0)) {
    auto l = std::make_shared<GPerspectiveLine>();
    core->add_element(l);
    l->set_geometry(distances, origin, u);
    return l;
  }
  static void set_values(GPerspectiveLine& l, double v0, double v1, double v2) {
    l.get_dimension(0)->set_value(mm(v0));
    l.get_dimension(1)->set_value(mm(v1));
    l.get_dimension(2)->set_value(mm(v2));
  }
  // Value of the point with this id; NaN when undefined.
  static double value(const GPerspectiveLine& l, int id) {
    const DimensionValue v = l.get_value(id);
    return v.undefined ? NAN : v.value;
  }
  // As the document and the undo history read: coordinates exactly as stored.
  static std::shared_ptr<GPerspectiveLine> read_exact(const nlohmann::json& j, CoreVersion version, uint32_t flags,
                                                      std::vector<std::string>* problems = nullptr) {
    auto e = std::make_shared<GPerspectiveLine>();
    JsonParser parser(j, "perspective-line");
    parser.set_exact_coordinates(true);
    EXPECT_TRUE(e->readJson(parser, version, flags));
    if (problems) *problems = json_problems(parser);
    return e;
  }
};

/*
 * Builds the outline of an arrowhead, with an optional bar on either side of the tip, and stores
 * its factors as JSON. append_geometry scales the factors by the line width and divides by the
 * resulting length, which is why readJson replaces unusable divisors as it loads them. A bar
 * factor of 0 means no bar, and drawing, writing and the default test all rely on that.
 */
#include "editcore/style/LineCap_Arrow.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "base/json/JsonErrors.h"
#include "base/json/JsonParser.h"
#include "editcore/fileformat/FileVersionInfo.h"

namespace {

// writeJson leaves out a factor equal to its default and readJson puts the default back, so
// changing a number here changes how files without that member are read.
constexpr double kLength = 3, kWidth = 3, kMagnification = 1;

// A divisor read from a file must be usable: 0 or not finite falls back.
void keep_usable(JsonParser& parser, double& value, const char* name, double fallback) {
  if (std::isfinite(value) && value != 0) return;
  parser.add_error_detail(std::make_shared<VNError_JsonParseError_Detail>(
      parser.node_path() + "/" + name + ": unusable arrow factor"));
  value = fallback;
}

}  // namespace

double LineCap_Arrow::overhang(double) const { return 0; }
double LineCap_Arrow::tip_length(double w) const { return length * w; }
double LineCap_Arrow::half_width(double w) const { return width * w / 2; }

void LineCap_Arrow::append_geometry(std::vector<GPoint>& points, const GPoint& p, const GVector& d, double w,
                                    double limit) const {
  const double m = magnification;
  const double a = length * m * w;
  const double hw = width * m * w / 2;
  const GVector n{d.y, -d.x};
  const double h = w / 2;
  if (limit >= a) {
    const GPoint b = p - a * d;
    const GPoint t = p - h * d;
    const GPoint u = p + h * d;
    // a is 0 when the line width is 0; the test avoids dividing by it.
    const double k = a != 0 ? hw / a * h * m : 0;
    const double lw = ortho_line_left * w * m;
    const double rw = ortho_line_right * w * m;
    const bool left = ortho_line_left > 0;
    const bool right = ortho_line_right > 0;
    points.push_back(b + h * n);
    points.push_back(b + hw * n);
    if (left) {
      points.push_back(t + k * n);
      points.push_back(t + lw * n);
      points.push_back(u + lw * n);
    }
    // With one bar the outline runs through u and p, which closes the bar off at the line's axis.
    // With two bars it crosses straight from one to the other and needs neither point.
    if (left && !right) {
      points.push_back(u);
      points.push_back(p);
    } else if (!left && right) {
      points.push_back(p);
      points.push_back(u);
    } else if (!left && !right) {
      points.push_back(p);
    }
    if (right) {
      points.push_back(u - rw * n);
      points.push_back(t - rw * n);
      points.push_back(t - k * n);
    }
    points.push_back(b - hw * n);
    points.push_back(b - h * n);
    return;
  }
  // Shorter than the arrowhead (or no usable limit): same angle, no bars.
  const GPoint b = p - limit * d;
  // Similar triangles keep the head's angle: with a = 6, hw = 3 and limit = 3, hs is 1.5.
  const double hs = limit * hw / a;
  points.push_back(b + h * n);
  // A head no wider than the line gets no shoulders; the line just tapers to p.
  if (hs > h) {
    points.push_back(b + hs * n);
    points.push_back(p);
    points.push_back(b - hs * n);
  } else {
    points.push_back(p);
  }
  points.push_back(b - h * n);
}

nlohmann::json LineCap_Arrow::writeJson(FileVersionInfo& version) const {
  nlohmann::json j = {{"type", "arrow"}};
  if (!(length == kLength)) j["length"] = length;
  if (!(width == kWidth)) j["width"] = width;
  if (!(magnification == kMagnification)) j["magnification"] = magnification;
  if (ortho_line_left > 0) {
    // Only a cap with a bar asks for version 6.
    version.set_required_version(6);
    j["ortho-line-left"] = ortho_line_left;
  }
  if (ortho_line_right > 0) {
    version.set_required_version(6);
    j["ortho-line-right"] = ortho_line_right;
  }
  return j;
}

void LineCap_Arrow::readJson(JsonParser& parser, CoreVersion) {
  parser.read_double(length, "length", false, kLength);
  parser.read_double(width, "width", false, kWidth);
  parser.read_double(magnification, "magnification", false, kMagnification);
  parser.read_double(ortho_line_left, "ortho-line-left", false, 0.0);
  parser.read_double(ortho_line_right, "ortho-line-right", false, 0.0);
  // width does not go through this check because it is only a factor, never a divisor.
  keep_usable(parser, length, "length", kLength);
  keep_usable(parser, magnification, "magnification", kMagnification);
  // Negative, infinite and NaN bars become 0 without a recorded problem.
  for (double* bar : {&ortho_line_left, &ortho_line_right})
    if (!(std::isfinite(*bar) && *bar > 0)) *bar = 0;
}

bool LineCap_Arrow::has_default_values() const {
  return length == kLength && width == kWidth && magnification == kMagnification && ortho_line_left == 0 &&
         ortho_line_right == 0;
}

/*
 * Outlines a round line end as a polygon and stores its two settings. The radius grows with width,
 * magnification and line width, is cut down to the caller's limit, and decides the angles at which
 * the arc leaves and rejoins the line's edges. Settings equal to the defaults are left out of the
 * JSON.
 */
#include "editcore/style/LineCap_FilledCircle.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "base/json/JsonParser.h"
#include "editcore/fileformat/FileVersionInfo.h"

namespace {
constexpr double kCircleWidth = 3.5, kCircleMagnification = 1;
}

double LineCap_FilledCircle::overhang(double w) const { return width * magnification * w / 2; }
double LineCap_FilledCircle::tip_length(double w) const { return width * magnification * w / 2; }
double LineCap_FilledCircle::half_width(double w) const { return width * w / 2; }

// With width 3.5, magnification 1 and w = 2 the radius is 3.5; a limit of 2 makes it 2, and a
// limit of 0.5 makes it w/2 = 1.
double LineCap_FilledCircle::radius(double w, double limit) const {
  double r = width * magnification * w / 2;
  if (r > limit) r = std::max(w / 2, limit);
  return r;
}

nlohmann::json LineCap_FilledCircle::writeJson(FileVersionInfo& version) const {
  version.set_required_version(6);
  nlohmann::json j = {{"type", "filled-circle"}};
  if (!(width == kCircleWidth)) j["width"] = width;
  if (!(magnification == kCircleMagnification)) j["magnification"] = magnification;
  return j;
}

void LineCap_FilledCircle::readJson(JsonParser& parser, CoreVersion) {
  parser.read_double(width, "width", false, kCircleWidth);
  parser.read_double(magnification, "magnification", false, kCircleMagnification);
}

bool LineCap_FilledCircle::has_default_values() const { return width == kCircleWidth && magnification == kCircleMagnification; }

void LineCap_FilledCircle::append_geometry(std::vector<GPoint>& points, const GPoint& p, const GVector& d,
                                           double w, double limit) const {
  const GVector n{d.y, -d.x};
  const double h = w / 2;
  const double r = radius(w, limit);
  // The angle at which the circle meets the line's edges; a circle narrower
  // than the line meets them nowhere and runs from +n round to −n.
  const double x = h / r;
  const double alpha = x <= 1 ? std::asin(x) : M_PI / 2;
  const double step = M_PI / 12;
  // Ending half a step early keeps the closing point from nearly doubling the one before: for r =
  // 3.5 and w = 2 the steps run from 16.6 to 331.6 degrees, and the closing point lies at 343.4.
  const double stop = 2 * M_PI - alpha - M_PI / 24;
  for (int k = 0;; ++k) {
    const double phi = alpha + k * step;
    if (!(phi < stop)) break;
    points.push_back(p - (r * std::cos(phi)) * d + (r * std::sin(phi)) * n);
  }
  const double last = 2 * M_PI - alpha;
  points.push_back(p - (r * std::cos(last)) * d + (r * std::sin(last)) * n);
}

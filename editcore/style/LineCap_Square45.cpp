/*
 * Outlines a square standing on its corner at the line's end and stores its two settings. One
 * radius, the distance from centre to corner, gives every point, and it yields to the caller's
 * limit. Settings equal to the defaults are left out of the JSON.
 */
#include "editcore/style/LineCap_Square45.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "base/json/JsonParser.h"
#include "editcore/fileformat/FileVersionInfo.h"

namespace {
constexpr double kSquareWidth = 3.5, kSquareMagnification = 1;
}

double LineCap_Square45::overhang(double w) const { return width * magnification * w / 2; }
double LineCap_Square45::tip_length(double w) const { return width * magnification * w / 2; }
double LineCap_Square45::half_width(double w) const { return width * w / 2; }

double LineCap_Square45::radius(double w, double limit) const {
  double r = width * magnification * w / 2;
  // With the defaults and w = 2, r is 3.5; a limit of 2 makes it 2, a limit of 0.5 makes it 1.
  if (r > limit) r = std::max(w / 2, limit);
  return r;
}

nlohmann::json LineCap_Square45::writeJson(FileVersionInfo& version) const {
  version.set_required_version(6);
  nlohmann::json j = {{"type", "square45"}};
  if (!(width == kSquareWidth)) j["width"] = width;
  if (!(magnification == kSquareMagnification)) j["magnification"] = magnification;
  return j;
}

void LineCap_Square45::readJson(JsonParser& parser, CoreVersion) {
  parser.read_double(width, "width", false, kSquareWidth);
  parser.read_double(magnification, "magnification", false, kSquareMagnification);
}

bool LineCap_Square45::has_default_values() const { return width == kSquareWidth && magnification == kSquareMagnification; }

void LineCap_Square45::append_geometry(std::vector<GPoint>& points, const GPoint& p, const GVector& d, double w,
                                       double limit) const {
  const GVector n{d.y, -d.x};
  const double h = w / 2;
  const double r = radius(w, limit);
  const GPoint c = p - r * d;
  // The square's edges run at 45 degrees, so h out from the axis they are h past the corner: r =
  // 3.5 and h = 1 put f 2.5 before p. At r = h, f is p itself.
  const GPoint f = p - (r - h) * d;  // where the square's edges meet the line's edges
  points.push_back(c + h * n);
  points.push_back(f + h * n);
  points.push_back(p + r * n);
  points.push_back(p + r * d);
  points.push_back(p - r * n);
  points.push_back(f - h * n);
  points.push_back(c - h * n);
}

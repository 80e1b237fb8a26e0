/*
 * Outlines a bar laid across the line's end and stores its three settings. The bar reaches equally
 * far before and beyond the end point, and its outline starts and finishes on the line's two
 * edges. Magnification stretches the bar across the line only, so overhang and tip_length leave it
 * out.
 */
#include "editcore/style/LineCap_Ortho.h"

#include <nlohmann/json.hpp>

#include "base/json/JsonParser.h"

namespace {
// These must equal the header's initial values, or a new cap would not count as default.
constexpr double kThickness = 1, kOrthoWidth = 7, kOrthoMagnification = 1;
}

double LineCap_Ortho::overhang(double w) const { return thickness * w / 2; }
double LineCap_Ortho::tip_length(double w) const { return thickness * w / 2; }
double LineCap_Ortho::half_width(double w) const { return width * w / 2; }

void LineCap_Ortho::append_geometry(std::vector<GPoint>& points, const GPoint& p, const GVector& d, double w,
                                    double limit) const {
  const GVector n{d.y, -d.x};
  const double h = w / 2;
  double s = thickness * w / 2;
  // With thickness 1 and w = 2, s is 1; a limit of 0.4 thins the bar on both sides of p, so it
  // stays centred.
  if (s > limit) s = limit;
  const double g = width * magnification * w / 4;
  const GPoint c = p - s * d;
  const GPoint e = p + s * d;
  points.push_back(c + h * n);
  points.push_back(c + g * n);
  points.push_back(e + g * n);
  points.push_back(e - g * n);
  points.push_back(c - g * n);
  points.push_back(c - h * n);
}

nlohmann::json LineCap_Ortho::writeJson(FileVersionInfo&) const {
  nlohmann::json j = {{"type", "ortho-bar"}};
  if (!(thickness == kThickness)) j["thickness"] = thickness;
  if (!(width == kOrthoWidth)) j["width"] = width;
  if (!(magnification == kOrthoMagnification)) j["magnification"] = magnification;
  return j;
}

void LineCap_Ortho::readJson(JsonParser& parser, CoreVersion) {
  parser.read_double(thickness, "thickness", false, kThickness);
  parser.read_double(width, "width", false, kOrthoWidth);
  parser.read_double(magnification, "magnification", false, kOrthoMagnification);
}

bool LineCap_Ortho::has_default_values() const {
  return thickness == kThickness && width == kOrthoWidth && magnification == kOrthoMagnification;
}

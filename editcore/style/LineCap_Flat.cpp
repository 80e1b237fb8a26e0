/*
 * Ends the line's outline with two points, half the line width to either side of the end point,
 * square to the direction d.
 */
#include "editcore/style/LineCap_Flat.h"

#include <nlohmann/json.hpp>

void LineCap_Flat::append_geometry(std::vector<GPoint>& points, const GPoint& p, const GVector& d, double w,
                                   double) const {
  const GVector n{d.y, -d.x};
  points.push_back(p + (w / 2) * n);
  points.push_back(p - (w / 2) * n);
}

nlohmann::json LineCap_Flat::writeJson(FileVersionInfo&) const { return {{"type", "none"}}; }

void LineCap_Flat::readJson(JsonParser&, CoreVersion) {}

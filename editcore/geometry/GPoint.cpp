#include "editcore/geometry/GPoint.h"

#include <nlohmann/json.hpp>

nlohmann::json GPoint::writeJson(const GPoint& p) {
  // nlohmann keeps insertion order only in ordered_json; the plain object
  // sorts its keys, and "x" < "y" gives the stored order either way.
  nlohmann::json j = nlohmann::json::object();
  j["x"] = static_cast<double>(p.x);
  j["y"] = static_cast<double>(p.y);
  return j;
}

void GPoint::assign_to_json(nlohmann::json& target, const GPoint& p) { target = writeJson(p); }

GPoint GPoint::readJson(const nlohmann::json& j) {
  return GPoint(j.at("x").get<double>(), j.at("y").get<double>());
}

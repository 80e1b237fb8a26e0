#pragma once
// What the ellipse's tests share: an ellipse read from its stored geometry,
// exactly as the document and the undo history read it.

#include <memory>

#include <nlohmann/json.hpp>

#include "base/json/JsonParser.h"
#include "editcore/editor/EditCore.h"
#include "editcore/elements/ellipse/GEllipse.h"
#include "editcore/fileformat/CoreVersion.h"

// A new ellipse with centre c, first axis along d and half axes a and b,
// added to core first when one is given.
inline std::shared_ptr<GEllipse> ellipse_from_geometry(EditCore* core, const GPoint& c, const GVector& d, double a,
                                                       double b) {
  auto e = std::make_shared<GEllipse>();
  if (core) core->add_element(e);
  nlohmann::json j{{"class", "ellipse"},
                   {"center", {{"x", c.x}, {"y", c.y}}},
                   {"axis1", {{"x", d.x}, {"y", d.y}}},
                   {"axis1-length", a},
                   {"axis2-length", b}};
  JsonParser parser(j, "ellipse");
  parser.set_exact_coordinates(true);
  e->readJson(parser, current_file_format_version(), 1);
  return e;
}

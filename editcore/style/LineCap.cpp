/*
 * Makes the concrete cap for a type number or for the "type" string of a JSON object. Both ways
 * fall back to a flat cap when the type is unknown, so a further cap class needs an entry in each.
 * The JSON way then lets the new cap read its own fields.
 */
#include "editcore/style/LineCap.h"

#include "base/json/JsonParser.h"
#include "editcore/style/LineCap_Arrow.h"
#include "editcore/style/LineCap_FilledCircle.h"
#include "editcore/style/LineCap_Flat.h"
#include "editcore/style/LineCap_Ortho.h"
#include "editcore/style/LineCap_Square45.h"

LineCap::~LineCap() = default;

std::shared_ptr<LineCap> LineCap::create(int type) {
  switch (type) {
    case arrow: return std::make_shared<LineCap_Arrow>();
    case ortho_bar: return std::make_shared<LineCap_Ortho>();
    case square45: return std::make_shared<LineCap_Square45>();
    case filled_circle: return std::make_shared<LineCap_FilledCircle>();
    default: return std::make_shared<LineCap_Flat>();
  }
}

std::shared_ptr<LineCap> LineCap::createFromJson(JsonParser& parser, CoreVersion version) {
  const std::string type = parser.read_required_string("type");
  std::shared_ptr<LineCap> cap;
  // In version 1 "ortho-bar" is an unknown name and gives a flat cap, as "bar" does in later
  // versions.
  if (type == "arrow")
    cap = std::make_shared<LineCap_Arrow>();
  else if (type == (version == 1 ? "bar" : "ortho-bar"))
    cap = std::make_shared<LineCap_Ortho>();
  else if (type == "square45")
    cap = std::make_shared<LineCap_Square45>();
  else if (type == "filled-circle")
    cap = std::make_shared<LineCap_FilledCircle>();
  else
    cap = std::make_shared<LineCap_Flat>();
  cap->readJson(parser, version);
  return cap;
}

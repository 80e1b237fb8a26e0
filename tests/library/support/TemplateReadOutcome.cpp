#include "library/support/TemplateReadOutcome.h"

#include <nlohmann/json.hpp>

#include "editcore/document/EntityTemplate.h"
#include "editcore/document/VNError_TableSpec_ParseError.h"
#include "editcore/document/VNError_Template_ParseError.h"

TemplateReadOutcome read_template_text(const std::string& text) {
  TemplateReadOutcome outcome;
  auto made = EntityTemplate::from_json(nlohmann::json::parse(text));
  if (const auto* e = dynamic_cast<const VNError_Template_ParseError*>(made.get_error().get()))
    outcome.error = "template: " + e->get_detail();
  else if (const auto* e = dynamic_cast<const VNError_TableSpec_ParseError*>(made.get_error().get()))
    outcome.error = "table: " + e->get_detail();
  else if (made.get_error())
    outcome.error = "other: " + made.get_error()->get_message();
  if (made.ok()) outcome.made = *made;
  return outcome;
}

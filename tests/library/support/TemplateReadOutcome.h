#pragma once
// What the template factory makes of a JSON text, in a form test tables compare.

#include <memory>
#include <string>

class EntityTemplate;

struct TemplateReadOutcome {
  std::string error;                       // "template: detail", "table: detail", "other: message" or ""
  std::shared_ptr<EntityTemplate> made;    // the template when one was made
};

// EntityTemplate::from_json over text (which must parse as JSON).
TemplateReadOutcome read_template_text(const std::string& text);

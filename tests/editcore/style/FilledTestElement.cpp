/*
 * Joins the test element to the fill mixin: a colour change or a read runs the TestElement part
 * first and then hands the line colour to the fill, and writing puts the fill into a style object.
 */
#include "FilledTestElement.h"

#include <nlohmann/json.hpp>

#include "base/json/JsonParser.h"

FilledTestElement::FilledTestElement(FillColorMode mode, bool write_mode, bool object_form)
    : MixinGElementFillColor(this), default_mode(mode), write_fill_mode(write_mode), fill_object_form(object_form) {}

std::shared_ptr<GElement> FilledTestElement::new_instance() const {
  return std::make_shared<FilledTestElement>(default_mode, write_fill_mode, fill_object_form);
}

void FilledTestElement::set_color(const ElementColor& c) {
  UndoOp step = begin_undo_step("test:color", 1);
  TestElement::set_color(c);
  follow_line_color(c);
}

void FilledTestElement::needs_redraw() {
  ++redraws;
  TestElement::needs_redraw();
}

nlohmann::json FilledTestElement::writeJson(FileVersionInfo& version_info, uint32_t flags) const {
  nlohmann::json j = TestElement::writeJson(version_info, flags);
  nlohmann::json style = nlohmann::json::object();
  MixinGElementFillColor::writeJson(j, style, version_info, flags, write_fill_mode, fill_object_form);
  j["style"] = style;
  return j;
}

bool FilledTestElement::readJson(JsonParser& parser, CoreVersion version, uint32_t flags) {
  TestElement::readJson(parser, version, flags);
  // This comes before the style is read: a document without one leaves the fill following the
  // colour, and stored fill settings are applied last.
  follow_line_color(color);
  if (auto style = parser.enter_optional("style"))
    MixinGElementFillColor::readJson(parser, version, flags, default_mode, fill_object_form);
  return true;
}

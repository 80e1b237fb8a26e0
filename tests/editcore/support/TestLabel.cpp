#include "editcore/support/TestLabel.h"

#include <nlohmann/json.hpp>

#include "base/json/JsonParser.h"

void TestLabel::copy_settings_from(const std::shared_ptr<GElement>& other, uint32_t flags,
                                   const std::set<std::string>& keys) {
  copies.emplace_back(other.get(), flags);
  GElement::copy_settings_from(other, flags, keys);
}

nlohmann::json TestLabel::writeJson(FileVersionInfo& version_info, uint32_t flags) const {
  nlohmann::json j = GElement::writeJson(version_info, flags);
  j["label-type"] = get_label_type();
  j["background-mode"] = background_mode;
  j["text-mode"] = text_mode;
  return j;
}

bool TestLabel::readJson(JsonParser& parser, CoreVersion version, uint32_t flags) {
  GElement::readJson(parser, version, flags);
  LabelType type = kLabelTypeAny;
  parser.read(type, "label-type", type);
  set_label_type(type);
  parser.read(background_mode, "background-mode", background_mode);
  parser.read(text_mode, "text-mode", text_mode);
  return true;
}

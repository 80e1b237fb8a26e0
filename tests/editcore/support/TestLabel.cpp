/*
 * Logs the calls that an element makes on its label, then lets the dimension label do the real
 * work. Its JSON pair carries the label type as well, so a reloaded label regains it.
 */
#include "editcore/support/TestLabel.h"

#include <nlohmann/json.hpp>

#include "base/json/JsonParser.h"

void TestLabel::copy_settings_from(const std::shared_ptr<GElement>& other, uint32_t flags,
                                   const std::set<std::string>& keys) {
  // The raw pointer does not keep the source alive; compare it by identity only.
  copies.emplace_back(other.get(), flags);
  Label_Dimension::copy_settings_from(other, flags, keys);
}

void TestLabel::set_bool_style(const std::string& name, bool value) {
  bool_styles.emplace_back(name, value);
  Label_Dimension::set_bool_style(name, value);
}

nlohmann::json TestLabel::writeJson(FileVersionInfo& version_info, uint32_t flags) const {
  nlohmann::json j = Label_Dimension::writeJson(version_info, flags);
  j["label-type"] = get_label_type();
  return j;
}

bool TestLabel::readJson(JsonParser& parser, CoreVersion version, uint32_t flags) {
  LabelType type = get_label_type();
  parser.read(type, "label-type", type);
  // The type is set before the base class reads the remaining keys.
  set_label_type(type);
  return Label_Dimension::readJson(parser, version, flags);
}

#include "library/script/ScriptDescription.h"

#include "base/i18n/TranslationPool.h"

void ScriptDescription::add_member(const std::string& name, const std::string& help_id) { members_[name] = help_id; }

std::vector<std::pair<std::string, std::string>> ScriptDescription::get_members() const {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& member : members_) out.emplace_back(member.first, translate(member.second));
  return out;
}

std::string ScriptDescription::get_help_id(const std::string& name) const {
  const auto it = members_.find(name);
  return it == members_.end() ? std::string() : it->second;
}

ScriptDescription make_script_root_description() { return ScriptDescription(); }

void add_folder_script_description(ScriptDescription& root) {
  root.add_member("folder", "stringscript:root:member:folder");
}

void add_image_script_description(ScriptDescription& root) {
  root.add_member("image", "stringscript:root:member:image");
}

void add_now_script_description(ScriptDescription& root) { root.add_member("now", "stringscript:root:member:now"); }

#include "library/script/StringScriptFormatter.h"

#include "library/script/ScriptObject_Date.h"
#include "library/script/ScriptObject_Folder.h"
#include "library/script/ScriptObject_KeyValuePairs.h"

StringScriptFormatter::StringScriptFormatter() : root_pairs_(std::make_shared<ScriptObject_KeyValuePairs>()) {
  root_ = root_pairs_;
}

StringScriptFormatter::StringScriptFormatter(std::shared_ptr<ScriptObject> root) : root_(std::move(root)) {}

void StringScriptFormatter::set_member(const std::string& name, std::shared_ptr<ScriptObject> value) {
  root_pairs_->set_member(name, std::move(value));
}

bool StringScriptFormatter::add_member(const std::string& name, std::shared_ptr<ScriptObject> value) {
  return root_pairs_->add_member(name, std::move(value));
}

void StringScriptFormatter::add_folder(std::shared_ptr<ProjectFolder> folder) {
  set_member("folder", std::make_shared<ScriptObject_Folder>(std::move(folder)));
}

void StringScriptFormatter::add_now() { set_member("now", std::make_shared<ScriptObject_Date>()); }

#include "library/script/StringScriptFormatter.h"

#include "library/script/ScriptObject_DataBundle.h"
#include "library/script/ScriptObject_Date.h"
#include "library/script/ScriptObject_Folder.h"
#include "library/script/ScriptObject_KeyValuePairs.h"
#include "library/storage/DataBundle.h"
#include "library/storage/ProjectFolder.h"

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

void StringScriptFormatter::add_data_bundle(std::shared_ptr<DataBundle> bundle) {
  set_member("image", std::make_shared<ScriptObject_DataBundle>(bundle));
  if (!bundle) {
    add_folder(nullptr);
    return;
  }
  // A parent that cannot be opened leaves "folder" as it was; the error is dropped.
  VNResult<std::shared_ptr<ProjectFolder>> parent = bundle->get_parent_folder();
  if (parent.ok() && parent.value()) add_folder(parent.value());
}

void StringScriptFormatter::add_now() { set_member("now", std::make_shared<ScriptObject_Date>()); }

std::string StringScriptFormatter::format_or_error_message(const std::string& text) const {
  std::string out;
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t open = text.find('{', pos);
    if (open == std::string::npos) break;
    const size_t close = text.find('}', open + 1);
    if (close == std::string::npos) break;
    const std::string reference = text.substr(open + 1, close - open - 1);
    out.append(text, pos, open - pos);
    pos = open + 1;  // not a reference: the brace is kept and the search goes on after it
    if (reference.empty() || reference.find_first_of("{\\") != std::string::npos) {
      out += '{';
      continue;
    }
    std::shared_ptr<ScriptObject> value = root_;
    size_t start = 0;
    while (value) {
      const size_t dot = reference.find('.', start);
      const std::string segment = reference.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
      value = segment.empty() ? nullptr : value->get_member(segment);
      if (dot == std::string::npos) break;
      start = dot + 1;
    }
    if (!value) {
      out += '{';
      continue;
    }
    out += value->get_text();
    pos = close + 1;
  }
  out.append(text, pos, std::string::npos);
  return out;
}

/*
 * Evaluates script texts in one pass: ScriptTextReader classifies each byte, literal bytes go to
 * the output, and a dotted path is followed from the root one get_member at a time until its
 * closing brace adds the text of the value reached. The variables are stored in the root
 * beforehand, and format only reads them. The two other format calls turn its error into a message
 * or a fallback.
 */
#include "library/script/StringScriptFormatter.h"

#include "library/script/ScriptObject_DataBundle.h"
#include "library/script/ScriptObject_Date.h"
#include "library/script/ScriptObject_Folder.h"
#include "library/script/ScriptObject_KeyValuePairs.h"
#include "library/script/ScriptTextReader.h"
#include "library/script/VNError_StringScriptFormatter_SyntaxError.h"
#include "library/storage/DataBundle.h"
#include "library/storage/ProjectFolder.h"

StringScriptFormatter::StringScriptFormatter() : root_pairs_(std::make_shared<ScriptObject_KeyValuePairs>()) {
  root_ = root_pairs_;
}

StringScriptFormatter::StringScriptFormatter(std::shared_ptr<DataBundle> bundle) : StringScriptFormatter() {
  add_data_bundle(std::move(bundle));
}

// Only root_ is set and root_pairs_ stays empty, so the calls that store variables need one of the
// other constructors.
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
    // Replaces a folder left from an earlier bundle, which would not belong to the empty one.
    add_folder(nullptr);
    return;
  }
  // A parent that cannot be opened leaves "folder" as it was; the error is dropped.
  VNResult<std::shared_ptr<ProjectFolder>> parent = bundle->get_parent_folder();
  if (parent.ok() && parent.value()) add_folder(parent.value());
}

void StringScriptFormatter::add_now() { set_member("now", std::make_shared<ScriptObject_Date>()); }

VNResult<std::string> StringScriptFormatter::format(const std::string& text) const {
  ScriptTextReader reader;
  std::string out;
  std::shared_ptr<ScriptObject> current;
  size_t segment_start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const ScriptByte kind = reader.next(text[i]);
    switch (kind) {
      case ScriptByte::literal:
        out += text[i];
        break;
      case ScriptByte::escape:
      case ScriptByte::segment:
        break;
      case ScriptByte::open:
        current = root_;
        segment_start = i + 1;
        break;
      case ScriptByte::dot:
      case ScriptByte::close:
        // In "{a.b}" the dot at 2 looks up the one byte from 1, "a", in the root; the brace at 4
        // then looks up "b" in that result.
        current = current->get_member(text.substr(segment_start, i - segment_start));
        if (!current) return VNErrorPtr(std::make_shared<VNError_StringScriptFormatter_SyntaxError>());
        segment_start = i + 1;
        if (kind == ScriptByte::close) {
          out += current->get_text();
          current.reset();
        }
        break;
    }
  }
  // "{a" and a text ending in a single backslash end here; what was already put in out is dropped.
  if (!reader.is_complete()) return VNErrorPtr(std::make_shared<VNError_StringScriptFormatter_SyntaxError>());
  return out;
}

std::string StringScriptFormatter::format_or_error_message(const std::string& text) const {
  VNResult<std::string> result = format(text);
  if (const VNErrorPtr& error = result.get_error()) return error->get_message();
  return result.value();
}

std::string StringScriptFormatter::format_or_default(const std::string& text, const std::string& fallback) const {
  VNResult<std::string> result = format(text);
  if (result.get_error()) return fallback;
  return result.value();
}

#pragma once
// The evaluator of script texts: ordinary bytes are copied, a backslash
// outside a reference copies the next byte literally, and each reference
// such as {folder.parent.title} is replaced by the text of the value its
// dotted path reaches from the root. Places that turn an expression into
// text build one for that task, fill its root and drop it; it is used by
// one thread and formatting does not change it.
//
// Syntax errors are VNError_StringScriptFormatter_SyntaxError;
// contains_script_reference and strip_spaces_in_script_references work on raw
// texts. The values are ScriptObjects (integers with padded members, dates with
// a replaceable clock, EXIF read from a bundle's photo or a given record).
// Beside each value is its ScriptObject_Description_*; ScriptHelp makes
// sections, HTML and plain text from a description root, and ScriptDescription
// holds the roots of the standard variables.

#include <memory>
#include <string>

#include "base/core/VNResult.h"

class DataBundle;
class ProjectFolder;
class ScriptObject;
class ScriptObject_KeyValuePairs;

class StringScriptFormatter {
 public:
  // An empty map of variables as the root.
  StringScriptFormatter();
  // The default root with "image" and "folder" for bundle (add_data_bundle); no "now".
  explicit StringScriptFormatter(std::shared_ptr<DataBundle> bundle);
  // root (non-empty) itself as the root: references name its members
  // directly, and there is no map of variables to fill.
  explicit StringScriptFormatter(std::shared_ptr<ScriptObject> root);

  // Where every reference starts.
  const std::shared_ptr<ScriptObject>& get_root() const { return root_; }
  // The map of variables; empty with a given root.
  const std::shared_ptr<ScriptObject_KeyValuePairs>& get_root_pairs() const { return root_pairs_; }

  // Stores value as the variable name, replacing an earlier one.
  void set_member(const std::string& name, std::shared_ptr<ScriptObject> value);
  // Stores value as the variable name unless the name is taken; whether it stored.
  bool add_member(const std::string& name, std::shared_ptr<ScriptObject> value);
  // Sets "folder" to the folder (may be empty).
  void add_folder(std::shared_ptr<ProjectFolder> folder);
  // Sets "image" to the bundle (may be empty), then "folder" to the folder
  // that holds it; when that folder cannot be opened "folder" stays as it
  // was. An empty bundle sets "folder" to no folder.
  void add_data_bundle(std::shared_ptr<DataBundle> bundle);
  // Sets "now" to the local date and time of its first use.
  void add_now();

  // The formatted text; VNError_StringScriptFormatter_SyntaxError and no
  // text when a reference is left open, the text ends in an escaping
  // backslash or a lookup gives no value.
  VNResult<std::string> format(const std::string& text) const;
  // The formatted text, or the error's message when formatting fails.
  std::string format_or_error_message(const std::string& text) const;
  // The formatted text, or fallback unchanged when formatting fails.
  std::string format_or_default(const std::string& text, const std::string& fallback) const;

 private:
  std::shared_ptr<ScriptObject> root_;
  std::shared_ptr<ScriptObject_KeyValuePairs> root_pairs_;
};

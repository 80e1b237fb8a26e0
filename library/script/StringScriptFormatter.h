#pragma once
// The evaluation context of a script text: a root value whose members are
// the top-level variables. Places that turn an expression into text build
// one for that task, fill its root and drop it; it is used by one thread.
// Until the rest of the script language comes, evaluation fills plain
// references such as {now} or {filename.stem} and keeps all other text.

#include <memory>
#include <string>

class DataBundle;
class ProjectFolder;
class ScriptObject;
class ScriptObject_KeyValuePairs;

class StringScriptFormatter {
 public:
  // An empty map of variables as the root.
  StringScriptFormatter();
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

  // text with each reference "{a.b}" (segments without braces, dots or
  // backslashes) replaced by the text of the value it reaches from the root;
  // anything else, an unclosed brace included, stays as it stands.
  std::string format_or_error_message(const std::string& text) const;

 private:
  std::shared_ptr<ScriptObject> root_;
  std::shared_ptr<ScriptObject_KeyValuePairs> root_pairs_;
};

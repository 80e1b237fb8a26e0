#pragma once
// The help shown beside a script expression: the root members of a script
// context with their help texts, listed in byte-wise name order.

#include <map>
#include <string>
#include <utility>
#include <vector>

class ScriptDescription {
 public:
  // Adds or replaces member name with the text identifier of its help.
  void add_member(const std::string& name, const std::string& help_id);
  // Whether the root has member name.
  bool has_member(const std::string& name) const { return members_.count(name) != 0; }
  // The member names and their translated help texts, in byte-wise name order.
  std::vector<std::pair<std::string, std::string>> get_members() const;
  // The text identifier of member name's help; empty when there is no such member.
  std::string get_help_id(const std::string& name) const;

 private:
  std::map<std::string, std::string> members_;  // name -> help text identifier
};

// An empty description root.
ScriptDescription make_script_root_description();
// Adds the member "folder" (a project folder) with its help.
void add_folder_script_description(ScriptDescription& root);
// Adds the member "image" (a data bundle) with its help.
void add_image_script_description(ScriptDescription& root);
// Adds the member "now" (the current local time) with its help.
void add_now_script_description(ScriptDescription& root);

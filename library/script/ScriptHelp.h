#pragma once
// The help text generated from a tree of descriptions: an introduction, the
// top-level variables of the place, then one section for each type with
// members, each type documented once.

#include <memory>
#include <string>
#include <vector>

#include "library/script/ScriptObject_Description.h"

// One section of the help: the type's translated description line, its key and its members.
struct ScriptHelpSection {
  std::string description_text;
  std::string type_key;
  std::vector<ScriptMemberInfo> members;
};

// The translation of "scriptobject:" + the type key + ":description".
std::string get_script_type_description_text(const ScriptObject_Description& description);
// The section of description: its description line, type key and members.
ScriptHelpSection make_script_help_section(const ScriptObject_Description& description);
// The root's section, then breadth first one section for each type with
// members that no earlier listed member had.
std::vector<ScriptHelpSection> collect_script_help_sections(const std::shared_ptr<ScriptObject_Description>& root);
// The help as an HTML fragment for a rich-text label (nothing is escaped).
std::string make_script_help_html(const std::shared_ptr<ScriptObject_Description>& root);
// The same help as plain text; sections are headed by their raw type keys.
std::string make_script_help_text(const std::shared_ptr<ScriptObject_Description>& root);

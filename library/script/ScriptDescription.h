#pragma once
// The description roots of the standard script variables, from which the
// help of each place where users type an expression is made.

#include <memory>
#include <string>

#include "library/script/ScriptObject_Description_KeyValuePairs.h"

using ScriptDescriptionRoot = std::shared_ptr<ScriptObject_Description_KeyValuePairs>;

// A new, empty description root.
ScriptDescriptionRoot make_script_root_description();
// Adds "folder" (a project folder) with help_text; an empty help_text is
// first replaced, in the caller's string too, by the default folder help.
void add_folder_script_description(const ScriptDescriptionRoot& root, std::string& help_text);
// Adds "image" (a data bundle) with its help.
void add_image_script_description(const ScriptDescriptionRoot& root);
// Adds "now" (the current local time) with its help.
void add_now_script_description(const ScriptDescriptionRoot& root);
// The variables of an imported image or PDF page: "folder", "now",
// "filename", "exif" and "page".
void add_image_import_script_descriptions(const ScriptDescriptionRoot& root);

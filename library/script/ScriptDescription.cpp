#include "library/script/ScriptDescription.h"

#include "base/core/TextLookup.h"
#include "library/script/ScriptObject_Description_DataBundle.h"
#include "library/script/ScriptObject_Description_Date.h"
#include "library/script/ScriptObject_Description_Exif.h"
#include "library/script/ScriptObject_Description_Filename.h"
#include "library/script/ScriptObject_Description_Folder.h"
#include "library/script/ScriptObject_Description_Int.h"

ScriptDescriptionRoot make_script_root_description() {
  return std::make_shared<ScriptObject_Description_KeyValuePairs>();
}

void add_folder_script_description(const ScriptDescriptionRoot& root, std::string& help_text) {
  if (help_text.empty()) help_text = lookup_text("stringscript:root:member:folder");
  root->set_member("folder", std::make_shared<ScriptObject_Description_Folder>(), help_text);
}

void add_image_script_description(const ScriptDescriptionRoot& root) {
  root->set_member("image", std::make_shared<ScriptObject_Description_DataBundle>(),
                   lookup_text("stringscript:root:member:image"));
}

void add_now_script_description(const ScriptDescriptionRoot& root) {
  root->set_member("now", std::make_shared<ScriptObject_Description_Date>(),
                   lookup_text("stringscript:root:member:date"));
}

void add_image_import_script_descriptions(const ScriptDescriptionRoot& root) {
  std::string folder_help;
  add_folder_script_description(root, folder_help);
  add_now_script_description(root);
  root->set_member("filename", std::make_shared<ScriptObject_Description_Filename>(),
                   lookup_text("stringscript:root:member:import_image_filename"));
  root->set_member("exif", std::make_shared<ScriptObject_Description_Exif>(),
                   lookup_text("stringscript:root:member:import_image_exif"));
  root->set_member("page", std::make_shared<ScriptObject_Description_Int>(),
                   lookup_text("stringscript:root:member:imported_pdf_page"));
}

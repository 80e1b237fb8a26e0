/*
 * Builds the context for title expressions and, separately, its help; a root member added to one
 * has to be added to the other to keep them in step.
 */
#include "render/background/ExportOverlayFormatter.h"

StringScriptFormatter make_export_overlay_formatter(const std::shared_ptr<DataBundle>& bundle) {
  StringScriptFormatter formatter;
  formatter.add_now();
  formatter.add_data_bundle(bundle);
  return formatter;
}

ScriptDescriptionRoot make_export_overlay_description() {
  ScriptDescriptionRoot root = make_script_root_description();
  std::string folder_help;
  add_folder_script_description(root, folder_help);
  add_image_script_description(root);
  add_now_script_description(root);
  return root;
}

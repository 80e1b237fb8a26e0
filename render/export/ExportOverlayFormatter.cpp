/*
 * Pairs the formatter for export overlay texts with the description of its script values; a value
 * added to one needs its counterpart in the other.
 */
#include "render/export/ExportOverlayFormatter.h"

StringScriptFormatter make_export_overlay_formatter(const std::shared_ptr<DataBundle>& bundle) {
  StringScriptFormatter formatter;
  formatter.add_now();
  formatter.add_data_bundle(bundle);
  return formatter;
}

ScriptDescription make_export_overlay_description() {
  ScriptDescription root = make_script_root_description();
  add_folder_script_description(root);
  add_image_script_description(root);
  add_now_script_description(root);
  return root;
}

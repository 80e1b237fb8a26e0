#include "render/export/ExportOverlayFormatter.h"

StringScriptFormatter make_export_overlay_formatter(const std::shared_ptr<DataBundle>& bundle) {
  StringScriptFormatter formatter;
  formatter.add_now();
  formatter.add_data_bundle(bundle);
  return formatter;
}

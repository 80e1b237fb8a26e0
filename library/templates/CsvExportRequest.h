#pragma once
// One CSV table export: the images, the CSV format, the chosen template and
// table, and the text made of them.

#include <string>

#include "base/core/VNResult.h"
#include "library/export/ExportImagesSet.h"
#include "library/export/CsvFormat.h"

class CsvExportRequest : public ExportImagesSet {
 public:
  CsvFormat csv_format;       // the writer's settings
  std::string template_id;    // the chosen template
  std::string table_spec_id;  // the chosen table of that template
  std::string csv_text;       // the text of the last export that succeeded
};

// Fills the chosen table from the request's images (the table exports' number
// formats) and writes it as CSV, also into csv_text. A template id no image's
// template has, or a table id the template lacks, is a
// VNError_CsvExport_NoTable naming it, and csv_text stays as it was.
VNResult<std::string> make_table_for_export(CsvExportRequest& request);

#pragma once
// One XLSX table export: the images, the chosen template and table.

#include <string>

#include "base/core/VNResult.h"
#include "library/export/ExportImagesSet.h"

class XlsxExportRequest : public ExportImagesSet {
 public:
  std::string template_id;    // the chosen template
  std::string table_spec_id;  // the chosen table of that template
};

// Fills the chosen table from the request's images (the table exports' number
// formats) and writes it to path with write_table_xlsx. A template id no
// image's template has, or a table id the template lacks, writes nothing and
// succeeds.
VNResult<void> write_tables_xlsx(const XlsxExportRequest& request, const std::string& path);

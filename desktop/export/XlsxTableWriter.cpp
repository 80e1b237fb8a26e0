#include "desktop/export/XlsxTableWriter.h"

#include "library/templates/XlsxExportRequest.h"

namespace {

XlsxTableWriter::Write& installed_writer() {
  static XlsxTableWriter::Write write;
  return write;
}

}  // namespace

void XlsxTableWriter::install(Write write) { installed_writer() = std::move(write); }

const XlsxTableWriter::Write& XlsxTableWriter::installed() { return installed_writer(); }

XlsxTableWriter::Write XlsxTableWriter::workbook_writer() {
  return [](const ExportImagesSet& set, const std::string& template_id, const std::string& table_spec_id,
            const Path& path) {
    XlsxExportRequest request;
    static_cast<ExportImagesSet&>(request) = set;
    request.template_id = template_id;
    request.table_spec_id = table_spec_id;
    return write_tables_xlsx(request, path.to_string());
  };
}

#include "library/templates/CsvExportRequest.h"

#include "base/core/CrashLogContext.h"
#include "editcore/document/EntityTemplate.h"
#include "editcore/document/TableSpec.h"
#include "library/tables/CsvWriter.h"
#include "library/tables/Table.h"
#include "library/templates/ExportTableSpecs.h"
#include "library/templates/VNError_CsvExport_NoTable.h"

VNResult<std::string> make_table_for_export(CsvExportRequest& request) {
  std::shared_ptr<EntityTemplate> tmpl;
  for (const auto& t : collect_export_table_specs(request))
    if (t->get_id() == request.template_id) {
      tmpl = t;
      break;
    }
  // The export would have nothing to write: say which choice is missing.
  if (!tmpl)
    return VNErrorPtr(std::make_shared<VNError_CsvExport_NoTable>(VNError_CsvExport_NoTable::no_template,
                                                                  request.template_id));
  const std::shared_ptr<TableSpec> spec = tmpl->get_table_spec(request.table_spec_id);
  if (!spec)
    return VNErrorPtr(std::make_shared<VNError_CsvExport_NoTable>(VNError_CsvExport_NoTable::no_table_spec,
                                                                  request.table_spec_id));
  Table table;
  {
    CrashLogContext place("ExportCSV");
    spec->fill_table(table, request, true);
  }
  request.csv_text = write_csv(table, request.csv_format);
  return request.csv_text;
}

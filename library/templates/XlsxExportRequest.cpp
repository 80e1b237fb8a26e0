#include "library/templates/XlsxExportRequest.h"

#include "base/core/CrashLogContext.h"
#include "editcore/document/EntityTemplate.h"
#include "editcore/document/TableSpec.h"
#include "library/tables/XlsxTableWriter.h"
#include "library/tables/Table.h"
#include "library/templates/ExportTableSpecs.h"

VNResult<void> write_tables_xlsx(const XlsxExportRequest& request, const std::string& path) {
  std::shared_ptr<EntityTemplate> tmpl;
  for (const auto& t : collect_export_table_specs(request))
    if (t->get_id() == request.template_id) {
      tmpl = t;
      break;
    }
  if (!tmpl) return {};
  const std::shared_ptr<TableSpec> spec = tmpl->get_table_spec(request.table_spec_id);
  if (!spec) return {};
  Table table;
  {
    CrashLogContext place("ExportXLSX");
    spec->fill_table(table, request, true);
  }
  return write_table_xlsx(table, path);
}

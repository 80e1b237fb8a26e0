#include "render/report/PdfLayoutObject_Table.h"

#include <algorithm>

#include "base/core/CrashLogContext.h"
#include "editcore/document/EntityTemplate.h"
#include "editcore/document/TableSpec.h"
#include "library/tables/Table.h"
#include "library/templates/ExportTableSpecs.h"
#include "render/report/NativePdfWriter.h"
#include "render/report/PdfDrawContext.h"
#include "render/report/PdfLayoutBox_Table.h"
#include "render/report/PdfTextMeasure.h"

std::vector<std::shared_ptr<PdfLayoutBox>> PdfLayoutObject_Table::make_boxes(const NativePdfWriter& writer,
                                                                             const PdfDrawContext& context) {
  if (writer.table_spec_id.empty()) return {};
  std::shared_ptr<EntityTemplate> tmpl;
  for (const auto& t : collect_export_table_specs(writer.get_export_set()))
    if (t->get_id() == writer.template_id) {
      tmpl = t;
      break;
    }
  if (!tmpl) return {};
  const std::shared_ptr<TableSpec> spec = tmpl->get_table_spec(writer.table_spec_id);
  if (!spec) return {};
  Table table;
  {
    CrashLogContext place("PdfLayoutObject_Table");
    spec->fill_table(table, writer.get_export_set(), false);
  }
  double title_height = 0;
  if (vertical_titles && table.get_row_count() > 0) {
    for (int c = 0; c < table.get_column_count(); ++c) {
      const std::string text = table.cell_const(0, c).to_display_text(',', true);
      if (text.empty()) continue;
      title_height = std::max(title_height, PdfTextMeasure::text_width(context.font, text, 10) + 10);
    }
  }
  auto box = std::make_shared<PdfLayoutBox_Table>(table);
  box->set_vertical_titles(vertical_titles, title_height);
  return {box};
}

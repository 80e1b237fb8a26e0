#include "desktop/export/TableExport.h"

#include <QMessageBox>

#include "base/core/AppConfig.h"
#include "base/core/CrashLog.h"
#include "base/core/Path.h"
#include "base/files/FileIO.h"
#include "base/files/FilenameUtils.h"
#include "base/i18n/TranslationPool.h"
#include "desktop/dialogs/ExportRun.h"
#include "desktop/dialogs/FileDialogs.h"
#include "desktop/dialogs/FileTypeMask.h"
#include "desktop/export/CsvXlsxExportOptionsDialog.h"
#include "desktop/export/VNError_CannotGenerateCsv.h"
#include "desktop/export/XlsxTableWriter.h"
#include "desktop/fileio/ExportImages.h"
#include "desktop/fileio/VNError_Export_NotAvailable.h"
#include "desktop/library/Predicate_Alphabetically_Qt.h"
#include "editcore/document/EntityTemplate.h"
#include "editcore/document/TableSpec.h"
#include "library/prefs/AppPreferences.h"
#include "library/prefs/ExportPrefs.h"
#include "library/templates/CsvExportRequest.h"
#include "library/templates/ExportTableSpecs.h"

namespace {

VNErrorPtr cannot_generate_csv(const VNErrorPtr& cause) {
  return VNError_CannotGenerateCsv::with_cause(std::make_shared<VNError_CannotGenerateCsv>(), cause);
}

void show_no_common_template(QWidget* parent, bool xlsx) {
  QMessageBox box(QMessageBox::Information,
                  QString::fromStdString(translate(xlsx ? "export:csv:error:cannot-export-xlsx"
                                                        : "export:csv:error:cannot-export-csv")),
                  QString::fromStdString(translate("export:csv:entities-have-no-common-template") + "\n\n" +
                                         translate("export:csv:entities-have-no-common-template:details")),
                  QMessageBox::Ok, parent);
  box.exec();
}

}  // namespace

VNResult<bool> export_csv(QWidget* parent, const std::vector<std::shared_ptr<DataEntity>>& selection) {
  if (!ask_export_with_unsaved_changes(parent, selection)) return false;
  return export_table_file(parent, selection, false);
}

VNResult<bool> export_xlsx(QWidget* parent, const std::vector<std::shared_ptr<DataEntity>>& selection) {
  if (!XlsxTableWriter::installed())
    return VNErrorPtr(std::make_shared<VNError_Export_NotAvailable>("XLSX table export"));
  if (!ask_export_with_unsaved_changes(parent, selection)) return false;
  return export_table_file(parent, selection, true);
}

VNResult<bool> export_table_file(QWidget* parent, const std::vector<std::shared_ptr<DataEntity>>& selection,
                                 bool xlsx) {
  CsvExportRequest request;
  for (const std::shared_ptr<DataEntity>& entity : selection)
    if (VNErrorPtr error = request.list_entities_for_export(entity)) return cannot_generate_csv(error);
  const std::vector<std::shared_ptr<EntityTemplate>> templates = collect_export_table_specs(request);
  if (templates.empty()) {
    show_no_common_template(parent, xlsx);
    return false;
  }
  const std::string proposed = make_valid_filename(request.get_proposed_title("Vindral") + (xlsx ? ".xlsx" : ".csv"),
                                                   filename_rules_for_os(get_current_os()), 0);
  ExportRun run(parent, xlsx ? "xlsx" : "csv");
  std::optional<SplitPath> chosen =
      run.ask_file_name(proposed, xlsx ? FileType_XLSX : FileType_CSV,
                        translate(xlsx ? "pc:xlsx-export:must-have-xlsx-suffix" : "pc:csv-export:must-have-csv-suffix"));
  if (!chosen) return false;

  Predicate_Alphabetically_Qt by_name;
  request.sorting_criterion = 1;
  request.sorting_direction = 1;
  request.string_comparator = &by_name;

  if (templates.size() > 1) crash_log_message("warn UICsvExport", "several templates");
  const std::shared_ptr<EntityTemplate>& tmpl = templates.front();
  std::shared_ptr<const TableSpec> spec = choose_table_spec(tmpl, parent);
  if (!spec) return false;
  const Path path = Path(chosen->directory) / chosen->get_filename();

  if (xlsx) {
    const XlsxTableWriter::Write& write = XlsxTableWriter::installed();
    if (!write) return VNErrorPtr(std::make_shared<VNError_Export_NotAvailable>("XLSX table export"));
    VNResult<void> written = write(request, tmpl->get_id(), spec->get_id(), path);
    if (!written.ok()) return written.get_error();
    run.finish_with_file(path);
    return true;
  }

  AppPreferences* prefs = AppPreferences::get_instance();
  request.csv_format = prefs ? prefs->export_prefs().csv_format : CsvFormat();
  request.template_id = tmpl->get_id();
  request.table_spec_id = spec->get_id();
  VNResult<std::string> text = make_table_for_export(request);
  if (!text.ok()) return cannot_generate_csv(text.get_error());
  // Safely: a failed write keeps an earlier file of that name whole.
  const std::string& csv = text.value();
  VNResult<void> written = write_with_backup(path, reinterpret_cast<const uint8_t*>(csv.data()), csv.size(),
                                               TemporarySweep::own_target);
  if (!written.ok()) return cannot_generate_csv(written.get_error());
  run.finish_with_file(path);
  return true;
}

std::shared_ptr<const TableSpec> choose_table_spec(const std::shared_ptr<EntityTemplate>& tmpl, QWidget* parent) {
  if (!tmpl) return nullptr;
  const std::vector<std::shared_ptr<const TableSpec>> specs = tmpl->get_table_specs_const();
  if (specs.size() == 1) return specs.front();
  CsvXlsxExportOptionsDialog dialog(tmpl->get_name(), specs, parent);
  if (dialog.exec() != QDialog::Accepted) return nullptr;
  return dialog.get_selected_spec();
}

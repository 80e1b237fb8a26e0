#include "desktop/prefs/PreferencesPage_PdfExport.h"

#include <QString>

#include "desktop/dialogs/MessageBoxes.h"

PreferencesPage_PdfExport::PreferencesPage_PdfExport(QWidget* parent) : WidgetPdfExportOptions(nullptr, parent) {}

void PreferencesPage_PdfExport::apply() {
  // The options stay in memory; the user learns they were not written.
  if (VNResult<bool> saved = save_as_default(); !saved.ok()) show_error_dialog(saved.get_error(), QString());
}

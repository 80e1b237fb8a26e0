#include "desktop/prefs/PreferencesPage_ZipExport.h"

#include <QString>

#include "desktop/dialogs/MessageBoxes.h"

PreferencesPage_ZipExport::PreferencesPage_ZipExport(QWidget* parent) : WidgetZipExportOptions(parent) {}

void PreferencesPage_ZipExport::apply() {
  // The switches stay in memory; the user learns they were not written.
  if (VNResult<bool> saved = save_as_default(); !saved.ok()) show_error_dialog(saved.get_error(), QString());
}

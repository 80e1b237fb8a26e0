#pragma once
// The preferences page of the ZIP export defaults: the ZIP export's own
// switches, stored as the export preferences' defaults. Apply writes only a
// change, and shows a failed write. GUI thread only.

#include "desktop/dialogs/PreferencesPage.h"
#include "desktop/exportoptions/WidgetZipExportOptions.h"

class PreferencesPage_ZipExport : public WidgetZipExportOptions, public PreferencesPage {
  Q_OBJECT

 public:
  // Shows the stored switches.
  explicit PreferencesPage_ZipExport(QWidget* parent);

  // Stores the switches and writes the export group when they changed.
  void apply() override;
};

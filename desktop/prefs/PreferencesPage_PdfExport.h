#pragma once
// The preferences page of the PDF report defaults: the report options of the
// PDF export, stored as the export preferences' defaults. Built without an
// image set, its table choice lists every template of the store. Apply
// writes only a change, and shows a failed write. GUI thread only.

#include "desktop/dialogs/PreferencesPage.h"
#include "desktop/exportoptions/WidgetPdfExportOptions.h"

class PreferencesPage_PdfExport : public WidgetPdfExportOptions, public PreferencesPage {
  Q_OBJECT

 public:
  // Shows the stored PDF defaults.
  explicit PreferencesPage_PdfExport(QWidget* parent);

  // Stores the options and writes the export group when they changed.
  void apply() override;
};

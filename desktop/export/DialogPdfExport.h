#pragma once
// The PDF report's options dialog, for an export or in print mode: an
// accepted dialog stores its options as the new PDF defaults.

#include <QDialog>

#include "library/export/PdfExportSettings.h"

class ExportImagesSet;
class QDialogButtonBox;
class WidgetPdfExportOptions;

class DialogPdfExport : public QDialog {
  Q_OBJECT

 public:
  // The options for set's report (null: every stored template is offered);
  // print chooses the print options' window title.
  DialogPdfExport(QWidget* parent, const ExportImagesSet* set, bool print);
  ~DialogPdfExport() override;

  // The options shown.
  PdfExportSettings get_pdf_export_settings() const;
  // Ends the dialog with result; an accepted one then stores its options (a
  // failed save is shown, and the caller goes on with the options).
  void done(int result) override;

  // The options form and the OK and Cancel buttons.
  WidgetPdfExportOptions* options() const { return options_; }
  QDialogButtonBox* buttonBox = nullptr;

 private:
  WidgetPdfExportOptions* options_ = nullptr;
};

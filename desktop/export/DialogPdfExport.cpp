#include "desktop/export/DialogPdfExport.h"

#include <QDialogButtonBox>
#include <QVBoxLayout>

#include "base/i18n/TranslationPool.h"
#include "desktop/dialogs/MessageBoxes.h"
#include "desktop/exportoptions/WidgetPdfExportOptions.h"

DialogPdfExport::DialogPdfExport(QWidget* parent, const ExportImagesSet* set, bool print) : QDialog(parent) {
  setWindowTitle(QString::fromStdString(translate(print ? "print:options:dialog-title" : "export:pdf:dialog-title")));
  auto* layout = new QVBoxLayout(this);
  options_ = new WidgetPdfExportOptions(set, this);
  layout->addWidget(options_);
  buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
  buttonBox->setObjectName("buttonBox");
  layout->addWidget(buttonBox);
  connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

DialogPdfExport::~DialogPdfExport() = default;

PdfExportSettings DialogPdfExport::get_pdf_export_settings() const { return options_->get_pdf_export_settings(); }

void DialogPdfExport::done(int result) {
  QDialog::done(result);
  if (result != QDialog::Accepted) return;
  VNResult<bool> saved = options_->save_as_default();
  if (!saved.ok()) show_error_dialog(saved.get_error(), QString());
}

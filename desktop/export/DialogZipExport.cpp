#include "desktop/export/DialogZipExport.h"

#include <QDialogButtonBox>
#include <QVBoxLayout>

#include "base/i18n/TranslationPool.h"
#include "desktop/dialogs/MessageBoxes.h"
#include "desktop/exportoptions/WidgetZipExportOptions.h"

DialogZipExport::DialogZipExport(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QString::fromStdString(translate("pc:export:zip:dialog-title")));
  auto* layout = new QVBoxLayout(this);
  options_ = new WidgetZipExportOptions(this);
  layout->addWidget(options_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
  buttons->setObjectName("buttonBox");
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &DialogZipExport::on_accepted);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

DialogZipExport::~DialogZipExport() = default;

ZipExportOptions DialogZipExport::get_options() const { return options_->get_options(); }

void DialogZipExport::on_accepted() {
  VNResult<bool> saved = options_->save_as_default();
  if (!saved.ok()) show_error_dialog(saved.get_error(), QString());
  done(QDialog::Accepted);
}

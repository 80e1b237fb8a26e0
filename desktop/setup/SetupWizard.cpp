#include "desktop/setup/SetupWizard.h"

#include <memory>

#include <QSettings>

#include "base/i18n/TranslationPool.h"
#include "desktop/setup/RenderSvgPixmap.h"
#include "desktop/setup/WizardPage_Library.h"
#include "desktop/setup/WizardPage_Locale.h"
#include "library/storage/ImageLibrary.h"

SetupWizard::SetupWizard(QWidget* parent) : QWizard(parent) {
  setObjectName(QStringLiteral("SetupWizard"));
  setWizardStyle(QWizard::ModernStyle);
  locale_page_ = new WizardPage_Locale(this);
  addPage(locale_page_);
  library_page_ = new WizardPage_Library(this);
  addPage(library_page_);
  setPixmap(QWizard::LogoPixmap, render_svg_pixmap(this, QSize(80, 80), QStringLiteral(":/icons/app/vindral.svg")));
  setWindowTitle(QString::fromStdString(translate("pc:setup-wizard:dialog-title")));
}

void SetupWizard::retranslate() {
  locale_page_->retranslate();
  library_page_->retranslate();
  // Qt gives its buttons their texts once, when the wizard is made: after a
  // language change they are taken again from Qt's catalogue, by Qt's own
  // source texts of this (not the macOS) style.
  setButtonText(QWizard::BackButton, QWizard::tr("< &Back"));
  setButtonText(QWizard::NextButton, QWizard::tr("&Next >"));
  setButtonText(QWizard::FinishButton, QWizard::tr("&Finish"));
  setButtonText(QWizard::CancelButton, QWizard::tr("Cancel"));
}

void SetupWizard::accept() {
  locale_page_->apply_choice();
  if (!library_page_->apply_choice()) return;
  QDialog::accept();
}

bool is_setup_complete() {
  QSettings settings;
  if (!settings.contains(QStringLiteral("default-dimension-format/length-template"))) return false;
  ImageLibrary* library = ImageLibrary::get_instance();
  return library && library->get_state() == 1;
}

bool run_setup_wizard(QWidget* parent) {
  auto wizard = std::make_unique<SetupWizard>(parent);
  return wizard->exec() == QDialog::Accepted;
}

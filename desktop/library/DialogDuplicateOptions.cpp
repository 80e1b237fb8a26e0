#include "desktop/library/DialogDuplicateOptions.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QVBoxLayout>

#include "base/i18n/TranslationPool.h"
#include "library/prefs/AppPreferences_Qt.h"

namespace {

QString duplicate_options_text(const char* id) { return QString::fromStdString(translate(id)); }

AppPreferences_Qt* duplicate_options_prefs() {
  return dynamic_cast<AppPreferences_Qt*>(AppPreferences::get_instance());
}

}  // namespace

std::optional<bool> DialogDuplicateOptions::ask(QWidget* parent) {
  AppPreferences_Qt* prefs = duplicate_options_prefs();
  if (prefs && !prefs->duplicate_show_options) return prefs->duplicate_with_annotations;
  DialogDuplicateOptions dialog(parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.form_->checkBox_copyAnnotations->isChecked();
}

DialogDuplicateOptions::DialogDuplicateOptions(QWidget* parent) : QDialog(parent), form_(std::make_unique<Form>()) {
  build_form();
  AppPreferences_Qt* prefs = duplicate_options_prefs();
  form_->checkBox_copyAnnotations->setChecked(prefs ? prefs->duplicate_with_annotations : true);
}

DialogDuplicateOptions::~DialogDuplicateOptions() {
  AppPreferences_Qt* prefs = duplicate_options_prefs();
  if (!prefs) return;
  const bool with_annotations = form_->checkBox_copyAnnotations->isChecked();
  const bool show_options = !form_->checkBox_dontShowAgain->isChecked();
  if (prefs->duplicate_with_annotations != with_annotations) prefs->duplicate_with_annotations = with_annotations;
  if (prefs->duplicate_show_options != show_options) prefs->duplicate_show_options = show_options;
}

void DialogDuplicateOptions::build_form() {
  setObjectName("DialogDuplicateOptions");
  resize(356, 180);
  setWindowTitle(duplicate_options_text("image-library:dialog:duplicate-entities:window-title"));
  Form& f = *form_;
  auto* layout = new QVBoxLayout(this);
  layout->setObjectName("verticalLayout");
  f.groupBox_options = new QGroupBox(duplicate_options_text("image-library:dialog:duplicate-entities:options:group"), this);
  f.groupBox_options->setObjectName("groupBox_options");
  auto* options = new QVBoxLayout(f.groupBox_options);
  f.checkBox_copyAnnotations = new QCheckBox(
      duplicate_options_text("image-library:dialog:duplicate-entities:options:copy-annotations"), f.groupBox_options);
  f.checkBox_copyAnnotations->setObjectName("checkBox_copyAnnotations");
  options->addWidget(f.checkBox_copyAnnotations);
  layout->addWidget(f.groupBox_options);
  f.checkBox_dontShowAgain = new QCheckBox(duplicate_options_text("ui:dialog:dont-ask-again"), this);
  f.checkBox_dontShowAgain->setObjectName("checkBox_dontShowAgain");
  f.checkBox_dontShowAgain->setStyleSheet("margin-bottom: 10px; margin-top: 10px;");
  layout->addWidget(f.checkBox_dontShowAgain);
  f.buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
  f.buttonBox->setObjectName("buttonBox");
  layout->addWidget(f.buttonBox);
  connect(f.buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(f.buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

#include "desktop/export/CsvXlsxExportOptionsDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "base/i18n/TranslationPool.h"
#include "editcore/document/TableSpec.h"

CsvXlsxExportOptionsDialog::CsvXlsxExportOptionsDialog(const std::string& template_name, const SpecList& specs,
                                                       QWidget* parent)
    : QDialog(parent) {
  setup_ui();
  setWindowTitle(QString::fromStdString(translate("export:tablespec-to-export:dialog-title")));
  label_template->setText(QString::fromStdString(translate("templ:template-name")));
  label_tableSpec->setText(QString::fromStdString(translate("templ:tablespec-name")));
  lineEdit_templateName->setText(QString::fromStdString(template_name));
  lineEdit_templateName->setEnabled(false);
  comboBox_tableSpec->clear();
  {
    const QSignalBlocker blocker(comboBox_tableSpec);
    for (const std::shared_ptr<const TableSpec>& spec : specs) {
      if (!spec) continue;
      specs_.emplace_back(spec, spec->get_name());
      comboBox_tableSpec->addItem(QString::fromStdString(specs_.back().second));
    }
  }
  comboBox_tableSpec->setCurrentIndex(specs_.empty() ? -1 : 0);
  connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

CsvXlsxExportOptionsDialog::~CsvXlsxExportOptionsDialog() = default;

void CsvXlsxExportOptionsDialog::setup_ui() {
  if (objectName().isEmpty()) setObjectName("CsvXlsxExportOptionsDialog");
  resize(415, 136);
  setWindowTitle("CsvXlsxExportOptionsDialog");
  verticalLayout = new QVBoxLayout(this);
  verticalLayout->setObjectName("verticalLayout");
  formLayout = new QFormLayout();
  formLayout->setObjectName("formLayout");
  label_template = new QLabel("template", this);
  label_template->setObjectName("label_template");
  lineEdit_templateName = new QLineEdit(this);
  lineEdit_templateName->setObjectName("lineEdit_templateName");
  lineEdit_templateName->setReadOnly(true);
  label_tableSpec = new QLabel("table spec", this);
  label_tableSpec->setObjectName("label_tableSpec");
  comboBox_tableSpec = new QComboBox(this);
  comboBox_tableSpec->setObjectName("comboBox_tableSpec");
  formLayout->setWidget(0, QFormLayout::LabelRole, label_template);
  formLayout->setWidget(0, QFormLayout::FieldRole, lineEdit_templateName);
  formLayout->setWidget(1, QFormLayout::LabelRole, label_tableSpec);
  formLayout->setWidget(1, QFormLayout::FieldRole, comboBox_tableSpec);
  verticalLayout->addLayout(formLayout);
  verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
  buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
  buttonBox->setObjectName("buttonBox");
  verticalLayout->addWidget(buttonBox);
}

std::shared_ptr<const TableSpec> CsvXlsxExportOptionsDialog::get_selected_spec() const {
  const int index = comboBox_tableSpec->currentIndex();
  if (index < 0 || index >= static_cast<int>(specs_.size())) return nullptr;
  return specs_[index].first;
}

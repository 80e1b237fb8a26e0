#include "desktop/prefs/PreferencesPage_CsvExport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "base/i18n/TranslationPool.h"
#include "desktop/dialogs/MessageBoxes.h"
#include "library/prefs/AppPreferences_Qt.h"
#include "library/prefs/ExportPrefs.h"

namespace {

QString csv_page_text(const char* id) { return QString::fromUtf8(translate(id).c_str()); }

struct OfferedSeparator {
  const char* id;
  char character;
};

// Fills box and choices in the same order: entry i is choice i.
void fill_separator_box(QComboBox* box, std::vector<SeparatorChoice>& choices,
                        std::initializer_list<OfferedSeparator> offered) {
  box->clear();
  for (const OfferedSeparator& o : offered) {
    SeparatorChoice choice;
    choice.character = o.character;
    choice.text = translate(o.id);
    choices.push_back(choice);
    const QSignalBlocker block(box);
    box->addItem(QString::fromUtf8(choice.text.c_str()));
  }
}

// The first entry of c; the first entry when none offers it.
void select_separator(QComboBox* box, const std::vector<SeparatorChoice>& choices, char c) {
  const QSignalBlocker block(box);
  for (size_t i = 0; i < choices.size(); ++i)
    if (choices[i].character == c) {
      box->setCurrentIndex(static_cast<int>(i));
      return;
    }
  box->setCurrentIndex(0);
}

char chosen_separator(const QComboBox* box, const std::vector<SeparatorChoice>& choices) {
  const int i = box->currentIndex();
  return i >= 0 && i < static_cast<int>(choices.size()) ? choices[static_cast<size_t>(i)].character
                                                       : choices.front().character;
}

}  // namespace

PreferencesPage_CsvExport::PreferencesPage_CsvExport(QWidget* parent) : QWidget(parent), form(std::make_unique<Form>()) {
  if (objectName().isEmpty()) setObjectName("PreferencesPage_CsvExport");
  resize(342, 217);
  setWindowTitle("PreferencesPage_CsvExport");
  Form& f = *form;
  f.verticalLayout = new QVBoxLayout(this);
  f.verticalLayout->setObjectName("verticalLayout");
  f.formLayout = new QFormLayout();
  f.formLayout->setObjectName("formLayout");
  auto add_row = [&](int row, QLabel*& label, const char* label_name, QComboBox*& box, const char* box_name) {
    label = new QLabel(this);
    label->setObjectName(label_name);
    box = new QComboBox(this);
    box->setObjectName(box_name);
    f.formLayout->setWidget(row, QFormLayout::LabelRole, label);
    f.formLayout->setWidget(row, QFormLayout::FieldRole, box);
  };
  add_row(0, f.label_fieldSeparator, "label_fieldSeparator", f.comboBox_fieldSeparator, "comboBox_fieldSeparator");
  add_row(1, f.label_cellValuesSeparator, "label_cellValuesSeparator", f.comboBox_cellValuesSeparator,
          "comboBox_cellValuesSeparator");
  add_row(2, f.label_decimalSeparator, "label_decimalSeparator", f.comboBox_decimalSeparator,
          "comboBox_decimalSeparator");
  f.verticalLayout->addLayout(f.formLayout);
  f.checkBox_includeHeaderRow = new QCheckBox(this);
  f.checkBox_includeHeaderRow->setObjectName("checkBox_includeHeaderRow");
  f.verticalLayout->addWidget(f.checkBox_includeHeaderRow);
  f.checkBox_includeFooterRow = new QCheckBox(this);
  f.checkBox_includeFooterRow->setObjectName("checkBox_includeFooterRow");
  f.verticalLayout->addWidget(f.checkBox_includeFooterRow);
  f.verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

  f.label_fieldSeparator->setText(csv_page_text("export:csv:field-separator"));
  f.label_cellValuesSeparator->setText(csv_page_text("export:csv:cell-values-separator"));
  f.label_decimalSeparator->setText(csv_page_text("export:csv:decimal-separator"));
  f.checkBox_includeHeaderRow->setText(csv_page_text("export:csv:include-table-header-row"));
  f.checkBox_includeFooterRow->setText(csv_page_text("export:csv:include-table-footer-row"));

  const std::initializer_list<OfferedSeparator> between_cells = {
      {"character:comma", ','}, {"character:semicolon", ';'}, {"character:colon", ':'}};
  fill_separator_box(f.comboBox_fieldSeparator, field_separators, between_cells);
  fill_separator_box(f.comboBox_cellValuesSeparator, value_separators, between_cells);
  fill_separator_box(f.comboBox_decimalSeparator, decimal_separators, {{"character:dot", '.'}, {"character:comma", ','}});

  const ExportPrefs& stored = AppPreferences_Qt::get_instance().export_prefs();
  f.checkBox_includeHeaderRow->setChecked(stored.csv_format.with_header_row);
  f.checkBox_includeFooterRow->setChecked(stored.csv_format.with_footer_row);
  select_separator(f.comboBox_fieldSeparator, field_separators, stored.csv_format.cell_separator);
  select_separator(f.comboBox_cellValuesSeparator, value_separators, stored.csv_format.multi_value_separator);
  select_separator(f.comboBox_decimalSeparator, decimal_separators, stored.get_decimal_separator());
}

PreferencesPage_CsvExport::~PreferencesPage_CsvExport() = default;

void PreferencesPage_CsvExport::apply() {
  ExportPrefs& stored = AppPreferences_Qt::get_instance().export_prefs();
  CsvFormat format = stored.csv_format;
  format.cell_separator = chosen_separator(form->comboBox_fieldSeparator, field_separators);
  format.multi_value_separator = chosen_separator(form->comboBox_cellValuesSeparator, value_separators);
  format.with_header_row = form->checkBox_includeHeaderRow->isChecked();
  format.with_footer_row = form->checkBox_includeFooterRow->isChecked();
  // Both setters run: no short-circuit.
  bool changed = stored.set_csv_format(format);
  changed |= stored.set_decimal_separator(chosen_separator(form->comboBox_decimalSeparator, decimal_separators));
  if (!changed) return;
  // The values stay in memory; the user learns they were not written.
  if (VNResult<void> saved = stored.save(); !saved.ok()) show_error_dialog(saved.get_error(), QString());
}

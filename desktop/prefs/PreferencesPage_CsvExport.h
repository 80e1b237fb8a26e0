#pragma once
// The preferences page of the CSV table format: the character between cells,
// the one between several values of one cell, the decimal separator and the
// header and footer rows. Apply writes the export group only when a value
// changed, and shows a failed write. GUI thread only.

#include <memory>
#include <vector>

#include <QWidget>

#include "desktop/dialogs/PreferencesPage.h"
#include "desktop/prefs/SeparatorChoice.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QVBoxLayout;

class PreferencesPage_CsvExport : public QWidget, public PreferencesPage {
  Q_OBJECT

 public:
  // The page's widgets; children of the page.
  struct Form {
    QVBoxLayout* verticalLayout = nullptr;
    QFormLayout* formLayout = nullptr;
    QLabel* label_fieldSeparator = nullptr;
    QComboBox* comboBox_fieldSeparator = nullptr;
    QLabel* label_cellValuesSeparator = nullptr;
    QComboBox* comboBox_cellValuesSeparator = nullptr;
    QLabel* label_decimalSeparator = nullptr;
    QComboBox* comboBox_decimalSeparator = nullptr;
    QCheckBox* checkBox_includeHeaderRow = nullptr;
    QCheckBox* checkBox_includeFooterRow = nullptr;
  };

  // Builds the page and shows the stored CSV format.
  explicit PreferencesPage_CsvExport(QWidget* parent);
  ~PreferencesPage_CsvExport() override;

  // Stores the shown format and decimal separator; writes the export group
  // when either changed, showing a failed write.
  void apply() override;

  // The widgets, for the page's tests.
  const Form& get_form() const { return *form; }

 private:
  std::unique_ptr<Form> form;
  std::vector<SeparatorChoice> field_separators;   // entries of comboBox_fieldSeparator
  std::vector<SeparatorChoice> value_separators;   // entries of comboBox_cellValuesSeparator
  std::vector<SeparatorChoice> decimal_separators;  // entries of comboBox_decimalSeparator
};

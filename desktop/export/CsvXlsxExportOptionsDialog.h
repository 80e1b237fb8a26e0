#pragma once
// The choice of the one table of a template that a CSV or XLSX export writes.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QDialog>

class QComboBox;
class QDialogButtonBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class TableSpec;

class CsvXlsxExportOptionsDialog : public QDialog {
  Q_OBJECT

 public:
  using SpecList = std::vector<std::shared_ptr<const TableSpec>>;

  // Shows template_name (greyed) and the names of specs, the first current.
  CsvXlsxExportOptionsDialog(const std::string& template_name, const SpecList& specs, QWidget* parent);
  ~CsvXlsxExportOptionsDialog() override;

  // The current entry's table; null when the list is empty.
  std::shared_ptr<const TableSpec> get_selected_spec() const;

  // The form's widgets, by their object names.
  QVBoxLayout* verticalLayout = nullptr;
  QFormLayout* formLayout = nullptr;
  QLabel* label_template = nullptr;
  QLineEdit* lineEdit_templateName = nullptr;
  QLabel* label_tableSpec = nullptr;
  QComboBox* comboBox_tableSpec = nullptr;
  QDialogButtonBox* buttonBox = nullptr;

 private:
  // Builds the form with its object names and form texts.
  void setup_ui();

  std::vector<std::pair<std::shared_ptr<const TableSpec>, std::string>> specs_;  // combo box order
};

#pragma once
// Edits one table layout of a parts-list template: its name, the item
// numbering, the optional columns, the item columns, custom titles and the
// four row options. OK writes every option straight into the layout, which
// is the template's own object; Cancel writes nothing. GUI thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QDialog>

class EntityTemplate_PartsList;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class TableSpec_PartsList;

class Dialog_Template_PartsList_TableSpec : public QDialog {
  Q_OBJECT

 public:
  // The dialog's widgets; children of the dialog.
  struct Form {
    QLabel* label_tableName = nullptr;
    QLineEdit* lineEdit_tableName = nullptr;
    QGroupBox* groupBox_column = nullptr;
    QLabel* label_itemNumber = nullptr;
    QComboBox* comboBox_itemNumber = nullptr;
    QCheckBox* checkBox_tagName = nullptr;
    QCheckBox* checkBox_comment = nullptr;
    QCheckBox* checkBox_quantity = nullptr;
    QLabel* label_itemColumns = nullptr;
    QComboBox* comboBox_itemColumns = nullptr;
    QCheckBox* checkBox_customColumnTitles = nullptr;
    QGroupBox* groupBox_rows = nullptr;
    QCheckBox* checkBox_showRowsWithImageNames = nullptr;
    QCheckBox* checkBox_independentItemNumbering = nullptr;
    QCheckBox* checkBox_combineCountersInOneRow = nullptr;
    QCheckBox* checkBox_showFooterRow = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
  };

  // Shows spec's name and options; tmpl is held while the dialog lives.
  Dialog_Template_PartsList_TableSpec(const std::shared_ptr<EntityTemplate_PartsList>& tmpl,
                                      const std::shared_ptr<TableSpec_PartsList>& spec, QWidget* parent);
  ~Dialog_Template_PartsList_TableSpec() override;

  // The widgets, for the dialog's tests.
  const Form& get_form() const { return *form; }

 private:
  // Writes every option into the layout and accepts.
  void on_accepted();

  std::unique_ptr<Form> form;
  std::shared_ptr<EntityTemplate_PartsList> tmpl;
  std::shared_ptr<TableSpec_PartsList> spec;
  std::vector<std::pair<int32_t, std::string>> item_number_choices;  // entry i of comboBox_itemNumber
  QComboBox* item_number_box = nullptr;
  std::vector<std::pair<int32_t, std::string>> column_items_choices;  // entry i of comboBox_itemColumns
  QComboBox* column_items_box = nullptr;
};

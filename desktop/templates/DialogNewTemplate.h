#pragma once
// The dialog in which the user picks the kind of a new template: custom,
// area sum with a preset, or parts list. It creates the template only when
// asked after OK and keeps nothing of it. GUI thread only.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QDialog>

class EntityTemplate;
class QComboBox;
class QLabel;
class QRadioButton;

class DialogNewTemplate : public QDialog {
  Q_OBJECT

 public:
  // The dialog's widgets; children of the dialog.
  struct Form {
    QLabel* label_topDescription = nullptr;
    QRadioButton* radioButton_customTemplate = nullptr;
    QLabel* label_customTemplate_description = nullptr;
    QRadioButton* radioButton_areaSumTemplate = nullptr;
    QComboBox* comboBox_areaTemplate_preset = nullptr;
    QLabel* label_areaSumTemplate_description = nullptr;
    QRadioButton* radioButton_partsListTemplate = nullptr;
    QLabel* label_partsListTemplate = nullptr;
  };

  // Builds the dialog with the custom kind checked and the first preset current.
  explicit DialogNewTemplate(QWidget* parent);
  ~DialogNewTemplate() override;

  // A new template of the checked kind, with a fresh id.
  std::shared_ptr<EntityTemplate> create_template();

  // The widgets, for the tests.
  const Form& get_form() const { return *form; }

 private:
  void on_accepted();
  void on_rejected();

  std::unique_ptr<Form> form;
  std::vector<std::pair<int, std::string>> presets;  // preset number and text of each combo item
  QComboBox* preset_combo = nullptr;
};

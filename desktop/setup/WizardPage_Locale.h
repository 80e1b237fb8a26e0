#pragma once
// The setup wizard's first page: the interface language (switched at once)
// and the default length and area units, written on finish.

#include <QWizardPage>

class QComboBox;
class QLabel;
class QVBoxLayout;

class WizardPage_Locale : public QWizardPage {
  Q_OBJECT

 public:
  explicit WizardPage_Locale(QWidget* parent);
  ~WizardPage_Locale() override;

  // Applies the texts and refills the three lists from the preferences.
  void retranslate();
  // Stores the language, then writes the chosen length and area entries into
  // the settings group "default-dimension-format".
  void apply_choice();

  QVBoxLayout* verticalLayout;
  QLabel* label_language;
  QComboBox* comboBox_language;
  QLabel* label_length_unit;
  QComboBox* comboBox_lengthUnit;
  QLabel* label_area_unit;
  QComboBox* comboBox_areaUnit;
  QLabel* label_unit_note;

 private:
  void on_language_changed();
};

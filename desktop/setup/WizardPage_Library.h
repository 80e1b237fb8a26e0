#pragma once
// The setup wizard's second page: where the image library keeps its data,
// one of the offered folders or a custom one. The checked button always
// names the folder Finish applies.

#include <optional>
#include <string>
#include <vector>

#include <QWizardPage>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

class WizardPage_Library : public QWizardPage {
  Q_OBJECT

 public:
  explicit WizardPage_Library(QWidget* parent);

  // False for a custom folder that is empty or not an absolute path.
  bool isComplete() const override;
  // Applies the texts and rebuilds the buttons of the offered folders.
  void retranslate();
  // Makes the chosen folder (created when missing) the library root and
  // stores it; false, with the error shown, when that failed. Nothing chosen: true.
  bool apply_choice();

  // The chosen folder (UTF-8); none until one is chosen.
  const std::optional<std::string>& chosen_directory() const { return chosen_directory_; }
  // The buttons of the offered folders, in list order.
  const std::vector<QRadioButton*>& choice_buttons() const { return choice_buttons_; }

  QVBoxLayout* verticalLayout;
  QLabel* label_note;
  QLabel* label_imageDirectory;
  QHBoxLayout* horizontalLayout;
  QRadioButton* radioButton_imageLibrary_custom;
  QLineEdit* lineEdit_imageDirectory;
  QPushButton* pushButton_imageDirectory;

 private:
  void choose(const std::string& path);
  void choose_custom_text();
  void on_pick_directory();

  std::optional<std::string> chosen_directory_;
  std::vector<QRadioButton*> choice_buttons_;
};

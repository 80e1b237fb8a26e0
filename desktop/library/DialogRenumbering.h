#pragma once
// Edits the automatic numbering of one project folder and renumbers its
// entries or removes their numbers. The numbering settings change in the
// folder's description at once and are written when the dialog closes,
// however it is closed: there is no cancel.

#include <memory>

#include <QDialog>

class ProjectFolder;
class QCheckBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;

class DialogRenumbering : public QDialog {
  Q_OBJECT
 public:
  DialogRenumbering(QWidget* parent, std::shared_ptr<ProjectFolder> folder);
  ~DialogRenumbering() override;

  // Escape and the window's close button save like OK.
  void reject() override;

  // Enables "Remove numbers" while an entry of the folder has a number;
  // an error of the check only disables it.
  void update_remove_button();
  // Stores both spin boxes in the description and marks it changed.
  void on_values_changed();
  // Renumbers the folder's entries in the library's sort order (or the old
  // numbers first when asked to keep them); errors are shown.
  void renumber_images();
  // Removes every number inside the folder; errors are shown.
  void remove_numbers();
  // Writes the description when it changed (errors are shown) and closes with Accepted.
  void save_and_close();

 private:
  void build_form();

  struct Form {
    QGroupBox* groupBox_imageNumbering = nullptr;
    QCheckBox* checkBox_enableAutomaticNumbering = nullptr;
    QLabel* label_start = nullptr;
    QSpinBox* spinBox_start = nullptr;
    QLabel* label_increment = nullptr;
    QSpinBox* spinBox_increment = nullptr;
    QGroupBox* groupBox_renumberExistingImages = nullptr;
    QCheckBox* checkBox_keepOrderOfOldNumbers = nullptr;
    QPushButton* pushButton_renumberImages = nullptr;
    QPushButton* pushButton_removeNumbers = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
  };
  std::unique_ptr<Form> form_;
  std::shared_ptr<ProjectFolder> folder_;
};

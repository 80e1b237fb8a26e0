#pragma once
// Edits one project folder of the library: its name, data scheme, icon
// colour, notes and the users with access. OK writes the description,
// renames the directory after a new name and announces the change; Cancel
// leaves the folder as it was. Each listed user keeps the rights stored for
// it; users added here get read and write. GUI thread only.

#include <memory>
#include <string>
#include <vector>

#include <QDialog>

#include "desktop/templates/Mixin_EntityTemplateSelection.h"
#include "library/storage/AccessRights.h"

class ProjectFolder;
class QComboBox;
class QDialogButtonBox;
class QFormLayout;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTextEdit;
class QVBoxLayout;
class VNLock;

class DialogFolderSettings : public QDialog {
  Q_OBJECT
 public:
  // Builds the dialog for folder; held are the locks the caller holds on the
  // folder while the dialog runs, handed to the data scheme's update of the
  // folder's content.
  DialogFolderSettings(const std::shared_ptr<ProjectFolder>& folder, QWidget* parent,
                       std::vector<std::weak_ptr<VNLock>> held = {});
  ~DialogFolderSettings() override;

  // OK: stores the changes, renames and closes with 1; stays open after a
  // refused question or a failure.
  void check_done();
  // Remove while a row is selected, Add while the company lists users.
  void update_buttons();
  // Appends a row for a user added here, who gets read and write.
  void add_user_row(const std::string& user_id);
  // Removes the selected rows with their users.
  void remove_selected_users();
  // Picks users to add in the user selection dialog.
  void add_users();

  // The user ids of the access table, in row order.
  std::vector<std::string> user_ids() const;
  // The palette index of the selected pad, -1 for none.
  int selected_color_index() const { return selected_color_; }

 private:
  void on_pad_selected(int index);
  // Appends a row for entry, whose rights OK writes back unchanged.
  void add_entry_row(const AccessRights::Entry& entry);

  struct Form {
    QVBoxLayout* verticalLayout = nullptr;
    QFormLayout* formLayout = nullptr;
    QLabel* label_folderTitle = nullptr;
    QLineEdit* lineEdit_folderName = nullptr;
    QLabel* label_template = nullptr;
    QComboBox* template_combo = nullptr;
    QPushButton* pushButton_copyTemplateToPrefs = nullptr;
    QLabel* label_folderColor = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QGridLayout* folderColors_gridLayout = nullptr;
    QLabel* label_folderNotes = nullptr;
    QTextEdit* textEdit_folderNotes = nullptr;
    QGroupBox* groupBox_accessList = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QTableWidget* tableWidget_accessList = nullptr;
    QVBoxLayout* verticalLayout_2 = nullptr;
    QPushButton* pushButton_accessList_add = nullptr;
    QPushButton* pushButton_accessList_remove = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
  };
  void build_form();

  std::unique_ptr<Form> form_;
  std::shared_ptr<ProjectFolder> folder_;
  Mixin_EntityTemplateSelection template_selection_;
  int initial_color_ = -1;
  int selected_color_ = -1;
  // One per table row, in row order: the stored entry, or read and write for an added user.
  std::vector<AccessRights::Entry> users_;
  std::vector<std::weak_ptr<VNLock>> held_;
};

// Runs the dialog for folder modally without parent, under the caller's
// locks held; whether it was accepted.
bool run_folder_settings_dialog(const std::shared_ptr<ProjectFolder>& folder,
                                std::vector<std::weak_ptr<VNLock>> held = {});

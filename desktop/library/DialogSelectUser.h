#pragma once
// Picks one or more company users to add to a folder's access list. The
// built-in roles and the ids the caller already lists are not offered.

#include <memory>
#include <string>
#include <vector>

#include <QDialog>

#include "library/prefs/CompanyUser.h"

class QDialogButtonBox;
class QListWidget;
class QVBoxLayout;

class DialogSelectUser : public QDialog {
  Q_OBJECT
 public:
  // Builds the list from the company users of the preferences, leaving out
  // the built-in roles and every id in excluded (compared byte for byte).
  DialogSelectUser(const std::vector<std::string>& excluded, QWidget* parent);
  ~DialogSelectUser() override;

  // The ids of the selected users, in the order the list reports its
  // selected items; empty when nothing is selected.
  std::vector<std::string> get_selected_users() const;

 private:
  struct Form {
    QVBoxLayout* verticalLayout = nullptr;
    QListWidget* listWidget_users = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
  };
  std::unique_ptr<Form> form_;
  // A copy taken at construction: row i of the list shows users_[i].
  std::vector<CompanyUser> users_;
};

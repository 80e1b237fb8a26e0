#pragma once
// The preferences page of the company's users: the user list (the built-in
// users shown but not editable), the users of new top-level folders and how
// moves adapt access rights. Edits live in the page until apply, which
// writes them into the company group and saves it. GUI thread only.

#include <vector>

#include <QWidget>

#include "desktop/dialogs/PreferencesPage.h"
#include "desktop/widgets/ComboBoxEnumMapping.h"
#include "library/prefs/AdaptAccessMode.h"
#include "library/prefs/CompanyUser.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

class PreferencesPage_CompanyUsers : public QWidget, public PreferencesPage {
  Q_OBJECT

 public:
  // Reads the company group and shows it.
  explicit PreferencesPage_CompanyUsers(QWidget* parent);

  // Writes the users, the top-level users (unless their text fails to parse,
  // which is shown) and the move choice, then saves the group; a failed save
  // is shown.
  void apply() override;

  const std::vector<CompanyUser>& working_users() const { return users_; }
  QTableWidget* table() const { return table_; }
  QPushButton* add_button() const { return add_; }
  QPushButton* remove_button() const { return remove_; }
  QLineEdit* user_id_edit() const { return user_id_; }
  QLineEdit* full_name_edit() const { return full_name_; }
  QLineEdit* top_level_users_edit() const { return top_level_; }
  QComboBox* move_handling() const { return moving_; }

 private:
  void append_user_row(const CompanyUser& user);
  void show_user(int row);
  void update_user_controls();
  void add_user();
  void remove_selected_users();
  void on_current_cell_changed(int row);
  void on_cell_changed(int row, int column);
  void on_user_id_edited(const QString& text);
  void on_full_name_edited(const QString& text);
  void on_top_level_users_edited();
  // Whether row names a user of the working list.
  bool valid_row(int row) const { return row >= 0 && row < static_cast<int>(users_.size()); }

  QTableWidget* table_;
  QPushButton* add_;
  QPushButton* remove_;
  QLineEdit* user_id_;
  QLineEdit* full_name_;
  QLineEdit* top_level_;
  QComboBox* moving_;
  std::vector<CompanyUser> users_;
  ComboBoxEnumMapping<AdaptAccessMode> move_choices_;
};

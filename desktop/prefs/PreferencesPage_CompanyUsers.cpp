#include "desktop/prefs/PreferencesPage_CompanyUsers.h"

#include <algorithm>
#include <set>

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "base/core/CommaSeparatedList.h"
#include "base/core/StringUtils.h"
#include "base/i18n/TranslationPool.h"
#include "desktop/dialogs/MessageBoxes.h"
#include "library/prefs/AppPreferences_Qt.h"

namespace {

QString users_core_text(const char* id) { return QString::fromStdString(translate(id)); }
QString users_desktop_text(const char* id) { return QString::fromStdString(translate(std::string("pc:") + id)); }

// The preferences hold a JSON-backed group of this type.
JsonPrefs_Company& company_group() {
  return static_cast<JsonPrefs_Company&>(AppPreferences_Qt::get_instance().company_prefs());
}

// The top-level users as the page reads them: ",", trimmed, no empty item.
VNResult<std::vector<std::string>> parse_top_level_users(const QString& text) {
  CommaSeparatedList::Options options;
  options.separator = ',';
  options.trim_items = true;
  options.allow_empty_items = false;
  return CommaSeparatedList::parse(text.toStdString(), options);
}

}  // namespace

PreferencesPage_CompanyUsers::PreferencesPage_CompanyUsers(QWidget* parent) : QWidget(parent) {
  setObjectName("PreferencesPage_CompanyUsers");
  auto* outer = new QVBoxLayout(this);

  auto* users_group = new QGroupBox(users_desktop_text("prefs:company:users-list-title"), this);
  auto* users_grid = new QGridLayout(users_group);
  table_ = new QTableWidget(users_group);
  table_->setObjectName("tableWidget_users");
  table_->setColumnCount(2);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setShowGrid(false);
  table_->verticalHeader()->setVisible(false);
  table_->horizontalHeader()->setVisible(true);
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->setHorizontalHeaderLabels({users_core_text("prefs:company:user-id"),
                                     users_core_text("prefs:company:user-full-name")});
  add_ = new QPushButton(users_core_text("ui:list:add-entry"), users_group);
  add_->setObjectName("pushButton_add");
  remove_ = new QPushButton(users_core_text("ui:list:remove-entry"), users_group);
  remove_->setObjectName("pushButton_remove");
  users_grid->addWidget(table_, 0, 0, 3, 1);
  users_grid->addWidget(add_, 0, 1);
  users_grid->addWidget(remove_, 1, 1);
  users_grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 1);
  auto* user_form = new QFormLayout();
  user_id_ = new QLineEdit(users_group);
  user_id_->setObjectName("lineEdit_userId");
  full_name_ = new QLineEdit(users_group);
  full_name_->setObjectName("lineEdit_fullName");
  user_form->addRow(new QLabel(users_core_text("prefs:company:user-id"), users_group), user_id_);
  user_form->addRow(new QLabel(users_core_text("prefs:company:user-full-name"), users_group), full_name_);
  users_grid->addLayout(user_form, 3, 0, 1, 2);
  outer->addWidget(users_group);

  auto* folder_group = new QGroupBox(users_desktop_text("prefs:company:folder-permissions:title"), this);
  auto* folder_form = new QFormLayout(folder_group);
  auto* top_level_label =
      new QLabel(users_desktop_text("prefs:company:folder-permissions:top-level-folder-users"), folder_group);
  top_level_ = new QLineEdit(folder_group);
  top_level_->setObjectName("lineEdit_topLevelUsers");
  const QString top_level_tip = users_desktop_text("prefs:company:folder-permissions:top-level-folder-users:tooltip");
  top_level_label->setToolTip(top_level_tip);
  top_level_->setToolTip(top_level_tip);
  moving_ = new QComboBox(folder_group);
  moving_->setObjectName("comboBox_movingBetweenFolders");
  folder_form->addRow(top_level_label, top_level_);
  folder_form->addRow(new QLabel(users_desktop_text("prefs:company:folder-permissions:moving-between-folder"),
                                 folder_group),
                      moving_);
  outer->addWidget(folder_group);

  const JsonPrefs_Company& group = company_group();
  move_choices_.set_combo(moving_);
  move_choices_.clear();
  move_choices_.add_item(AdaptAccessMode::Replace, translate("pc:move-entities:adapt-permissions:choice:replace"));
  move_choices_.add_item(AdaptAccessMode::Add, translate("pc:move-entities:adapt-permissions:choice:add"));
  move_choices_.add_item(AdaptAccessMode::Keep, translate("pc:move-entities:adapt-permissions:choice:keep"));
  move_choices_.add_item(AdaptAccessMode::Ask, translate("pc:move-entities:adapt-permissions:choice:ask-user"));
  move_choices_.set_current_value(group.adapt_access_when_moving_in_folder);

  connect(top_level_, &QLineEdit::editingFinished, this, [this] { on_top_level_users_edited(); });
  top_level_->setText(QString::fromStdString(join_strings(group.top_level_directory_users, ", ")));
  users_ = group.get_users();
  for (const CompanyUser& user : users_) append_user_row(user);
  update_user_controls();

  connect(add_, &QPushButton::clicked, this, [this] { add_user(); });
  connect(remove_, &QPushButton::clicked, this, [this] { remove_selected_users(); });
  connect(user_id_, &QLineEdit::textEdited, this, [this](const QString& text) { on_user_id_edited(text); });
  connect(full_name_, &QLineEdit::textEdited, this, [this](const QString& text) { on_full_name_edited(text); });
  connect(table_, &QTableWidget::currentCellChanged, this,
          [this](int row, int, int, int) { on_current_cell_changed(row); });
  connect(table_, &QTableWidget::cellChanged, this, [this](int row, int column) { on_cell_changed(row, column); });
}

void PreferencesPage_CompanyUsers::append_user_row(const CompanyUser& user) {
  auto* id_item = new QTableWidgetItem(QString::fromStdString(user.id));
  auto* name_item = new QTableWidgetItem(QString::fromStdString(CorePrefs_Company::user_display_name(user)));
  if (user.builtin) {
    id_item->setFlags(id_item->flags() & ~Qt::ItemIsEditable);
    name_item->setFlags(name_item->flags() & ~Qt::ItemIsEditable);
  }
  const int row = table_->rowCount();
  table_->insertRow(row);
  table_->setRowHeight(row, 1);
  table_->setItem(row, 0, id_item);
  table_->setItem(row, 1, name_item);
}

void PreferencesPage_CompanyUsers::show_user(int row) {
  if (!valid_row(row)) return;
  const CompanyUser& user = users_[static_cast<size_t>(row)];
  user_id_->setText(QString::fromStdString(user.id));
  full_name_->setText(QString::fromStdString(CorePrefs_Company::user_display_name(user)));
}

void PreferencesPage_CompanyUsers::update_user_controls() {
  const QModelIndex current = table_->currentIndex();
  const bool editable = current.isValid() && valid_row(current.row()) && !users_[static_cast<size_t>(current.row())].builtin;
  user_id_->setEnabled(editable);
  full_name_->setEnabled(editable);
  remove_->setEnabled(editable);
  add_->setEnabled(true);
}

void PreferencesPage_CompanyUsers::add_user() {
  CompanyUser user;
  user.id = "new-user";
  users_.push_back(user);
  append_user_row(user);
  const int row = table_->rowCount() - 1;
  table_->selectRow(row);
  table_->setCurrentCell(row, 0);
  show_user(row);
  update_user_controls();
}

void PreferencesPage_CompanyUsers::remove_selected_users() {
  std::set<int, std::greater<int>> rows;
  for (QTableWidgetItem* item : table_->selectedItems()) rows.insert(item->row());
  for (int row : rows) {
    if (!valid_row(row)) continue;
    table_->removeRow(row);
    users_.erase(users_.begin() + row);
  }
  table_->clearSelection();
  update_user_controls();
}

void PreferencesPage_CompanyUsers::on_current_cell_changed(int row) {
  if (valid_row(row)) show_user(row);
  update_user_controls();
}

void PreferencesPage_CompanyUsers::on_cell_changed(int row, int column) {
  QTableWidgetItem* item = table_->item(row, column);
  if (!item || !valid_row(row)) return;  // while a row is being filled
  const std::string text = item->text().toStdString();
  CompanyUser& user = users_[static_cast<size_t>(row)];
  if (column == 0)
    user.id = text;
  else
    user.full_name = text;
  show_user(row);
}

void PreferencesPage_CompanyUsers::on_user_id_edited(const QString& text) {
  const int row = table_->currentRow();
  if (!valid_row(row) || !table_->item(row, 0)) return;
  table_->item(row, 0)->setData(Qt::DisplayRole, text);
  users_[static_cast<size_t>(row)].id = text.toStdString();
}

void PreferencesPage_CompanyUsers::on_full_name_edited(const QString& text) {
  const int row = table_->currentRow();
  if (!valid_row(row) || !table_->item(row, 1)) return;
  table_->item(row, 1)->setData(Qt::DisplayRole, text);
  users_[static_cast<size_t>(row)].full_name = text.toStdString();
}

void PreferencesPage_CompanyUsers::on_top_level_users_edited() {
  VNResult<std::vector<std::string>> parsed = parse_top_level_users(top_level_->text());
  if (parsed.ok()) return;
  show_error_dialog(parsed.get_error(), QString());
  top_level_->setFocus();
}

void PreferencesPage_CompanyUsers::apply() {
  JsonPrefs_Company& group = company_group();
  group.set_users(users_);
  VNResult<std::vector<std::string>> parsed = parse_top_level_users(top_level_->text());
  if (parsed.ok())
    group.top_level_directory_users = parsed.value();
  else
    show_error_dialog(parsed.get_error(), QString());
  if (move_choices_.has_index(moving_->currentIndex()))
    group.adapt_access_when_moving_in_folder = move_choices_.value_at(moving_->currentIndex());
  if (VNResult<void> saved = group.save(); !saved.ok()) show_error_dialog(saved.get_error(), QString());
}

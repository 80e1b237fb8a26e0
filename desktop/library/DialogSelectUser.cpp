#include "desktop/library/DialogSelectUser.h"

#include <algorithm>

#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

#include "base/i18n/TranslationPool.h"
#include "library/prefs/AppPreferences.h"
#include "library/prefs/CorePrefs_Company.h"

DialogSelectUser::DialogSelectUser(const std::vector<std::string>& excluded, QWidget* parent)
    : QDialog(parent), form_(std::make_unique<Form>()) {
  setObjectName("DialogSelectUser");
  resize(245, 287);
  form_->verticalLayout = new QVBoxLayout(this);
  form_->verticalLayout->setObjectName("verticalLayout");
  form_->listWidget_users = new QListWidget(this);
  form_->listWidget_users->setObjectName("listWidget_users");
  form_->verticalLayout->addWidget(form_->listWidget_users);
  form_->buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  form_->buttonBox->setObjectName("buttonBox");
  form_->verticalLayout->addWidget(form_->buttonBox);
  setWindowTitle(QString::fromStdString(translate("pc:access-control:select-user:dialog-title")));

  if (AppPreferences* prefs = AppPreferences::get_instance()) users_ = prefs->company_prefs().get_users();
  users_.erase(std::remove_if(users_.begin(), users_.end(),
                              [&](const CompanyUser& user) {
                                return user.builtin ||
                                       std::find(excluded.begin(), excluded.end(), user.id) != excluded.end();
                              }),
               users_.end());
  for (const CompanyUser& user : users_) form_->listWidget_users->addItem(QString::fromStdString(user.full_name));
  form_->listWidget_users->setSelectionMode(QAbstractItemView::ExtendedSelection);

  connect(form_->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(form_->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(form_->listWidget_users, &QListWidget::doubleClicked, this, &QDialog::accept);
}

DialogSelectUser::~DialogSelectUser() = default;

std::vector<std::string> DialogSelectUser::get_selected_users() const {
  std::vector<std::string> ids;
  for (QListWidgetItem* item : form_->listWidget_users->selectedItems()) {
    const int row = form_->listWidget_users->row(item);
    if (row >= 0 && static_cast<size_t>(row) < users_.size()) ids.push_back(users_[row].id);
  }
  return ids;
}

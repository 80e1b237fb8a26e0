#include "desktop/library/DialogFolderSettings.h"

#include <algorithm>
#include <functional>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QStringList>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include "base/i18n/TranslationPool.h"
#include "base/locks/ChangeOperation.h"
#include "desktop/dialogs/MessageBoxes.h"
#include "desktop/library/DialogSelectUser.h"
#include "desktop/library/FolderColorPad.h"
#include "library/operations/RenameFolderLogic.h"
#include "library/prefs/AppPreferences.h"
#include "library/prefs/CorePrefs_Company.h"
#include "library/storage/IFDFile.h"
#include "library/storage/ImageLibrary.h"
#include "library/storage/ProjectFolder.h"

namespace {

QString folder_settings_text(const char* id) { return QString::fromStdString(translate(id)); }

CorePrefs_Company* company_prefs() {
  AppPreferences* prefs = AppPreferences::get_instance();
  return prefs ? &prefs->company_prefs() : nullptr;
}

}  // namespace

DialogFolderSettings::DialogFolderSettings(const std::shared_ptr<ProjectFolder>& folder, QWidget* parent,
                                           std::vector<std::weak_ptr<VNLock>> held)
    : QDialog(parent), form_(std::make_unique<Form>()), folder_(folder), held_(std::move(held)) {
  build_form();
  setSizeGripEnabled(true);
  setWindowTitle(folder_settings_text("folder-settings:dialog-title"));
  form_->label_folderTitle->setText(folder_settings_text("folder-settings:folder-title"));
  form_->label_template->setText(folder_settings_text("folder-settings:template"));
  form_->label_folderColor->setText(folder_settings_text("folder-settings:folder-color"));
  form_->label_folderNotes->setText(folder_settings_text("folder-settings:folder-notes"));
  form_->groupBox_accessList->setTitle(folder_settings_text("access-control:users-with-access:list-title"));
  form_->pushButton_accessList_add->setText(folder_settings_text("ui:list:add-entry"));
  form_->pushButton_accessList_remove->setText(folder_settings_text("ui:list:remove-entry"));

  std::shared_ptr<IFDFile> ifd = folder_ ? folder_->get_ifd() : nullptr;
  if (ifd) {
    form_->lineEdit_folderName->setText(QString::fromStdString(ifd->folder_name));
    form_->textEdit_folderNotes->setPlainText(QString::fromStdString(ifd->get_user_notes()));
  }
  template_selection_.init(form_->template_combo, form_->pushButton_copyTemplateToPrefs, folder_);
  connect(form_->buttonBox, &QDialogButtonBox::accepted, this, [this] { check_done(); });
  connect(form_->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

  const uint32_t current = ifd && ifd->has_icon_color ? ifd->icon_color : default_folder_icon_color();
  const int count = folder_icon_color_count();
  for (int i = 0; i < count; ++i) {
    auto* pad = new FolderColorPad(i, folder_icon_color(i));
    pad->setObjectName(QString("folderColorPad_%1").arg(i));
    form_->folderColors_gridLayout->addWidget(pad, i / 5, i % 5);
    if (folder_icon_color(i) == current) {
      pad->set_selected(true);
      initial_color_ = i;
      selected_color_ = i;
    }
    connect(pad, &FolderColorPad::selected, this, [this](int index) { on_pad_selected(index); });
  }

  QTableWidget* table = form_->tableWidget_accessList;
  table->horizontalHeader()->hide();
  table->verticalHeader()->hide();
  table->setColumnCount(1);
  table->setShowGrid(false);
  table->horizontalHeader()->setStretchLastSection(true);
  connect(form_->pushButton_accessList_add, &QPushButton::clicked, this, [this] { add_users(); });
  connect(form_->pushButton_accessList_remove, &QPushButton::clicked, this, [this] { remove_selected_users(); });
  connect(table, &QTableWidget::itemSelectionChanged, this, [this] { update_buttons(); });
  if (folder_)
    for (const AccessRights::Entry& entry : folder_->get_access_rights().entries) add_entry_row(entry);
  update_buttons();
}

DialogFolderSettings::~DialogFolderSettings() = default;

void DialogFolderSettings::build_form() {
  Form& f = *form_;
  setObjectName("DialogFolderSettings");
  resize(397, 515);
  f.verticalLayout = new QVBoxLayout(this);
  f.verticalLayout->setObjectName("verticalLayout");
  f.verticalLayout->setSpacing(10);
  f.formLayout = new QFormLayout;
  f.formLayout->setObjectName("formLayout");
  f.label_folderTitle = new QLabel(this);
  f.label_folderTitle->setObjectName("label_folderTitle");
  f.lineEdit_folderName = new QLineEdit(this);
  f.lineEdit_folderName->setObjectName("lineEdit_folderName");
  f.formLayout->addRow(f.label_folderTitle, f.lineEdit_folderName);
  f.label_template = new QLabel(this);
  f.label_template->setObjectName("label_template");
  f.template_combo = new QComboBox(this);
  f.template_combo->setObjectName("template_combo");
  f.formLayout->addRow(f.label_template, f.template_combo);
  f.pushButton_copyTemplateToPrefs = new QPushButton(this);
  f.pushButton_copyTemplateToPrefs->setObjectName("pushButton_copyTemplateToPrefs");
  f.formLayout->addRow(nullptr, f.pushButton_copyTemplateToPrefs);
  f.verticalLayout->addLayout(f.formLayout, 0);

  f.label_folderColor = new QLabel(this);
  f.label_folderColor->setObjectName("label_folderColor");
  f.verticalLayout->addWidget(f.label_folderColor, 0);
  f.horizontalLayout = new QHBoxLayout;
  f.horizontalLayout->setObjectName("horizontalLayout");
  f.horizontalLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
  f.folderColors_gridLayout = new QGridLayout;
  f.folderColors_gridLayout->setObjectName("folderColors_gridLayout");
  f.folderColors_gridLayout->setSpacing(2);
  f.horizontalLayout->addLayout(f.folderColors_gridLayout);
  f.horizontalLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
  f.verticalLayout->addLayout(f.horizontalLayout, 0);

  f.label_folderNotes = new QLabel(this);
  f.label_folderNotes->setObjectName("label_folderNotes");
  f.verticalLayout->addWidget(f.label_folderNotes, 0);
  f.textEdit_folderNotes = new QTextEdit(this);
  f.textEdit_folderNotes->setObjectName("textEdit_folderNotes");
  f.textEdit_folderNotes->setAcceptRichText(false);
  f.verticalLayout->addWidget(f.textEdit_folderNotes, 1);

  f.groupBox_accessList = new QGroupBox(this);
  f.groupBox_accessList->setObjectName("groupBox_accessList");
  f.horizontalLayout_2 = new QHBoxLayout(f.groupBox_accessList);
  f.horizontalLayout_2->setObjectName("horizontalLayout_2");
  f.tableWidget_accessList = new QTableWidget(f.groupBox_accessList);
  f.tableWidget_accessList->setObjectName("tableWidget_accessList");
  f.horizontalLayout_2->addWidget(f.tableWidget_accessList);
  f.verticalLayout_2 = new QVBoxLayout;
  f.verticalLayout_2->setObjectName("verticalLayout_2");
  f.pushButton_accessList_add = new QPushButton(f.groupBox_accessList);
  f.pushButton_accessList_add->setObjectName("pushButton_accessList_add");
  f.verticalLayout_2->addWidget(f.pushButton_accessList_add);
  f.pushButton_accessList_remove = new QPushButton(f.groupBox_accessList);
  f.pushButton_accessList_remove->setObjectName("pushButton_accessList_remove");
  f.verticalLayout_2->addWidget(f.pushButton_accessList_remove);
  f.verticalLayout_2->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
  f.horizontalLayout_2->addLayout(f.verticalLayout_2);
  f.verticalLayout->addWidget(f.groupBox_accessList, 1);

  f.buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
  f.buttonBox->setObjectName("buttonBox");
  f.verticalLayout->addWidget(f.buttonBox, 0);
}

void DialogFolderSettings::on_pad_selected(int index) {
  QGridLayout* grid = form_->folderColors_gridLayout;
  for (int j = 0; j < grid->count(); ++j)
    if (auto* pad = qobject_cast<FolderColorPad*>(grid->itemAt(j)->widget())) pad->set_selected(j == index);
  selected_color_ = index;
}

void DialogFolderSettings::update_buttons() {
  form_->pushButton_accessList_remove->setEnabled(!form_->tableWidget_accessList->selectedItems().isEmpty());
  CorePrefs_Company* company = company_prefs();
  form_->pushButton_accessList_add->setEnabled(company && !company->get_users().empty());
}

void DialogFolderSettings::add_user_row(const std::string& user_id) { add_entry_row({user_id, true, true}); }

void DialogFolderSettings::add_entry_row(const AccessRights::Entry& entry) {
  CorePrefs_Company* company = company_prefs();
  const std::optional<std::string> name = company ? company->get_user_full_name(entry.user) : std::nullopt;
  const std::string text = name ? *name : "(" + entry.user + ")";
  users_.push_back(entry);
  auto* item = new QTableWidgetItem(QString::fromStdString(text));
  item->setFlags(item->flags() & ~Qt::ItemIsEditable);
  QTableWidget* table = form_->tableWidget_accessList;
  const int row = table->rowCount();
  table->insertRow(row);
  table->setItem(row, 0, item);
  // The smallest height asked; the header raises it to its minimum section
  // size, which fits the text.
  table->setRowHeight(row, 1);
}

void DialogFolderSettings::remove_selected_users() {
  QTableWidget* table = form_->tableWidget_accessList;
  std::vector<int> rows;
  for (QTableWidgetItem* item : table->selectedItems()) rows.push_back(item->row());
  std::sort(rows.begin(), rows.end(), std::greater<int>());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  // From the bottom up, so that the remaining rows keep their positions.
  for (int row : rows) {
    if (row < 0 || static_cast<size_t>(row) >= users_.size()) continue;
    users_.erase(users_.begin() + row);
    table->removeRow(row);
  }
}

void DialogFolderSettings::add_users() {
  DialogSelectUser select(user_ids(), nullptr);
  if (select.exec() != 1) return;
  for (const std::string& id : select.get_selected_users()) add_user_row(id);
  QTableWidget* table = form_->tableWidget_accessList;
  if (table->rowCount() > 0) table->selectRow(table->rowCount() - 1);
}

std::vector<std::string> DialogFolderSettings::user_ids() const {
  std::vector<std::string> ids;
  for (const AccessRights::Entry& entry : users_) ids.push_back(entry.user);
  return ids;
}

void DialogFolderSettings::check_done() {
  if (!folder_) return;
  const std::string notes = form_->textEdit_folderNotes->toPlainText().toStdString();
  const std::string name = form_->lineEdit_folderName->text().toStdString();
  std::shared_ptr<IFDFile> ifd = folder_->get_ifd();
  if (!ifd) return;
  RenameFolderLogic rename(folder_, name);
  if (rename.title_exists_among_siblings(true) &&
      !ask_yes_no_dialog(MessageType_Warning,
                         folder_settings_text("pc:folder:settings:rename:warning:same-title-already-exists")))
    return;

  const auto mark_modified = [this] { folder_->set_ifd_state(ProjectFolder::IFDState::Modified); };
  if (template_selection_.apply_selection(held_)) mark_modified();
  // Entries that were busy or could not be written keep their old template;
  // the folder itself is still saved.
  if (VNErrorPtr failed = template_selection_.get_propagation_result().get_error()) {
    QStringList entries;
    for (const VNErrorPtr& cause : failed->causes)
      if (cause) entries << QString::fromStdString(cause->get_message());
    show_error_dialog(failed, entries.join('\n'));
  }
  if (notes != ifd->get_user_notes()) {
    ifd->set_user_notes(notes);
    mark_modified();
  }
  if (selected_color_ != initial_color_ && selected_color_ >= 0) {
    ifd->set_icon_color(folder_icon_color(selected_color_));
    mark_modified();
  }
  if (folder_->set_access_rights_if_changed(AccessRights(users_))) mark_modified();

  if (VNErrorPtr failed = folder_->save().get_error()) {
    show_error_dialog(failed, QString());
    return;
  }
  const RenameResult renamed = rename.rename();
  if (renamed.status == RenameResult::failed) {
    show_error_dialog(renamed.error, QString());
    return;
  }
  if (renamed.status == RenameResult::title_only)
    show_error_dialog(renamed.error, tr("Vindral will list the folder with your new name, but the directory name "
                                        "in storage could not be changed."));
  ChangeOperation op(folder_->get_path().to_string(), ChangeOperation::project_folder,
                     ChangeOperation::content_changed, "DialogFolderSettings::check_done");
  ImageLibrary::broadcast_entity_operation_notification(op);
  done(1);
}

bool run_folder_settings_dialog(const std::shared_ptr<ProjectFolder>& folder, std::vector<std::weak_ptr<VNLock>> held) {
  if (!folder) return false;
  DialogFolderSettings dialog(folder, nullptr, std::move(held));
  return dialog.exec() == 1;
}

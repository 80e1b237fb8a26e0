#include "desktop/cloud/Dialog_NewSyncTask.h"

#include <algorithm>
#include <string>

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "base/i18n/TranslationPool.h"

namespace {

QString new_task_text(const char* id) { return QString::fromStdString(translate(std::string("pc:") + id)); }

QRadioButton* new_task_radio(QWidget* parent, const char* name, const char* text, QVBoxLayout* layout) {
  auto* button = new QRadioButton(text, parent);
  button->setObjectName(name);
  layout->addWidget(button);
  return button;
}

const char* new_task_backend_description(CloudServerType type) {
  switch (type) {
    case CloudServerType::WebDAV: return "prefs:new-sync-dialog:cloud-backend:webdav:description";
    case CloudServerType::OneDrive: return "prefs:new-sync-dialog:cloud-backend:onedrive:description";
    case CloudServerType::GoogleDrive: return "prefs:new-sync-dialog:cloud-backend:googledrive:description";
    case CloudServerType::Dropbox: return "prefs:new-sync-dialog:cloud-backend:dropbox:description";
    case CloudServerType::Filesystem: return "prefs:new-sync-dialog:cloud-backend:filesystem:description";
    default: return nullptr;
  }
}

}  // namespace

Dialog_NewSyncTask::Dialog_NewSyncTask(QWidget* parent) : QDialog(parent), form(new Form) {
  Form& f = *form;
  setObjectName("Dialog_NewSyncTask");
  resize(336, 511);
  f.verticalLayout_3 = new QVBoxLayout(this);
  f.verticalLayout_3->setObjectName("verticalLayout_3");
  f.groupBox_cloudBackend = new QGroupBox(this);
  f.groupBox_cloudBackend->setObjectName("groupBox_cloudBackend");
  f.verticalLayout = new QVBoxLayout(f.groupBox_cloudBackend);
  f.verticalLayout->setObjectName("verticalLayout");
  QWidget* backends = f.groupBox_cloudBackend;
  f.radioButton_backend_wavdav = new_task_radio(backends, "radioButton_backend_wavdav", "WebDAV", f.verticalLayout);
  f.radioButton_backend_onedrive =
      new_task_radio(backends, "radioButton_backend_onedrive", "OneDrive", f.verticalLayout);
  f.radioButton_backend_googledrive =
      new_task_radio(backends, "radioButton_backend_googledrive", "Google Drive", f.verticalLayout);
  f.radioButton_backend_dropbox = new_task_radio(backends, "radioButton_backend_dropbox", "Dropbox", f.verticalLayout);
  f.radioButton_backend_filesystem =
      new_task_radio(backends, "radioButton_backend_filesystem", "Local filesystem", f.verticalLayout);
  f.verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
  f.label_backend = new QLabel(backends);
  f.label_backend->setObjectName("label_backend");
  f.label_backend->setWordWrap(true);
  f.verticalLayout->addWidget(f.label_backend);
  f.verticalLayout_3->addWidget(f.groupBox_cloudBackend);

  f.groupBox_syncMode = new QGroupBox(this);
  f.groupBox_syncMode->setObjectName("groupBox_syncMode");
  f.verticalLayout_2 = new QVBoxLayout(f.groupBox_syncMode);
  f.verticalLayout_2->setObjectName("verticalLayout_2");
  QWidget* modes = f.groupBox_syncMode;
  f.radioButton_mode_twoway = new_task_radio(modes, "radioButton_mode_twoway", "Twoway sync", f.verticalLayout_2);
  f.radioButton_mode_imageupload =
      new_task_radio(modes, "radioButton_mode_imageupload", "Image upload", f.verticalLayout_2);
  f.verticalLayout_2->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
  f.label_mode = new QLabel(modes);
  f.label_mode->setObjectName("label_mode");
  f.label_mode->setWordWrap(true);
  f.verticalLayout_2->addWidget(f.label_mode);
  f.verticalLayout_3->addWidget(f.groupBox_syncMode);

  f.buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  f.buttonBox->setObjectName("buttonBox");
  f.verticalLayout_3->addWidget(f.buttonBox);

  setWindowTitle(new_task_text("prefs:new-sync-dialog:title"));
  f.groupBox_cloudBackend->setTitle(new_task_text("prefs:new-sync-dialog:cloud-backend:group-title"));
  f.radioButton_backend_filesystem->setText(new_task_text("prefs:new-sync-dialog:cloud-backend:filesystem"));
  f.groupBox_syncMode->setTitle(new_task_text("prefs:new-sync-dialog:sync-mode:group-title"));
  f.radioButton_mode_twoway->setText(new_task_text("prefs:new-sync-dialog:sync-mode:two-way"));
  f.radioButton_mode_imageupload->setText(new_task_text("prefs:new-sync-dialog:sync-mode:image-upload"));

  connect(f.buttonBox, &QDialogButtonBox::accepted, this, [this] { done(1); });
  connect(f.buttonBox, &QDialogButtonBox::rejected, this, [this] { done(0); });
  const std::pair<QRadioButton*, CloudServerType> backend_buttons[] = {
      {f.radioButton_backend_wavdav, CloudServerType::WebDAV},
      {f.radioButton_backend_onedrive, CloudServerType::OneDrive},
      {f.radioButton_backend_googledrive, CloudServerType::GoogleDrive},
      {f.radioButton_backend_dropbox, CloudServerType::Dropbox},
      {f.radioButton_backend_filesystem, CloudServerType::Filesystem}};
  for (const auto& [button, type] : backend_buttons)
    connect(button, &QRadioButton::clicked, this, [this, type = type] { show_backend_description(type); });
  connect(f.radioButton_mode_twoway, &QRadioButton::clicked, this,
          [this] { show_sync_mode_description(SyncModule::TwoWay); });
  connect(f.radioButton_mode_imageupload, &QRadioButton::clicked, this,
          [this] { show_sync_mode_description(SyncModule::ImageUpload); });

  f.radioButton_backend_wavdav->setChecked(true);
  f.radioButton_mode_twoway->setChecked(true);
  show_backend_description(CloudServerType::WebDAV);
  show_sync_mode_description(SyncModule::TwoWay);
}

Dialog_NewSyncTask::~Dialog_NewSyncTask() { delete form; }

CloudServerType Dialog_NewSyncTask::get_server_backend() const {
  if (form->radioButton_backend_onedrive->isChecked()) return CloudServerType::OneDrive;
  if (form->radioButton_backend_googledrive->isChecked()) return CloudServerType::GoogleDrive;
  if (form->radioButton_backend_dropbox->isChecked()) return CloudServerType::Dropbox;
  if (form->radioButton_backend_filesystem->isChecked()) return CloudServerType::Filesystem;
  return CloudServerType::WebDAV;
}

SyncModule Dialog_NewSyncTask::get_sync_module() const {
  return form->radioButton_mode_imageupload->isChecked() ? SyncModule::ImageUpload : SyncModule::TwoWay;
}

void Dialog_NewSyncTask::show_backend_description(CloudServerType type) {
  const char* id = new_task_backend_description(type);
  form->label_backend->setText(id ? new_task_text(id) : QString());
  fit_descriptions();
}

void Dialog_NewSyncTask::show_sync_mode_description(SyncModule module) {
  form->label_mode->setText(new_task_text(module == SyncModule::ImageUpload
                                              ? "prefs:new-sync-dialog:sync-mode:image-upload:description"
                                              : "prefs:new-sync-dialog:sync-mode:two-way:description"));
  fit_descriptions();
}

void Dialog_NewSyncTask::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  fit_descriptions();
}

void Dialog_NewSyncTask::fit_descriptions() {
  for (QLabel* label : {form->label_backend, form->label_mode}) {
    if (!label) continue;
    // Before the first layout the label's width is not yet its own.
    const int width = label->width() > 1 ? label->width() : label->parentWidget()->width();
    label->setMinimumHeight(std::max(0, label->heightForWidth(width)));
  }
}

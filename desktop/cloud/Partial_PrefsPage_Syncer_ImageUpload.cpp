/*
 * Shows the single image-upload option as a check box. No signal is connected: a click changes
 * only the box, and the task sees it when the owner calls get_sync_options().
 */
#include "desktop/cloud/Partial_PrefsPage_Syncer_ImageUpload.h"

#include <QCheckBox>
#include <QFormLayout>

#include "base/i18n/TranslationPool.h"
#include "cloud/sync/SyncerTask.h"

Partial_PrefsPage_Syncer_ImageUpload::Partial_PrefsPage_Syncer_ImageUpload(QWidget* parent)
    : QWidget(parent), form(new Form) {
  setObjectName("Partial_PrefsPage_Syncer_ImageUpload");
  resize(408, 265);
  form->formLayout = new QFormLayout(this);
  form->formLayout->setObjectName("formLayout");
  form->formLayout->setContentsMargins(0, 0, 0, 0);
  form->checkBox_uploadFoldersWithoutImages = new QCheckBox(this);
  form->checkBox_uploadFoldersWithoutImages->setObjectName("checkBox_uploadFoldersWithoutImages");
  form->checkBox_uploadFoldersWithoutImages->setText(
      QString::fromStdString(translate("pc:prefs:sync-options:image-upload:upload-folders-without-images")));
  // The box carries its own text, so it takes the label column and the field column stays empty.
  form->formLayout->setWidget(0, QFormLayout::LabelRole, form->checkBox_uploadFoldersWithoutImages);
}

// Frees only the struct of pointers; layout and box belong to the page as a QWidget.
Partial_PrefsPage_Syncer_ImageUpload::~Partial_PrefsPage_Syncer_ImageUpload() { delete form; }

void Partial_PrefsPage_Syncer_ImageUpload::set_sync_options(const SyncerTask& task) {
  form->checkBox_uploadFoldersWithoutImages->setChecked(task.image_options.mUploadFoldersWithoutImages);
}

// Writes this one flag, so whatever else the task holds survives the call.
void Partial_PrefsPage_Syncer_ImageUpload::get_sync_options(SyncerTask& task) {
  task.image_options.mUploadFoldersWithoutImages = form->checkBox_uploadFoldersWithoutImages->isChecked();
}

#pragma once
// The image-upload module's options of a sync task: whether folders
// without images are uploaded. GUI thread only.
#include <QWidget>

#include "desktop/cloud/Partial_PrefsPage_Syncer.h"

class QCheckBox;
class QFormLayout;

class Partial_PrefsPage_Syncer_ImageUpload : public QWidget, public Partial_PrefsPage_Syncer {
  Q_OBJECT

 public:
  // Builds the form with its text.
  explicit Partial_PrefsPage_Syncer_ImageUpload(QWidget* parent);
  ~Partial_PrefsPage_Syncer_ImageUpload() override;

  // "upload-folders-without-images" of the task's image-upload options.
  void set_sync_options(const SyncerTask& task) override;
  void get_sync_options(SyncerTask& task) override;

 private:
  struct Form {
    QFormLayout* formLayout = nullptr;
    QCheckBox* checkBox_uploadFoldersWithoutImages = nullptr;
  };
  Form* form;
};

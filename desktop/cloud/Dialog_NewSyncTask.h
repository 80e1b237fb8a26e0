#pragma once
// Asks for the backend and the sync mode of a new sync task; the caller
// builds the task from the two choices. GUI thread only.
#include <QDialog>

#include "cloud/storage/CloudServerType.h"
#include "cloud/storage/SyncModule.h"

class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QVBoxLayout;

class Dialog_NewSyncTask : public QDialog {
  Q_OBJECT

 public:
  // WebDAV and two-way are chosen at first, with their descriptions shown.
  explicit Dialog_NewSyncTask(QWidget* parent);
  ~Dialog_NewSyncTask() override;

  // The checked backend.
  CloudServerType get_server_backend() const;
  // The checked mode: two-way or image upload.
  SyncModule get_sync_module() const;
  // Shows the description of type under the backends.
  void show_backend_description(CloudServerType type);
  // Shows the description of module under the modes.
  void show_sync_mode_description(SyncModule module);

 protected:
  // Keeps both descriptions whole at the new width.
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Gives each description label the height its text needs at its width;
  // the layout alone leaves a wrapped label one line high.
  void fit_descriptions();

  struct Form {
    QVBoxLayout* verticalLayout_3 = nullptr;
    QGroupBox* groupBox_cloudBackend = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QRadioButton* radioButton_backend_wavdav = nullptr;
    QRadioButton* radioButton_backend_onedrive = nullptr;
    QRadioButton* radioButton_backend_googledrive = nullptr;
    QRadioButton* radioButton_backend_dropbox = nullptr;
    QRadioButton* radioButton_backend_filesystem = nullptr;
    QLabel* label_backend = nullptr;
    QGroupBox* groupBox_syncMode = nullptr;
    QVBoxLayout* verticalLayout_2 = nullptr;
    QRadioButton* radioButton_mode_twoway = nullptr;
    QRadioButton* radioButton_mode_imageupload = nullptr;
    QLabel* label_mode = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
  };
  Form* form;
};

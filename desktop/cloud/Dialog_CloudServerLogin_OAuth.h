#pragma once
// Shown when a sync task's browser-signed server refused its sign-in: "Log
// in" starts the backend's sign-in in the web browser; the dialog closes with
// 1 after the success notice and with 0 after the error box, Cancel, Escape
// or the window's close control. GUI thread only.
#include <memory>

#include <QDialog>

#include "cloud/storage/CloudServerType.h"
#include "base/core/VNError.h"

class RemoteStorage;
class RemoteStorageCallbacks_Qt;
class QDialogButtonBox;
class QLabel;
class QPushButton;

class Dialog_CloudServerLogin_OAuth : public QDialog {
  Q_OBJECT

 public:
  // The dialog for the backend of type (from the installed storage factory).
  Dialog_CloudServerLogin_OAuth(CloudServerType type, QWidget* parent);
  ~Dialog_CloudServerLogin_OAuth() override;

 private:
  struct Form;
  Form* form;
  RemoteStorageCallbacks_Qt* listener;
  std::shared_ptr<RemoteStorage> storage;

  void on_login();
  void on_oauth_success();
  void on_oauth_error(std::shared_ptr<const VNError> error);
};

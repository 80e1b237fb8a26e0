#pragma once
// What the server sub-pages of the browser-signed storages share: the data
// directory on the storage, sign-in and sign-out, and whom the storage is
// signed in as. The page follows the sign-in state of the backend's one
// shared storage, whoever changes it; a sign-in check runs on a thread of
// its own when the page is built. GUI thread only.
#include <memory>

#include <QWidget>

#include "base/core/VNError.h"
#include "cloud/storage/CloudServerType.h"
#include "cloud/storage/RemoteStorageState.h"
#include "desktop/cloud/Partial_PrefsPage_Server.h"

class QFormLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class RemoteStorage;
class RemoteStorageCallbacks_Qt;
class SyncerServerOptions_DataDirectory;

class OAuthServerPage : public QWidget, public Partial_PrefsPage_Server {
  Q_OBJECT

 public:
  // Unregisters from the storage; a check still running touches nothing of the page.
  ~OAuthServerPage() override;

  // 0 logged out, 1 signing in, 2 logged in.
  int get_login_state() const { return login_state; }
  // Shows state (0, 1 or 2; others change nothing).
  void show_login_state(int state);
  // "Log in": starts the browser sign-in in state 0 only, when a client registration exists.
  void on_login_button();
  // Why the storage cannot sign in at all (no client registration); empty when it can.
  VNErrorPtr client_setup_error() const;
  // "Log out": forgets the tokens in state 2 only.
  void on_logout_button();

 protected:
  // The page named name for the storage the factory gives for type.
  OAuthServerPage(CloudServerType type, const char* name, QWidget* parent);
  // The data directory of the page's own options.
  void set_directory(const SyncerServerOptions_DataDirectory& options);
  void get_directory(SyncerServerOptions_DataDirectory& options) const;

 private:
  struct Form {
    QVBoxLayout* verticalLayout = nullptr;
    QFormLayout* formLayout = nullptr;
    QLabel* label_dataDirectory = nullptr;
    QLineEdit* lineEdit_directory = nullptr;
    QHBoxLayout* layout_login = nullptr;
    QPushButton* button_login = nullptr;
    QPushButton* button_logout = nullptr;
    QLabel* label_loginInfo = nullptr;
  };
  Form* form;
  std::shared_ptr<RemoteStorage> storage;
  int login_state = 0;
  RemoteStorageCallbacks_Qt* callbacks = nullptr;

  void start_bkg_login();
  void on_storage_state_change(RemoteStorageState state);
  void show_login_error(const VNErrorPtr& error);
};

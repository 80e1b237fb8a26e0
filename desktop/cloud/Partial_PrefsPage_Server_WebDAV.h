#pragma once
// The server sub-page of a WebDAV task: address, account, password and data
// directory, the address completed when it is left, a warning while it would
// send the password unencrypted, and a login check on a thread of its own
// whose outcome shows next to its button. The password goes only into the
// task's options, never into a text of its own. GUI thread only.
#include <memory>

#include <QWidget>

#include "base/core/VNError.h"
#include "desktop/cloud/Partial_PrefsPage_Server.h"

class QFormLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

class Partial_PrefsPage_Server_WebDAV : public QWidget, public Partial_PrefsPage_Server {
  Q_OBJECT

 public:
  // Builds the form with its texts; no check runs.
  explicit Partial_PrefsPage_Server_WebDAV(QWidget* parent);
  // A check still under way ends without any visible effect.
  ~Partial_PrefsPage_Server_WebDAV() override;

  // The four values of SyncerServerOptions_WebDAV options; the result label stays.
  void set_server_options(const SyncerServerOptions& options) override;
  // The directory as a Path (no trailing "/"), the others as typed.
  void get_server_options(SyncerServerOptions& options) override;
  // Whether the user typed in the password field.
  bool secrets_edited() const override { return password_edited; }

  // The address was left: "https://" in front when it has no http or https
  // scheme, "/" at the end, then committed.
  void on_server_url_edited();
  // Checks the login with the fields as they are now; nothing while a check runs.
  void start_check_login();

 private:
  struct Form {
    QVBoxLayout* verticalLayout = nullptr;
    QFormLayout* formLayout = nullptr;
    QLabel* label_serverUrl = nullptr;
    QLineEdit* lineEdit_serverURL = nullptr;
    QLabel* label_insecureWarning = nullptr;
    QLabel* label_username = nullptr;
    QLineEdit* lineEdit_username = nullptr;
    QLabel* label_password = nullptr;
    QLineEdit* lineEdit_password = nullptr;
    QLabel* label_dataDirectory = nullptr;
    QLineEdit* lineEdit_directory = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QPushButton* button_checkLogin = nullptr;
    QLabel* label_checkLoginResult = nullptr;
  };
  Form* form;
  bool check_running = false;
  bool password_edited = false;
  // False once the page is gone; read and written on the GUI thread only.
  std::shared_ptr<bool> alive;

  void on_check_login_finished(const VNErrorPtr& result);
  void update_insecure_warning();
};

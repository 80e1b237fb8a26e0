/*
 * Edits the four WebDAV values and tries them out against the server. The fields themselves hold
 * the values: options are copied into them and read back on request, while leaving the address or
 * directory field also notifies the owner. A login check copies the fields on the GUI thread,
 * talks to the server on a detached thread and posts its result back. The shared alive token ties
 * that result to the page's lifetime, and check_running allows one check at a time.
 */
#include "desktop/cloud/Partial_PrefsPage_Server_WebDAV.h"

#include <string>
#include <thread>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "base/core/Path.h"
#include "base/i18n/TranslationPool.h"
#include "base/platform/GuiThread.h"
#include "cloud/storage/RemoteStorageFactory.h"
#include "cloud/storage/VNError_Cloud_CannotLogin.h"
#include "cloud/webdav/RemoteStorage_WebDAV.h"
#include "cloud/webdav/SyncerServerOptions_WebDAV.h"

namespace {

QString webdav_page_text(const char* id) { return QString::fromStdString(translate(std::string("pc:") + id)); }

template <typename W>
W* webdav_page_widget(QWidget* parent, const char* name) {
  // The parent owns the widget, so the pointers kept in Form need no deletion of their own.
  auto* widget = new W(parent);
  widget->setObjectName(name);
  return widget;
}

bool webdav_page_has_scheme(const QString& text) {
  return text.startsWith("http://", Qt::CaseInsensitive) || text.startsWith("https://", Qt::CaseInsensitive);
}

}  // namespace

Partial_PrefsPage_Server_WebDAV::Partial_PrefsPage_Server_WebDAV(QWidget* parent) : QWidget(parent), form(new Form) {
  setObjectName("Partial_PrefsPage_Server_WebDAV");
  resize(452, 289);
  Form& f = *form;
  f.verticalLayout = new QVBoxLayout(this);
  f.verticalLayout->setObjectName("verticalLayout");
  f.verticalLayout->setContentsMargins(0, 0, 0, 0);
  f.formLayout = new QFormLayout();
  f.formLayout->setObjectName("formLayout");
  f.label_serverUrl = webdav_page_widget<QLabel>(this, "label_serverUrl");
  f.lineEdit_serverURL = webdav_page_widget<QLineEdit>(this, "lineEdit_serverURL");
  f.label_insecureWarning = webdav_page_widget<QLabel>(this, "label_insecureWarning");
  f.label_insecureWarning->setWordWrap(true);
  // Its room stays while it is hidden: the fields below keep their place
  // while the address is typed, so a click lands where the user aimed.
  QSizePolicy warning_policy = f.label_insecureWarning->sizePolicy();
  warning_policy.setRetainSizeWhenHidden(true);
  f.label_insecureWarning->setSizePolicy(warning_policy);
  f.label_insecureWarning->setVisible(false);
  f.label_username = webdav_page_widget<QLabel>(this, "label_username");
  f.lineEdit_username = webdav_page_widget<QLineEdit>(this, "lineEdit_username");
  f.label_password = webdav_page_widget<QLabel>(this, "label_password");
  f.lineEdit_password = webdav_page_widget<QLineEdit>(this, "lineEdit_password");
  // Typed characters are readable while the field is being edited and masked otherwise.
  f.lineEdit_password->setEchoMode(QLineEdit::PasswordEchoOnEdit);
  f.label_dataDirectory = webdav_page_widget<QLabel>(this, "label_dataDirectory");
  f.lineEdit_directory = webdav_page_widget<QLineEdit>(this, "lineEdit_directory");
  f.formLayout->addRow(f.label_serverUrl, f.lineEdit_serverURL);
  // The warning belongs right under the address it is about.
  f.formLayout->addRow(static_cast<QWidget*>(nullptr), f.label_insecureWarning);
  f.formLayout->addRow(f.label_username, f.lineEdit_username);
  f.formLayout->addRow(f.label_password, f.lineEdit_password);
  f.formLayout->addRow(f.label_dataDirectory, f.lineEdit_directory);
  f.verticalLayout->addLayout(f.formLayout);
  f.horizontalLayout = new QHBoxLayout();
  f.horizontalLayout->setObjectName("horizontalLayout");
  f.horizontalLayout->setSpacing(12);
  f.button_checkLogin = webdav_page_widget<QPushButton>(this, "button_checkLogin");
  f.label_checkLoginResult = webdav_page_widget<QLabel>(this, "label_checkLoginResult");
  f.horizontalLayout->addWidget(f.button_checkLogin);
  f.horizontalLayout->addWidget(f.label_checkLoginResult, 1);
  f.verticalLayout->addLayout(f.horizontalLayout);
  f.verticalLayout->addItem(new QSpacerItem(20, 235, QSizePolicy::Minimum, QSizePolicy::Expanding));
  setTabOrder(f.lineEdit_serverURL, f.lineEdit_username);
  setTabOrder(f.lineEdit_username, f.lineEdit_password);
  setTabOrder(f.lineEdit_password, f.lineEdit_directory);

  f.label_serverUrl->setText(webdav_page_text("prefs:server-params:webdav:server-url"));
  f.label_username->setText(webdav_page_text("prefs:server-params:webdav:username"));
  f.label_password->setText(webdav_page_text("prefs:server-params:webdav:password"));
  f.label_dataDirectory->setText(webdav_page_text("prefs:server-params:webdav:data-directory"));
  f.button_checkLogin->setText(webdav_page_text("prefs:server-params:webdav:check-login"));
  f.label_insecureWarning->setText(webdav_page_text("prefs:server-params:webdav:insecure-warning"));

  // editingFinished comes on Return or when the field loses the focus, so the address is not
  // completed in the middle of typing.
  connect(f.lineEdit_serverURL, &QLineEdit::editingFinished, this, [this] { on_server_url_edited(); });
  // User name and password have no such connection: the owner picks them up when it next reads the
  // options.
  connect(f.lineEdit_directory, &QLineEdit::editingFinished, this, [this] { notify_options_changed(); });
  // textChanged also fires for setText(), so the warning follows a filled-in or completed address
  // as well as typing.
  connect(f.lineEdit_serverURL, &QLineEdit::textChanged, this, [this] { update_insecure_warning(); });
  // An old result says nothing about changed values. textEdited fires for typing only, so filling
  // the page from options leaves the result in place.
  for (QLineEdit* edit : {f.lineEdit_serverURL, f.lineEdit_username, f.lineEdit_password})
    connect(edit, &QLineEdit::textEdited, this, [this] { form->label_checkLoginResult->clear(); });
  // Only typing sets the flag; a password put in by set_server_options() is not an edit.
  connect(f.lineEdit_password, &QLineEdit::textEdited, this, [this] { password_edited = true; });
  connect(f.button_checkLogin, &QPushButton::clicked, this, [this] { start_check_login(); });
}

Partial_PrefsPage_Server_WebDAV::~Partial_PrefsPage_Server_WebDAV() {
  // The token is null until a first check starts. A running check holds its own reference, so it
  // can still read false here after the page is gone.
  if (alive) *alive = false;
  alive.reset();
  // A field that has the focus ends its editing while QWidget's destructor
  // hides it, when this page is no longer whole: it tells nothing then.
  for (QLineEdit* edit : {form->lineEdit_serverURL, form->lineEdit_username, form->lineEdit_password,
                          form->lineEdit_directory})
    disconnect(edit, nullptr, this, nullptr);
  // Comes after the loop above, which still needs the pointers in Form; the widgets themselves are
  // deleted as children of the page.
  delete form;
}

void Partial_PrefsPage_Server_WebDAV::set_server_options(const SyncerServerOptions& options) {
  const auto& own = dynamic_cast<const SyncerServerOptions_WebDAV&>(options);
  form->lineEdit_serverURL->setText(QString::fromStdString(own.server_url));
  form->lineEdit_username->setText(QString::fromStdString(own.username));
  form->lineEdit_password->setText(QString::fromStdString(own.password));
  form->lineEdit_directory->setText(QString::fromStdString(own.data_directory));
  // The field now shows the password of the options, so secrets_edited() starts over from here.
  password_edited = false;
}

void Partial_PrefsPage_Server_WebDAV::get_server_options(SyncerServerOptions& options) {
  auto& own = dynamic_cast<SyncerServerOptions_WebDAV&>(options);
  own.server_url = form->lineEdit_serverURL->text().toStdString();
  own.username = form->lineEdit_username->text().toStdString();
  own.password = form->lineEdit_password->text().toStdString();
  // The round trip through Path brings the typed directory into the form Path writes; the field
  // keeps the text as typed.
  own.data_directory = Path(form->lineEdit_directory->text().toStdString()).to_string();
}

void Partial_PrefsPage_Server_WebDAV::on_server_url_edited() {
  QString text = form->lineEdit_serverURL->text();
  // Only a real http or https scheme counts: "httpbin.example" is a host name.
  if (!webdav_page_has_scheme(text)) text.prepend("https://");
  if (!text.endsWith('/')) text.append('/');
  // setText() drops the selection and the undo history, so an address that is already complete is
  // left alone.
  if (text != form->lineEdit_serverURL->text()) form->lineEdit_serverURL->setText(text);
  notify_options_changed();
}

// Asks the options class through a probe that carries only the address, so the rule for what
// counts as unencrypted stays in one place.
void Partial_PrefsPage_Server_WebDAV::update_insecure_warning() {
  SyncerServerOptions_WebDAV probe;
  probe.server_url = form->lineEdit_serverURL->text().toStdString();
  form->label_insecureWarning->setVisible(probe.sends_password_in_clear());
}

void Partial_PrefsPage_Server_WebDAV::start_check_login() {
  if (check_running) return;
  check_running = true;
  // A fresh token for each check; the thread and its posted result share it with the page.
  alive = std::make_shared<bool>(true);
  // Button, address, user name and password stay locked until on_check_login_finished(), so the
  // result shown matches the values on screen.
  form->button_checkLogin->setEnabled(false);
  form->lineEdit_serverURL->setEnabled(false);
  form->lineEdit_username->setEnabled(false);
  form->lineEdit_password->setEnabled(false);
  form->label_checkLoginResult->setText(webdav_page_text("prefs:server-params:webdav:check-login:progress"));
  // The thread must not read widgets, so the values are copied into options of their own before it
  // starts.
  auto options = std::make_shared<SyncerServerOptions_WebDAV>();
  get_server_options(*options);
  // A storage of its own, never the one a sync run may be using.
  std::shared_ptr<RemoteStorage_WebDAV> storage;
  if (RemoteStorageFactory* factory = RemoteStorageFactory::get_instance())
    storage = std::dynamic_pointer_cast<RemoteStorage_WebDAV>(factory->create_remote_storage(CloudServerType::WebDAV));
  // Stands in when there is no factory or it gives a storage of another class.
  if (!storage) storage = std::make_shared<RemoteStorage_WebDAV>();
  // The raw page pointer is only carried along here; the thread itself never follows it.
  std::thread([page = this, token = alive, options, storage]() mutable {
    storage->set_server_options(SyncModule::TwoWay, options);
    const VNErrorPtr result = storage->check_server_access();
    // Drops the thread's reference to the storage before the result is posted.
    storage.reset();
    // The page is touched only on the GUI thread and only while it exists.
    run_in_gui_thread([page, token, result] {
      // The destructor clears the token on this same thread, so the page cannot vanish between
      // this test and the call below.
      if (!*token) return;
      page->on_check_login_finished(result);
    });
  }).detach();
}

// A null result means the login worked. A failed login shows its first cause when it has one, as
// that is more specific than the error around it; other errors show their own message.
void Partial_PrefsPage_Server_WebDAV::on_check_login_finished(const VNErrorPtr& result) {
  check_running = false;
  QString text;
  if (!result) {
    text = webdav_page_text("prefs:server-params:webdav:check-login:success");
  } else if (dynamic_cast<const VNError_Cloud_CannotLogin*>(result.get()) && !result->causes.empty() &&
             result->causes.front()) {
    text = QString::fromStdString(result->causes.front()->get_message());
  } else {
    text = QString::fromStdString(result->get_message());
  }
  form->label_checkLoginResult->setText(text);
  // Unlocks exactly what start_check_login() locked, whatever the outcome was.
  form->button_checkLogin->setEnabled(true);
  form->lineEdit_serverURL->setEnabled(true);
  form->lineEdit_username->setEnabled(true);
  form->lineEdit_password->setEnabled(true);
}

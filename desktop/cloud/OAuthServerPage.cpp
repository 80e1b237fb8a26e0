/*
 * Lets the user set the data directory and sign in to or out of an OAuth storage. login_state
 * drives the page: 0 is signed out, 1 is waiting for the sign-in, 2 is signed in. The constructor
 * registers callbacks with the shared storage and starts a login check in the background. State
 * reports return through queued signals to on_storage_state_change, which maps them to
 * show_login_state; the buttons act only in their matching state. The destructor removes the
 * callbacks before the page goes away.
 */
#include "desktop/cloud/OAuthServerPage.h"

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
#include "cloud/oauth/RemoteStorage_OAuth_Base.h"
#include "cloud/storage/RemoteStorage.h"
#include "cloud/storage/RemoteStorageFactory.h"
#include "cloud/storage/SyncerServerOptions_DataDirectory.h"
#include "desktop/cloud/RemoteStorageCallbacks_Qt.h"
#include "desktop/cloud/TranslatedFormat.h"
#include "desktop/dialogs/MessageBoxes.h"

namespace {

QString oauth_page_text(const char* id) { return QString::fromStdString(translate(std::string("pc:") + id)); }

}  // namespace

OAuthServerPage::OAuthServerPage(CloudServerType type, const char* name, QWidget* parent)
    : QWidget(parent), form(new Form) {
  Form& f = *form;
  if (objectName().isEmpty()) setObjectName(name);
  resize(1375, 306);
  setWindowTitle(name);
  f.verticalLayout = new QVBoxLayout(this);
  f.verticalLayout->setObjectName("verticalLayout");
  f.verticalLayout->setContentsMargins(0, 0, 0, 0);
  f.formLayout = new QFormLayout();
  f.formLayout->setObjectName("formLayout");
  f.label_dataDirectory = new QLabel(this);
  f.label_dataDirectory->setObjectName("label_dataDirectory");
  f.lineEdit_directory = new QLineEdit(this);
  f.lineEdit_directory->setObjectName("lineEdit_directory");
  f.formLayout->addRow(f.label_dataDirectory, f.lineEdit_directory);
  f.verticalLayout->addLayout(f.formLayout);
  f.layout_login = new QHBoxLayout();
  f.layout_login->setObjectName("layout_login");
  f.layout_login->setSpacing(12);
  f.button_login = new QPushButton(this);
  f.button_login->setObjectName("button_login");
  f.button_login->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
  f.button_logout = new QPushButton(this);
  f.button_logout->setObjectName("button_logout");
  f.label_loginInfo = new QLabel(this);
  f.label_loginInfo->setObjectName("label_loginInfo");
  f.label_loginInfo->setWordWrap(true);
  f.layout_login->addWidget(f.button_login, 1);
  f.layout_login->addWidget(f.button_logout, 0);
  // The stretch factors 1, 0 and 10 give most of the spare width to the text, which may wrap, and
  // none to the logout button.
  f.layout_login->addWidget(f.label_loginInfo, 10);
  f.verticalLayout->addLayout(f.layout_login);
  f.verticalLayout->addItem(new QSpacerItem(20, 235, QSizePolicy::Minimum, QSizePolicy::Expanding));

  // The factory hands out the backend's one shared storage, the same that the sync runs use.
  if (RemoteStorageFactory* factory = RemoteStorageFactory::get_instance())
    storage = factory->create_remote_storage(type);
  callbacks = new RemoteStorageCallbacks_Qt(this);
  f.button_login->setText(oauth_page_text("prefs:server-params:oauth:login-button"));
  f.button_logout->setText(oauth_page_text("prefs:server-params:oauth:logout-button"));
  f.label_dataDirectory->setText(oauth_page_text("prefs:server-params:data-directory"));
  // Queued, so a report raised on another thread still changes the widgets on the GUI thread.
  connect(callbacks, &RemoteStorageCallbacks_Qt::signal_on_state_change, this,
          [this](RemoteStorageState, RemoteStorageState state) { on_storage_state_change(state); },
          Qt::QueuedConnection);
  connect(callbacks, &RemoteStorageCallbacks_Qt::signal_on_oauth_error, this,
          [this](std::shared_ptr<const VNError> error) { show_login_error(error); }, Qt::QueuedConnection);
  if (storage) storage->add_callbacks(callbacks);
  // Starts as signed out, which also gives login_state and the buttons a defined state before the
  // first report.
  show_login_state(0);
  // editingFinished comes on Enter or loss of focus, not on each keystroke, and setText in
  // set_directory does not trigger it.
  connect(f.lineEdit_directory, &QLineEdit::editingFinished, this, [this] { notify_options_changed(); });
  connect(f.button_login, &QPushButton::clicked, this, [this] { on_login_button(); });
  connect(f.button_logout, &QPushButton::clicked, this, [this] { on_logout_button(); });
  // Comes last, so the callbacks are registered before the check can report its outcome.
  start_bkg_login();
}

OAuthServerPage::~OAuthServerPage() {
  // After this no report of the storage reaches the page.
  if (storage) storage->remove_callbacks(callbacks);
  // A focused field ends its editing while QWidget's destructor hides it, when this page is no longer whole.
  disconnect(form->lineEdit_directory, nullptr, this, nullptr);
  delete form;
  // Gives up the page's own share; a check still running keeps the storage alive through its copy
  // of the pointer.
  storage.reset();
}

void OAuthServerPage::set_directory(const SyncerServerOptions_DataDirectory& options) {
  form->lineEdit_directory->setText(QString::fromStdString(options.data_directory));
}

void OAuthServerPage::get_directory(SyncerServerOptions_DataDirectory& options) const {
  // The text passes through Path, so the options receive Path's form of the directory rather than
  // the raw input.
  options.data_directory = Path(form->lineEdit_directory->text().toStdString()).to_string();
}

// The thread is detached and captures the storage, not the page, so the page may be destroyed
// while the check runs. The result is discarded because the page learns the outcome through its
// callbacks.
void OAuthServerPage::start_bkg_login() {
  if (!storage) return;
  // The check waits for requests run on the GUI thread, so it must not run there.
  std::thread([storage = storage] { (void)storage->check_login(); }).detach();
}

void OAuthServerPage::show_login_state(int state) {
  Form& f = *form;
  switch (state) {
    case 0: {
      // Without a client registration the button could only fail: the page says what is missing instead.
      const VNErrorPtr setup = client_setup_error();
      f.button_login->setVisible(true);
      // A null setup error means nothing is missing, so the button is enabled and the normal
      // description shown.
      f.button_login->setEnabled(!setup);
      f.button_logout->setVisible(false);
      f.label_loginInfo->setText(setup ? QString::fromStdString(setup->get_message())
                                       : oauth_page_text("prefs:server-params:oauth:login-description"));
      break;
    }
    case 1:
      // Visibility is left alone: coming from state 0, the login button stays in view but cannot
      // be pressed twice.
      f.button_login->setEnabled(false);
      f.label_loginInfo->setText(oauth_page_text("prefs:server-params:oauth:login-was-redirected"));
      break;
    case 2:
      f.button_login->setVisible(false);
      f.button_logout->setVisible(true);
      f.label_loginInfo->setText(QString::fromStdString(format_translated_text(
          "pc:prefs:server-params:oauth:logged-in-as-user", storage ? storage->get_user_name() : std::string())));
      break;
    default:
      // Leaves before the assignment below, so login_state never takes a number without a page
      // layout.
      return;
  }
  login_state = state;
}

void OAuthServerPage::on_storage_state_change(RemoteStorageState state) {
  switch (state) {
    case RemoteStorageState::NotLoggedIn: show_login_state(0); break;
    case RemoteStorageState::LoggingIn: show_login_state(1); break;
    case RemoteStorageState::Ready: show_login_state(2); break;
    // Initial says nothing about the sign-in yet, so the page keeps what it shows.
    case RemoteStorageState::Initial: break;
  }
}

VNErrorPtr OAuthServerPage::client_setup_error() const {
  // The cast gives null for a missing storage as well as for a backend of another kind; both count
  // as having no setup error.
  auto* oauth = dynamic_cast<RemoteStorage_OAuth_Base*>(storage.get());
  return oauth ? oauth->get_client_setup_error() : nullptr;
}

void OAuthServerPage::on_login_button() {
  // Checks again on the click itself: a click in state 1 or 2, or without a client registration,
  // does nothing.
  if (login_state != 0 || client_setup_error()) return;
  // The waiting state is shown before login() is called, so the reports of that call are handled
  // after it and have the last word.
  show_login_state(1);
  if (storage) storage->login();
}

void OAuthServerPage::on_logout_button() {
  // Nothing on the page changes here; it follows when the storage reports its new state.
  if (login_state != 2) return;
  if (auto* oauth = dynamic_cast<RemoteStorage_OAuth_Base*>(storage.get())) oauth->logout();
}

void OAuthServerPage::show_login_error(const VNErrorPtr& error) {
  // The click already put the page in state 1. If the storage is still NotLoggedIn, reading its
  // state below leads back to state 0 and enables the button again.
  show_error_dialog(error, oauth_page_text("prefs:server-params:oauth:cannot-log-in"));
  // A sign-in refused at once leaves the storage where it was, so no state
  // change would ever bring the login button back.
  if (storage) on_storage_state_change(storage->get_state());
}

#include "desktop/cloud/Dialog_CloudServerLogin_OAuth.h"

#include <string>

#include <QDialogButtonBox>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "base/i18n/TranslationPool.h"
#include "cloud/storage/RemoteStorage.h"
#include "cloud/storage/RemoteStorageFactory.h"
#include "desktop/cloud/RemoteStorageCallbacks_Qt.h"
#include "desktop/cloud/TranslatedFormat.h"
#include "desktop/dialogs/MessageBoxes.h"

namespace {

std::string login_text(const char* id) { return translate(std::string("pc:sync:oauth-login-dialog:") + id); }

}  // namespace

struct Dialog_CloudServerLogin_OAuth::Form {
  QVBoxLayout* verticalLayout = nullptr;
  QLabel* label_title = nullptr;
  QLabel* label_msg = nullptr;
  QHBoxLayout* horizontalLayout = nullptr;
  QPushButton* button_login = nullptr;
  QDialogButtonBox* buttonBox = nullptr;

  void setup(QDialog* dialog) {
    if (dialog->objectName().isEmpty()) dialog->setObjectName("Dialog_CloudServerLogin_OAuth");
    dialog->resize(336, 242);
    dialog->setWindowTitle("Dialog_CloudServerLogin_OAuth");
    verticalLayout = new QVBoxLayout(dialog);
    verticalLayout->setObjectName("verticalLayout");
    label_title = new QLabel("Login required", dialog);
    label_title->setObjectName("label_title");
    QFont font = label_title->font();
    font.setPointSize(18);
    label_title->setFont(font);
    verticalLayout->addWidget(label_title);
    verticalLayout->addItem(new QSpacerItem(20, 12, QSizePolicy::Minimum, QSizePolicy::Fixed));
    label_msg = new QLabel(dialog);
    label_msg->setObjectName("label_msg");
    label_msg->setWordWrap(true);
    verticalLayout->addWidget(label_msg);
    verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName("horizontalLayout");
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    button_login = new QPushButton("Log in", dialog);
    button_login->setObjectName("button_login");
    horizontalLayout->addWidget(button_login);
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout->addLayout(horizontalLayout);
    verticalLayout->addItem(new QSpacerItem(20, 38, QSizePolicy::Minimum, QSizePolicy::Expanding));
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Cancel, dialog);
    buttonBox->setObjectName("buttonBox");
    verticalLayout->addWidget(buttonBox);
  }
};

Dialog_CloudServerLogin_OAuth::Dialog_CloudServerLogin_OAuth(CloudServerType type, QWidget* parent)
    : QDialog(parent), form(new Form), listener(nullptr) {
  form->setup(this);
  if (RemoteStorageFactory* factory = RemoteStorageFactory::get_instance())
    storage = factory->create_remote_storage(type);
  listener = new RemoteStorageCallbacks_Qt(this);
  connect(listener, &RemoteStorageCallbacks_Qt::signal_on_oauth_success, this,
          [this] { on_oauth_success(); }, Qt::QueuedConnection);
  connect(listener, &RemoteStorageCallbacks_Qt::signal_on_oauth_error, this,
          [this](std::shared_ptr<const VNError> error) { on_oauth_error(std::move(error)); }, Qt::QueuedConnection);
  if (storage) storage->add_callbacks(listener);

  setWindowTitle(QString::fromStdString(login_text("window-title")));
  form->label_title->setText(QString::fromStdString(login_text("title")));
  form->button_login->setText(QString::fromStdString(login_text("login-button")));
  form->label_msg->setText(QString::fromStdString(format_translated_text("pc:sync:oauth-login-dialog:message", storage ? storage->get_name() : std::string())));

  connect(form->button_login, &QPushButton::clicked, this, [this] { on_login(); });
  connect(form->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

Dialog_CloudServerLogin_OAuth::~Dialog_CloudServerLogin_OAuth() {
  if (storage) storage->remove_callbacks(listener);
  delete form;
  storage.reset();
}

void Dialog_CloudServerLogin_OAuth::on_login() {
  form->button_login->setEnabled(false);
  if (storage) storage->login();
}

void Dialog_CloudServerLogin_OAuth::on_oauth_success() {
  show_message_dialog(MessageType_Info, login_text("success-message"), nullptr);
  done(1);
}

void Dialog_CloudServerLogin_OAuth::on_oauth_error(std::shared_ptr<const VNError> error) {
  show_error_dialog(error, QString::fromStdString(login_text("error")));
  done(0);
}

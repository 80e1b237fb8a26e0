#include "desktop/update/UpdateNotificationDialog.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/core/AppConfig.h"
#include "base/core/VNError.h"
#include "base/i18n/TranslationPool.h"
#include "desktop/update/DownloadLink.h"
#include "desktop/update/UpdateInfo.h"

namespace {

QString text_of(const char* id) { return QString::fromStdString(translate(std::string("pc:") + id)); }

QLabel* plain_label(const QString& object_name, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(object_name);
  // Version names and notes come from the downloaded document: never markup.
  label->setTextFormat(Qt::PlainText);
  return label;
}

}  // namespace

UpdateNotificationDialog::UpdateNotificationDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("UpdateNotificationDialog"));
  resize(493, 325);
  auto* layout = new QVBoxLayout(this);
  layout->setObjectName(QStringLiteral("verticalLayout"));

  label_title_ = plain_label(QStringLiteral("label_title"), this);
  label_title_->setStyleSheet(QStringLiteral("font: 18pt;"));
  layout->addWidget(label_title_);
  layout->addSpacing(8);
  label_message_ = plain_label(QStringLiteral("label_message"), this);
  label_message_->setWordWrap(true);
  layout->addWidget(label_message_);
  layout->addSpacing(8);

  auto* form = new QFormLayout();
  form->setObjectName(QStringLiteral("formLayout"));
  auto* current_tag = plain_label(QStringLiteral("label_currentVersion_tag"), this);
  label_current_version_ = plain_label(QStringLiteral("label_currentVersion"), this);
  auto* new_tag = plain_label(QStringLiteral("label_newVersion_tag"), this);
  label_new_version_ = plain_label(QStringLiteral("label_newVersion"), this);
  form->addRow(current_tag, label_current_version_);
  form->addRow(new_tag, label_new_version_);
  layout->addLayout(form);
  layout->addSpacing(8);

  label_changes_title_ = plain_label(QStringLiteral("label_changesTitle"), this);
  label_changes_title_->setStyleSheet(QStringLiteral("font-weight:bold;"));
  layout->addWidget(label_changes_title_);
  label_changes_ = plain_label(QStringLiteral("label_changes"), this);
  layout->addWidget(label_changes_);
  layout->addSpacing(8);

  auto* buttons = new QHBoxLayout();
  buttons->setObjectName(QStringLiteral("horizontalLayout"));
  check_box_ignore_ = new QCheckBox(this);
  check_box_ignore_->setObjectName(QStringLiteral("checkBox_ignoreUpdate"));
  button_skip_ = new QPushButton(this);
  button_skip_->setObjectName(QStringLiteral("pushButton_skip"));
  button_download_ = new QPushButton(this);
  button_download_->setObjectName(QStringLiteral("pushButton_download"));
  buttons->addWidget(check_box_ignore_);
  buttons->addStretch();
  buttons->addWidget(button_skip_);
  buttons->addWidget(button_download_);
  layout->addLayout(buttons);

  setWindowTitle(text_of("update-notification-dialog:window-title"));
  label_title_->setText(text_of("update-notification-dialog:title"));
  current_tag->setText(text_of("update-notification-dialog:current-version"));
  new_tag->setText(text_of("update-notification-dialog:new-version"));
  label_changes_title_->setText(text_of("update-notification-dialog:changes-title"));
  check_box_ignore_->setText(text_of("update-notification-dialog:ignore"));
  button_skip_->setText(text_of("update-notification-dialog:skip"));
  button_download_->setText(text_of("update-notification-dialog:download"));

  connect(check_box_ignore_, &QCheckBox::toggled, this, [this](bool ticked) { on_ignore_toggled(ticked); },
          Qt::DirectConnection);
}

void UpdateNotificationDialog::on_ignore_toggled(bool ticked) {
  // A release is never both downloaded and ignored in one go.
  button_skip_->setText(text_of(ticked ? "update-notification-dialog:continue" : "update-notification-dialog:skip"));
  button_download_->setEnabled(!ticked && has_download_page_);
}

void UpdateNotificationDialog::set_release(const ReleaseInfo& release) {
  release_ = release;
  label_message_->setText(QString::fromStdString(replace_first_placeholder(
      translate("pc:update-notification-dialog:message"), release_.channel_display_name())));
  label_current_version_->setText(QString::fromStdString(get_version_string()));
  label_new_version_->setText(QString::fromStdString("v" + release_.version_name));
  if (release_.release_notes.empty()) {
    label_changes_->hide();
    label_changes_title_->hide();
  } else {
    std::string notes;
    for (const std::string& note : release_.release_notes) notes += "- " + note + "\n";
    label_changes_->setText(QString::fromStdString(notes));
  }
  const std::optional<QUrl> page = safe_download_url(release_.download_page_url);
  has_download_page_ = page.has_value();
  button_download_->setEnabled(has_download_page_ && !check_box_ignore_->isChecked());
  if (page) {
    connect(button_download_, &QPushButton::clicked, this, [this, url = *page] {
      QDesktopServices::openUrl(url);
      done(QDialog::Accepted);
    }, Qt::DirectConnection);
  }
  connect(button_skip_, &QPushButton::clicked, this, [this] {
    if (check_box_ignore_->isChecked()) release_.set_skipped();
    done(QDialog::Rejected);
  }, Qt::DirectConnection);
}

void show_update_notification_if_due() {
  const std::shared_ptr<UpdateInfo> info = current_update_info();
  if (!info) return;
  std::optional<ReleaseInfo> newest = info->newest_release(UpdateChannel_alpha);
  if (!newest || newest->version_code <= get_version_number() || newest->is_skipped()) return;
  UpdateNotificationDialog dialog(nullptr);
  dialog.set_release(*newest);
  dialog.exec();
}

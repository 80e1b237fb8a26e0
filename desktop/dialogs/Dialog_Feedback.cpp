#include "desktop/dialogs/Dialog_Feedback.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QUrl>
#include <QVBoxLayout>

#include "base/core/AppConfig.h"
#include "base/core/Path.h"
#include "base/i18n/TranslationPool.h"
#include "base/logging/Logging_RotatingFiles.h"
#include "base/platform/AppDirectories.h"
#include "base/platform/Environment_Qt.h"
#include "desktop/dialogs/MessageBoxes.h"

namespace {

QString feedback_text(const std::string& id) { return QString::fromStdString(translate(id)); }
QString feedback_pc_text(const char* id) { return feedback_text(std::string("pc:") + id); }

template <typename W>
W* named(QWidget* parent, const char* name) {
  auto* widget = new W(parent);
  widget->setObjectName(QString::fromUtf8(name));
  return widget;
}

template <typename L>
L* named_layout(const char* name) {
  auto* layout = new L();
  layout->setObjectName(QString::fromUtf8(name));
  return layout;
}

// A day's span reaches back eight hours more, so yesterday's morning is in.
constexpr int32_t span_of_days(int days) { return days * 86400 + 28800; }

void open_folder(const std::string& path) {
  if (std::shared_ptr<Environment_Qt> env = Environment_Qt::get_instance()) env->open_with_desktop(path);
}

}  // namespace

Dialog_Feedback::Dialog_Feedback(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Dialog_Feedback"));
  resize(617, 377);
  verticalLayout = new QVBoxLayout(this);
  verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
  label_feedbackMail_title = named<QLabel>(this, "label_feedbackMail_title");
  verticalLayout->addWidget(label_feedbackMail_title);
  horizontalLayout_4 = named_layout<QHBoxLayout>("horizontalLayout_4");
  lineEdit_emailAddress = named<QLineEdit>(this, "lineEdit_emailAddress");
  lineEdit_emailAddress->setReadOnly(true);
  pushButton_feedbackMail = named<QPushButton>(this, "pushButton_feedbackMail");
  horizontalLayout_4->addWidget(lineEdit_emailAddress);
  horizontalLayout_4->addWidget(pushButton_feedbackMail);
  verticalLayout->addLayout(horizontalLayout_4);
  verticalLayout->addItem(new QSpacerItem(20, 16, QSizePolicy::Minimum, QSizePolicy::Fixed));

  groupBox_logging = named<QGroupBox>(this, "groupBox_logging");
  verticalLayout_2 = new QVBoxLayout(groupBox_logging);
  verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
  label_logDirectory = named<QLabel>(groupBox_logging, "label_logDirectory");
  verticalLayout_2->addWidget(label_logDirectory);
  horizontalLayout = named_layout<QHBoxLayout>("horizontalLayout");
  lineEdit_logDirectory = named<QLineEdit>(groupBox_logging, "lineEdit_logDirectory");
  lineEdit_logDirectory->setReadOnly(true);
  pushButton_openLogDirectory = named<QPushButton>(groupBox_logging, "pushButton_openLogDirectory");
  horizontalLayout->addWidget(lineEdit_logDirectory);
  horizontalLayout->addWidget(pushButton_openLogDirectory);
  verticalLayout_2->addLayout(horizontalLayout);
  verticalLayout_2->addItem(new QSpacerItem(20, 16, QSizePolicy::Minimum, QSizePolicy::Fixed));
  horizontalLayout_2 = named_layout<QHBoxLayout>("horizontalLayout_2");
  label_logArchive_title = named<QLabel>(groupBox_logging, "label_logArchive_title");
  comboBox_logArchive_range = named<QComboBox>(groupBox_logging, "comboBox_logArchive_range");
  pushButton_logArchive_create = named<QPushButton>(groupBox_logging, "pushButton_logArchive_create");
  horizontalLayout_2->addWidget(label_logArchive_title);
  horizontalLayout_2->addWidget(comboBox_logArchive_range, 1);
  horizontalLayout_2->addWidget(pushButton_logArchive_create);
  verticalLayout_2->addLayout(horizontalLayout_2);
  label_logArchiveDirectory_title = named<QLabel>(groupBox_logging, "label_logArchiveDirectory_title");
  verticalLayout_2->addWidget(label_logArchiveDirectory_title);
  horizontalLayout_3 = named_layout<QHBoxLayout>("horizontalLayout_3");
  lineEdit_logArchive = named<QLineEdit>(groupBox_logging, "lineEdit_logArchive");
  lineEdit_logArchive->setReadOnly(true);
  pushButton_logArchive_open = named<QPushButton>(groupBox_logging, "pushButton_logArchive_open");
  horizontalLayout_3->addWidget(lineEdit_logArchive);
  horizontalLayout_3->addWidget(pushButton_logArchive_open);
  verticalLayout_2->addLayout(horizontalLayout_3);
  verticalLayout->addWidget(groupBox_logging);

  buttonBox = named<QDialogButtonBox>(this, "buttonBox");
  buttonBox->setStandardButtons(QDialogButtonBox::Close);
  verticalLayout->addWidget(buttonBox);

  setWindowTitle(feedback_pc_text("feedback-dialog:title"));
  label_feedbackMail_title->setText(feedback_pc_text("feedback-dialog:feedback-email:title"));
  // The address belongs to the installation; without one the button has nowhere to write to.
  const std::string address = feedback_address();
  lineEdit_emailAddress->setText(QString::fromStdString(address));
  if (address.empty()) lineEdit_emailAddress->setPlaceholderText(feedback_pc_text("feedback-dialog:feedback-email:none"));
  pushButton_feedbackMail->setText(feedback_pc_text("feedback-dialog:feedback-email:send-button"));
  pushButton_feedbackMail->setEnabled(!address.empty());
  groupBox_logging->setTitle(feedback_pc_text("feedback-dialog:logging:group-title"));
  label_logDirectory->setText(feedback_pc_text("feedback-dialog:logging:directory:text"));
  pushButton_openLogDirectory->setText(feedback_pc_text("feedback-dialog:logging:directory:open-button"));
  label_logArchive_title->setText(feedback_pc_text("feedback-dialog:create-log-archive:text"));
  pushButton_logArchive_create->setText(feedback_pc_text("feedback-dialog:create-log-archive:create-button"));
  label_logArchiveDirectory_title->setText(feedback_pc_text("feedback-dialog:create-log-archive:file-location:text"));
  pushButton_logArchive_open->setText(feedback_pc_text("feedback-dialog:create-log-archive:file-location:open"));

  connect(pushButton_feedbackMail, &QPushButton::clicked, this, [this] { open_mail_program(); });
  range_mapping_.set_combo(comboBox_logArchive_range);
  range_mapping_.clear();
  range_mapping_.add_item(span_of_days(1), translate("log-archive:duration:1-day"));
  range_mapping_.add_item(span_of_days(2), translate("log-archive:duration:2-days"));
  range_mapping_.add_item(span_of_days(3), translate("log-archive:duration:3-days"));

  logger_ = dynamic_cast<Logging_RotatingFiles*>(get_logging());
  if (logger_) log_directory_ = logger_->get_directory();
  lineEdit_logDirectory->setText(QString::fromStdString(log_directory_));

  connect(pushButton_logArchive_create, &QPushButton::clicked, this, [this] { create_log_archive(); });
  connect(pushButton_openLogDirectory, &QPushButton::clicked, this, [this] { open_log_directory(); });
  pushButton_logArchive_open->setEnabled(false);
  lineEdit_logArchive->setEnabled(false);
  // Without the rotating logger there is nothing to pack.
  pushButton_logArchive_create->setEnabled(logger_ != nullptr);
  pushButton_openLogDirectory->setEnabled(!log_directory_.empty());
  connect(pushButton_logArchive_open, &QPushButton::clicked, this, [this] { open_archive_location(); });
  connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
  resize(0, 0);
}

std::string Dialog_Feedback::feedback_address() { return app_config ? app_config->feedback_address : std::string(); }

QUrl Dialog_Feedback::mail_link() {
  return QUrl(QStringLiteral("mailto:") + QString::fromStdString(feedback_address()) +
                  QStringLiteral("?subject=Vindral%20Question%20(PC)"),
              QUrl::TolerantMode);
}

void Dialog_Feedback::open_mail_program() {
  if (feedback_address().empty()) return;
  if (QDesktopServices::openUrl(mail_link())) return;
  show_message_dialog(1, translate("pc:feedback-dialog:error:could-not-open-mailprogram"), nullptr);
}

void Dialog_Feedback::open_log_directory() { open_folder(log_directory_); }

void Dialog_Feedback::create_log_archive() {
  if (!logger_) return;
  AppDirectories* directories = AppDirectories::get_instance();
  if (!directories) return;
  VNResult<std::string> folder = directories->create_unique_temporary_directory();
  if (!folder.ok()) {
    show_error_dialog(folder.get_error(), QString());
    return;
  }
  const int index = comboBox_logArchive_range->currentIndex();
  if (!range_mapping_.has_index(index)) return;
  VNResult<std::string> archive = logger_->create_log_archive(*folder, range_mapping_.value_at(index));
  if (!archive.ok()) {
    show_error_dialog(archive.get_error(), QString());
    return;
  }
  archive_path_ = *archive;
  lineEdit_logArchive->setText(QString::fromStdString(archive_path_));
  lineEdit_logArchive->setEnabled(true);
  pushButton_logArchive_open->setEnabled(true);
}

void Dialog_Feedback::open_archive_location() {
  if (archive_path_.empty()) return;
  open_folder(Path(archive_path_).get_parent().to_string());
}

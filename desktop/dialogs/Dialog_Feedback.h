#pragma once
// Where to send questions, a prepared mail to that address, the log folder,
// and zip archives of the recent logs to attach. GUI thread only.

#include <cstdint>
#include <string>

#include <QDialog>

#include "desktop/widgets/ComboBoxEnumMapping.h"

class Logging_RotatingFiles;
class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

class Dialog_Feedback : public QDialog {
  Q_OBJECT

 public:
  explicit Dialog_Feedback(QWidget* parent);

  // Opens the mail program with the support address and subject; warns when none opens.
  void open_mail_program();
  // Opens the log folder with the desktop's file manager.
  void open_log_directory();
  // Zips the logs of the chosen span into a new temporary folder and shows the archive.
  void create_log_archive();
  // Opens the folder of the last archive.
  void open_archive_location();

  // The last archive (UTF-8); empty before the first.
  const std::string& archive_path() const { return archive_path_; }
  // The mail link the mail button opens (to the installation's feedback address).
  static QUrl mail_link();
  // The installation's feedback address (AppConfig); empty when it names none.
  static std::string feedback_address();

  QVBoxLayout* verticalLayout;
  QLabel* label_feedbackMail_title;
  QHBoxLayout* horizontalLayout_4;
  QLineEdit* lineEdit_emailAddress;
  QPushButton* pushButton_feedbackMail;
  QGroupBox* groupBox_logging;
  QVBoxLayout* verticalLayout_2;
  QLabel* label_logDirectory;
  QHBoxLayout* horizontalLayout;
  QLineEdit* lineEdit_logDirectory;
  QPushButton* pushButton_openLogDirectory;
  QHBoxLayout* horizontalLayout_2;
  QLabel* label_logArchive_title;
  QComboBox* comboBox_logArchive_range;
  QPushButton* pushButton_logArchive_create;
  QLabel* label_logArchiveDirectory_title;
  QHBoxLayout* horizontalLayout_3;
  QLineEdit* lineEdit_logArchive;
  QPushButton* pushButton_logArchive_open;
  QDialogButtonBox* buttonBox;

 private:
  ComboBoxEnumMapping<int32_t> range_mapping_;
  Logging_RotatingFiles* logger_ = nullptr;
  std::string log_directory_;
  std::string archive_path_;
};

#pragma once
// The notice of a newer release, shown before the main window opens: the
// channel, the running and the new version, the release notes, and the
// choice to download, to postpone or to ignore this release.

#include <QDialog>

#include "desktop/update/ReleaseInfo.h"

class QCheckBox;
class QLabel;
class QPushButton;

class UpdateNotificationDialog : public QDialog {
 public:
  // Builds the form with its fixed texts; parent may be null.
  explicit UpdateNotificationDialog(QWidget* parent);
  // Shows release and wires its buttons; once, before the dialog is shown.
  void set_release(const ReleaseInfo& release);

 private:
  void on_ignore_toggled(bool ticked);

  ReleaseInfo release_;
  bool has_download_page_ = false;
  QLabel* label_title_ = nullptr;
  QLabel* label_message_ = nullptr;
  QLabel* label_current_version_ = nullptr;
  QLabel* label_new_version_ = nullptr;
  QLabel* label_changes_title_ = nullptr;
  QLabel* label_changes_ = nullptr;
  QCheckBox* check_box_ignore_ = nullptr;
  QPushButton* button_skip_ = nullptr;
  QPushButton* button_download_ = nullptr;
};

// Shows the notice modally when the current update information offers a
// release newer than this program that the user has not chosen to ignore.
void show_update_notification_if_due();

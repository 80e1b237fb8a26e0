#pragma once
// The program's version and, per update channel, the newest release this
// run's version check found, with the licences and the download page.

#include <optional>
#include <string>

#include <QDialog>

#include "desktop/update/ReleaseInfo.h"

class QLabel;
class QPushButton;

class AboutDialog : public QDialog {
 public:
  // Builds the dialog from the current update information; deletes itself when closed.
  explicit AboutDialog(QWidget* parent);

  // Sets label to the row text of release against the running version.
  static void fill_channel_label(const std::optional<ReleaseInfo>& release, QLabel* label);
  // Runs the licences dialog modally.
  static void on_show_licenses_clicked();
  // Opens url with the desktop's handler.
  static void on_download_page_clicked(const QUrl& url);
};

// The translation of "pc:" + id formatted with arg. A translation that is not
// a valid format string falls back to the built-in English text, and that
// failing to arg alone; never throws.
std::string format_about_text(const char* id, const std::string& arg);

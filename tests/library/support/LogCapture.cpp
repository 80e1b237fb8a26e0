#include "library/support/LogCapture.h"

#include <QString>

namespace {
LogCapture* g_capture = nullptr;
}  // namespace

LogCapture::LogCapture() : previous_logging_(get_logging()) {
  for (int category : {0, 1, 2, 3, 4, 5}) set_category_enabled(category, true);
  g_capture = this;
  set_logging(this);
  previous_handler_ = qInstallMessageHandler(&LogCapture::qt_message);
}

LogCapture::~LogCapture() {
  qInstallMessageHandler(previous_handler_);
  set_logging(previous_logging_);
  g_capture = nullptr;
}

void LogCapture::log_info(const std::string& tag, int, const std::string& text) { add(tag + " " + text); }
void LogCapture::log_error(const std::string& tag, int, const std::string& text) { add(tag + " " + text); }
void LogCapture::log_assert(const std::string& tag, int, const std::string& text) { add(tag + " " + text); }

std::vector<std::string> LogCapture::lines() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lines_;
}

void LogCapture::add(const std::string& line) {
  std::lock_guard<std::mutex> lock(mutex_);
  lines_.push_back(line);
}

void LogCapture::qt_message(QtMsgType, const QMessageLogContext&, const QString& message) {
  if (g_capture) g_capture->add(message.toStdString());
}

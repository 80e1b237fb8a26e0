#pragma once
// Catches every line the system logs (installed as the logger) and every
// message Qt and its libraries print, while it exists.

#include <mutex>
#include <string>
#include <vector>

#include <QtGlobal>

#include "base/logging/Logging.h"

class LogCapture : public Logging {
 public:
  LogCapture();
  ~LogCapture() override;
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  void log_info(const std::string& tag, int category, const std::string& text) override;
  void log_error(const std::string& tag, int category, const std::string& text) override;
  void log_assert(const std::string& tag, int category, const std::string& text) override;

  // Every line so far: tag and text of logged lines, Qt's messages.
  std::vector<std::string> lines() const;

 private:
  void add(const std::string& line);
  static void qt_message(QtMsgType type, const QMessageLogContext& context, const QString& message);

  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  Logging* previous_logging_;
  QtMessageHandler previous_handler_;
};

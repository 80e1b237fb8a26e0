#include "desktop/dialogs/ErrorReporting.h"

#include <QString>

#include "desktop/dialogs/MessageBoxes.h"

namespace {

std::function<void(const VNErrorPtr&, const std::string&)>& error_sink() {
  static std::function<void(const VNErrorPtr&, const std::string&)> sink;
  return sink;
}

std::function<void(MessageKind, const std::string&)>& message_sink() {
  static std::function<void(MessageKind, const std::string&)> sink;
  return sink;
}

}  // namespace

void set_error_sink(std::function<void(const VNErrorPtr&, const std::string&)> sink) {
  error_sink() = std::move(sink);
}

void set_message_sink(std::function<void(MessageKind, const std::string&)> sink) { message_sink() = std::move(sink); }

void report_error(const VNErrorPtr& error, const std::string& informative) {
  if (!error) return;
  if (error_sink()) {
    error_sink()(error, informative);
    return;
  }
  show_error_dialog(error, QString::fromStdString(informative));
}

void report_message(MessageKind kind, const std::string& text, QWidget* parent) {
  if (message_sink()) {
    message_sink()(kind, text);
    return;
  }
  show_message_dialog(static_cast<int>(kind), text, parent);
}

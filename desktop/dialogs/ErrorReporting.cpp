#include "desktop/dialogs/ErrorReporting.h"

#include <QMessageBox>

#include "base/i18n/TranslationPool.h"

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
  std::vector<std::string> messages = error->get_message_list();
  QMessageBox box(QMessageBox::Critical, QString::fromStdString(translate("pc:error-dialog:window-title:error")),
                  QString::fromStdString(messages.front()));
  std::string details;
  for (size_t i = 1; i < messages.size(); ++i) details += messages[i] + "\n";
  if (!details.empty()) box.setDetailedText(QString::fromStdString(details));
  if (!informative.empty())
    box.setInformativeText(QString::fromStdString(informative));
  else if (messages.size() > 1)
    box.setInformativeText(QString::fromStdString(messages[1]));
  box.exec();
}

void report_message(MessageKind kind, const std::string& text, QWidget* parent) {
  if (message_sink()) {
    message_sink()(kind, text);
    return;
  }
  static const char* const kTitles[] = {"error-dialog:window-title:info", "error-dialog:window-title:warning",
                                        "error-dialog:window-title:error"};
  static const QMessageBox::Icon kIcons[] = {QMessageBox::Information, QMessageBox::Warning, QMessageBox::Critical};
  const int k = static_cast<int>(kind);
  QMessageBox box(kIcons[k], QString::fromStdString(translate(std::string("pc:") + kTitles[k])), QString::fromUtf8(text.c_str()),
                  QMessageBox::Ok, parent);
  box.exec();
}

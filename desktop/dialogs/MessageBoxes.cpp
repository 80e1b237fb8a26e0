/*
 * Builds message boxes on the stack and runs them modally, so each dialog function returns only
 * once the user has answered. The message type picks a translated window title and, for plain
 * messages, the icon. Errors also unfold their chain of causes into the box's details.
 */
#include "desktop/dialogs/MessageBoxes.h"

#include <QMessageBox>

#include "base/i18n/TranslationPool.h"

namespace {

// Null for an unknown type, which leaves the window title untouched.
const char* title_id(int type) {
  switch (type) {
    case MessageType_Info:
      return "pc:error-dialog:window-title:info";
    case MessageType_Warning:
      return "pc:error-dialog:window-title:warning";
    case MessageType_Error:
      return "pc:error-dialog:window-title:error";
    default:
      return nullptr;
  }
}

// Message text only, so that titles from files never turn into markup.
void set_plain_text(QMessageBox& box) { box.setTextFormat(Qt::PlainText); }

}  // namespace

void set_error_dialog_window_title(QMessageBox* box, int type) {
  const char* id = title_id(type);
  if (box && id) box->setWindowTitle(QString::fromUtf8(translate(id).c_str()));
}

void show_error_dialog(const VNErrorPtr& error, const QString& informative) {
  QMessageBox box;
  set_plain_text(box);
  set_error_dialog_window_title(&box, MessageType_Error);
  box.setText(error ? QString::fromStdString(error->get_message()) : QString());
  QString details;
  // Only the first cause at each level is followed; others beside it are not shown.
  const VNError* cause = error && !error->causes.empty() ? error->causes.front().get() : nullptr;
  // An error A caused by B, itself caused by C, shows A as the text, B as the informative line and
  // "B" and "C" on separate lines in the details.
  for (const VNError* c = cause; c; c = c->causes.empty() ? nullptr : c->causes.front().get())
    details += QString::fromStdString(c->get_message()) + "\n";
  if (!details.isEmpty()) box.setDetailedText(details);
  box.setIcon(QMessageBox::Critical);
  // The caller's own text wins over the cause, which can then still be read in the details.
  if (!informative.isEmpty())
    box.setInformativeText(informative);
  else if (cause)
    box.setInformativeText(QString::fromStdString(cause->get_message()));
  box.exec();
}

void show_message_dialog(int type, const std::string& text, QWidget* parent) {
  QMessageBox box(parent);
  set_plain_text(box);
  set_error_dialog_window_title(&box, type);
  box.setText(QString::fromStdString(text));
  switch (type) {
    case MessageType_Info:
      box.setIcon(QMessageBox::Information);
      break;
    case MessageType_Warning:
      box.setIcon(QMessageBox::Warning);
      break;
    case MessageType_Error:
      box.setIcon(QMessageBox::Critical);
      break;
    // An unknown type still shows its text, just without an icon.
    default:
      break;
  }
  box.exec();
}

// The type sets only the title; the icon is a question mark for all of them.
bool ask_yes_no_dialog(int type, const QString& question) {
  QMessageBox box;
  set_error_dialog_window_title(&box, type);
  box.setText(question);
  box.setIcon(QMessageBox::Question);
  box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
  box.setDefaultButton(QMessageBox::No);
  // Escape and closing the window count as No, as does Enter by default, so a yes takes a
  // deliberate choice.
  box.setEscapeButton(QMessageBox::No);
  box.exec();
  return box.clickedButton() == box.button(QMessageBox::Yes);
}

#pragma once
// The desktop's modal message boxes: errors with their causes, plain
// messages and yes/no questions. GUI thread only.

#include <memory>
#include <string>

#include <QString>

#include "base/core/VNError.h"

class QMessageBox;
class QWidget;

// Message types: they choose the window title and the icon of plain messages.
enum MessageType : int { MessageType_Info = 0, MessageType_Warning = 1, MessageType_Error = 2 };

// Sets box's window title for type (0 "Information", 1 "Warning", 2 "Error"); other types set nothing.
void set_error_dialog_window_title(QMessageBox* box, int type);
// A modal error box without parent: the message, the chain of first causes as
// details and informative (or, when empty, the first cause's message).
void show_error_dialog(const VNErrorPtr& error, const QString& informative);
// A modal box with parent showing text (UTF-8) with the title and icon of type.
void show_message_dialog(int type, const std::string& text, QWidget* parent);
// A modal Yes/No question without parent, No the default; true only for Yes.
bool ask_yes_no_dialog(int type, const QString& question);

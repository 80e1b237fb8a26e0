#pragma once
// Where the shell shows errors and plain messages. A test installs its own
// sinks to see what would have been shown without a modal box.

#include <functional>
#include <string>

#include "base/core/VNError.h"

class QWidget;

// Message kinds of report_message.
enum class MessageKind : int { Information = 0, Warning = 1, Critical = 2 };

// Shows the error modally (message, chained causes as details, then the
// informative text or the first cause's message); nothing for an empty error.
void report_error(const VNErrorPtr& error, const std::string& informative = std::string());
// Shows text unchanged (not translated) modally over parent (may be null).
void report_message(MessageKind kind, const std::string& text, QWidget* parent);

// Replaces the two sinks; empty functions restore the message boxes.
void set_error_sink(std::function<void(const VNErrorPtr&, const std::string&)> sink);
void set_message_sink(std::function<void(MessageKind, const std::string&)> sink);

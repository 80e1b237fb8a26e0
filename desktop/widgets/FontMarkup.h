#pragma once
// Rich-text wrapping for tool tips: Qt wraps a tool tip only when it shows
// it as rich text.

#include <string>

#include <QString>

// "<font>" + text + "</font>", text read as UTF-8.
QString to_font_markup(const std::string& text);

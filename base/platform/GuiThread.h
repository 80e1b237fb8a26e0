#pragma once
// Moving work onto the thread that owns the Qt application object. Both calls
// need a QCoreApplication; the functions must not throw.

#include <functional>
#include <string>

#include <QString>

// Runs fn on the application object's thread after delay_ms (milliseconds).
// With allow_direct and the caller already on that thread, fn runs now, before
// the call returns; otherwise the call returns at once and fn runs later from
// that thread's event loop.
void run_in_gui_thread(std::function<void()> fn, int delay_ms = 0, bool allow_direct = true);

// Runs fn on the application object's thread and returns when it has run.
// Never call it from a thread that the GUI thread is waiting for.
void run_synchronously_on_UI_thread(std::function<void()> fn);

// "<font>" + text + "</font>" as a QString, so that a label in automatic text
// format shows it as rich text. The text is not escaped.
QString wrap_in_font_tag(const std::string& text);

#pragma once
// Answers the next pop-up menu a test opens: once it runs, the answer is
// called with it from the menu's own event loop and must close it.

#include <functional>

class QAction;
class QMenu;

// Calls answer with the next pop-up menu once it is open.
void answer_next_popup_menu(std::function<void(QMenu*)> answer);
// The menu's action with the text, or null.
QAction* menu_action_named(QMenu* menu, const char* text);

#pragma once
// Steps the end-to-end roads share: waiting on the program's event loop,
// answering a window once it shows (a modal dialog included), and finding
// the program's windows.

#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <nlohmann/json.hpp>

class EditorWidget;
class EditorWindow;
class FileBrowserModel;
class FileBrowserWidget;
class QAbstractButton;
class QAction;
class QMenu;
class QToolBar;
class QToolButton;
class QtDialogPreferences;

namespace road_steps {

// Processes events until done() holds or ms have passed.
bool wait_for(const std::function<bool()>& done, int ms);

// Acts once on the first visible top-level widget that match accepts, from a
// timer, so that it also reaches a modal dialog whose event loop holds the
// caller; gives up after ms.
void when_shown(std::function<QWidget*()> match, std::function<void(QWidget*)> act, int ms = 30000);

// The first visible top-level widget of type T (named object_name, when given).
template <typename T>
T* visible_top_level(const QString& object_name = QString()) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    T* t = qobject_cast<T*>(w);
    if (t && t->isVisible() && (object_name.isEmpty() || t->objectName() == object_name)) return t;
  }
  return nullptr;
}

// The widgets of type T below parent (the shell's windows carry no meta
// object of their own, so qobject_cast cannot tell them apart).
template <typename T>
std::vector<T*> children_of_type(QWidget* parent) {
  std::vector<T*> out;
  for (QWidget* w : parent->findChildren<QWidget*>())
    if (T* t = dynamic_cast<T*>(w)) out.push_back(t);
  return out;
}

// Runs the program as "vindral" without arguments, with script run on its
// event loop once the main window is up; the program's exit status.
int run_program_with(std::function<void()> script);

// Waits until main holds an editor window that is ready and shows its
// canvas; both are set from the first editor window; false after ms.
bool wait_for_editor(QWidget* main, EditorWindow*& editor, EditorWidget*& canvas, int ms);

// A drag with the left button held, in steps, as a mouse gives it.
void drag(QWidget* canvas, QPoint from, QPoint to);

// The button of bar whose tool tip (or its action's) is tool_tip.
QToolButton* tool_button(QToolBar* bar, const QString& tool_tip);

// Clicks a radio button or check box near its left edge, on its indicator.
void click_indicator(QAbstractButton* button);

// The entry of the main window's menus whose text, without its '&', begins with text.
QAction* menu_entry(const QString& text);
// The entry of menu whose text is text.
QAction* action_with_text(QMenu* menu, const QString& text);

// Clicks the topic id in the preferences dialog's tree.
void click_topic(QtDialogPreferences* dialog, int32_t id);

// Types path into the next file dialog that shows and presses Return; problem
// says what went wrong, empty once it was typed.
void type_into_next_file_dialog(const QString& path, std::string* problem);

// Writes a configuration file of the settings directory of the home at root.
void write_config(const QString& root, const char* name, const nlohmann::json& document);

// The row of the entry called name in model, or -1.
int folder_row(const FileBrowserModel& model, const std::string& name);

// Closes the next export's closing message with OK; text (when given) gets what it said.
void close_next_finished_message(QString* text = nullptr);

// Chooses the table named table in the next table choice, OK; problem says
// what went wrong, empty once it was chosen.
void choose_table_in_next_choice(const QString& table, std::string* problem);

// A right-click on the library dock's row of the folder called folder, then
// the Export submenu's entry called entry, clicked; whatever the entry opens
// runs before this returns. What went wrong, empty when the entry was clicked.
std::string export_through_context_menu(FileBrowserWidget* dock, const std::string& folder, const QString& entry);

}  // namespace road_steps

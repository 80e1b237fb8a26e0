#pragma once
// Steps the end-to-end roads share: waiting on the program's event loop,
// answering a window once it shows (a modal dialog included), finding the
// program's windows, and the input and fixtures several roads repeat.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QByteArray>
#include <QColor>
#include <QMessageBox>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <nlohmann/json.hpp>

class EditorWidget;
class EditorWindow;
class FileBrowserModel;
class FileBrowserWidget;
class ModalAnswerer;
class QAbstractButton;
class QAbstractItemView;
class QModelIndex;
class QAction;
class QFileDialog;
class QMenu;
class QToolBar;
class QToolButton;
class QtDialogPreferences;

namespace road_steps {

// Processes events until done() holds or ms have passed.
bool wait_for(const std::function<bool()>& done, int ms);

// Presses a tool's key on the canvas once keys reach its window
// (wait_ready_for_keys) and waits until its button was clicked and a tool is armed: the tool bar's
// button answers its key with a click only after it showed itself pressed,
// from a timer that a busy machine runs late.
bool press_tool_key(EditorWidget* canvas, Qt::Key key, int ms = 10000);

// Acts once on the first visible top-level widget that match accepts, from a
// timer, so that it also reaches a modal dialog whose event loop holds the
// caller; gives up after ms (scaled for the machine, as every wait here).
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

// Waits up to ms until canvas has drawn a whole frame of its photo (fitted to
// its size as it opened): what a drag at a place on the photo, or a read of
// its pixels, needs. Whether it did.
bool wait_for_canvas_shown(EditorWidget* canvas, int ms = 30000);

// The private home below root (see use_program_home), with Qt's own file
// dialogs rather than the desktop's, so that QTest can type into them.
QString use_home_with_qt_dialogs(const QString& root);

// Asks for window to be the active one (without a window manager nothing
// else makes it so) and waits up to ms for it; whether it became active.
bool activate(QWidget* window, int ms = 10000);

// What stops keys given to target from reaching it as a user's do, empty
// when nothing does: a menu or other popup, or a modal dialog, holding the
// keyboard; target's window not the active one; another widget holding the
// focus (a window as target needs only to be active). A window shortcut
// (Ctrl+S) is matched against the active window, so it too needs all this.
std::string keys_blocked(QWidget* target);

// Waits up to ms until keys_blocked(target) is empty, asking again for
// target's window to be active while no popup or dialog is up and it is not
// (without a window manager nothing else makes it so, and a request made
// while a menu held the keyboard is lost); what still blocks, empty once
// nothing does.
std::string wait_ready_for_keys(QWidget* target, int ms = 10000);

// Closes window 200 ms from now, from its event loop, once the script that
// asks has returned to it.
void close_soon(QWidget* window);

// Records why as a test failure and ends the program's event loop with status 3.
void fail(const std::string& why);

// A drag with the left button held from from to to, as steps moves 15 ms
// apart, as a mouse gives it.
void drag(QWidget* widget, QPoint from, QPoint to, int steps = 12);

// A JPEG (quality 90) of size pixels, black but for the blocks, each a
// rectangle in pixels and its colour.
QByteArray blocks_jpeg(QSize size, const std::vector<std::pair<QRect, QColor>>& blocks);

// The row of the entry called name in model, or -1.
int row_named(const FileBrowserModel& model, const std::string& name);

// Waits up to ms for the folder list of dock to hold a row called name.
bool wait_for_folder_row(FileBrowserWidget* dock, const std::string& name, int ms = 30000);

// Waits for the folder row called name of dock, then selects and opens it
// with a press and a double click, as a user does; false when it never showed.
bool open_folder_row(FileBrowserWidget* dock, const std::string& name);

// The entry of menu whose text is text, or null.
QAction* action_with_text(QMenu* menu, const QString& text);

// Answers the next file dialog that shows within ms: before (when given) sees
// it first, the absolute path's folder is chosen, the file name typed into
// its "fileNameEdit" and the dialog's accept button (Open or Save) clicked,
// not Return, which the name completer's list takes when it shows. problem
// says what went wrong, empty once answered; it must outlive the answer.
void answer_next_file_dialog(const QString& path, std::string* problem,
                             std::function<void(QFileDialog*)> before = nullptr, int ms = 30000);

// Clicks button in the next message box (called object_name, when given)
// that shows within ms, once seen (when given) had it; rejects a box without
// such a button.
void answer_next_message_box(QMessageBox::StandardButton button, std::function<void(QMessageBox*)> seen = nullptr,
                             const QString& object_name = QString(), int ms = 30000);

// The button of bar whose tool tip (or its action's) is tool_tip.
QToolButton* tool_button(QToolBar* bar, const QString& tool_tip);

// Clicks a radio button or check box near its left edge, on its indicator.
void click_indicator(QAbstractButton* button);

// The entry of the main window's menus whose text, without its '&', begins with text.
QAction* menu_entry(const QString& text);

// Clicks the topic id in the preferences dialog's tree.
void click_topic(QtDialogPreferences* dialog, int32_t id);

// Writes a configuration file of the settings directory of the home at root.
void write_config(const QString& root, const char* name, const nlohmann::json& document);

// Closes the next export's closing message with OK; text (when given) gets what it said.
void close_next_finished_message(QString* text = nullptr);

// Chooses the table named table in the next table choice, OK; problem says
// what went wrong, empty once it was chosen.
void choose_table_in_next_choice(const QString& table, std::string* problem);

// A right-click on the library dock's row of the folder called folder, then
// the Export submenu's entry called entry, clicked; whatever the entry opens
// runs before this returns. What went wrong, empty when the entry was clicked.
std::string export_through_context_menu(FileBrowserWidget* dock, const std::string& folder, const QString& entry);

// The same on the row index of view (the dock's image list, say).
std::string export_through_context_menu_at(QAbstractItemView* view, const QModelIndex& index, const QString& entry);

// A right-click on the row index of view, then the entry called entry of
// the context menu (of its submenu called submenu, when not empty) clicked;
// whatever it opens runs before this returns. What went wrong, empty when
// the entry was clicked.
std::string choose_in_context_menu_at(QAbstractItemView* view, const QModelIndex& index, const QString& submenu,
                                      const QString& entry);

// Queues on answerer the image export's options dialog, answered with the
// format JPEG and OK. problem says what went wrong, empty once answered; it
// must outlive the answer.
void answer_image_export_with_jpeg(ModalAnswerer& answerer, std::string* problem);

}  // namespace road_steps

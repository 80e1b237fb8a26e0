#pragma once
// The walk over the real main window's entries that the end-to-end roads
// share: the menu bar's entries with their submenus and the tool bars'
// buttons with their menus, each triggered as a click does and judged by
// what it opened and what it changed in what the program shows and stores.
// An enabled entry must have a handler of its own connected (Qt's own
// connections, which every entry in a menu or a tool bar has, do not
// count), must not answer with the program's messages for work it cannot
// do (an export or a format it lacks), and must open a window or change
// something.

#include <functional>
#include <iosfwd>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <QString>
#include <QTimer>

class MainWindow;
class QAction;
class QMenu;
class QToolButton;
class QWidget;

namespace entry_walk {

// An entry and the words a user reads on it.
struct Entry {
  QAction* action = nullptr;      // the entry's action, or null for a plain tool button
  QToolButton* button = nullptr;  // the plain tool button, when there is no action
  QString name;                   // "Menu > Entry" or "tool bar: button"
  bool in_menu = false;           // reached through a menu
};

// The text a user reads on an action, without its access-key marks.
QString shown_text(const QAction* a);

// Appends the entries of menu and its submenus, named below prefix.
void collect_menu(QMenu* menu, const QString& prefix, std::vector<Entry>& out);

// The menu bar's entries.
std::vector<Entry> menu_bar_entries(MainWindow* main);

// The visible, enabled buttons of the tool bar named object_name, with their
// menus' entries.
std::vector<Entry> tool_bar_entries(MainWindow* main, const char* object_name);

// Triggers an entry as a click on it does.
void fire(const Entry& e);

// Whether a user can reach and use the entry now.
bool usable(const Entry& e);

// What the program shows and stores, as one comparable text: the windows,
// docks and tool bars, every action's state, the editors' documents and
// views (a live picture running or paused), the library dock's listings, the
// clipboard and the files below home.
class ProgramState {
 public:
  ProgramState(MainWindow* main, QString home) : main_(main), home_(std::move(home)) {}

  // The text; two reads are equal while nothing changed.
  std::string read() const;

 private:
  void read_editors(std::ostream& s) const;
  void read_library(std::ostream& s) const;
  void read_files(std::ostream& s) const;

  MainWindow* main_;
  QString home_;
};

// Closes each window that opens while it lives, after noting what it says:
// menus are closed, dialogs rejected (a file dialog cancelled, a question
// answered with its escape button) and other windows closed.
class WindowCloser {
 public:
  WindowCloser();

  // The windows seen, each as its class, title and texts.
  const std::vector<std::string>& seen() const { return seen_; }
  // Whether a window that opened is still open.
  bool any_open() const;

 private:
  void close_new();

  QTimer timer_;
  std::set<QWidget*> before_;
  std::set<QWidget*> noted_;
  std::map<QWidget*, int> tries_;
  std::vector<std::string> seen_;
};

// The receivers connected to the entry's signals (an action's triggered and
// toggled, and its group's triggered; a plain button's clicked, toggled,
// pressed and released) beyond those Qt connects for an action placed as it
// is: 0 for an entry without a handler.
int handlers(const Entry& e);

// The message ids of the program's answers for work it cannot do: an export
// or a format this build lacks, a target it cannot open.
const std::vector<std::string>& refusal_ids();

// The refusal whose text (in the program's language, any arguments filled
// in) text shows, or empty.
std::string refusal_in(const std::string& text);

// Adds a failure when what an entry named name did in state is no action:
// seen are the windows it opened, before and after the program's state,
// handled whether it has a handler (see handlers).
void judge(const std::string& state, const QString& name, const std::vector<std::string>& seen,
           const std::string& before, const std::string& after, bool handled = true);

// Triggers entry as a user would and judges what it did in state; home is
// the program's private home. A switch is switched back afterwards.
void walk_entry(MainWindow* main, const QString& home, const Entry& entry, const std::string& state);

// Walks the entries collect() gives, leaving out those skip() names, each
// looked for again by its name, since tool bars renew their buttons as the
// selection changes; after each, restore() (when given). The number walked.
int walk(MainWindow* main, const QString& home, const std::function<std::vector<Entry>()>& collect,
         const std::string& state, const std::function<bool(const Entry&)>& skip,
         const std::function<void()>& restore);

// Whether an entry ends the state it is walked in, so that it is walked on
// its own road instead: Quit ends the program, closing and deleting end the
// editor or the entry walked.
bool ends_state(const QString& name);

// Whether an entry's own meaning is to change nothing in main's present
// state: arranging one window or none, choosing the selection tool while no
// other is armed, applying the settings' units where every value shows them.
bool no_op_here(MainWindow* main, const Entry& e);

// The walk's usual rule: entries that end the state or change nothing by design.
bool skip_ending(MainWindow* main, const Entry& e);

}  // namespace entry_walk

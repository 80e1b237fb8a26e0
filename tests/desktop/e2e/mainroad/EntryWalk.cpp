/*
 * Collects the actions and buttons of menus and tool bars, fires them one at a time and adds a
 * test failure for an entry that has no handler, answers with a refusal, or neither opens a window
 * nor changes anything. walk goes through the names a collector gives and passes each usable entry
 * to walk_entry, which reads ProgramState as text before and after firing. Meanwhile a
 * WindowCloser describes and dismisses the windows that come up, and judge weighs the descriptions
 * with the two readings. The closer has to exist before the entry is fired, since a modal dialog
 * would otherwise hold the walk. Entries point at live Qt objects, so walk collects them again
 * before each one.
 */
#include "EntryWalk.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <regex>
#include <sstream>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCryptographicHash>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QDockWidget>
#include <QLabel>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QWidgetAction>

#include "base/core/TextLookup.h"
#include "desktop/editor/EditorWindow.h"
#include "desktop/library/FileBrowserModel.h"
#include "desktop/library/FileBrowserWidget.h"
#include "desktop/library/QListViewWithShortcuts.h"
#include "desktop/mainwindow/MainWindow.h"
#include "editcore/clipboard/Clipboard.h"
#include "editcore/editor/EditCore.h"
#include "editcore/element/GElement.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/units/Dimension.h"
#include "editcore/units/DimensionFormat.h"
#include "library/prefs/AppPreferences.h"
#include "RoadSteps.h"

namespace entry_walk {

using road_steps::children_of_type;
using road_steps::wait_for;

// The name without its mnemonic marks: "&Quit" becomes "Quit". ends_state and no_op_here match on
// these names, so a mark left inside a word would make them miss it.
QString shown_text(const QAction* a) {
  QString text = a->text();
  if (text.isEmpty()) text = a->toolTip();
  text.remove('&');
  return text;
}

// Adds the leaves below a menu, each named by its path: an action "PDF" in a submenu "Export" of
// "File" becomes "File > Export > PDF". The submenu's own action is not an entry.
void collect_menu(QMenu* menu, const QString& prefix, std::vector<Entry>& out) {
  for (QAction* a : menu->actions()) {
    if (a->isSeparator() || qobject_cast<QWidgetAction*>(a)) continue;
    const QString name = prefix + " > " + shown_text(a);
    if (a->menu()) {
      // Menus filled as they open are filled here the same way.
      emit a->menu()->aboutToShow();
      // Comes after the signal, because the recursion reads the submenu's actions at its start.
      collect_menu(a->menu(), name, out);
    } else {
      // The last field is set for entries found in a menu; tool_bar_entries leaves it at its
      // default for the buttons themselves.
      out.push_back({a, nullptr, name, true});
    }
  }
}

std::vector<Entry> menu_bar_entries(MainWindow* main) {
  std::vector<Entry> out;
  for (QAction* a : main->menuBar()->actions())
    if (a->menu()) {
      emit a->menu()->aboutToShow();
      collect_menu(a->menu(), shown_text(a), out);
    }
  return out;
}

// A tool bar that is not found gives an empty list and no failure. walk then returns 0, which its
// caller can check.
std::vector<Entry> tool_bar_entries(MainWindow* main, const char* object_name) {
  std::vector<Entry> out;
  auto* bar = main->findChild<QToolBar*>(object_name);
  if (!bar) return out;
  const QString prefix = bar->windowTitle();
  for (QToolButton* b : bar->findChildren<QToolButton*>()) {
    // A disabled button's menu cannot be opened either.
    if (b->objectName() == "qt_toolbar_ext_button" || !b->isVisible() || !b->isEnabled()) continue;
    // A button with a default action is fired through that action. Only a button without one
    // becomes an entry by itself.
    QAction* a = b->defaultAction();
    QMenu* menu = b->menu() ? b->menu() : (a ? a->menu() : nullptr);
    const QString name = prefix + ": " + (a ? shown_text(a) : (b->toolTip().isEmpty() ? b->text() : b->toolTip()));
    // A button may give both its menu's entries and its own click. With InstantPopup only the
    // menu's entries remain.
    if (menu) {
      emit menu->aboutToShow();
      collect_menu(menu, name, out);
    }
    // A click on a button whose menu pops up at once only opens the menu.
    const bool menu_only = menu && b->popupMode() == QToolButton::InstantPopup;
    if (a && !menu_only) out.push_back({a, nullptr, name});
    else if (!a && !menu_only) out.push_back({nullptr, b, name});
  }
  return out;
}

// An entry holds either an action or a button. Neither trigger() nor click() does anything on a
// disabled one, so walk asks usable first.
void fire(const Entry& e) {
  if (e.action) e.action->trigger();
  else e.button->click();
}

bool usable(const Entry& e) {
  return e.action ? e.action->isEnabled() && e.action->isVisible() : e.button->isEnabled() && e.button->isVisible();
}

namespace {

// QObject::receivers is protected; its member pointer, named through a
// class derived from QObject, may be used on any object.
struct ReceiverCount : QObject {
  static int of(const QObject* o, const char* signal) { return (o->*(&ReceiverCount::receivers))(signal); }
};

// Counts Qt's own connections along with the program's; handlers takes Qt's share off. A slot on
// the group's signal counts for each action of that group, since the group reports them all.
int action_receivers(const QAction* a) {
  int n = ReceiverCount::of(a, SIGNAL(triggered(bool))) + ReceiverCount::of(a, SIGNAL(toggled(bool)));
  if (a->actionGroup()) n += ReceiverCount::of(a->actionGroup(), SIGNAL(triggered(QAction*)));
  return n;
}

// A button without an action may be served through any of these four signals, so one connected to
// pressed() alone still counts.
int button_receivers(const QAbstractButton* b) {
  return ReceiverCount::of(b, SIGNAL(clicked(bool))) + ReceiverCount::of(b, SIGNAL(toggled(bool))) +
         ReceiverCount::of(b, SIGNAL(pressed())) + ReceiverCount::of(b, SIGNAL(released()));
}

// The receivers Qt itself connects to an action placed as a is: a fresh
// action of the same kind in fresh widgets of the same kinds.
int qt_receivers_of_placed(const QAction* a) {
  // Checkability and, below, the group's policy are copied, so that the probe is treated as the
  // real action is. The group matters because a QActionGroup connects itself to its members'
  // signals.
  QAction probe(nullptr);
  probe.setCheckable(a->isCheckable());
  std::unique_ptr<QActionGroup> group;
  if (a->actionGroup()) {
    group = std::make_unique<QActionGroup>(nullptr);
    group->setExclusionPolicy(a->actionGroup()->exclusionPolicy());
    probe.setActionGroup(group.get());
  }
  std::vector<std::unique_ptr<QWidget>> widgets;
  const QList<QWidget*> placed = a->associatedWidgets();
  // An action in a menu and a tool bar lists three widgets: the menu, the bar and the bar's
  // button. The probe then needs a menu and a bar only, as the bar makes its button again; a third
  // widget would take off too many receivers.
  for (QWidget* w : placed) {
    // A tool bar's own button comes with the tool bar's probe.
    if (qobject_cast<QToolButton*>(w) && placed.contains(w->parentWidget()) && qobject_cast<QToolBar*>(w->parentWidget()))
      continue;
    if (qobject_cast<QMenu*>(w)) widgets.push_back(std::make_unique<QMenu>());
    else if (qobject_cast<QMenuBar*>(w)) widgets.push_back(std::make_unique<QMenuBar>());
    else if (qobject_cast<QToolBar*>(w)) widgets.push_back(std::make_unique<QToolBar>());
    else if (qobject_cast<QToolButton*>(w)) {
      auto button = std::make_unique<QToolButton>();
      // setDefaultAction also adds the action to the button, so the addAction at the end of the
      // loop is passed over.
      button->setDefaultAction(&probe);
      widgets.push_back(std::move(button));
      continue;
    } else widgets.push_back(std::make_unique<QWidget>());
    widgets.back()->addAction(&probe);
  }
  // Has to be counted while the probe widgets live, as their connections go with them.
  const int n = action_receivers(&probe);
  widgets.clear();  // before the probe, which they hold
  return n;
}

}  // namespace

// The receivers beyond Qt's own. If an action shows three and its probe two, one belongs to the
// program; walk_entry takes anything above 0 as handled.
int handlers(const Entry& e) {
  if (e.action) return action_receivers(e.action) - qt_receivers_of_placed(e.action);
  QToolButton probe;
  return button_receivers(e.button) - button_receivers(&probe);
}

// Text ids of the messages that tell the user something cannot be done. refusal_in looks each up,
// also with "-short" added, so a new refusal needs only its id here.
const std::vector<std::string>& refusal_ids() {
  static const std::vector<std::string> ids = {"error:Export_NotAvailable", "error:File_UnsupportedFileFormat",
                                               "error:NoZipSupport", "error:ImageReader_UnsupportedFormat",
                                               "error:Desktop_UnsupportedTarget"};
  return ids;
}

namespace {

// Whether text holds template's words, its placeholders ("{}", "{0}")
// standing for any arguments.
bool shows_template(const std::string& text, const std::string& template_text) {
  // Matches "{}" and "{0}". The -1 below asks for the pieces between the matches: "Cannot write
  // '{0}' to {1}." gives "Cannot write '", "' to " and ".".
  static const std::regex placeholder(R"(\{[0-9]*\})");
  size_t from = 0;
  bool any = false;
  for (std::sregex_token_iterator it(template_text.begin(), template_text.end(), placeholder, -1), end; it != end;
       ++it) {
    const std::string piece = *it;
    // Pieces of blanks and quotes alone would be found nearly anywhere and say nothing.
    if (piece.find_first_not_of(" '\"") == std::string::npos) continue;
    const size_t at = text.find(piece, from);
    if (at == std::string::npos) return false;
    // The search goes on behind the piece just found, so the pieces must appear in the template's
    // order and without overlapping.
    from = at + piece.size();
    any = true;
  }
  // Stays false for a template without words, which would otherwise match any text.
  return any;
}

}  // namespace

// Gives the id of the first refusal found, not its text, and an empty string for none.
std::string refusal_in(const std::string& text) {
  for (const std::string& id : refusal_ids())
    for (const std::string& variant : {id, id + "-short"}) {
      // A variant without a text comes back as its id, which no window shows.
      const std::string shown = lookup_text(variant);
      if (shows_template(text, shown)) return variant;
    }
  return std::string();
}

namespace {

std::string walk_digest(const QByteArray& bytes) {
  return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toStdString();
}

}  // namespace

// The state as text, which walk_entry compares as a whole. Anything an entry may change must
// appear here, or the entry is reported as doing nothing; anything that changes by itself must
// stay out, or it passes for an effect.
std::string ProgramState::read() const {
  std::ostringstream s;
  s << "window " << int(main_->windowState()) << " " << main_->windowTitle().toStdString() << "\n";
  for (QDockWidget* d : main_->findChildren<QDockWidget*>())
    s << "dock " << d->objectName().toStdString() << d->isVisible() << d->isFloating() << "\n";
  for (QToolBar* t : main_->findChildren<QToolBar*>()) s << "bar " << t->objectName().toStdString() << t->isVisible() << "\n";
  for (QAction* a : main_->findChildren<QAction*>())
    s << "action " << shown_text(a).toStdString() << a->isChecked() << a->isEnabled() << a->isVisible() << "\n";
  read_editors(s);
  read_library(s);
  if (const Clipboard* own = Clipboard::instance()) s << "clipboard " << own->content_state() << "\n";
  if (const QMimeData* clip = QApplication::clipboard()->mimeData())
    for (const QString& format : clip->formats())
      s << "clip " << format.toStdString() << " " << walk_digest(clip->data(format)) << "\n";
  read_files(s);
  return s.str();
}

void ProgramState::read_editors(std::ostream& s) const {
  QMdiArea* area = main_->mdi_area();
  for (QMdiSubWindow* sub : area->subWindowList()) {
    // Place, size and the active mark let an entry that only arranges or switches windows show as
    // a change.
    const QRect g = sub->geometry();
    s << "sub " << sub->windowTitle().toStdString() << " " << int(sub->windowState()) << " " << g.x() << "," << g.y()
      << " " << g.width() << "x" << g.height() << (sub == area->activeSubWindow()) << "\n";
  }
  for (EditorWindow* editor : children_of_type<EditorWindow>(main_)) {
    std::shared_ptr<EditCore> core = editor->get_editcore();
    if (!core) continue;
    // The undo state goes in as a digest, which keeps the reading short. The active element and
    // the tool are printed as addresses, which tell one object from another only within this run.
    s << "doc " << walk_digest(QByteArray::fromStdString(core->get_undo_state().dump())) << " undo "
      << core->get_undo_history().get_current_index() << " scale " << core->get_view_scale() << " active "
      << core->get_active_element().get() << " tool " << core->get_tool_interaction().get() << " modified "
      << editor->is_modified();
    // A live picture's frames change all the time; whether they come does not.
    if (const auto background = core->get_background()) s << " still " << background->is_still_image();
    s << "\n";
  }
}

void ProgramState::read_library(std::ostream& s) const {
  FileBrowserWidget* dock = main_->library_browser();
  for (FileBrowserModel* model : {dock->folder_model(), dock->image_model()}) {
    s << "listing";
    for (int row = 0; row < model->rowCount(); ++row)
      for (int column = 0; column < model->columnCount(); ++column)
        s << " " << model->index(row, column).data().toString().toStdString();
    s << "\n";
  }
  // Selections are read apart from the listings, because selecting a row changes none of its
  // texts.
  for (QAbstractItemView* view : std::initializer_list<QAbstractItemView*>{dock->treeView_folders, dock->listView_images}) {
    s << "selected";
    for (const QModelIndex& i : view->selectionModel()->selectedIndexes()) s << " " << i.row() << ":" << i.column();
    s << "\n";
  }
}

void ProgramState::read_files(std::ostream& s) const {
  QDirIterator it(home_, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  // Sorted by path, as the directory iterator promises no order and two readings of the same files
  // must be equal.
  std::map<std::string, std::string> files;
  while (it.hasNext()) {
    const QString path = it.next();
    // The log grows with every entry, whatever it does.
    if (path.endsWith(".log") || path.contains("/logs/")) continue;
    QFile file(path);
    // A file that cannot be read keeps its line with "?". Only contents count, so a file written
    // again with the same bytes is no change.
    files[path.toStdString()] = file.open(QIODevice::ReadOnly) ? walk_digest(file.readAll()) : "?";
  }
  for (const auto& [path, sum] : files) s << "file " << path << " " << sum << "\n";
}

namespace {

// Tool tips and the popups of combo boxes come and go with the pointer.
bool counts_as_window(QWidget* w) {
  // Compared by class name, since these two are Qt's private classes and have no public header to
  // cast with.
  const QString name = w->metaObject()->className();
  return name != "QTipLabel" && name != "QComboBoxPrivateContainer" && !w->inherits("QRubberBand");
}

std::string describe_window(QWidget* w) {
  // judge searches this text for refusals, so it gathers what the window tells the user. The
  // detailed text of a message box is not shown in a label and has to be asked for.
  std::string text = std::string(w->metaObject()->className()) + " \"" + w->windowTitle().toStdString() + "\"";
  if (auto* box = qobject_cast<QMessageBox*>(w))
    text += " " + box->text().toStdString() + " " + box->informativeText().toStdString() + " " +
            box->detailedText().toStdString();
  for (QLabel* label : w->findChildren<QLabel*>())
    if (label->isVisible()) text += " " + label->text().toStdString();
  return text;
}

}  // namespace

// Windows visible now are remembered and left alone, so the closer must be made before the entry
// is fired. Its timer also runs inside a modal dialog's own event loop, which is how a dialog is
// dismissed while the call that opened it has not returned.
WindowCloser::WindowCloser() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible()) before_.insert(w);
  QObject::connect(&timer_, &QTimer::timeout, [this] { close_new(); });
  timer_.start(30);
}

// Whether a window that came up since construction, or any popup, is still showing.
bool WindowCloser::any_open() const {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && counts_as_window(w) && !before_.count(w)) return true;
  return QApplication::activePopupWidget() != nullptr;
}

void WindowCloser::close_new() {
  // Popups go first, as an open one takes the mouse and keyboard input.
  if (QWidget* popup = QApplication::activePopupWidget()) {
    if (!noted_.count(popup)) {
      noted_.insert(popup);
      seen_.push_back(describe_window(popup));
    }
    popup->close();
    return;
  }
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!w->isVisible() || before_.count(w) || !counts_as_window(w)) continue;
    // Described once, though it may be asked to close on several ticks.
    if (!noted_.count(w)) {
      noted_.insert(w);
      seen_.push_back(describe_window(w));
    }
    // A window that is asked three times and stays is hidden.
    if (++tries_[w] > 3) {
      w->hide();
    } else if (auto* box = qobject_cast<QMessageBox*>(w)) {
      // The escape button gives the answer that the Escape key would; a box without one is
      // rejected.
      if (box->escapeButton()) box->escapeButton()->click();
      else box->reject();
    } else if (auto* dialog = qobject_cast<QDialog*>(w)) {
      dialog->reject();
    } else {
      w->close();
    }
    // One window per tick: closing it may delete others or open new ones, so the list is read
    // again next time.
    return;
  }
}

// The three checks are independent, and one entry may fail several. ADD_FAILURE does not end the
// test, so the walk goes on to the next entry.
void judge(const std::string& state, const QString& name, const std::vector<std::string>& seen,
           const std::string& before, const std::string& after, bool handled) {
  std::string texts;
  for (const std::string& s : seen) texts += "\n  " + s;
  if (!handled) ADD_FAILURE() << state << ": \"" << name.toStdString() << "\" has no handler";
  if (const std::string refusal = refusal_in(texts); !refusal.empty())
    ADD_FAILURE() << state << ": \"" << name.toStdString() << "\" answers that it cannot do its work (" << refusal
                  << "):" << texts;
  if (seen.empty() && after == before)
    ADD_FAILURE() << state << ": \"" << name.toStdString() << "\" opens nothing and changes nothing";
}

void walk_entry(MainWindow* main, const QString& home, const Entry& entry, const std::string& state) {
  const ProgramState program(main, home);
  // Read before the closer exists and before anything is fired, so that each later difference
  // comes after the entry.
  const std::string before = program.read();
  QAction* a = entry.action;
  QActionGroup* group = a ? a->actionGroup() : nullptr;
  // Firing may move the group's check, so the earlier choice is kept here to be chosen again at
  // the end.
  QAction* group_checked = group ? group->checkedAction() : nullptr;
  const bool was_checked = a && a->isChecked();
  std::vector<std::string> seen;
  {
    WindowCloser closer;
    fire(entry);
    // What it does may come from the event loop (a window opened from a
    // timer): the first sign of it, a window or a change, is waited for.
    wait_for([&] { return !closer.seen().empty() || closer.any_open() || program.read() != before; }, 3000);
    // What it posted for the event loop runs before its windows are counted.
    QCoreApplication::sendPostedEvents();
    // Lets timers and deferred work run too, so that a window they open is seen by the wait below.
    QCoreApplication::processEvents();
    wait_for([&] { return !closer.any_open(); }, 20000);
    // Taken inside the block, since the closer and its list end with it.
    seen = closer.seen();
  }
  // The second reading comes before the switch is set back, which would hide its effect.
  judge(state, entry.name, seen, before, program.read(), handlers(entry) > 0);
  // A switch is switched back, a choice of a group chosen back.
  if (a && a->isCheckable()) {
    if (group && group->isExclusive()) {
      // Nothing is chosen back where the group had no choice before, or where the entry left the
      // earlier one checked.
      if (group_checked && group_checked != a && !group_checked->isChecked()) group_checked->trigger();
    } else if (a->isChecked() != was_checked) {
      // Switching back may open windows of its own. They are closed as well, but not judged.
      WindowCloser closer;
      a->trigger();
      wait_for([&] { return !closer.any_open(); }, 20000);
    }
  }
}

int walk(MainWindow* main, const QString& home, const std::function<std::vector<Entry>()>& collect,
         const std::string& state, const std::function<bool(const Entry&)>& skip,
         const std::function<void()>& restore) {
  // Names are kept instead of entries, because firing one may rebuild a menu and delete its
  // actions. A name is what finds an entry again, so the collector should give distinct ones.
  std::vector<QString> names;
  for (const Entry& e : collect()) names.push_back(e.name);
  int walked = 0;
  for (const QString& name : names) {
    std::optional<Entry> found;
    for (const Entry& e : collect())
      if (e.name == name) found = e;
    // An earlier entry may have removed or disabled this one; it is then passed over and not
    // counted.
    if (!found || !usable(*found)) continue;
    const Entry& e = *found;
    // Choosing a group's current choice again changes nothing by design.
    if (e.action && e.action->isChecked() && e.action->actionGroup() && e.action->actionGroup()->isExclusive())
      continue;
    if (skip && skip(e)) continue;
    walk_entry(main, home, e, state);
    ++walked;
    if (restore) restore();
  }
  // Only fired entries are counted, so a caller can tell a real walk from one that skipped
  // everything.
  return walked;
}

bool ends_state(const QString& name) {
  // "Close" and "Delete" match anywhere in the path, so all entries under a submenu so named match
  // as well; "Quit" and "Purge" count only at the end.
  return name.endsWith("Quit") || name.contains("Close") || name.contains("Delete") || name.endsWith("Purge");
}

namespace {

// Whether every value of the open editors' elements is computed and shows
// the units and the unit marks of the settings already: applying them then
// changes nothing.
bool shows_settings_units(MainWindow* main) {
  const AppPreferences* prefs = AppPreferences::get_instance();
  // Without preferences nothing can be compared, and the entry is walked like any other.
  if (!prefs) return false;
  const DimensionFormat format = prefs->get_default_dimension_format(false);
  const bool show_unit = prefs->get_label_shows_unit();
  for (EditorWindow* editor : children_of_type<EditorWindow>(main)) {
    const std::shared_ptr<EditCore> core = editor->get_editcore();
    if (!core) continue;
    for (const auto& element : core->get_elements())
      for (const auto& label : element->get_labels(kLabelTypeAny, false)) {
        const auto value = std::dynamic_pointer_cast<Label_Dimension>(label);
        const std::shared_ptr<Dimension> dimension = value ? value->get_dimension(0) : nullptr;
        // Labels that hold no dimension have no units to compare.
        if (!dimension) continue;
        if (!(dimension->format() == format) || value->is_show_unit() != show_unit || !dimension->value_is_master())
          return false;
      }
  }
  // Also reached with no editor open or no dimension in any of them, when applying the settings
  // has nothing to act on.
  return true;
}

}  // namespace

// Names the entries that rightly change nothing in the present state, which judge would otherwise
// report. The answer depends on the moment, so it has to be asked just before firing, as walk does
// with its skip.
bool no_op_here(MainWindow* main, const Entry& e) {
  // Arranging one window or none.
  if (e.action == main->action_tile || e.action == main->action_cascade)
    return main->mdi_area()->subWindowList().size() < 2;
  if (e.action == main->controller().action_use_dimformat_from_settings) return shows_settings_units(main);
  // The selection tool chosen while no other is armed.
  if (e.name.endsWith("Select and edit")) {
    const auto editors = children_of_type<EditorWindow>(main);
    // With no editor there is nothing to switch; otherwise only the first editor found is asked.
    return editors.empty() || !editors.front()->get_editcore()->get_tool_interaction();
  }
  return false;
}

// Meant as walk's skip once main is bound: it leaves out the entries that would end the state
// being walked and those with nothing to do in it.
bool skip_ending(MainWindow* main, const Entry& e) { return ends_state(e.name) || no_op_here(main, e); }

}  // namespace entry_walk

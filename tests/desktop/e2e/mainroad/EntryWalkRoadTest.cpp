// Every entry of the real program's main window, triggered in turn as a
// user reaches it: the menu bar's entries with their submenus, the tool
// bars' buttons with their menus and the library dock's context menu, with
// no editor, with a photo open, with each creating tool armed and with an
// element selected. An enabled entry must not answer that it is not
// available, and must open a window or change what the program shows or
// stores; an entry without a handler does neither. Every window an entry
// opens is read and closed with Escape's meaning (rejected, cancelled).

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCryptographicHash>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QDockWidget>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QWidgetAction>

#include "base/core/Path.h"
#include "desktop/editor/EditorWidget.h"
#include "desktop/editor/EditorWindow.h"
#include "desktop/library/FileBrowserModel.h"
#include "desktop/library/FileBrowserWidget.h"
#include "desktop/library/QListViewWithShortcuts.h"
#include "desktop/mainwindow/MainWindow.h"
#include "editcore/clipboard/Clipboard.h"
#include "editcore/editor/EditCore.h"
#include "editcore/element/GElement.h"
#include "library/prefs/AppPreferences.h"
#include "library/prefs/CorePrefs_Bluetooth.h"
#include "library/storage/ProjectFolder.h"
#include "library/support/FolderTree.h"
#include "ProgramHome.h"
#include "RoadSteps.h"
#include "desktop/support/UrlCatcher.h"

namespace entry_walk_road_test {

using road_steps::children_of_type;
using road_steps::visible_top_level;
using road_steps::wait_for;
using road_steps::when_shown;

// An entry and the words a user reads on it.
struct Entry {
  QAction* action = nullptr;      // the entry's action, or null for a plain tool button
  QToolButton* button = nullptr;  // the plain tool button, when there is no action
  QString name;                   // "Menu > Entry" or "tool bar: button"
  bool in_menu = false;           // reached through a menu
};

// The text a user reads on an action, without its access-key marks.
QString shown_text(const QAction* a) {
  QString text = a->text();
  if (text.isEmpty()) text = a->toolTip();
  text.remove('&');
  return text;
}

// The entries of menu and its submenus, named below prefix.
void collect_menu(QMenu* menu, const QString& prefix, std::vector<Entry>& out) {
  for (QAction* a : menu->actions()) {
    if (a->isSeparator() || qobject_cast<QWidgetAction*>(a)) continue;
    const QString name = prefix + " > " + shown_text(a);
    if (a->menu()) {
      // Menus filled as they open are filled here the same way.
      emit a->menu()->aboutToShow();
      collect_menu(a->menu(), name, out);
    } else {
      out.push_back({a, nullptr, name, true});
    }
  }
}

// The menu bar's entries.
std::vector<Entry> menu_bar_entries(MainWindow* main) {
  std::vector<Entry> out;
  for (QAction* a : main->menuBar()->actions())
    if (a->menu()) {
      emit a->menu()->aboutToShow();
      collect_menu(a->menu(), shown_text(a), out);
    }
  return out;
}

// The buttons of the tool bar named object_name, with their menus' entries.
std::vector<Entry> tool_bar_entries(MainWindow* main, const char* object_name) {
  std::vector<Entry> out;
  auto* bar = main->findChild<QToolBar*>(object_name);
  if (!bar) return out;
  const QString prefix = bar->windowTitle();
  for (QToolButton* b : bar->findChildren<QToolButton*>()) {
    // A disabled button's menu cannot be opened either.
    if (b->objectName() == "qt_toolbar_ext_button" || !b->isVisible() || !b->isEnabled()) continue;
    QAction* a = b->defaultAction();
    QMenu* menu = b->menu() ? b->menu() : (a ? a->menu() : nullptr);
    const QString name = prefix + ": " + (a ? shown_text(a) : (b->toolTip().isEmpty() ? b->text() : b->toolTip()));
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

// Triggers an entry as a click on it does.
void fire(const Entry& e) {
  if (e.action) e.action->trigger();
  else e.button->click();
}

// Whether a user can reach and use the entry now.
bool usable(const Entry& e) {
  return e.action ? e.action->isEnabled() && e.action->isVisible() : e.button->isEnabled() && e.button->isVisible();
}

// What the program shows and stores, as one comparable text: the windows,
// docks and tool bars, every action's state, the editors' documents and
// views, the library dock's listings, the clipboard and the files below the
// private home.
class ProgramState {
 public:
  ProgramState(MainWindow* main, QString home) : main_(main), home_(std::move(home)) {}

  std::string read() const {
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
        s << "clip " << format.toStdString() << " " << digest(clip->data(format)) << "\n";
    read_files(s);
    return s.str();
  }

 private:
  static std::string digest(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toStdString();
  }

  void read_editors(std::ostringstream& s) const {
    QMdiArea* area = main_->mdi_area();
    for (QMdiSubWindow* sub : area->subWindowList()) {
      const QRect g = sub->geometry();
      s << "sub " << sub->windowTitle().toStdString() << " " << int(sub->windowState()) << " " << g.x() << "," << g.y()
        << " " << g.width() << "x" << g.height() << (sub == area->activeSubWindow()) << "\n";
    }
    for (EditorWindow* editor : children_of_type<EditorWindow>(main_)) {
      std::shared_ptr<EditCore> core = editor->get_editcore();
      if (!core) continue;
      s << "doc " << digest(QByteArray::fromStdString(core->get_undo_state().dump())) << " undo "
        << core->get_undo_history().get_current_index() << " scale " << core->get_view_scale() << " active "
        << core->get_active_element().get() << " tool " << core->get_tool_interaction().get() << " modified "
        << editor->is_modified() << "\n";
    }
  }

  void read_library(std::ostringstream& s) const {
    FileBrowserWidget* dock = main_->library_browser();
    for (FileBrowserModel* model : {dock->folder_model(), dock->image_model()}) {
      s << "listing";
      for (int row = 0; row < model->rowCount(); ++row)
        for (int column = 0; column < model->columnCount(); ++column)
          s << " " << model->index(row, column).data().toString().toStdString();
      s << "\n";
    }
    for (QAbstractItemView* view : std::initializer_list<QAbstractItemView*>{dock->treeView_folders, dock->listView_images}) {
      s << "selected";
      for (const QModelIndex& i : view->selectionModel()->selectedIndexes()) s << " " << i.row() << ":" << i.column();
      s << "\n";
    }
  }

  void read_files(std::ostringstream& s) const {
    QDirIterator it(home_, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    std::map<std::string, std::string> files;
    while (it.hasNext()) {
      const QString path = it.next();
      // The log grows with every entry, whatever it does.
      if (path.endsWith(".log") || path.contains("/logs/")) continue;
      QFile file(path);
      files[path.toStdString()] = file.open(QIODevice::ReadOnly) ? digest(file.readAll()) : "?";
    }
    for (const auto& [path, sum] : files) s << "file " << path << " " << sum << "\n";
  }

  MainWindow* main_;
  QString home_;
};

// Closes each window that opens while it runs, after noting what it says:
// menus are closed, dialogs rejected (a file dialog cancelled, a question
// answered with its escape button) and other windows closed.
class WindowCloser {
 public:
  WindowCloser() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible()) before_.insert(w);
    QObject::connect(&timer_, &QTimer::timeout, [this] { close_new(); });
    timer_.start(30);
  }

  // The windows seen, each as its class, title and texts.
  const std::vector<std::string>& seen() const { return seen_; }
  // Whether a window that opened is still open.
  bool any_open() const {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && counts(w) && !before_.count(w)) return true;
    return QApplication::activePopupWidget() != nullptr;
  }

 private:
  // Tool tips and the popups of combo boxes come and go with the pointer.
  static bool counts(QWidget* w) {
    const QString name = w->metaObject()->className();
    return name != "QTipLabel" && name != "QComboBoxPrivateContainer" && !w->inherits("QRubberBand");
  }

  static std::string describe(QWidget* w) {
    std::string text = std::string(w->metaObject()->className()) + " \"" + w->windowTitle().toStdString() + "\"";
    if (auto* box = qobject_cast<QMessageBox*>(w))
      text += " " + box->text().toStdString() + " " + box->informativeText().toStdString() + " " +
              box->detailedText().toStdString();
    for (QLabel* label : w->findChildren<QLabel*>())
      if (label->isVisible()) text += " " + label->text().toStdString();
    return text;
  }

  void close_new() {
    if (QWidget* popup = QApplication::activePopupWidget()) {
      if (!noted_.count(popup)) {
        noted_.insert(popup);
        seen_.push_back(describe(popup));
      }
      popup->close();
      return;
    }
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (!w->isVisible() || before_.count(w) || !counts(w)) continue;
      if (!noted_.count(w)) {
        noted_.insert(w);
        seen_.push_back(describe(w));
      }
      // A window that is asked three times and stays is hidden.
      if (++tries_[w] > 3) {
        w->hide();
      } else if (auto* box = qobject_cast<QMessageBox*>(w)) {
        if (box->escapeButton()) box->escapeButton()->click();
        else box->reject();
      } else if (auto* dialog = qobject_cast<QDialog*>(w)) {
        dialog->reject();
      } else {
        w->close();
      }
      return;
    }
  }

  QTimer timer_;
  std::set<QWidget*> before_;
  std::set<QWidget*> noted_;
  std::map<QWidget*, int> tries_;
  std::vector<std::string> seen_;
};

// A 640 x 480 JPEG of two colour halves.
QByteArray photo_jpeg() {
  QImage image(640, 480, QImage::Format_RGB32);
  QPainter painter(&image);
  painter.fillRect(0, 0, 320, 480, QColor(200, 60, 40));
  painter.fillRect(320, 0, 320, 480, QColor(40, 90, 200));
  painter.end();
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", 90);
  return jpeg;
}

// A drag with the left button held, in steps, as a mouse gives it.
void drag_on(QWidget* canvas, QPoint from, QPoint to) {
  QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, from);
  for (int i = 1; i <= 10; ++i) {
    const QPoint p = from + (to - from) * i / 10;
    QMouseEvent move(QEvent::MouseMove, p, canvas->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
    QTest::qWait(15);
  }
  QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, to);
}

class EntryWalkRoad : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    use_program_home(root_.path());
    qunsetenv("XDG_CURRENT_DESKTOP");
    qunsetenv("QT_QPA_PLATFORMTHEME");
    // The walk starts with no Bluetooth tool chosen (the preferences outlive a run).
    if (AppPreferences* prefs = AppPreferences::get_instance()) prefs->bluetooth_prefs().active_device_is_set = false;
    make_folder(library_path() / "site", "Site");
    QFile photo(root_.filePath("Walk photo.jpg"));
    ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
    photo.write(photo_jpeg());
  }

  void fail(const std::string& why) {
    ADD_FAILURE() << why;
    QApplication::exit(3);
  }

  // Triggers entry as a user would and judges what it did in the state called
  // state; restore puts that state back afterwards.
  void walk_entry(MainWindow* main, const Entry& entry, const std::string& state) {
    const ProgramState program(main, root_.path());
    const std::string before = program.read();
    QAction* a = entry.action;
    QActionGroup* group = a ? a->actionGroup() : nullptr;
    QAction* group_checked = group ? group->checkedAction() : nullptr;
    const bool was_checked = a && a->isChecked();
    std::vector<std::string> seen;
    {
      WindowCloser closer;
      fire(entry);
      QTest::qWait(80);
      wait_for([&] { return !closer.any_open(); }, 20000);
      QTest::qWait(20);
      seen = closer.seen();
    }
    const std::string after = program.read();
    std::string texts;
    for (const std::string& s : seen) texts += "\n  " + s;
    if (texts.find("not available") != std::string::npos)
      ADD_FAILURE() << state << ": \"" << entry.name.toStdString() << "\" answers that it is not available:" << texts;
    if (seen.empty() && after == before)
      ADD_FAILURE() << state << ": \"" << entry.name.toStdString() << "\" opens nothing and changes nothing";
    ++walked_;
    // A switch is switched back, a choice of a group chosen back.
    if (a && a->isCheckable()) {
      if (group && group->isExclusive()) {
        if (group_checked && group_checked != a && !group_checked->isChecked()) group_checked->trigger();
      } else if (a->isChecked() != was_checked) {
        WindowCloser closer;
        a->trigger();
        wait_for([&] { return !closer.any_open(); }, 20000);
      }
    }
  }

  // Walks the entries collect() gives, leaving out those skip() names, each
  // looked for again by its name, since tool bars renew their buttons as the
  // selection changes; after each, restore().
  void walk(MainWindow* main, const std::function<std::vector<Entry>()>& collect, const std::string& state,
            const std::function<bool(const Entry&)>& skip, const std::function<void()>& restore) {
    std::vector<QString> names;
    for (const Entry& e : collect()) names.push_back(e.name);
    for (const QString& name : names) {
      std::optional<Entry> found;
      for (const Entry& e : collect())
        if (e.name == name) found = e;
      if (!found || !usable(*found)) continue;
      const Entry& e = *found;
      // Choosing a group's current choice again changes nothing by design.
      if (e.action && e.action->isChecked() && e.action->actionGroup() && e.action->actionGroup()->isExclusive())
        continue;
      if (skip && skip(e)) continue;
      walk_entry(main, e, state);
      if (restore) restore();
    }
  }

  // The library dock's context menu over the selection of view at its first
  // row, and a trigger of each of its enabled entries in turn.
  void walk_context_menu(MainWindow* main, QAbstractItemView* view, const std::string& state,
                         const std::function<bool(const QString&)>& skip) {
    const QModelIndex index = view->model()->index(0, 0);
    if (!index.isValid()) return fail(state + ": the library dock lists nothing");
    view->scrollTo(index);
    const QPoint at = view->visualRect(index).center();
    // The entries of one opening: each is looked for again by its name in the next.
    std::vector<QString> names;
    open_context_menu(view, at, [&](QMenu* menu) {
      std::vector<Entry> entries;
      collect_menu(menu, "context menu", entries);
      for (const Entry& e : entries)
        if (e.action->isEnabled() && e.action->isVisible() && !skip(shown_text(e.action))) names.push_back(e.name);
      menu->close();
    });
    if (names.empty()) return fail(state + ": the library dock's context menu has no enabled entry");
    for (const QString& name : names) {
      // "Open" enters the folder: each entry starts from the library's root.
      FileBrowserWidget* dock = main->library_browser();
      if (!dock->folder_model()->content.get_folder() ||
          dock->folder_model()->content.get_folder()->get_path() != library_path()) {
        dock->open_initial_folder();
        wait_for([&] { return view->model()->rowCount() > 0; }, 10000);
      }
      const ProgramState program(main, root_.path());
      const std::string before = program.read();
      std::vector<std::string> seen;
      bool found = false;
      {
        WindowCloser* closer = nullptr;
        open_context_menu(view, at, [&](QMenu* menu) {
          std::vector<Entry> entries;
          collect_menu(menu, "context menu", entries);
          for (const Entry& e : entries)
            if (e.name == name) {
              found = true;
              closer = new WindowCloser;
              e.action->trigger();
            }
          menu->close();
          // Submenus close with their menu.
          for (QMenu* sub : menu->findChildren<QMenu*>()) sub->close();
        });
        if (!closer) closer = new WindowCloser;
        QTest::qWait(80);
        wait_for([&] { return !closer->any_open(); }, 20000);
        seen = closer->seen();
        delete closer;
      }
      if (!found) {
        ADD_FAILURE() << state << ": the context menu's \"" << name.toStdString() << "\" went away";
        continue;
      }
      const std::string after = program.read();
      std::string texts;
      for (const std::string& s : seen) texts += "\n  " + s;
      if (texts.find("not available") != std::string::npos)
        ADD_FAILURE() << state << ": \"" << name.toStdString() << "\" answers that it is not available:" << texts;
      if (seen.empty() && after == before)
        ADD_FAILURE() << state << ": \"" << name.toStdString() << "\" opens nothing and changes nothing";
      ++walked_;
    }
  }

  Path library_path() const { return Path(root_.filePath("library").toStdString()); }

  // Right-clicks view at point and runs act on the context menu once it shows.
  void open_context_menu(QAbstractItemView* view, QPoint at, const std::function<void(QMenu*)>& act) {
    bool shown = false;
    when_shown([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); },
               [&](QWidget* w) {
                 shown = true;
                 act(static_cast<QMenu*>(w));
               },
               10000);
    QWidget* window = view->window();
    QTest::mouseClick(window->windowHandle(), Qt::RightButton, Qt::NoModifier,
                      view->viewport()->mapTo(window, at));
    wait_for([&] { return shown; }, 10000);
    wait_for([] { return QApplication::activePopupWidget() == nullptr; }, 10000);
  }

  // Imports the photo with Ctrl+O, as a user does, and waits for its editor.
  bool open_photo(MainWindow* main, EditorWindow*& editor, EditorWidget*& canvas) {
    const QString photo = root_.filePath("Walk photo.jpg");
    when_shown([] { return visible_top_level<QFileDialog>(); },
               [photo](QWidget* w) {
                 auto* edit = w->findChild<QLineEdit*>("fileNameEdit");
                 if (!edit) return static_cast<QDialog*>(w)->reject();
                 w->activateWindow();
                 (void)QTest::qWaitForWindowActive(w, 5000);
                 edit->setFocus();
                 QTest::keyClicks(edit, photo);
                 QTest::keyClick(edit, Qt::Key_Return);
               });
    main->activateWindow();
    (void)QTest::qWaitForWindowActive(main, 10000);
    QTest::keyClick(main, Qt::Key_O, Qt::ControlModifier);
    return road_steps::wait_for_editor(main, editor, canvas, 60000);
  }

  // The editor's tool buttons that start a drawing tool.
  std::vector<Entry> tools(MainWindow* main) { return tool_bar_entries(main, "Tools-Toolbar"); }

  // Entries that end the state they are walked in, each walked on its own
  // road: Quit ends the program (the walk's last step), closing and deleting
  // end the editor or the entry walked (the remove and main roads).
  static bool ends_state(const QString& name) {
    return name.endsWith("Quit") || name.contains("Close") || name.contains("Delete") || name.endsWith("Purge");
  }

  void script() {
    MainWindow* main = MainWindow::get_instance();
    if (!main) return fail("no main window");
    main->activateWindow();
    (void)QTest::qWaitForWindowActive(main, 10000);
    UrlCatcher urls;
    auto all_entries = [&] {
      std::vector<Entry> entries = menu_bar_entries(main);
      for (const char* bar : {"Editing-Toolbar", "ImageEditing-Toolbar", "Tools-Toolbar", "Context-Toolbar",
                              "Bluetooth-Toolbar"})
        for (Entry& e : tool_bar_entries(main, bar)) entries.push_back(e);
      return entries;
    };

    // Entries whose own meaning is to change nothing here: arranging one
    // window or none, the units of the settings applied to elements that use
    // them already, and the selection tool chosen while no other is armed.
    auto no_op_here = [main](const Entry& e) {
      if (e.action == main->action_tile || e.action == main->action_cascade)
        return main->mdi_area()->subWindowList().size() < 2;
      if (e.action == main->controller().action_use_dimformat_from_settings) return true;
      if (e.name.endsWith("Select and edit")) {
        const auto editors = children_of_type<EditorWindow>(main);
        return editors.empty() || !editors.front()->get_editcore()->get_tool_interaction();
      }
      return false;
    };
    auto skip_ending = [no_op_here](const Entry& e) { return ends_state(e.name) || no_op_here(e); };

    // No editor.
    walk(main, all_entries, "no editor", skip_ending, nullptr);

    // A photo open.
    EditorWindow* editor = nullptr;
    EditorWidget* canvas = nullptr;
    if (!open_photo(main, editor, canvas)) {
      main->grab().save(QDir::current().absoluteFilePath("entrywalk-failure.png"));
      return fail("the photo did not open in an editor window");
    }
    QTest::qWait(300);
    auto editor_back = [&] {
      if (!road_steps::wait_for_editor(main, editor, canvas, 5000)) return;
      main->mdi_area()->setActiveSubWindow(main->mdi_area()->subWindowList().value(0));
      QTest::keyClick(canvas, Qt::Key_Escape);
    };
    walk(main, all_entries, "a photo open", skip_ending, editor_back);
    if (!road_steps::wait_for_editor(main, editor, canvas, 5000)) return fail("the editor went away in the walk");

    // Each creating tool armed: its own button, then the entries that act on it.
    for (const Entry& tool : tools(main)) {
      if (tool.in_menu || !usable(tool)) continue;
      const std::string state = "\"" + tool.name.toStdString() + "\" armed";
      auto arm = [&] {
        editor_back();
        // A tool that asks first (the counter's kinds) is asked and cancelled.
        WindowCloser closer;
        fire(tool);
        QTest::qWait(50);
        wait_for([&] { return !closer.any_open(); }, 20000);
      };
      arm();
      auto entries = [main] {
        std::vector<Entry> out = tool_bar_entries(main, "Context-Toolbar");
        for (Entry& e : tool_bar_entries(main, "Editing-Toolbar")) out.push_back(e);
        return out;
      };
      walk(main, entries, state, skip_ending, arm);
    }
    editor_back();

    // An element selected: a measure drawn with its tool stays active once drawn.
    const size_t elements = editor->get_editcore()->get_elements().size();
    std::optional<Entry> measure_tool;
    for (const Entry& tool : tools(main))
      if (!tool.in_menu && tool.name.endsWith("(F1)")) measure_tool = tool;
    if (!measure_tool) return fail("the tools tool bar has no tool on F1");
    fire(*measure_tool);
    QTest::qWait(100);
    const int w = canvas->width(), h = canvas->height();
    drag_on(canvas, QPoint(w / 3, h / 2), QPoint(w * 2 / 3, h / 3));
    if (!wait_for([&] { return editor->get_editcore()->get_elements().size() == elements + 1; }, 10000))
      return fail("the measure tool and a drag drew no measure");
    std::shared_ptr<GElement> measure = editor->get_editcore()->get_elements().back();
    auto select_measure = [&] {
      editor_back();
      if (editor->get_editcore()->get_elements().empty()) return;
      // A click on its line, away from the label in its middle.
      QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier,
                        (QPointF(w / 3, h / 2) + QPointF(w / 3, -h / 6) * 0.25).toPoint());
      QTest::qWait(100);
    };
    select_measure();
    if (!editor->get_editcore()->get_active_element()) return fail("a click on the measure did not select it");
    auto selected_entries = [main] {
      std::vector<Entry> out = menu_bar_entries(main);
      for (const char* bar : {"Editing-Toolbar", "ImageEditing-Toolbar", "Context-Toolbar"})
        for (Entry& e : tool_bar_entries(main, bar)) out.push_back(e);
      return out;
    };
    walk(main, selected_entries, "an element selected", skip_ending, select_measure);

    // The library dock's context menu over the imported photo's tile and over
    // the folder list.
    FileBrowserWidget* dock = main->library_browser();
    if (!wait_for([&] { return dock->image_model()->rowCount() > 0; }, 20000))
      return fail("the library dock shows no tile for the imported photo");
    walk_context_menu(main, dock->listView_images, "the photo's tile", ends_state);
    walk_context_menu(main, dock->treeView_folders, "the folder list", ends_state);

    // The photo was changed in the walk: its question is answered without saving.
    when_shown([] { return visible_top_level<QMessageBox>(); },
               [](QWidget* w) {
                 auto* box = static_cast<QMessageBox*>(w);
                 for (QAbstractButton* b : box->buttons())
                   if (box->buttonRole(b) == QMessageBox::DestructiveRole || box->buttonRole(b) == QMessageBox::NoRole)
                     return b->click();
               });
    main->close();
  }

  QTemporaryDir root_;
  int walked_ = 0;
};

TEST_F(EntryWalkRoad, EveryEnabledEntryActs) {
  const int status = road_steps::run_program_with([this] { script(); });
  EXPECT_EQ(status, 0);
  // The walk reached the entries of every state (a failed start walks none).
  EXPECT_GT(walked_, 40);
}

}  // namespace entry_walk_road_test

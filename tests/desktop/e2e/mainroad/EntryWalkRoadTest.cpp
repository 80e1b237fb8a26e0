// Every entry of the real program's main window, triggered in turn as a
// user reaches it: the menu bar's entries with their submenus, the tool
// bars' buttons with their menus and the library dock's context menu, with
// no editor, with a photo open, with each creating tool armed and with an
// element selected, judged as EntryWalk.h says. Every window an entry opens
// is read and closed with Escape's meaning (rejected, cancelled).

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include "base/core/Path.h"
#include "desktop/editor/EditorWidget.h"
#include "desktop/editor/EditorWindow.h"
#include "desktop/fileio/VNError_Export_NotAvailable.h"
#include "desktop/fileio/VNError_File_UnsupportedFileFormat.h"
#include "desktop/library/FileBrowserModel.h"
#include "desktop/library/FileBrowserWidget.h"
#include "desktop/library/QListViewWithShortcuts.h"
#include "desktop/mainwindow/MainWindow.h"
#include "editcore/editor/EditCore.h"
#include "editcore/element/GElement.h"
#include "library/prefs/AppPreferences.h"
#include "library/prefs/CorePrefs_Bluetooth.h"
#include "library/storage/ProjectFolder.h"
#include "library/support/FolderTree.h"
#include "EntryWalk.h"
#include "ProgramHome.h"
#include "RoadSteps.h"
#include "desktop/support/UrlCatcher.h"

namespace entry_walk_road_test {

using road_steps::children_of_type;
using road_steps::visible_top_level;
using road_steps::wait_for;
using road_steps::when_shown;
using namespace entry_walk;

// A 640 x 480 JPEG of two colour halves.
QByteArray photo_jpeg() {
  return road_steps::blocks_jpeg(QSize(640, 480), {{QRect(0, 0, 320, 480), QColor(200, 60, 40)},
                                                   {QRect(320, 0, 320, 480), QColor(40, 90, 200)}});
}

class EntryWalkRoad : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    road_steps::use_home_with_qt_dialogs(root_.path());
    // The walk starts with no Bluetooth tool chosen (the preferences outlive a run).
    if (AppPreferences* prefs = AppPreferences::get_instance()) prefs->bluetooth_prefs().active_device_is_set = false;
    make_folder(library_path() / "site", "Site");
    QFile photo(root_.filePath("Walk photo.jpg"));
    ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
    photo.write(photo_jpeg());
  }

  void fail(const std::string& why) { road_steps::fail(why); }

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
      bool found = false, handled = false;
      {
        WindowCloser* closer = nullptr;
        open_context_menu(view, at, [&](QMenu* menu) {
          std::vector<Entry> entries;
          collect_menu(menu, "context menu", entries);
          for (const Entry& e : entries)
            if (e.name == name) {
              found = true;
              handled = handlers(e) > 0;
              closer = new WindowCloser;
              e.action->trigger();
            }
          menu->close();
          // Submenus close with their menu.
          for (QMenu* sub : menu->findChildren<QMenu*>()) sub->close();
        });
        if (!closer) closer = new WindowCloser;
        // The first sign of what it does, a window or a change, then its windows closed.
        wait_for([&] { return !closer->seen().empty() || closer->any_open() || program.read() != before; }, 3000);
        wait_for([&] { return !closer->any_open(); }, 20000);
        seen = closer->seen();
        delete closer;
      }
      if (!found) {
        ADD_FAILURE() << state << ": the context menu's \"" << name.toStdString() << "\" went away";
        continue;
      }
      judge(state, name, seen, before, program.read(), handled);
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
    road_steps::answer_next_file_dialog(photo, &open_problem_);
    if (const std::string why = road_steps::wait_ready_for_keys(main); !why.empty()) {
      open_problem_ = "before Ctrl+O, keys do not reach the main window: " + why;
      return false;
    }
    QTest::keyClick(main, Qt::Key_O, Qt::ControlModifier);
    return road_steps::wait_for_editor(main, editor, canvas, 60000);
  }

  // The editor's tool buttons that start a drawing tool.
  std::vector<Entry> tools(MainWindow* main) { return tool_bar_entries(main, "Tools-Toolbar"); }

  void script() {
    MainWindow* main = MainWindow::get_instance();
    if (!main) return fail("no main window");
    road_steps::activate(main);
    UrlCatcher urls;
    auto all_entries = [&] {
      std::vector<Entry> entries = menu_bar_entries(main);
      for (const char* bar : {"Editing-Toolbar", "ImageEditing-Toolbar", "Tools-Toolbar", "Context-Toolbar",
                              "Bluetooth-Toolbar"})
        for (Entry& e : tool_bar_entries(main, bar)) entries.push_back(e);
      return entries;
    };

    auto skip = [main](const Entry& e) { return skip_ending(main, e); };

    // No editor.
    walked_ += walk(main, root_.path(), all_entries, "no editor", skip, nullptr);

    // A photo open.
    EditorWindow* editor = nullptr;
    EditorWidget* canvas = nullptr;
    if (!open_photo(main, editor, canvas)) {
      main->grab().save(QDir::current().absoluteFilePath("entrywalk-failure.png"));
      return fail("the photo did not open in an editor window (" + open_problem_ + ")");
    }
    if (!road_steps::wait_for_canvas_shown(canvas)) return fail("the canvas did not show the photo");
    auto editor_back = [&] {
      if (!road_steps::wait_for_editor(main, editor, canvas, 5000)) return;
      main->mdi_area()->setActiveSubWindow(main->mdi_area()->subWindowList().value(0));
      if (const std::string why = road_steps::wait_ready_for_keys(canvas); !why.empty())
        ADD_FAILURE() << "before Escape, keys do not reach the canvas: " << why;
      QTest::keyClick(canvas, Qt::Key_Escape);
    };
    walked_ += walk(main, root_.path(), all_entries, "a photo open", skip, editor_back);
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
      walked_ += walk(main, root_.path(), entries, state, skip, arm);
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
    road_steps::drag(canvas, QPoint(w / 3, h / 2), QPoint(w * 2 / 3, h / 3));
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
    walked_ += walk(main, root_.path(), selected_entries, "an element selected", skip, select_measure);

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
  std::string open_problem_;  // what the open dialog's answer ran into
  int walked_ = 0;
};

TEST_F(EntryWalkRoad, EveryEnabledEntryActs) {
  const int status = road_steps::run_program_with([this] { script(); });
  EXPECT_EQ(status, 0);
  // The walk reached the entries of every state (a failed start walks none).
  EXPECT_GT(walked_, 40);
}

// The walk's own judgement: an entry placed in a menu and a tool bar with
// no handler, checkable or not, counts none (Qt's own connections aside);
// the program's refusals are told by their ids whatever their arguments.
TEST_F(EntryWalkRoad, TheWalkTellsHandlersAndRefusalsApart) {
  struct Case {
    const char* what;
    bool checkable, grouped, connected;
    int handlers;
  } cases[] = {{"plain", false, false, false, 0},     {"checkable", true, false, false, 0},
               {"in a group", true, true, false, 0},  {"plain, handled", false, false, true, 1},
               {"checkable, handled", true, false, true, 1}, {"in a group, handled", true, true, true, 1}};
  std::vector<std::string> refusals;
  const int status = road_steps::run_program_with([&] {
    MainWindow* main = MainWindow::get_instance();
    if (!main) return fail("no main window");
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      QMenu menu;
      QToolBar bar;
      QActionGroup group(nullptr);
      QAction action("Probe", nullptr);
      action.setCheckable(c.checkable);
      if (c.grouped) action.setActionGroup(&group);
      if (c.connected) QObject::connect(&action, &QAction::triggered, main, [] {});
      menu.addAction(&action);
      bar.addAction(&action);
      EXPECT_EQ(handlers({&action, nullptr, "Probe", true}), c.handlers);
      QToolButton button;
      if (c.connected) QObject::connect(&button, &QToolButton::clicked, main, [] {});
      EXPECT_EQ(handlers({nullptr, &button, "Probe", false}), c.handlers);
      menu.removeAction(&action);
      bar.removeAction(&action);
    }
    for (const VNErrorPtr& e : {VNErrorPtr(std::make_shared<VNError_File_UnsupportedFileFormat>("/photos/a.heic")),
                                VNErrorPtr(std::make_shared<VNError_Export_NotAvailable>("DXF export"))})
      refusals.push_back(refusal_in("QMessageBox \"Vindral\" " + e->get_message()));
    refusals.push_back(refusal_in("QMessageBox \"Vindral\" The export is finished."));
    main->close();
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(refusals, (std::vector<std::string>{"error:File_UnsupportedFileFormat", "error:Export_NotAvailable", ""}));
}

}  // namespace entry_walk_road_test

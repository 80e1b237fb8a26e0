/*
 * Runs the real main window through its start, menus, docks, tool bars, editor windows, quit and
 * library dialogs, and checks what the user and the stored state would see. A test builds a
 * MainWindow over the state of ShellFixture, drives it through actions, signals or simulated
 * input, and then reads widgets, preferences, files on disk and the recorded messages, errors and
 * sounds. Modal dialogs, message boxes and popup menus block their caller, so their answer is
 * registered before the step that opens them. Several tests set process-wide state, such as the
 * Bluetooth manager, the two-way syncer, the rendering pipeline or the bundle operations, and put
 * it back before they end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <chrono>
#include <functional>
#include <thread>

#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QPushButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest/QTest>

#include "base/core/AppConfig.h"
#include "base/core/CoreConfig.h"
#include "base/core/VNError_BluetoothError.h"
#include "base/files/FileIO.h"
#include "base/locks/DataLocker.h"
#include "base/locks/VNLock.h"
#include "bluetooth/devices/BluetoothDevicesManager.h"
#include "bluetooth/support/FakeDevicesManager.h"
#include "cloud/filesystem/SyncerServerOptions_Filesystem.h"
#include "cloud/storage/CurrentRemoteStorage.h"
#include "cloud/support/FakeTwoWaySyncer.h"
#include "cloud/support/RecordingSyncerListener.h"
#include "cloud/support/TestRemoteStorageFactory.h"
#include "cloud/sync/SyncerBackgroundProcess.h"
#include "cloud/sync/SyncerTask.h"
#include "desktop/audio/SoundPlayback.h"
#include "desktop/editor/EditorWindow.h"
#include "desktop/library/FileBrowserModel.h"
#include "desktop/library/FileBrowserWidget.h"
#include "desktop/library/QListViewWithShortcuts.h"
#include "desktop/mainwindow/MainWindow.h"
#include "desktop/mainwindow/SyncBusy.h"
#include "desktop/style/LabelDock.h"
#include "desktop/style/StyleDock.h"
#include "desktop/startup/RunApplication.h"
#include "desktop/support/MessageBoxAnswer.h"
#include "desktop/support/ModalAnswerer.h"
#include "desktop/support/PopupMenuAnswer.h"
#include "desktop/support/ShellFixture.h"
#include "desktop/toolbars/EditorContextToolbar.h"
#include "desktop/toolbars/QtBluetoothToolbar.h"
#include "desktop/toolbars/ToolBarEditing.h"
#include "desktop/toolbars/ToolBarImageEditing.h"
#include "desktop/toolbars/ToolBarTools.h"
#include "desktop/widgets/AppIdentity.h"
#include "library/prefs/CompanyAction.h"
#include "library/operations/LibraryBundleOperations.h"
#include "library/storage/DataBundle.h"
#include "library/storage/IFDFile.h"
#include "library/storage/ProjectFolder.h"
#include "support/QtSpin.h"
#include "media/image/BitmapImage.h"
#include "library/storage/ImageLibrary.h"
#include "base/core/DateTime.h"
#include "base/core/VNError_InternalError.h"
#include "editcore/graphics/OpenGLBackend.h"
#include "render/background/RenderingTask.h"
#include "render/background/RenderingPipeline.h"
#include "render/background/BkgRenderingPipeline.h"
#include "library/operations/DeleteFolderLogic.h"
#include "library/support/FolderTree.h"
#include "editcore/editor/EditCore.h"
#include "editcore/element/GElement.h"
#include "editcore/graphics/backgrounds/VNError_EditCore_CannotReadBackgroundImage.h"
#include "editcore/units/Dimension.h"
#include "support/TestTime.h"

namespace {

// Flattens a menu to its texts, with "-" for a separator, so that one list comparison checks
// wording, order and grouping. Mnemonic ampersands stay in, as in "&Quit".
QStringList entries(QMenu* menu) {
  QStringList out;
  for (QAction* a : menu->actions()) out << (a->isSeparator() ? QString("-") : a->text());
  return out;
}

// The index counts the menu bar from the left: 0 is File and 5 is Help. An index past the last
// menu is out of range for at().
QMenu* menu_at(MainWindow& w, int i) { return w.menuBar()->actions().at(i)->menu(); }

// A two-way task held running on the background sync process until release,
// over a blocking fake syncer and the file-system backend at root.
class RunningSyncTask {
 public:
  // The fake syncer is set to block and the listener is registered before any task can be queued,
  // so neither the start nor the end of the task can slip by. The access token may come back null;
  // start() checks it.
  explicit RunningSyncTask(const Path& root) : syncer(std::make_shared<FakeTwoWaySyncer>()) {
    syncer->core.blocking = true;
    set_two_way_syncer(syncer);
    SyncerBackgroundProcess& process = SyncerBackgroundProcess::get_instance();
    token_ = process.get_access_token();
    process.add_callbacks(&listener);
    auto task = std::make_shared<SyncerTask>();
    task->sync_module = SyncModule::TwoWay;
    task->server_type = CloudServerType::Filesystem;
    auto options = std::make_shared<SyncerServerOptions_Filesystem>();
    options->data_directory = root.to_string();
    task->server_options = options;
    task_ = task;
  }
  // The order matters: the task is let go and its end awaited while the listener is still
  // registered. Taking the listener or the syncer away first would pull them from under a task
  // that is still running.
  ~RunningSyncTask() {
    release();
    SyncerBackgroundProcess::get_instance().remove_callbacks(&listener);
    set_two_way_syncer(nullptr);
    set_current_remote_storage(nullptr);
  }
  // Queues the task and waits until the syncer holds it; false without a token.
  bool start() {
    // Returning only once the syncer is blocked gives the caller a task that is certainly in
    // progress, not one merely queued.
    if (!token_) return false;
    SyncerBackgroundProcess::get_instance().add_sync_task(token_, task_);
    return syncer->core.wait_until_blocked();
  }
  // Lets the task end and waits for its end.
  bool release() {
    // A second call returns true at once and doesn't wait again. A test can thus release the task
    // itself and leave the destructor to call this once more.
    if (released_) return true;
    released_ = true;
    syncer->core.release();
    return listener.wait_for_end();
  }

  // Declared first, so it is built before the other members and destroyed after them.
  TestRemoteStorageFactory factory;
  std::shared_ptr<FakeTwoWaySyncer> syncer;
  RecordingSyncerListener listener;

 private:
  std::shared_ptr<SyncerBackgroundProcess::AccessToken> token_;
  std::shared_ptr<SyncerTask> task_;
  bool released_ = false;
};

// ShellFixture is a separate base and not a gtest fixture itself, so the parameterised suite and
// the window-state suite below can use the same environment.
class MainWindowTest : public testing::Test, public ShellFixture {
 protected:
  // An editor window over a fresh document, shown in the main window.
  EditorWindow* open(MainWindow& w, const std::string& title, bool library = true) {
    // No test deletes the editor window: it is handed to the main window, which places it in an
    // MDI subwindow. Tests reach that subwindow through parentWidget(). With library false the
    // document's save asks a question of its own, which the test of saving on quit relies on.
    auto* window = new EditorWindow(&w.controller(), make_context(title, library));
    w.open_editor_window(window);
    return window;
  }
  void modify(EditorWindow* window) {
    // Recolours the first element, which leaves the document with unsaved changes. The document
    // must hold at least one element, since front() on an empty list is undefined.
    window->get_editcore()->get_elements().front()->set_color(ElementColor::from_index(3));
  }
};

TEST_F(MainWindowTest, DocksAndToolBarsCarryTheNamesTheSavedStateIsKeyedBy) {
  MainWindow w;
  EXPECT_EQ(MainWindow::get_instance(), &w);
  // QMainWindow saves and restores docks and tool bars by objectName. Changing one of these
  // strings makes a layout that a user has already stored lose the place of that dock or bar.
  EXPECT_EQ(w.library_dock()->objectName(), "FileBrowserWidget");
  EXPECT_EQ(w.style_dock()->objectName(), "Style");
  EXPECT_EQ(w.label_style_dock()->objectName(), "Label style");
  EXPECT_EQ(w.editing_toolbar()->objectName(), "Editing-Toolbar");
  EXPECT_EQ(w.image_editing_toolbar()->objectName(), "ImageEditing-Toolbar");
  EXPECT_EQ(w.tools_toolbar()->objectName(), "Tools-Toolbar");
  EXPECT_EQ(w.context_toolbar()->objectName(), "Context-Toolbar");
  EXPECT_EQ(w.bluetooth_toolbar()->objectName(), "Bluetooth-Toolbar");
  // The title is the text the user reads, and it is independent of the object name checked just
  // before.
  EXPECT_EQ(w.bluetooth_toolbar()->windowTitle(), "Bluetooth control");
  EXPECT_EQ(w.dockWidgetArea(w.library_dock()), Qt::LeftDockWidgetArea);
  EXPECT_EQ(w.dockWidgetArea(w.label_style_dock()), Qt::RightDockWidgetArea);
  EXPECT_EQ(w.toolBarArea(w.tools_toolbar()), Qt::RightToolBarArea);
  EXPECT_EQ(w.centralWidget(), w.mdi_area());
}

TEST_F(MainWindowTest, TheMainWindowAndEditorWindowsCarryTheApplicationIcon) {
  CoreConfig core;
  AppConfig app;
  init_application_config(core, app);
  init_app_resources();
  // The global points at a local variable from here on, so it must be cleared before this test
  // returns.
  app_config = &app;
  MainWindow w;
  EditorWindow* window = open(w, "a");
  // Cleared as soon as both windows exist and ahead of the ASSERT below, which could leave the
  // test early with the global pointing at a dead object.
  app_config = nullptr;
  const QIcon expected(QString::fromStdString(best_icon_for_size(app, 72)));
  ASSERT_FALSE(expected.isNull());
  // QIcon has no equality operator, so the icons are compared by the image each gives at size 72.
  for (QWidget* shown : std::initializer_list<QWidget*>{&w, window})
    EXPECT_EQ(shown->windowIcon().pixmap(72).toImage(), expected.pixmap(72).toImage()) << shown->metaObject()->className();
}

TEST_F(MainWindowTest, MenusInTheirOrder) {
  MainWindow w;
  QStringList titles;
  for (QAction* a : w.menuBar()->actions()) titles << a->text();
  EXPECT_EQ(titles, (QStringList{"&File", "&Edit", "&View", "&Image", "&Windows", "&Help"}));
  // The File menu's own entries come first; the main window's close it.
  EXPECT_EQ(entries(menu_at(w, 0)).mid(13), (QStringList{"-", "Preferences", "-", "&Quit"}));
  EXPECT_EQ(entries(menu_at(w, 1)),
            (QStringList{"Undo", "Redo", "Cut", "Copy", "Paste", "Lock element", "Unlock element",
                         "Element to front", "Element to back", "-", "Image numbering"}));
  QStringList view = entries(menu_at(w, 2));
  // An ASSERT, because the next check follows the first action into its submenu and needs the menu
  // to be filled.
  ASSERT_EQ(view.size(), 5);
  EXPECT_EQ(entries(menu_at(w, 2)->actions().front()->menu()).size(), 6);
  EXPECT_EQ(entries(menu_at(w, 3)),
            (QStringList{"Rotate image left", "Rotate image right", "Image &settings...", "Element locking...",
                         "Use units from settings for all elements", "Calibrate camera from image"}));
  QStringList windows = entries(menu_at(w, 4));
  // mid(3, 3) picks entries 3, 4 and 5, the switches of the three docks. The Bluetooth bar is
  // looked up as the last entry, so the entries in between aren't pinned here.
  EXPECT_EQ(windows.mid(3, 3), (QStringList{"Style", "Label Style", "Image Library"}));
  EXPECT_EQ(windows.last(), "Bluetooth control");
  // Guards the two at() calls below, which would be out of range in a shorter menu.
  ASSERT_EQ(entries(menu_at(w, 5)).size(), 6);
  // The Bluetooth test follows the setup wizard, before the separator of About.
  EXPECT_EQ(menu_at(w, 5)->actions().at(2), w.action_run_setup_wizard);
  EXPECT_EQ(menu_at(w, 5)->actions().at(3), w.action_test_bluetooth);
}

// Help's feedback, setup and Bluetooth test entries and File's preferences run their dialogs over the main window.
TEST_F(MainWindowTest, HelpEntriesRunTheirDialogsOverTheWindow) {
  MainWindow w;
  struct Case {
    QAction* action;
    const char* dialog;
  };
  for (const Case& c : {Case{w.action_feedback, "Dialog_Feedback"}, Case{w.action_run_setup_wizard, "SetupWizard"},
                        Case{w.action_test_bluetooth, "DialogBTDeviceSelection"},
                        Case{w.controller().action_preferences, "QtDialogPreferences"}}) {
    EXPECT_TRUE(c.action->isEnabled()) << c.dialog;
    // A new answerer for each entry, set up before the trigger: trigger() doesn't return until the
    // modal dialog has closed.
    ModalAnswerer answerer;
    QString seen;
    bool over_the_window = false;
    answerer.then([&](QWidget* d) {
      // Name and parent are copied while the dialog is alive, since it may be gone once trigger()
      // returns. If no dialog opens, the name stays empty and the comparison below fails.
      seen = d->objectName();
      over_the_window = d->parentWidget() == &w;
      // Escape ends the dialog's event loop; without it the trigger below would wait for a user.
      press_key(d, Qt::Key_Escape);
    });
    c.action->trigger();
    EXPECT_EQ(seen, c.dialog);
    EXPECT_TRUE(over_the_window) << c.dialog;
  }
}

TEST_F(MainWindowTest, FirstStartShowsTheDefaultsOfTheViewMenu) {
  MainWindow w;
  EXPECT_TRUE(w.action_sort_by_name->isChecked());
  EXPECT_TRUE(w.action_ascending->isChecked());
  EXPECT_FALSE(w.action_show_deleted_files->isChecked());
  EXPECT_FALSE(w.action_show_image_numbers->isChecked());
  EXPECT_FALSE(w.action_show_users_column->isChecked());
  EXPECT_FALSE(w.action_full_screen->isChecked());
  EXPECT_FALSE(w.isFullScreen());
}

TEST_F(MainWindowTest, StoredSortCriteriaAndDirections) {
  struct Row {
    int value;
    // A pointer to member, because the table is built before any window exists. It is resolved
    // against each round's own window with w.*r.checked.
    QAction* MainWindow::*checked;  // null: none of the group
  };
  // Values 0 and 1 both mean sorting by name. Value 3 is accepted but has no entry in the menu, so
  // it must leave all three actions unchecked.
  const Row criteria[] = {{0, &MainWindow::action_sort_by_name},
                          {1, &MainWindow::action_sort_by_name},
                          {2, &MainWindow::action_sort_by_creation_date},
                          {3, nullptr},
                          {4, &MainWindow::action_sort_by_number}};
  for (const Row& r : criteria) {
    MainWindow w;
    // Starts from a checked action, so that a call that does nothing shows up. For value 2 the
    // check must move from number to creation date; for value 3 it must vanish.
    w.action_sort_by_number->setChecked(true);
    w.set_sort_criterion(r.value);
    for (QAction* a : {w.action_sort_by_name, w.action_sort_by_creation_date, w.action_sort_by_number})
      EXPECT_EQ(a->isChecked(), r.checked && a == w.*r.checked) << r.value << " " << a->text().toStdString();
  }
  MainWindow w;
  w.action_sort_by_creation_date->setChecked(true);
  w.set_sort_criterion(17);  // not a criterion: nothing changes
  EXPECT_TRUE(w.action_sort_by_creation_date->isChecked());
  w.set_sorting_direction(2);
  EXPECT_TRUE(w.action_descending->isChecked());
  // As with an unknown criterion, an unknown direction keeps the choice made before it, here
  // Descending from value 2.
  w.set_sorting_direction(9);
  EXPECT_TRUE(w.action_descending->isChecked());
}

// What changes the rows of the library's listing; the selected image and the
// current row stay with the image, wherever its row goes.
struct ListingChange {
  const char* name;
  // The fixture is passed along with the window because one of the changes has to create a bundle
  // in the library.
  std::function<void(MainWindow&, ShellFixture&)> change;
};

// gtest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// ListingChange. Without it a failure would print the parameter as raw bytes.
void PrintTo(const ListingChange& c, std::ostream* os) { *os << c.name; }

// The inheritance from ShellFixture is public so that *this can be handed to the change as a
// ShellFixture&.
class LibraryHighlight : public testing::TestWithParam<ListingChange>, public ShellFixture {};

TEST_P(LibraryHighlight, FollowsTheImage) {
  for (const char* name : {"apple", "banana", "cherry"}) ASSERT_TRUE(library_bundle(name));
  // A bundle the listing leaves out at first, as the check for row 2 shows. By name it comes ahead
  // of "apple", so showing it has to move the other rows down.
  make_bundle(library_root() / "aaa-deleted", "aaa", 1700000000);
  MainWindow w;
  FileBrowserWidget* browser = w.library_browser();
  browser->set_current_dir(library_root());
  FileBrowserModel* images = browser->image_model();
  const int row = images->row_of_path((library_root() / "cherry").to_string());
  // Pins the starting point: apple 0, banana 1, cherry 2. Descending order then takes cherry to
  // row 0, and a new "aardvark" takes it to row 3.
  ASSERT_EQ(row, 2);
  browser->listView_images->selectionModel()->setCurrentIndex(images->index(row, 0),
                                                              QItemSelectionModel::ClearAndSelect);
  GetParam().change(w, *this);
  // Names are compared, not rows, because the row is exactly what the change moves. Selection and
  // current index are separate things in Qt, so both are checked.
  std::vector<std::string> selected;
  for (const FileBrowserEntry& e : browser->get_selected_entries()) selected.push_back(e.name);
  EXPECT_EQ(selected, std::vector<std::string>{"cherry"});
  const int current = browser->listView_images->currentIndex().row();
  // The row is -1 when nothing is current, and the cast to size_t below would turn that into a
  // huge index.
  ASSERT_GE(current, 0);
  EXPECT_EQ(images->entries.entries[size_t(current)].name, "cherry");
}

// The name of each change becomes the end of its test's name, as in
// Changes/LibraryHighlight.FollowsTheImage/Descending. gtest therefore needs the names to be
// unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Changes, LibraryHighlight,
    testing::Values(ListingChange{"Descending", [](MainWindow& w, ShellFixture&) { w.action_descending->trigger(); }},
                    ListingChange{"DeletedEntriesShown",
                                  [](MainWindow& w, ShellFixture&) { w.action_show_deleted_files->trigger(); }},
                    ListingChange{"NumbersShown",
                                  [](MainWindow& w, ShellFixture&) { w.action_show_image_numbers->trigger(); }},
                    ListingChange{"Filtered",
                                  [](MainWindow& w, ShellFixture&) {
                                    w.library_browser()->lineEdit_filter->setText("err");
                                    // QLineEdit emits textEdited for typing but not for setText(),
                                    // so the signal is sent by hand to act as the user's input.
                                    emit w.library_browser()->lineEdit_filter->textEdited("err");
                                  }},
                    ListingChange{"ReadAgainWithANewImageAhead",
                                  [](MainWindow& w, ShellFixture& f) {
                                    // A failed ASSERT leaves just this lambda; the body of the
                                    // test goes on with its own checks.
                                    ASSERT_TRUE(f.library_bundle("aardvark"));
                                    // The bundle was made behind the browser's back, so the
                                    // listing is read again to bring in the new row.
                                    w.library_browser()->reload();
                                  }}),
    [](const testing::TestParamInfo<ListingChange>& i) { return std::string(i.param.name); });

TEST_F(MainWindowTest, ChoicesOfTheViewMenuReachThePreferences) {
  MainWindow w;
  // trigger() is used and not setChecked(), since it acts like a click and emits triggered().
  w.action_sort_by_number->trigger();
  w.action_descending->trigger();
  w.action_show_users_column->trigger();
  w.action_show_deleted_files->trigger();
  EXPECT_EQ(prefs->get_sort_by(), SortCriterion_Number);
  EXPECT_EQ(prefs->get_sorting_direction(), SortDirection_Descending);
  // The value works as bits: 1 stays set and the users column adds 2, which gives 3. The second
  // trigger below takes the 2 away again and leaves 1.
  EXPECT_EQ(prefs->get_show_folders_columns(), 3u);
  EXPECT_TRUE(prefs->get_show_deleted_files());
  w.action_show_users_column->trigger();
  EXPECT_EQ(prefs->get_show_folders_columns(), 1u);
}

TEST_F(MainWindowTest, HiddenDockAndFullScreenSurviveTheNextStart) {
  {
    MainWindow w;
    w.show();
    w.label_style_dock()->toggleViewAction()->trigger();
    w.action_full_screen->trigger();
    EXPECT_TRUE(w.isFullScreen());
    // The window is destroyed at the end of this block without being closed, so no close event
    // would store the settings. They are saved explicitly.
    w.save_window_settings();
  }
  // Created after the first window is gone, as at a real next start, so what it shows can come
  // only from stored state.
  MainWindow again;
  again.show();
  EXPECT_TRUE(again.action_full_screen->isChecked());
  EXPECT_TRUE(again.isFullScreen());
  EXPECT_FALSE(again.label_style_dock()->toggleViewAction()->isChecked());
  again.action_full_screen->trigger();
  EXPECT_FALSE(again.isFullScreen());
  // Leaving a restored full screen must lead back to a normal window, not to a maximised one.
  EXPECT_FALSE(again.isMaximized());
}

TEST_F(MainWindowTest, TheFilledToolBarsComeBackByTheirNames) {
  struct Case {
    const char* name;
    // The getters return different tool bar classes, so each is wrapped in a lambda that returns
    // the common QToolBar*.
    std::function<QToolBar*(MainWindow&)> bar;
  };
  const Case cases[] = {
      {"Editing-Toolbar", [](MainWindow& w) -> QToolBar* { return w.editing_toolbar(); }},
      {"ImageEditing-Toolbar", [](MainWindow& w) -> QToolBar* { return w.image_editing_toolbar(); }},
      {"Context-Toolbar", [](MainWindow& w) -> QToolBar* { return w.context_toolbar(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each round starts without a stored layout, so the position saved for the previous bar can't
    // affect this one.
    QSettings().clear();
    {
      MainWindow w;
      w.show();
      QToolBar* bar = c.bar(w);
      EXPECT_EQ(bar->objectName(), c.name);
      // removeToolBar() also hides the bar and adding it again doesn't show it. That is why show()
      // has to come before the save; otherwise the layout would be stored with a hidden bar.
      w.removeToolBar(bar);
      w.addToolBar(Qt::BottomToolBarArea, bar);
      bar->show();
      w.save_window_settings();
    }
    MainWindow again;
    again.show();
    EXPECT_EQ(again.toolBarArea(c.bar(again)), Qt::BottomToolBarArea);
  }
}

// Without a stored geometry the window takes most of the screen, and the
// style docks are wide enough for a page before any element is chosen.
TEST_F(MainWindowTest, AFirstStartUsesMostOfTheScreen) {
  MainWindow w;
  const QSize available = QGuiApplication::primaryScreen()->availableGeometry().size();
  EXPECT_GE(w.width(), available.width() * 3 / 4);
  EXPECT_GE(w.height(), available.height() * 3 / 4);
  // The offscreen screen is small; a window of a real screen's size.
  w.resize(1400, 900);
  w.show();
  // Dock widths are settled by the layout, which needs the events of the resize and the show to be
  // handled first.
  QApplication::processEvents();
  EXPECT_GE(w.style_dock()->width(), 280);
  EXPECT_GE(w.label_style_dock()->width(), 280);
}

TEST_F(MainWindowTest, CorruptStoredLayoutLeavesTheDefaults) {
  {
    // Written to the group and keys of the window's own layout before the window exists, so its
    // start meets the damaged values.
    QSettings s;
    s.beginGroup("mainwindow");
    s.setValue("geometry", QByteArray("not a geometry"));
    // The length is given explicitly: two escaped bytes and the seven letters of "garbage" make 9.
    // QMainWindow refuses state data that lacks its own header and leaves the layout as it was.
    s.setValue("window-state", QByteArray("\x01\x02garbage", 9));
  }
  MainWindow w;
  w.show();
  EXPECT_FALSE(w.isFullScreen());
  EXPECT_TRUE(w.library_dock()->toggleViewAction()->isChecked());
  EXPECT_EQ(w.dockWidgetArea(w.library_dock()), Qt::LeftDockWidgetArea);
}

TEST_F(MainWindowTest, ActivationFollowsTheMdiAreaAndTheLastCloseEmptiesTheToolBars) {
  MainWindow w;
  w.show();
  EditorWindow* a = open(w, "a");
  EditorWindow* b = open(w, "b");
  // "b" was opened last, so this is a real change of the active window. The MDI area knows
  // subwindows, not editors, hence the step to the parent; a failed cast would pass null, which
  // deactivates them all.
  w.mdi_area()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(a->parentWidget()));
  EXPECT_EQ(w.controller().active_window, a);
  EXPECT_EQ(w.tools_toolbar()->get_editcore(), a->get_editcore());
  EXPECT_EQ(w.context_toolbar()->editor_window, a);
  // Activating the active window again picks no pointer.
  QToolButton* tool = w.tools_toolbar()->entries().front().button;
  // The tool is checked by hand so that a repeated activation that resets the tool bar to the
  // pointer becomes visible.
  tool->setChecked(true);
  w.mdi_area()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(a->parentWidget()));
  EXPECT_TRUE(tool->isChecked());

  EXPECT_TRUE(a->parentWidget()->close());
  EXPECT_TRUE(b->parentWidget()->close());
  // Lets events queued by the two closes run before the window list and the tool bars are
  // examined.
  QApplication::processEvents();
  EXPECT_TRUE(w.editor_windows().empty());
  EXPECT_EQ(w.controller().active_window, nullptr);
  // Everything that pointed at a closed window must be reset: null for window, editor core and
  // element, -1 for the element id and the label index.
  EXPECT_EQ(w.context_toolbar()->editor_window, nullptr);
  EXPECT_EQ(w.context_toolbar()->get_element_id(), -1);
  EXPECT_EQ(w.style_dock_page()->get_element(), nullptr);
  EXPECT_EQ(w.label_dock_page()->get_label_index(), -1);
}

// The photo decodes while its window is made: a decode that fails only at
// its end closes the window again and shows the error, as a photo that
// fails before the window would, and frees the image for another try.
TEST_F(MainWindowTest, APhotoWhoseDecodeFailsLateTakesItsWindowWithIt) {
  MainWindow w;
  w.show();
  std::shared_ptr<DataBundle> bundle = library_bundle("late");
  ASSERT_TRUE(bundle);
  // A second frame header before the end of the image: libjpeg gives every
  // row and then fails while it reads to the end.
  Path photo;
  // Finds the photo by its extension in the bundle's folder. If there is none, the path stays
  // empty and the ASSERT after the loop stops the test.
  for (const auto& entry : std::filesystem::directory_iterator(bundle->get_path().to_string()))
    if (entry.path().extension() == ".jpg") photo = Path(entry.path().string());
  ASSERT_FALSE(photo.to_string().empty());
  std::vector<uint8_t> bytes = read_file(photo).value();
  // Looks for the bytes FF C0, the marker of a baseline JPEG's frame header. The bound of sof + 3
  // keeps the two length bytes after the marker inside the file.
  size_t sof = 0;
  while (sof + 3 < bytes.size() && !(bytes[sof] == 0xff && bytes[sof + 1] == 0xc0)) ++sof;
  ASSERT_LT(sof + 3, bytes.size());
  // The length is big-endian and counts its own two bytes but not the marker. With 00 11 it is 17,
  // so the whole segment copied below is 2 + 17 = 19 bytes.
  const size_t length = size_t(bytes[sof + 2]) << 8 | bytes[sof + 3];
  // A separate copy, because inserting a range of a vector into that same vector isn't allowed.
  const std::vector<uint8_t> frame(bytes.begin() + long(sof), bytes.begin() + long(sof + 2 + length));
  // The last two bytes should be the end-of-image marker, which begins with FF. The copied header
  // goes right in front of it, after all of the image data.
  ASSERT_EQ(bytes[bytes.size() - 2], 0xff);
  bytes.insert(bytes.end() - 2, frame.begin(), frame.end());
  ASSERT_TRUE(LocalFile::overwrite(photo, bytes).ok());

  w.open_data_bundle(bundle);
  QApplication::processEvents();
  EXPECT_TRUE(w.editor_windows().empty());
  // Exactly one error: the failure must not be shown once for the photo and again for its window.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(dynamic_cast<const VNError_EditCore_CannotReadBackgroundImage*>(errors[0].get()), nullptr);
  // An exclusive lock is granted only when nobody else holds the bundle, so getting it proves that
  // the closed window gave its own lock back.
  std::shared_ptr<VNLock> lock =
      DataLocker::get_instance().lock(bundle->get_path(), LockMode::Exclusive, false, "test");
  EXPECT_TRUE(lock->is_held());
}

TEST_F(MainWindowTest, AnElementActivatedInOneWindowDeactivatesTheOthers) {
  MainWindow w;
  EditorWindow* a = open(w, "a");
  EditorWindow* b = open(w, "b");
  auto ea = a->get_editcore()->get_elements().front();
  auto eb = b->get_editcore()->get_elements().front();
  // Gives "b" an active element first; otherwise the check that activating one in "a" clears it
  // would pass without anything having happened.
  b->get_editcore()->activateGElement(eb->get_id());
  ASSERT_EQ(b->get_editcore()->get_active_element(), eb);
  a->get_editcore()->activateGElement(ea->get_id());
  EXPECT_EQ(a->get_editcore()->get_active_element(), ea);
  EXPECT_EQ(b->get_editcore()->get_active_element(), nullptr);
  EXPECT_EQ(w.style_dock_page()->get_element(), ea);
  // An empty selection leaves the other windows alone.
  b->get_editcore()->activateGElement(eb->get_id());
  // Activating the element in "b" has cleared the one in "a" by the same rule, so "a" now reports
  // a selection without an element. That report must not clear "b" in turn.
  a->get_editcore()->deactivateAllGElements(true);
  EXPECT_EQ(b->get_editcore()->get_active_element(), eb);
}

TEST_F(MainWindowTest, QuitWithDiscardClosesEveryWindowAskingOnce) {
  auto w = std::make_unique<MainWindow>();
  w->show();
  for (const char* t : {"a", "b", "c"}) modify(open(*w, t));
  // The answer object has to live through close(), because the question is asked inside that call.
  MessageBoxAnswer answer(QMessageBox::Discard);
  EXPECT_TRUE(w->close());
  QApplication::processEvents();
  // Three windows have unsaved changes, yet one question covers them all.
  EXPECT_EQ(answer.boxes.size(), 1u);
  EXPECT_TRUE(w->editor_windows().empty());
}

// A back end that draws nothing.
class BlankBackend : public OpenGLBackend {
 public:
  // A null error pointer means success, so the pipeline takes this back end for a working one.
  VNErrorPtr initialize() override { return nullptr; }
  VNErrorPtr resize(int32_t, int32_t) override { return nullptr; }
  VNErrorPtr beginRendering() override { return nullptr; }
  // There is no image to hand out, so the result carries an error in place of a bitmap.
  VNResult<std::shared_ptr<BitmapImage>> readImage() override {
    return VNErrorPtr(std::make_shared<VNError_InternalError>("nothing drawn"));
  }
  bool reserved_query_1() override { return true; }
  bool reserved_query_2() override { return true; }
  int32_t getPixelScale() override { return 1; }
  void createSurface() override {}
  void destroySurface() override {}
  void release() override {}
};

class BlankPipeline : public BkgRenderingPipeline {
 public:
  // Stopped here and not left to the base class: after this destructor backend_ is gone and a
  // virtual call no longer reaches get_opengl_backend() of this class, so no task may still be
  // running by then.
  ~BlankPipeline() override { stop(); }
  std::shared_ptr<OpenGLBackend> get_opengl_backend() override { return backend_; }

 private:
  std::shared_ptr<BlankBackend> backend_ = std::make_shared<BlankBackend>();
};

// A thumbnail that is still rendering, holding its bundle, until the queue is asked to stop.
class RenderingUntilStop : public RenderingTask {
 public:
  // The queue owns its tasks, so the task refers back weakly. A shared pointer would form a cycle
  // that keeps both alive.
  RenderingUntilStop(std::string path, std::weak_ptr<RenderingPipeline> queue)
      : path_(std::move(path)), queue_(std::move(queue)) {}
  std::string get_path() const override { return path_; }
  VNErrorPtr render(const std::shared_ptr<OpenGLBackend>&) override {
    // Bounded, so that a quit that never stops the pipeline fails instead of hanging.
    const auto give_up = std::chrono::steady_clock::now() + scaled(std::chrono::seconds(20));
    while (std::chrono::steady_clock::now() < give_up) {
      // Locked again in each round, so the loop notices a queue that has been destroyed as well as
      // one that has been asked to stop.
      std::shared_ptr<RenderingPipeline> queue = queue_.lock();
      if (!queue || queue->is_stop_requested()) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Success is returned after a stop and after a timeout alike. The test tells them apart by
    // whether the folder is removed.
    return nullptr;
  }

 private:
  std::string path_;
  std::weak_ptr<RenderingPipeline> queue_;
};

TEST_F(MainWindowTest, QuitLetsTheRenderingFinishBeforeThePurge) {
  // Process-wide state: the library singleton keeps this removal until the last line of the test
  // takes it off again.
  DeleteFolderLogic::install_final_removal(*ImageLibrary::get_instance());
  prefs->purge_delay_minutes = 60;
  std::shared_ptr<DataBundle> old = library_bundle("Old");
  ASSERT_TRUE(old);
  const Path folder = std::static_pointer_cast<DataEntity>(old)->get_path();
  // Two hours are 120 minutes, more than the purge delay of 60, so the image is due for removal at
  // the next purge. A result that tests false means the time stamp was stored.
  ASSERT_FALSE(std::static_pointer_cast<DataEntity>(old)->set_deletion_timestamp(now_seconds() - 2 * 3600));
  auto pipeline = std::make_shared<BlankPipeline>();
  // Made the global instance so that the quit can find this pipeline, which is never passed to the
  // window.
  BkgRenderingPipeline::set_global_instance(pipeline);
  pipeline->start();
  std::shared_ptr<RenderingPipeline> queue = pipeline->get_rendering_pipeline();
  ASSERT_TRUE(queue);
  queue->add_rendering_task(std::make_shared<RenderingUntilStop>(folder.to_string(), queue));
  // Waits until the task is really rendering. If the quit came earlier, the task might still be
  // waiting in the queue and nothing would hold up the purge.
  ASSERT_TRUE(spin_until([&] { return queue->has_current_task(); }, 20000));
  {
    MainWindow w;
    w.show();
    EXPECT_TRUE(w.close());
  }
  // The folder is gone only if the quit stopped the queue, let the task end and then purged, in
  // that order.
  EXPECT_FALSE(std::filesystem::exists(folder.to_string())) << "the deleted image outlived the purge";
  // The global is cleared before the stop, so nothing can fetch a pipeline that is being shut
  // down.
  BkgRenderingPipeline::set_global_instance(nullptr);
  pipeline->stop();
  ImageLibrary::get_instance()->set_final_removal(nullptr);
}

TEST_F(MainWindowTest, QuitCancelledOrRefusedKeepsEverythingOpen) {
  MainWindow w;
  w.show();
  EditorWindow* a = open(w, "a");
  open(w, "b");
  modify(a);
  {
    // Lives for one attempt to quit. The block ends it, so the second attempt gets its own answer.
    // Only "a" has changes, which is enough for the question to appear.
    MessageBoxAnswer answer(QMessageBox::Cancel);
    EXPECT_FALSE(w.close());
    EXPECT_EQ(answer.boxes.size(), 1u);
  }
  EXPECT_EQ(w.editor_windows().size(), 2u);
  // A sync task running: the warning after the question, nothing closes.
  RunningSyncTask sync(library_root());
  ASSERT_TRUE(sync.start());
  {
    // Discard is the answer that would let the windows close. Both must still be open afterwards,
    // so the quit may not close any window before it has checked for a running sync.
    MessageBoxAnswer answer(QMessageBox::Discard);
    EXPECT_FALSE(w.close());
  }
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].first, MessageKind::Warning);
  EXPECT_EQ(messages[0].second, "Cannot quit program now because cloud synchronization is currently in progress.");
  EXPECT_EQ(w.editor_windows().size(), 2u);
}

TEST_F(MainWindowTest, QuitWaitsForARunningSyncTask) {
  // Declared before the window, so it is destroyed after it and the window never outlives the fake
  // syncer.
  RunningSyncTask sync(library_root());
  MainWindow w;
  w.show();
  ASSERT_TRUE(sync.start());
  // No editor is open, so the running sync is the only thing that can refuse this close.
  EXPECT_FALSE(w.close());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].second, "Cannot quit program now because cloud synchronization is currently in progress.");
  EXPECT_TRUE(w.isVisible());

  // release() also waits for the task's end; a close right after a mere signal could still find
  // the task running.
  ASSERT_TRUE(sync.release());
  EXPECT_TRUE(w.close());
  EXPECT_FALSE(w.isVisible());
  // Still the one message from the first attempt: the successful close adds no warning.
  EXPECT_EQ(messages.size(), 1u);
}

TEST_F(MainWindowTest, QuitWithSaveSavesEveryWindowAndStaysWhenOneSaveFails) {
  MainWindow w;
  w.show();
  EditorWindow* a = open(w, "a");
  EditorWindow* b = open(w, "b", /*library=*/false);  // its save is cancelled
  EditorWindow* c = open(w, "c");
  // Only "b" gets changes here, and its save leads to a second question.
  modify(b);
  {
    MessageBoxAnswer answer(QMessageBox::Save);
    // The destructive-overwrite question of the image file, which has no Save: cancelled.
    answer.again();
    EXPECT_FALSE(w.close());
    // The question about unsaved changes comes first, the one about overwriting second. Cancelling
    // the second stops the whole quit.
    EXPECT_EQ(answer.boxes.size(), 2u);
  }
  // A save that the user cancels is not a failure, so no error may be shown.
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(w.editor_windows().size(), 3u);
  EXPECT_FALSE(a->is_modified());
  EXPECT_TRUE(b->is_modified());
  EXPECT_FALSE(c->is_modified());
}

TEST_F(MainWindowTest, AnEntryInUseIsNotRestoredAndAFreeOneIs) {
  MainWindow w;
  std::shared_ptr<DataBundle> bundle = library_bundle("deleted");
  ASSERT_TRUE(bundle);
  std::shared_ptr<DataEntity> entity = bundle;
  // Any value other than 0 marks the entry as deleted, and 0 means not deleted. The checks below
  // read it that way.
  ASSERT_FALSE(entity->set_deletion_timestamp(1000));
  {
    // A shared lock, as a mere reader holds it, is already enough to refuse the restore. It is
    // dropped at the end of the block, which lets the second attempt succeed.
    std::shared_ptr<VNLock> held =
        DataLocker::get_instance().lock(entity->get_path(), LockMode::Shared, false, "test:reading");
    ASSERT_TRUE(held->is_held());
    w.restore_data_entity(entity);
  }
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].second, "Data is in use, cannot restore it.");
  EXPECT_NE(entity->get_deletion_timestamp(), 0);
  w.restore_data_entity(entity);
  EXPECT_EQ(entity->get_deletion_timestamp(), 0);
  // The count stays at one from the refused attempt, so the restore that works is silent.
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_TRUE(errors.empty());
}

struct NewFolderRow {
  const char* name;
  bool policy_refuses;  // the company policy forbids folders here
  bool parent_gone;     // the parent's directory vanished before the request
  bool accepted;        // the answer of the folder settings call
  bool asked;           // the folder settings call ran
  bool kept;            // "new_folder" is in the parent afterwards
  // How many warnings and errors the request must show. A refusal by policy is a message, while a
  // missing directory is an error.
  size_t messages, errors;
};

TEST_F(MainWindowTest, ANewFolderIsKeptWhenItsSettingsAreAcceptedAndRemovedOtherwise) {
  // In the last two rows the settings call never runs, so their value for accepted has no effect.
  const NewFolderRow rows[] = {
      {"accepted", false, false, true, true, true, 0, 0},
      {"cancelled", false, false, false, true, false, 0, 0},
      {"refused by the company policy", true, false, true, false, false, 1, 0},
      {"the parent is gone", false, true, true, false, false, 0, 1},
  };
  int round = 0;
  for (const NewFolderRow& r : rows) {
    SCOPED_TRACE(r.name);
    // One fixture serves all rows, so what the previous row recorded has to go before anything is
    // counted.
    messages.clear();
    errors.clear();
    // Cleared before the rule is added, so each row begins without a rule left by the one before.
    prefs->company_prefs().clear_permissions(CompanyAction::AddFolder);
    if (r.policy_refuses) prefs->company_prefs().add_permission(CompanyAction::AddFolder, false, "**");
    // A parent of its own for each row, parent0 to parent3, so a "new_folder" kept by the first
    // row can't satisfy or spoil a later check.
    const Path parent_path = library_root() / ("parent" + std::to_string(round++));
    auto parent = ProjectFolder::create(parent_path, "Parent");
    ASSERT_TRUE(parent.ok());
    // Removed after the ProjectFolder was created, so the request gets a valid object whose
    // directory no longer exists.
    if (r.parent_gone) std::filesystem::remove_all(parent_path.to_string());
    MainWindow w;
    std::vector<std::string> asked_for;
    // Stands in for the real dialog. Its return value is the user's answer: true keeps the new
    // folder, false has it removed again.
    w.run_folder_settings = [&](const std::shared_ptr<ProjectFolder>& folder) {
      asked_for.push_back(folder->get_path().to_string());
      // The dialog edits a folder that exists on disk with its description.
      EXPECT_TRUE(std::filesystem::exists((folder->get_path() / "project.ifd").to_string()));
      return r.accepted;
    };
    w.create_new_folder(parent.value());
    EXPECT_EQ(!asked_for.empty(), r.asked);
    if (r.asked) {
      EXPECT_EQ(asked_for, std::vector<std::string>{(parent_path / "new_folder").to_string()});
    }
    EXPECT_EQ(std::filesystem::exists((parent_path / "new_folder").to_string()), r.kept);
    EXPECT_EQ(messages.size(), r.messages);
    if (r.messages) {
      EXPECT_EQ(messages[0].second, "Your company policy does not allow to add a new folder at this place.");
    }
    EXPECT_EQ(errors.size(), r.errors);
  }
  prefs->company_prefs().clear_permissions(CompanyAction::AddFolder);
}

// New and edited folders through the real folder settings dialog: the dock's
// new-folder button keeps the folder when the dialog is accepted and removes
// it when not; an edit runs the dialog under the folder lock, which ends with
// it, and a folder in use opens no dialog.
TEST_F(MainWindowTest, NewAndEditedFoldersRunTheFolderSettingsDialog) {
  auto shown = ProjectFolder::create(library_root() / "site", "Site");
  ASSERT_TRUE(shown.ok());
  MainWindow w;
  FileBrowserWidget* dock = w.library_browser();
  // The new-folder button creates in the folder the dock shows, so the dock is first taken to
  // "site".
  dock->open_folder(shown.value());
  const Path made = library_root() / "site" / "new_folder";
  struct NewRow {
    const char* name;
    bool accept;
    bool kept;
    const char* directory;  // where the folder is afterwards
  };
  // The cancelled row comes first and leaves "site" empty. The accepted row shows that the
  // directory is renamed after the title typed in, from new_folder to Shed.
  const NewRow rows[] = {
      {"cancelled", false, false, "new_folder"},
      {"named and accepted", true, true, "Shed"},
  };
  for (const NewRow& r : rows) {
    SCOPED_TRACE(r.name);
    ModalAnswerer answerer;
    QString seen;
    bool without_parent = false;
    answerer.then([&](QWidget* d) {
      seen = d->objectName();
      without_parent = d->parentWidget() == nullptr;
      auto* name = d->findChild<QLineEdit*>("lineEdit_folderName");
      ASSERT_TRUE(name);
      name->selectAll();
      QTest::keyClicks(name, "Shed");
      auto* box = d->findChild<QDialogButtonBox*>("buttonBox");
      QTest::mouseClick(box->button(r.accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    QTest::mouseClick(dock->button_newFolder, Qt::LeftButton);
    EXPECT_EQ(answerer.answered(), 1);
    EXPECT_EQ(seen, "DialogFolderSettings");
    EXPECT_TRUE(without_parent);
    // Holds in both rows for different reasons: cancelling removes the directory, accepting
    // renames it.
    EXPECT_FALSE(std::filesystem::exists(made.to_string()));
    EXPECT_EQ(std::filesystem::exists((library_root() / "site" / r.directory).to_string()), r.kept);
    if (r.kept) {
      auto folder = ProjectFolder::open(library_root() / "site" / r.directory, false);
      ASSERT_TRUE(folder.ok());
      EXPECT_EQ(folder.value()->get_title(), "Shed");
    }
  }
  EXPECT_TRUE(errors.empty());

  // The edit: the dialog runs while the folder is locked against a writer.
  auto shed = ProjectFolder::open(library_root() / "site" / "Shed", false);
  ASSERT_TRUE(shed.ok());
  const Path shed_path = shed.value()->get_path();
  // Probes with an exclusive lock that is dropped as soon as the statement ends, so asking leaves
  // the folder unlocked. It returns true while somebody else holds the folder.
  const auto writer_refused = [&] {
    return !DataLocker::get_instance().lock(shed_path, LockMode::Exclusive, true, "lock:delete-entity")->is_held();
  };
  ModalAnswerer answerer;
  bool locked_while_open = false;
  answerer.then([&](QWidget* d) {
    // Asked from inside the dialog, the one moment when the edit's lock must exist. The same probe
    // after the dialog must find the folder free.
    locked_while_open = writer_refused();
    auto* notes = d->findChild<QTextEdit*>("textEdit_folderNotes");
    ASSERT_TRUE(notes);
    notes->setFocus();
    QTest::keyClicks(notes, "tools");
    QTest::mouseClick(d->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok), Qt::LeftButton);
  });
  emit dock->onEditFolder(shed.value());
  EXPECT_EQ(answerer.answered(), 1);
  EXPECT_TRUE(locked_while_open);
  EXPECT_FALSE(writer_refused());
  // Checked in the object and then in the file, so notes that were changed in memory but not
  // stored would be noticed.
  EXPECT_EQ(shed.value()->get_ifd()->get_user_notes(), "tools");
  EXPECT_NE(read_stored_text(shed_path / "project.ifd").find("tools"), std::string::npos);

  // In use elsewhere: a warning and no dialog.
  std::shared_ptr<VNLock> busy =
      DataLocker::get_instance().lock(shed_path, LockMode::Exclusive, true, "lock:delete-entity");
  ASSERT_TRUE(busy->is_held());
  messages.clear();
  ModalAnswerer none;
  // No dialog is expected. Should one open all the same, Escape closes it, so the test fails on
  // the count and doesn't hang.
  none.then([](QWidget* d) { press_key(d, Qt::Key_Escape); });
  emit dock->onEditFolder(shed.value());
  EXPECT_EQ(none.answered(), 0);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].second, "Cannot rename folder. It is currently in use.");
  busy->release();
}

// The browser's edit-image request runs the image's settings dialog, without parent.
TEST_F(MainWindowTest, TheEditImageRequestOpensTheBundleSettings) {
  // The bundle operations are process-wide; the last line of the test sets them back to null so
  // that later tests don't inherit them.
  LibraryBundleOperations::install();
  MainWindow w;
  std::shared_ptr<DataBundle> bundle = library_bundle("Quay");
  ASSERT_TRUE(bundle);
  ModalAnswerer answerer;
  QString seen;
  bool without_parent = false;
  answerer.then([&](QWidget* d) {
    seen = d->objectName();
    without_parent = d->parentWidget() == nullptr;
    auto* title = d->findChild<QLineEdit*>("lineEdit_title");
    ASSERT_TRUE(title);
    title->setText("Pier");
    d->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
  });
  // The signal is emitted directly, so the test covers the window's connection to it and not the
  // menu that would normally send it.
  emit w.findChild<FileBrowserWidget*>()->onEditImage(bundle);
  EXPECT_EQ(seen, "DialogImageBundleSettings");
  EXPECT_TRUE(without_parent);
  EXPECT_EQ(bundle->get_title(), "Pier");
  AnnotationBundle::install_operations(nullptr, nullptr);
}

TEST_F(MainWindowTest, ImageNumberingRunsItsDialogOverTheWindowForTheDocksFolder) {
  auto shown = ProjectFolder::create(library_root() / "numbered", "Numbered");
  ASSERT_TRUE(shown.ok());
  // A value unlikely to be a default. Finding 42 in the spin box proves that the dialog was opened
  // for the folder shown in the dock.
  shown.value()->get_ifd()->content_start = 42;
  MainWindow w;
  w.library_browser()->open_folder(shown.value());
  QAction* action = w.controller().action_image_numbering;
  EXPECT_TRUE(action->isEnabled());
  ModalAnswerer answerer;
  QString seen;
  bool over_the_window = false;
  // Stays at -1 if the dialog doesn't open or has no such spin box, so the comparison at the end
  // fails clearly.
  int start = -1;
  answerer.then([&](QWidget* d) {
    seen = d->objectName();
    over_the_window = d->parentWidget() == &w;
    if (auto* box = d->findChild<QSpinBox*>("spinBox_start")) start = box->value();
    press_key(d, Qt::Key_Escape);
  });
  action->trigger();
  EXPECT_EQ(seen, "DialogRenumbering");
  EXPECT_TRUE(over_the_window);
  EXPECT_EQ(start, 42);
}

// The dock inside the real window: its context menu reaches the window's
// dialogs, and its delete button and Delete key delete the selection.
TEST_F(MainWindowTest, TheDocksContextMenuDeleteButtonAndKeyWork) {
  LibraryBundleOperations::install();
  prefs->purge_delay_minutes = 60;
  std::shared_ptr<DataBundle> quay = library_bundle("Quay"), pier = library_bundle("Pier"), dock = library_bundle("Dock");
  ASSERT_TRUE(quay && pier && dock);
  MainWindow w;
  w.init();
  w.show();
  // The right-click below goes to the native window, which has to be on screen before it can take
  // input.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w, scaled_ms(20000)));
  FileBrowserWidget* browser = w.library_browser();
  browser->set_current_dir(library_root());
  QListViewWithShortcuts* images = browser->listView_images;
  // Looks the tile up by title at every call, because deleting one image changes the rows of the
  // others. The point is in the coordinates of the list's viewport.
  auto row_center = [&](const std::string& title) {
    for (int row = 0; row < browser->image_model()->rowCount(); ++row)
      if (browser->image_model()->entries.entries[static_cast<size_t>(row)].name == title) {
        // Scrolled into view first, as the user would.
        images->scrollTo(browser->image_model()->index(row, 0));
        return images->visualRect(browser->image_model()->index(row, 0)).center();
      }
    // ADD_FAILURE and not ASSERT, which needs a function returning void. The test is marked as
    // failed and goes on with a null point.
    ADD_FAILURE() << "no tile " << title;
    return QPoint();
  };
  // Right-click on a tile, "Rename / Edit notes": the image's settings dialog.
  ModalAnswerer answerer;
  QString seen;
  answerer.then([&](QWidget* d) {
    seen = d->objectName();
    press_key(d, Qt::Key_Escape);
  });
  // Registered before the click, since the context menu runs its own event loop until an entry is
  // chosen.
  answer_next_popup_menu([](QMenu* menu) {
    QAction* rename = menu_action_named(menu, "Rename / Edit notes");
    ASSERT_TRUE(rename && rename->isEnabled());
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(rename).center());
  });
  // Sent to the window and not to the viewport: only this way does Qt turn the right button into a
  // context menu event, as for a real mouse. The point therefore has to be mapped to the main
  // window.
  QTest::mouseClick(w.windowHandle(), Qt::RightButton, Qt::NoModifier,
                    images->viewport()->mapTo(&w, row_center("Quay")));
  EXPECT_EQ(seen, "DialogImageBundleSettings");
  // The delete button, then the Delete key of the image list.
  QTest::mouseClick(images->viewport(), Qt::LeftButton, Qt::NoModifier, row_center("Pier"));
  ASSERT_FALSE(browser->button_delete->isHidden());
  ASSERT_TRUE(browser->button_delete->isEnabled());
  QTest::mouseClick(browser->button_delete, Qt::LeftButton);
  EXPECT_NE(std::shared_ptr<DataEntity>(pier)->get_deletion_timestamp(), 0);
  QTest::mouseClick(images->viewport(), Qt::LeftButton, Qt::NoModifier, row_center("Dock"));
  // The key goes to the image list, whose shortcut is under test, so the list is given the focus
  // explicitly.
  images->setFocus();
  QTest::keyClick(images, Qt::Key_Delete);
  EXPECT_NE(std::shared_ptr<DataEntity>(dock)->get_deletion_timestamp(), 0);
  // "Quay" was only right-clicked and its dialog cancelled; the two deletions that followed must
  // not have touched it.
  EXPECT_EQ(std::shared_ptr<DataEntity>(quay)->get_deletion_timestamp(), 0);
  EXPECT_TRUE(errors.empty());
  AnnotationBundle::install_operations(nullptr, nullptr);
}

struct BluetoothRow {
  const char* name;
  bool window;            // an editor window is active
  bool response_error;    // the tool reported an error
  bool activate;          // the element is active
  uint32_t flags;
  bool sounds_on;
  // The sounds expected, in order. An empty list means that silence is required.
  std::vector<std::string> sounds;
  size_t errors;
};

TEST_F(MainWindowTest, BluetoothResponses) {
  const std::string ok = kSoundBluetoothConfirm, bad = kSoundBluetoothError;
  // With sounds on, an error reported by the tool shows an error and plays nothing, while a value
  // that can't be placed plays the error sound. Turning sounds off silences that, but the error
  // for an element without dimension still appears.
  const BluetoothRow rows[] = {
      {"no window", false, false, false, 0, true, {}, 0},
      {"tool error", true, true, false, 0, true, {}, 1},
      {"no active element", true, false, false, 0, true, {bad}, 0},
      {"no active element, quiet", true, false, false, 0, false, {}, 0},
      {"element without dimension", true, false, true, 0, true, {bad}, 1},
      {"element without dimension, quiet", true, false, true, 0, false, {}, 1},
  };
  for (const BluetoothRow& r : rows) {
    SCOPED_TRACE(r.name);
    errors.clear();
    sounds.clear();
    prefs->bluetooth_prefs().acoustic_feedback_mode =
        r.sounds_on ? AcousticFeedbackMode::SuccessError : AcousticFeedbackMode::Off;
    // A new manager is installed before the window is made, because init() subscribes to the
    // instance that is current at that time.
    auto manager = std::make_shared<FakeDevicesManager>();
    BluetoothDevicesManager::set_instance(manager);
    MainWindow w;
    w.init();
    w.show();
    if (r.window) {
      EditorWindow* e = open(w, "a");
      w.mdi_area()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(e->parentWidget()));
      if (r.activate) e->get_editcore()->activateGElement(e->get_editcore()->get_elements().front()->get_id());
    }
    // A response carries either an error or a value. The value is a length, which the document's
    // first element has no dimension to take.
    BluetoothResponseCPP response;
    response.flags = r.flags;
    if (r.response_error)
      response.error = std::make_shared<VNError_BluetoothError>(99);
    else
      response.value = std::make_shared<Dimension>(UnitClass::Length, DimensionFormat());
    manager->deliver_response(response);
    EXPECT_EQ(sounds, r.sounds);
    EXPECT_EQ(errors.size(), r.errors);
    BluetoothDevicesManager::set_instance(nullptr);
  }
}

TEST_F(MainWindowTest, TheBluetoothSubscriptionEndsWithTheMainWindow) {
  auto manager = std::make_shared<FakeDevicesManager>();
  BluetoothDevicesManager::set_instance(manager);
  {
    MainWindow w;
    w.init();
    // The window's value writer and the Bluetooth tool bar's history.
    EXPECT_EQ(manager->response_listeners().size(), 2u);
  }
  // Delivered after the window is gone: the response must get by without calling into destroyed
  // objects, and afterwards no listener may remain.
  manager->deliver_response(BluetoothResponseCPP{});
  EXPECT_EQ(manager->response_listeners().size(), 0u);
  BluetoothDevicesManager::set_instance(nullptr);
}

// The window-state options are whole arguments, from argument 1 on.
class WindowStateOptions : public testing::Test, public ShellFixture {};

TEST_F(WindowStateOptions, OnlyWholeArgumentsCount) {
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    bool full_screen, minimized;
  } cases[] = {
      {"none", {"vindral"}, false, false},
      {"full screen", {"vindral", "--fullscreen"}, true, false},
      {"minimised", {"vindral", "--minimized"}, false, true},
      {"look-alikes", {"vindral", "--fullscreen=1", "--FULLSCREEN", "-fullscreen", "--minimised"}, false, false},
      {"program name alone", {"--fullscreen"}, false, false},
  };
  for (const auto& c : cases) {
    // A new window for each case, because full screen or minimised would otherwise carry over to
    // the next.
    MainWindow w;
    w.init();
    // argv needs writable char pointers, and these point into the strings of this copy. The copy
    // must therefore stay alive and unchanged until the call has returned.
    std::vector<std::string> copies = c.arguments;
    std::vector<char*> argv;
    for (std::string& a : copies) argv.push_back(a.data());
    // By C convention argv[argc] is null. argc is taken from the strings, so it doesn't count this
    // entry.
    argv.push_back(nullptr);
    int argc = static_cast<int>(copies.size());
    // The window isn't passed in, so it has to exist before this call. In the last case the option
    // stands at index 0, the place of the program name, and is ignored.
    apply_window_state_options(argc, argv.data());
    EXPECT_EQ(w.isFullScreen(), c.full_screen) << c.name;
    EXPECT_EQ(w.action_full_screen->isChecked(), c.full_screen) << c.name;
    EXPECT_EQ(w.isMinimized(), c.minimized) << c.name;
  }
}

}  // namespace

/*
 * Runs a FileBrowserWidget over a small real library on disk and checks what its folder tree,
 * image list, breadcrumb and buttons show. The shared SetUp writes a few folders and bundles; a
 * test then acts as a user would, through signals, clicks and keys, or as the rest of the program
 * would, through change notifications, locks, preferences and a new root. Some effects are
 * expected as soon as the call returns, others only after the event loop has run, and there the
 * test waits with spin_until. The installed library is shared by the whole process, so a test that
 * swaps in another one puts it back before it ends.
 */
#include "library/prefs/PreferencesChangeDispatch.h"
#include "media/camera/CameraSpec.h"
#include <thread>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <vector>

#include <QApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QTreeView>
#include <QtTest/QTest>

#include "LibraryFixture.h"
#include "base/files/FileIO.h"
#include "base/locks/DataLocker.h"
#include "desktop/dialogs/Breadcrumbs.h"
#include "desktop/library/FileBrowserModel.h"
#include "desktop/library/FileBrowserWidget.h"
#include "desktop/library/ImageLibrary_Qt.h"
#include "desktop/library/QListViewWithShortcuts.h"
#include "desktop/support/ModalAnswerer.h"
#include "base/i18n/TranslationPool.h"
#include "library/prefs/AppPreferences.h"
#include "library/prefs/CompanyAction.h"
#include "library/prefs/CorePrefs_Company.h"
#include "library/storage/DataBundle.h"
#include "library/storage/ProjectFolder.h"
#include "library/support/FolderTree.h"
#include "support/QtSpin.h"

namespace {

using Names = std::vector<std::string>;

// Reads the model's entry list directly, in row order, so an expected list checks the sorting as
// well and includes the ".." row where the folder model has one.
Names names_of(const FileBrowserModel& model) {
  Names out;
  for (const FileBrowserEntry& e : model.entries.entries) out.push_back(e.name);
  return out;
}

// The names of the selected images, in row order.
Names selected_images(const FileBrowserWidget& w) {
  Names out;
  for (const FileBrowserEntry& e : w.get_selected_entries()) out.push_back(e.name);
  return out;
}

// The titles differ from the directory names, so a test can tell which of the two is shown or
// matched. Rows are sorted by title: in folder a, "other" (i2) is row 0 and "xABCy" (i1) is row 1,
// and the tests that select by row number depend on that order.
class FileBrowserWidgetTest : public LibraryFixture {
 protected:
  void SetUp() override {
    // Has to come first: the base class creates root and installs the library and preferences that
    // the folders below are written for.
    LibraryFixture::SetUp();
    make_folder(root / "a", "Alpha");
    make_folder(root / "a" / "b", "Beta");
    make_bundle(root / "a" / "i1", "xABCy");
    make_bundle(root / "a" / "i2", "other");
    make_folder(root / "abc", "ABC");
    make_bundle(root / "abc" / "z", "zzz");
  }
  // Replaces the selection with the given rows. The clearing is done once up front and each row is
  // then added with plain Select; ClearAndSelect inside the loop would leave only the last row
  // selected.
  void select_images(FileBrowserWidget& w, std::vector<int> rows) {
    w.listView_images->clearSelection();
    for (int row : rows)
      w.listView_images->selectionModel()->select(w.image_model()->index(row, 0), QItemSelectionModel::Select);
  }
};

TEST_F(FileBrowserWidgetTest, FilterMatchesOwnOrFolderTitlesAndReadsNoFile) {
  FileBrowserWidget w;
  w.set_current_dir(root / "a");
  EXPECT_EQ(names_of(*w.image_model()), (Names{"other", "xABCy"}));
  struct Case {
    const char* filter;
    Path folder;
    Names images;
  };
  // The filter ignores case and looks at the image title or at the title of the shown folder.
  // "abc" in folder a keeps only "xABCy", since "Alpha" does not match; in folder abc the folder
  // title "ABC" matches, so "zzz" stays although its own title does not.
  const Case cases[] = {
      {"abc", root / "a", {"xABCy"}},
      {"", root / "a", {"other", "xABCy"}},
      {"abc", root / "abc", {"zzz"}},
      {"nothing", root / "abc", {}},
  };
  // One widget serves all the cases, so the empty filter in the second case also shows that
  // clearing the text brings the hidden row back.
  for (const Case& c : cases) {
    w.set_current_dir(c.folder);
    w.lineEdit_filter->setText(c.filter);
    // setText does not emit textEdited, which Qt keeps for edits by the user, so the signal is
    // sent by hand.
    emit w.lineEdit_filter->textEdited(c.filter);
    EXPECT_EQ(names_of(*w.image_model()), c.images) << c.filter;
  }
}

TEST_F(FileBrowserWidgetTest, BackspaceReturnAndDoubleClickMoveBetweenFolders) {
  FileBrowserWidget w;
  int opened = 0;
  QObject::connect(&w, &FileBrowserWidget::onDataBundleOpened, [&opened](std::shared_ptr<DataBundle>) { ++opened; });
  w.set_current_dir(root);
  // At the root there is no parent to go to: the call must leave the folder unchanged and not
  // climb out of the library.
  w.go_to_parent_folder();
  EXPECT_EQ(w.get_current_directory(), root);
  w.set_current_dir(root / "a" / "b");
  w.go_to_parent_folder();
  EXPECT_EQ(w.get_current_directory(), root / "a");
  EXPECT_EQ(names_of(*w.folder_model()), (Names{"..", "Beta"}));
  // The breadcrumb starts with the root, so folder a gives two items, with the title "Alpha" at
  // index 1.
  ASSERT_EQ(w.breadcrumb->items().size(), 2u);
  EXPECT_EQ(w.breadcrumb->items()[1].title, "Alpha");
  // Return with two images does nothing, with one opens it once.
  select_images(w, {0, 1});
  w.open_current_selection();
  EXPECT_EQ(opened, 0);
  select_images(w, {1});
  w.open_current_selection();
  EXPECT_EQ(opened, 1);
  // Double-clicking ".." shows the parent.
  emit w.treeView_folders->doubleClicked(w.folder_model()->index(0, 0));
  EXPECT_EQ(w.get_current_directory(), root);
  // The remembered folder is kept relative to the root, so showing the root itself stores an empty
  // path.
  EXPECT_EQ(prefs->get_current_image_library_folder(), Path());
  // A click on an upper link of the path shows that folder.
  w.set_current_dir(root / "a" / "b");
  // A link carries the index of its breadcrumb item: for a/b the items are root, a and b, so "1"
  // leads to a and "0" to the root.
  ASSERT_EQ(w.breadcrumb->items().size(), 3u);
  emit w.breadcrumb->linkActivated("1");
  EXPECT_EQ(w.get_current_directory(), root / "a");
  emit w.breadcrumb->linkActivated("0");
  EXPECT_EQ(w.get_current_directory(), root);
}

TEST_F(FileBrowserWidgetTest, RememberedFolderOutsideTheLibraryOrGoneShowsTheRoot) {
  // A real directory beside the root, so "../outside" is turned down for lying outside the library
  // and not merely for being absent.
  fs_mkdir(dir / "outside");
  struct Case {
    std::string remembered;
    Path shown;
  };
  // Paths are resolved before they are judged: "a/./b/.." ends at a, which is accepted, while
  // "a/../../outside" goes from a to the root, then above it, and falls back to the root.
  // "removed" stays inside but does not exist.
  const Case cases[] = {
      {"a/b", root / "a" / "b"},
      {"a/./b/..", root / "a"},
      {"removed", root},
      {"../outside", root},
      {"a/../../outside", root},
      {"", root},
  };
  for (const Case& c : cases) {
    prefs->set_current_image_library_folder(Path(c.remembered));
    FileBrowserWidget w;
    w.open_initial_folder();
    EXPECT_EQ(w.get_current_directory(), c.shown) << c.remembered;
    // Opening also corrects the stored preference: after "removed" or "../outside" it holds the
    // path of the folder really shown, relative to the root.
    EXPECT_EQ(prefs->get_current_image_library_folder(), c.shown.get_path_below(root, "test")) << c.remembered;
  }
  // Nothing was written outside the library.
  EXPECT_FALSE(is_regular_file(dir / "outside" / "project.ifd"));
}

TEST_F(FileBrowserWidgetTest, DeletingTheShownFolderOrOneAboveShowsItsParent) {
  FileBrowserWidget w;
  // The first pass deletes the shown folder itself, so a/b gives way to a. The second deletes the
  // folder above it, and the widget must go from a/b straight to the root.
  for (const Path& deleted : {root / "a" / "b", root / "a"}) {
    // Needed in each pass, because the previous notification has moved the widget away from a/b.
    w.set_current_dir(root / "a" / "b");
    // Only the announcement is sent and nothing is removed from disk. The widget has to leave the
    // folder during this call, since the check follows without running the event loop.
    ImageLibrary::broadcast_entity_operation_notification(
        ChangeOperation(deleted.to_string(), ChangeOperation::project_folder, ChangeOperation::will_delete, "test"));
    EXPECT_EQ(w.get_current_directory(), deleted.get_parent()) << deleted;
  }
}

TEST_F(FileBrowserWidgetTest, RecordsFromOtherThreadsAreHandledOnTheGuiThreadInOneReload) {
  FileBrowserWidget w;
  w.set_current_dir(root / "a");
  // Row 1 is "xABCy". Once "new" is sorted in at the top the same image sits in row 2, so a
  // selection restored by row number would end up on "other".
  select_images(w, {1});
  // A storm of records from workers; the new image shows after one reload on the GUI thread.
  make_bundle(root / "a" / "i3", "new");
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t)
    workers.emplace_back([this] {
      for (int i = 0; i < 50; ++i)
        ImageLibrary::broadcast_entity_operation_notification(ChangeOperation(
            (root / "a" / "i3").to_string(), ChangeOperation::data_bundle, ChangeOperation::created, "worker"));
    });
  // The GUI thread blocks here without handling events, so all 200 records (4 threads with 50
  // each) have been sent before the wait below lets it react to them.
  for (std::thread& t : workers) t.join();
  EXPECT_TRUE(spin_until([&] { return w.image_model()->rowCount() == 3; }));
  EXPECT_EQ(names_of(*w.image_model()), (Names{"new", "other", "xABCy"}));
  // The selected image stays selected across the reload.
  EXPECT_EQ(selected_images(w), Names{"xABCy"});
}

// The two outcomes take different ways. A ready thumbnail changes one tile in place, with a single
// dataChanged and no reset, and clears the flag on the bundle; a failed one leads to a model reset
// and leaves the flag set. The selection must survive both.
TEST_F(FileBrowserWidgetTest, FinishedThumbnailUpdatesItsTileAndDropsTheInProgressFlag) {
  FileBrowserWidget w;
  w.set_current_dir(root / "a");
  // Row 0 is "other", that is i2: first a bystander while i1 gets its thumbnail, then the very
  // image whose thumbnail fails.
  select_images(w, {0});
  auto done = bundle(root / "a" / "i1");
  auto failed = bundle(root / "a" / "i2");
  done->set_thumbnail_rendering_in_progress(true);
  failed->set_thumbnail_rendering_in_progress(true);
  int resets = 0, changed = 0;
  QObject::connect(w.image_model(), &QAbstractItemModel::modelReset, [&resets] { ++resets; });
  QObject::connect(w.image_model(), &QAbstractItemModel::dataChanged, [&changed] { ++changed; });
  ImageLibrary::broadcast_entity_operation_notification(
      ChangeOperation((root / "a" / "i1").to_string(), ChangeOperation::data_bundle, ChangeOperation::thumbnail_ready, "t"));
  QApplication::processEvents();
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(resets, 0);
  EXPECT_FALSE(done->is_thumbnail_rendering_in_progress());
  EXPECT_EQ(selected_images(w), Names{"other"});
  ImageLibrary::broadcast_entity_operation_notification(
      ChangeOperation((root / "a" / "i2").to_string(), ChangeOperation::data_bundle, ChangeOperation::thumbnail_failed, "t"));
  EXPECT_TRUE(spin_until([&] { return resets > 0; }));
  EXPECT_TRUE(failed->is_thumbnail_rendering_in_progress());
  EXPECT_EQ(selected_images(w), Names{"other"});
}

TEST_F(FileBrowserWidgetTest, FolderHeldByAnotherActivityShowsItAndListsAgainWhenFree) {
  // Held exclusively before the widget exists, so its first attempt to list the folder meets the
  // lock. The text given here is what the busy label must show.
  std::shared_ptr<VNLock> held = DataLocker::get_instance().lock(root / "a", LockMode::Exclusive, false, "lock:sync-test");
  ASSERT_TRUE(held->is_held());
  FileBrowserWidget w;
  w.set_current_dir(root / "a");
  EXPECT_FALSE(w.label_busy->isHidden());
  EXPECT_EQ(w.label_busy->text().toStdString(), "lock:sync-test");
  EXPECT_EQ(w.image_model()->rowCount(), 0);
  // The test does not call the widget again after this: it has to notice the release by itself,
  // fill both lists and hide the label.
  held->release();
  EXPECT_TRUE(spin_until([&] { return w.image_model()->rowCount() == 2; }));
  EXPECT_TRUE(w.label_busy->isHidden());
  EXPECT_EQ(names_of(*w.folder_model()), (Names{"..", "Beta"}));
}

TEST_F(FileBrowserWidgetTest, VisibleColumnsFollowTheMask) {
  FileBrowserWidget w;
  w.set_current_dir(root);
  struct Case {
    int mask;
    bool name, users;
  };
  // The mask has one bit per column: 1 shows column 0 and 2 shows column 1. With mask 2, column 0
  // is hidden and column 1 visible; going from 2 to 1 flips both at once.
  for (const Case& c : {Case{0, false, false}, Case{2, false, true}, Case{1, true, false}, Case{3, true, true}}) {
    w.set_visible_columns(c.mask);
    EXPECT_EQ(!w.treeView_folders->isColumnHidden(0), c.name) << c.mask;
    EXPECT_EQ(!w.treeView_folders->isColumnHidden(1), c.users) << c.mask;
  }
}

TEST_F(FileBrowserWidgetTest, UndefinedLibraryOffersTheDirectoryButtonAndDisablesTheButtons) {
  // A new ImageLibrary_Qt has no root yet, which is the undefined state this test needs.
  ImageLibrary::set_instance(std::make_shared<ImageLibrary_Qt>());
  // Must precede the widget, whose texts are then expected with the "[de] " mark. The mark proves
  // that they went through the translation.
  texts.mark_translations();
  {
    FileBrowserWidget w;
    EXPECT_FALSE(w.box_undefinedImageLibrary->isHidden());
    EXPECT_TRUE(w.splitter->isHidden());
    ASSERT_TRUE(w.button_setDirectory);
    EXPECT_EQ(w.button_setDirectory->text().toStdString(), "[de] Set directory");
    EXPECT_EQ(w.button_setDirectory->toolTip().toStdString(), "[de] Set image library directory");
    EXPECT_FALSE(w.button_newFolder->isEnabled());
    EXPECT_FALSE(w.button_newDataBundle->isEnabled());
    EXPECT_FALSE(w.button_newCanvas->isEnabled());
    EXPECT_FALSE(w.button_delete->isEnabled());
  }
  // Puts the shared library back after the first widget has gone out of scope; the second widget
  // then starts with a defined library.
  ImageLibrary::set_instance(installed_library_ptr());
  FileBrowserWidget w;
  // With a usable library the set-directory button is not merely hidden: the pointer is null, so
  // other code has to test it before use.
  EXPECT_FALSE(w.button_setDirectory);
  EXPECT_TRUE(w.button_newFolder->isEnabled());
  EXPECT_TRUE(w.button_newDataBundle->isEnabled());
  EXPECT_TRUE(w.button_newCanvas->isEnabled());
  EXPECT_FALSE(w.button_newDataBundle->isHidden());
  EXPECT_FALSE(w.button_newCanvas->isHidden());
  EXPECT_FALSE(w.button_newVideo->isHidden());
  EXPECT_FALSE(w.button_delete->isHidden());
}

// The delete button, the folder tree's Delete shortcut and the image list's
// delete key all delete the selection; the ".." row is never deleted.
TEST_F(FileBrowserWidgetTest, TheDeleteButtonAndKeysDeleteTheSelection) {
  // With no delay before purging, a deleted entry must be gone from disk at once, as the checks
  // right after each deletion expect.
  prefs->purge_delay_minutes = 0;
  FileBrowserWidget w;
  w.show();
  // Keyboard focus, and with it the Delete shortcut, needs an active window.
  QApplication::setActiveWindow(&w);
  w.set_current_dir(root / "a");
  ASSERT_EQ(names_of(*w.folder_model()), (Names{"..", "Beta"}));
  ASSERT_EQ(names_of(*w.image_model()), (Names{"other", "xABCy"}));
  ModalAnswerer answerer;
  // An answer held in reserve: if a deletion did open a box, it would be closed instead of
  // blocking the test, and the count of 0 checked at the end would fail.
  answerer.then([](QWidget* box) { press_key(box, Qt::Key_Escape); });
  // The ".." row stands for this folder's parent.
  w.treeView_folders->selectionModel()->select(w.folder_model()->index(0, 0), QItemSelectionModel::ClearAndSelect);
  // The button stays enabled with only ".." selected, so the protection must lie in the deletion
  // itself: neither the parent a nor its child b may vanish.
  ASSERT_TRUE(w.button_delete->isEnabled());
  w.button_delete->click();
  EXPECT_TRUE(fs_exists(root / "a" / "b"));
  EXPECT_TRUE(fs_exists(root / "a"));

  w.treeView_folders->selectionModel()->select(w.folder_model()->index(1, 0), QItemSelectionModel::ClearAndSelect);
  w.treeView_folders->setFocus();
  QTest::keyClick(w.treeView_folders, Qt::Key_Delete);
  EXPECT_FALSE(fs_exists(root / "a" / "b"));
  // Leaves no folder selected, so the deletions that follow concern images only.
  w.treeView_folders->clearSelection();

  select_images(w, {0});
  w.listView_images->setFocus();
  QTest::keyClick(w.listView_images, Qt::Key_Delete);
  EXPECT_FALSE(fs_exists(root / "a" / "i2"));
  EXPECT_TRUE(fs_exists(root / "a" / "i1"));

  // Until the list has been reloaded row 0 may still be "other", which is already deleted;
  // selecting earlier could pick the wrong row.
  ASSERT_TRUE(spin_until([&] { return names_of(*w.image_model()) == Names{"xABCy"}; }));
  select_images(w, {0});
  w.button_delete->click();
  EXPECT_FALSE(fs_exists(root / "a" / "i1"));
  EXPECT_EQ(answerer.answered(), 0);
}

// The new-canvas button adds an image to the shown folder unless the
// company policy forbids it there; then a warning and nothing else.
TEST_F(FileBrowserWidgetTest, TheNewCanvasButtonFollowsTheCompanyPolicy) {
  FileBrowserWidget w;
  w.set_current_dir(root / "abc");
  // The directory holds more than images, so the test compares with the count taken before the
  // click and not with a fixed number.
  const size_t before = fs_names(root / "abc").size();
  w.button_newCanvas->click();
  EXPECT_EQ(fs_names(root / "abc").size(), before + 1);
  // The rule is added while the widget is already open, so the policy has to be consulted at the
  // click and not just when the widget is built.
  prefs->company_prefs().add_permission(CompanyAction::AddImage, false, "**");
  ModalAnswerer answerer;
  QStringList warnings;
  // One answer for each refused button. Each notes the message text and closes the box with
  // Escape, since an open modal box would block the click that raised it.
  for (int i = 0; i < 2; ++i)
    answerer.then([&](QWidget* box) {
      if (auto* message = qobject_cast<QMessageBox*>(box)) warnings << message->text();
      press_key(box, Qt::Key_Escape);
    });
  w.button_newCanvas->click();
  w.button_newDataBundle->click();  // no file dialog opens
  EXPECT_EQ(answerer.answered(), 2);
  const QString refused = QString::fromStdString(translate("image-library:company-policy:may-not-add-image-here"));
  EXPECT_EQ(warnings, (QStringList{refused, refused}));
  EXPECT_EQ(fs_names(root / "abc").size(), before + 1);
  prefs->company_prefs().clear_permissions(CompanyAction::AddImage);
}

// A root that went missing: the dock names it instead of showing an empty
// library, and shows the remembered folder once the root is back.
TEST_F(FileBrowserWidgetTest, AMissingRootIsNamedAndListedWhenItComesBack) {
  const Path gone = dir / "drive" / "lib";
  fs_mkdir(dir / "drive");
  // The setter returns an error pointer, so false means success. It creates the directory, which
  // the next lines remove again behind the library's back.
  ASSERT_FALSE(installed_library().set_root_directory(gone.to_string()));
  ASSERT_EQ(rmdir(gone.to_string().c_str()), 0);
  // The inner directory has to go first, because rmdir takes only empty ones. With the parent gone
  // too, the later return happens in two steps.
  ASSERT_EQ(rmdir((dir / "drive").to_string().c_str()), 0);
  installed_library().validate_root_directory();
  ASSERT_EQ(installed_library().get_state(), 2);
  // Stored while the root is missing: the widget must hold on to this folder and open it once the
  // root is back.
  prefs->set_current_image_library_folder(Path("a"));
  FileBrowserWidget w;
  w.open_initial_folder();
  EXPECT_FALSE(w.box_undefinedImageLibrary->isHidden());
  EXPECT_TRUE(w.splitter->isHidden());
  auto* label = w.findChild<QLabel*>("label_storage");
  ASSERT_TRUE(label);
  EXPECT_TRUE(label->text().contains(QString::fromStdString(gone.to_string()))) << label->text().toStdString();
  EXPECT_TRUE(w.button_setDirectory);
  EXPECT_FALSE(w.button_newFolder->isEnabled());
  EXPECT_FALSE(w.button_newDataBundle->isEnabled());
  // Neither opening the widget nor the initial folder may recreate the missing root, or an empty
  // library would take its place.
  EXPECT_FALSE(file_exists(gone));

  fs_mkdir(dir / "drive");
  // Moves the fixture's filled library to the missing place, so folder a is there as soon as the
  // root appears. The parent must exist first, as rename does not create it.
  ASSERT_EQ(rename(root.to_string().c_str(), gone.to_string().c_str()), 0);
  ASSERT_TRUE(spin_until([&] { return w.get_current_directory() == gone / "a"; }, 10000))
      << w.get_current_directory().to_string();
  EXPECT_TRUE(w.box_undefinedImageLibrary->isHidden());
  EXPECT_FALSE(w.splitter->isHidden());
  EXPECT_TRUE(w.button_newFolder->isEnabled());
  EXPECT_EQ(names_of(*w.image_model()), (Names{"other", "xABCy"}));
}

TEST_F(FileBrowserWidgetTest, ANewRootIsShownAtOnce) {
  FileBrowserWidget w;
  w.set_current_dir(root / "a");
  fs_mkdir(dir / "second");
  // The dock is told within this call, so the checks need no event loop. Going back to the old
  // root shows that root and not folder a, which was open before.
  ASSERT_FALSE(installed_library().set_root_directory((dir / "second").to_string()));
  EXPECT_EQ(w.get_current_directory(), dir / "second");
  ASSERT_FALSE(installed_library().set_root_directory(root.to_string()));
  EXPECT_EQ(w.get_current_directory(), root);
}

// The live-video button follows the camera chosen in the preferences, each
// time the camera settings are applied, whatever the library's state.
TEST_F(FileBrowserWidgetTest, LiveVideoButtonFollowsTheSelectedCamera) {
  prefs->camera_prefs().selected_camera = nullptr;
  ImageLibrary::set_instance(std::make_shared<ImageLibrary_Qt>());
  {
    FileBrowserWidget w;
    EXPECT_FALSE(w.button_newVideo->isEnabled());
    // Changing the preference alone does not reach the button. Only the notification for the
    // Camera item makes the widget read it again.
    prefs->camera_prefs().selected_camera = std::make_shared<CameraSpec>();
    // Another item of the preferences is not the camera's.
    notify_preferences_changed(PreferencesChangedItem::BluetoothDevice);
    EXPECT_FALSE(w.button_newVideo->isEnabled());
    notify_preferences_changed(PreferencesChangedItem::Camera);
    EXPECT_TRUE(w.button_newVideo->isEnabled()) << "without a library too";
    EXPECT_FALSE(w.button_newFolder->isEnabled());
    prefs->camera_prefs().selected_camera = nullptr;
    notify_preferences_changed(PreferencesChangedItem::Camera);
    EXPECT_FALSE(w.button_newVideo->isEnabled());
    // Set without a notification, so this widget never shows it. The second widget, built further
    // down, has to pick up the camera on its own.
    prefs->camera_prefs().selected_camera = std::make_shared<CameraSpec>();
  }
  // A dock that is gone hears nothing more.
  notify_preferences_changed(PreferencesChangedItem::Camera);
  ImageLibrary::set_instance(installed_library_ptr());
  FileBrowserWidget w;
  EXPECT_TRUE(w.button_newVideo->isEnabled());
  EXPECT_FALSE(w.button_newVideo->isHidden());
  prefs->camera_prefs().selected_camera = nullptr;
}

}  // namespace

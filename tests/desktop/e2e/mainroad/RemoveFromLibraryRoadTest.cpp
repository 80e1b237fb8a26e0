// Deleting from the library dock of the real program in this process: an
// image tile selected and the Delete key pressed, then a folder with an image
// selected, the dock's delete button clicked and its question answered Yes.
// Both stay on disk with a deletion time (the default purge delay). The file
// sorts after the main road, whose element prototypes are read once a process.

#include <gtest/gtest.h>

#include <string>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "base/core/Path.h"
#include "base/locks/DataLocker.h"
#include "base/locks/VNLock.h"
#include "desktop/library/FileBrowserModel.h"
#include "desktop/library/FileBrowserWidget.h"
#include "desktop/library/QListViewWithShortcuts.h"
#include "desktop/mainwindow/MainWindow.h"
#include "library/storage/DataBundle.h"
#include "library/storage/ProjectFolder.h"
#include "library/support/FolderTree.h"
#include "ProgramHome.h"
#include "RoadSteps.h"

namespace remove_from_library_road_test {

class DeleteRoad : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    road_steps::use_home_with_qt_dialogs(root_.path());
    library_ = Path(root_.filePath("library").toStdString());
    make_bundle(library_ / "old", "Old");
    make_folder(library_ / "site", "Site");
    make_bundle(library_ / "site" / "wall", "Wall");
  }

  void fail(const std::string& why) { road_steps::fail(why); }

  bool free_to_delete(const Path& path) {
    return DataLocker::get_instance().lock(path, LockMode::Exclusive, true, "lock:delete-entity")->is_held();
  }
  bool marked_bundle(const Path& path) {
    auto b = DataBundle::open(path.to_string());
    return b.ok() && b.value()->get_deletion_timestamp() != 0;
  }
  bool marked_folder(const Path& path) {
    auto f = ProjectFolder::open(path, false);
    return f.ok() && f.value()->get_deletion_timestamp() != 0;
  }

  // Clicks Yes in the next message box that shows, remembering its text.
  void answer_next_question_yes() {
    road_steps::answer_next_message_box(QMessageBox::Yes,
                                        [this](QMessageBox* box) { question_ = box->text().toStdString(); });
  }

  void script() {
    MainWindow* main = MainWindow::get_instance();
    if (!main || !main->library_browser()) return fail("no main window with its library dock");
    road_steps::activate(main);
    FileBrowserWidget* dock = main->library_browser();
    if (!road_steps::wait_for([&] {
          return road_steps::row_named(*dock->image_model(), "Old") >= 0 && road_steps::row_named(*dock->folder_model(), "Site") >= 0;
        }, 30000))
      return fail("the dock does not list the image and the folder");

    // The new tile's thumbnail is rendered under a lock of its own; deleting
    // while it runs would rightly be refused as in use.
    if (!road_steps::wait_for([&] { return free_to_delete(library_ / "old") && free_to_delete(library_ / "site"); }, 60000))
      return fail("the thumbnail rendering keeps the entries locked");
    const int image = road_steps::row_named(*dock->image_model(), "Old");
    dock->listView_images->selectionModel()->select(dock->image_model()->index(image, 0),
                                                    QItemSelectionModel::ClearAndSelect);
    dock->listView_images->setFocus();
    if (const std::string why = road_steps::wait_ready_for_keys(dock->listView_images); !why.empty())
      return fail("before Delete, keys do not reach the image list: " + why);
    QTest::keyClick(dock->listView_images, Qt::Key_Delete);
    if (!road_steps::wait_for([&] { return marked_bundle(library_ / "old"); }, 10000))
      return fail("the Delete key did not delete the selected image");

    dock->listView_images->clearSelection();
    const int folder = road_steps::row_named(*dock->folder_model(), "Site");
    dock->treeView_folders->selectionModel()->select(dock->folder_model()->index(folder, 0),
                                                     QItemSelectionModel::ClearAndSelect);
    if (!dock->button_delete->isVisible() || !dock->button_delete->isEnabled())
      return fail("the delete button is not offered for the selected folder");
    answer_next_question_yes();
    QTest::mouseClick(dock->button_delete, Qt::LeftButton);
    if (!road_steps::wait_for([&] { return marked_folder(library_ / "site"); }, 10000))
      return fail("the delete button did not delete the selected folder");
    finished_ = true;
    road_steps::close_soon(main);
  }

  QTemporaryDir root_;
  Path library_;
  std::string question_;
  bool finished_ = false;
};

TEST_F(DeleteRoad, TheDeleteKeyAndButtonDeleteAnImageAndAFolderWithData) {
  const int status = road_steps::run_program_with([this] { script(); });
  EXPECT_TRUE(finished_);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(question_, "Folder 'Site' contains data. Do you really want to delete this?");
  EXPECT_TRUE(marked_bundle(library_ / "old"));
  EXPECT_TRUE(marked_folder(library_ / "site"));
}

}  // namespace remove_from_library_road_test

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

// The row of the entry called name in model, or -1.
int row_of(const FileBrowserModel& model, const std::string& name) {
  for (size_t i = 0; i < model.entries.entries.size(); ++i)
    if (model.entries.entries[i].name == name) return static_cast<int>(i);
  return -1;
}

class DeleteRoad : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    use_program_home(root_.path());
    qunsetenv("XDG_CURRENT_DESKTOP");
    qunsetenv("QT_QPA_PLATFORMTHEME");
    library_ = Path(root_.filePath("library").toStdString());
    make_bundle(library_ / "old", "Old");
    make_folder(library_ / "site", "Site");
    make_bundle(library_ / "site" / "wall", "Wall");
  }

  void fail(const std::string& why) {
    ADD_FAILURE() << why;
    QApplication::exit(3);
  }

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
    auto* timer = new QTimer;
    auto* elapsed = new QElapsedTimer;
    elapsed->start();
    QObject::connect(timer, &QTimer::timeout, [=] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if ((!box || !box->isVisible()) && elapsed->elapsed() < 30000) return;
      timer->stop();
      timer->deleteLater();
      delete elapsed;
      if (!box) return;
      question_ = box->text().toStdString();
      if (QAbstractButton* yes = box->button(QMessageBox::Yes))
        yes->click();
      else
        box->reject();
    });
    timer->start(50);
  }

  void script() {
    MainWindow* main = MainWindow::get_instance();
    if (!main || !main->library_browser()) return fail("no main window with its library dock");
    main->activateWindow();
    QTest::qWaitForWindowActive(main, 10000);
    FileBrowserWidget* dock = main->library_browser();
    if (!road_steps::wait_for([&] {
          return row_of(*dock->image_model(), "Old") >= 0 && row_of(*dock->folder_model(), "Site") >= 0;
        }, 30000))
      return fail("the dock does not list the image and the folder");

    // The new tile's thumbnail is rendered under a lock of its own; deleting
    // while it runs would rightly be refused as in use.
    if (!road_steps::wait_for([&] { return free_to_delete(library_ / "old") && free_to_delete(library_ / "site"); }, 60000))
      return fail("the thumbnail rendering keeps the entries locked");
    const int image = row_of(*dock->image_model(), "Old");
    dock->listView_images->selectionModel()->select(dock->image_model()->index(image, 0),
                                                    QItemSelectionModel::ClearAndSelect);
    dock->listView_images->setFocus();
    QTest::keyClick(dock->listView_images, Qt::Key_Delete);
    if (!road_steps::wait_for([&] { return marked_bundle(library_ / "old"); }, 10000))
      return fail("the Delete key did not delete the selected image");

    dock->listView_images->clearSelection();
    const int folder = row_of(*dock->folder_model(), "Site");
    dock->treeView_folders->selectionModel()->select(dock->folder_model()->index(folder, 0),
                                                     QItemSelectionModel::ClearAndSelect);
    if (!dock->button_delete->isVisible() || !dock->button_delete->isEnabled())
      return fail("the delete button is not offered for the selected folder");
    answer_next_question_yes();
    QTest::mouseClick(dock->button_delete, Qt::LeftButton);
    if (!road_steps::wait_for([&] { return marked_folder(library_ / "site"); }, 10000))
      return fail("the delete button did not delete the selected folder");
    finished_ = true;
    QTimer::singleShot(200, main, [main] { main->close(); });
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

// The start-up's sweep of remnants in the real program in this process: when
// the splash has no time left for it (a busy disk full of remnants), the
// main window shows and the sweep goes on behind it until the library holds
// none; the trees of a live writer stay. With the library on a folder the
// user chose, the start and a folder operation take only what the program
// left there, never another program's temporaries.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "base/core/Path.h"
#include "base/files/FileIO.h"
#include "base/files/StagedDirectory.h"
#include "desktop/library/DialogFolderSettings.h"
#include "desktop/library/FileBrowserWidget.h"
#include "desktop/mainwindow/MainWindow.h"
#include "library/storage/BackgroundRemnantSweep.h"
#include "library/storage/ProjectFolder.h"
#include "support/DeadProcessId.h"
#include "support/FsScratch.h"
#include "support/WaitingChild.h"
#include "ProgramHome.h"
#include "RoadSteps.h"

namespace remnant_sweep_road_test {

// The dead temporaries directly in the folders of library.
std::vector<Path> dead_in(const Path& library, const std::vector<std::string>& folders) {
  std::vector<Path> found;
  for (const std::string& folder : folders)
    for (const std::string& name : fs_names(library / folder))
      if (is_dead_temporary_path(library / folder / name)) found.push_back(library / folder / name);
  return found;
}

TEST(RemnantSweepRoad, WhatTheSplashHadNoTimeForIsSweptOnceTheMainWindowShows) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  use_program_home(root.path());
  const Path library(root.filePath("library").toStdString());
  const pid_t dead = fork();
  if (dead == 0) _exit(0);
  ASSERT_GT(dead, 0);
  int status = 0;
  ASSERT_EQ(waitpid(dead, &status, 0), dead);
  WaitingChild live;
  ASSERT_GT(live.pid(), 0);
  // Copies cut short in folders of their own, each tree marked as the
  // program marks its trees.
  std::vector<std::string> folders;
  for (int i = 0; i < 12; ++i) {
    folders.push_back("Site " + std::to_string(i));
    ASSERT_TRUE(ProjectFolder::create(library / folders.back(), folders.back()).ok());
    const std::string writer = ".tmp-" + std::to_string(dead) + "-" + std::to_string(i);
    const Path tree = library / folders.back() / (".Wall" + writer);
    fs_mkdir(tree);
    fs_write_text(tree / (StagedDirectory::kMarkStem + writer), "");
    fs_write_text(tree / "image.jpg", "photo");
  }
  const Path busy = library / folders.front() / (".Busy.tmp-" + std::to_string(live.pid()) + "-1");
  fs_mkdir(busy);
  fs_write_text(busy / "image.jpg", "photo");
  ASSERT_EQ(dead_in(library, folders).size(), folders.size());

  // No time under the splash: the whole sweep is left for behind the window.
  BackgroundRemnantSweep::get_instance().set_splash_time(std::chrono::milliseconds(0), nullptr);
  bool shown = false, swept = false;
  const int exit_status = road_steps::run_program_with([&] {
    shown = MainWindow::get_instance() && MainWindow::get_instance()->isVisible();
    swept = road_steps::wait_for([&] { return dead_in(library, folders).empty(); }, 30000);
    MainWindow::get_instance()->close();
  });
  BackgroundRemnantSweep::get_instance().set_splash_time(BackgroundRemnantSweep::kSplashTime, nullptr);
  EXPECT_EQ(exit_status, 0);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(swept) << dead_in(library, folders).size() << " remnants left";
  EXPECT_EQ(fs_read_text(busy / "image.jpg"), "photo");
}

// A hidden tree as the program's writers leave one, with its mark.
void make_marked_tree(const Path& tree, const std::string& writer) {
  fs_mkdir(tree);
  fs_write_text(tree / (StagedDirectory::kMarkStem + writer), "");
  fs_write_text(tree / "image.jpg", "photo");
}

// The library root on a folder that holds a user's files, among them
// another program's temporary whose writer has ended: the start sweeps the
// library, a new folder made in the root (and cancelled) sweeps the root; each takes what the program left there and
// leaves the user's files.
TEST(RemnantSweepRoad, AUsersFolderAsTheLibraryKeepsOtherProgramsTemporariesThroughAStartAndAFolderOperation) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  use_program_home(root.path());
  const Path library(root.filePath("library").toStdString());
  const pid_t dead = dead_process_id();
  ASSERT_GT(dead, 0);
  const std::string writer = ".tmp-" + std::to_string(dead) + "-1";
  fs_mkdir(library / "letters");
  fs_write_text(library / "report.txt", "report");
  const std::vector<Path> users = {library / (".notes.txt" + writer), library / "letters" / (".draft.odt" + writer)};
  for (const Path& file : users) fs_write_text(file, "unsaved");
  // What a crash of the program left: gone with the start's sweep.
  const std::vector<Path> crashed = {library / (".Roof" + writer), library / "letters" / (".Roof" + writer)};
  for (const Path& tree : crashed) make_marked_tree(tree, writer);
  // Left there once the start has swept: gone with the folder operation's sweep.
  const Path cut_short = library / (".project.ifd" + writer);

  bool started_swept = false, operation_swept = false;
  std::vector<bool> kept_after_start, kept_after_operation;
  const auto kept = [&] {
    std::vector<bool> found;
    for (const Path& file : users) found.push_back(fs_exists(file) && fs_read_text(file) == "unsaved");
    found.push_back(fs_read_text(library / "report.txt") == "report");
    return found;
  };
  const int exit_status = road_steps::run_program_with([&] {
    MainWindow* main = MainWindow::get_instance();
    started_swept = road_steps::wait_for([&] {
      return !fs_exists(crashed[0]) && !fs_exists(crashed[1]) && !BackgroundRemnantSweep::get_instance().is_running();
    }, 30000);
    kept_after_start = kept();
    fs_write_text(cut_short, "x");
    road_steps::when_shown([] { return road_steps::visible_top_level<DialogFolderSettings>(); },
                           [](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); });
    FileBrowserWidget* dock = main ? main->library_browser() : nullptr;
    if (dock) QTest::mouseClick(dock->button_newFolder, Qt::LeftButton);
    operation_swept = road_steps::wait_for([&] { return !fs_exists(cut_short); }, 30000);
    kept_after_operation = kept();
    if (main) main->close();
  });
  EXPECT_EQ(exit_status, 0);
  EXPECT_TRUE(started_swept);
  EXPECT_TRUE(operation_swept);
  EXPECT_EQ(kept_after_start, std::vector<bool>(users.size() + 1, true));
  EXPECT_EQ(kept_after_operation, std::vector<bool>(users.size() + 1, true));
}

}  // namespace remnant_sweep_road_test

// The sweep that library operations and the start-up run over folders: what
// cannot be removed is logged and tried again by the next sweep, and an
// operation of many steps lists each folder once.

#include "library/storage/RemnantSweep.h"

#include <errno.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/files/StagedDirectory.h"
#include "base/files/SysCalls.h"
#include "library/storage/BackgroundRemnantSweep.h"
#include "library/storage/ProjectFolder.h"
#include "library/support/FolderTree.h"
#include "library/support/LogCapture.h"
#include "support/DeadProcessId.h"
#include "support/FsScratch.h"
#include "support/TestTime.h"

namespace {

std::string dead_writer_mark() { return ".tmp-" + std::to_string(dead_process_id()) + "-1"; }

// The sweep's lines of log, joined by line feeds; one failure's causes take a line each.
std::string sweep_log(const LogCapture& log) {
  std::string found;
  for (const std::string& line : log.lines())
    if (line.rfind("RemnantSweep ", 0) == 0) found += line + "\n";
  return found;
}

size_t count_of(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// A tree that cannot be removed now is logged, naming what stays, and goes
// with the next sweep, of the folder or of the whole library.
TEST(RemnantSweep, AFailedRemovalIsLoggedAndTriedAgainNextTime) {
  const std::string gone = dead_writer_mark();
  struct Case {
    const char* label;
    void (*retry)(const Path& root, const Path& folder);
  };
  const Case cases[] = {
      {"the next operation in the folder", [](const Path&, const Path& folder) { RemnantSweep::sweep_folder(folder); }},
      {"the next start", [](const Path& root, const Path&) { RemnantSweep::sweep_library(root); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    FsScratchDir root;
    const Path folder = root / "Site";
    const Path staged = folder / (".Wall" + gone);
    fs_mkdir(folder);
    fs_mkdir(staged);
    fs_write_text(staged / (StagedDirectory::kMarkStem + gone), "");
    fs_write_text(staged / "image.jpg", "photo");
    LogCapture log;
    SysCalls sys = SysCalls::real();
    sys.unlink = [](const char*) { return errno = EACCES, -1; };
    {
      SysCalls::Scoped scoped(sys);
      RemnantSweep::sweep_folder(folder);
    }
    const std::string logged = sweep_log(log);
    EXPECT_EQ(count_of(logged, "left for the next sweep"), 1u) << logged;
    EXPECT_NE(logged.find("cannot remove " + staged.to_string()), std::string::npos) << logged;
    EXPECT_TRUE(fs_exists(staged));

    c.retry(root.path(), folder);
    EXPECT_FALSE(fs_exists(staged));
    EXPECT_EQ(sweep_log(log), logged) << "nothing more to log";
    EXPECT_EQ(fs_names(folder), std::vector<std::string>());
  }
}

// The library root on a folder the user chose, which holds other programs'
// files: opening it as the root (its description written), a folder
// operation's sweep and the start's sweep take only what this program left
// there (its hidden trees, the temporaries of descriptions); in a bundle's
// folder, the program's own, every dead temporary goes.
TEST(RemnantSweep, ALibraryOnAUsersFolderKeepsOtherProgramsTemporaries) {
  const std::string gone = dead_writer_mark();
  enum Road { opened_as_root = 1, folder_sweep = 2, start = 4 };
  enum Kind { file, tree };
  struct Entry {
    std::string path;  // below the root
    Kind kind;
    int gone_by;  // the roads after which it is gone
  };
  const std::vector<Entry> entries = {
      {"report.txt", file, 0},
      {".notes.txt" + gone, file, 0},            // another program's save cut short
      {"letters/.draft.odt" + gone, file, 0},    // in a folder the library does not list
      {"Site/.plan.pdf" + gone, file, 0},        // in a project folder
      {".project.ifd" + gone, file, opened_as_root | folder_sweep | start},
      {"Site/.project.ifd" + gone, file, start},
      {".Roof" + gone, tree, folder_sweep | start},  // a creation never published
      {"letters/.Roof" + gone, tree, start},
      {"Site/Wall/.image.jpg" + gone, file, start},  // a bundle's folder is the program's own
  };
  const struct {
    const char* label;
    Road road;
  } roads[] = {{"opened as the root", opened_as_root}, {"a folder operation", folder_sweep}, {"the start", start}};
  for (const auto& r : roads) {
    SCOPED_TRACE(r.label);
    FsScratchDir scratch;
    const Path root = scratch / "Docs";
    fs_mkdir(root);
    fs_mkdir(root / "letters");
    make_folder(root / "Site", "Site");
    make_bundle(root / "Site" / "Wall", "Wall");
    for (const Entry& e : entries) {
      if (e.kind == file) {
        fs_write_text(root / e.path, "mine");
        continue;
      }
      fs_mkdir(root / e.path);
      fs_write_text(root / e.path / (StagedDirectory::kMarkStem + gone), "");
      fs_write_text(root / e.path / "image.jpg", "photo");
    }
    switch (r.road) {
      case opened_as_root:
        ASSERT_TRUE(ProjectFolder::open(root, true).ok());
        EXPECT_TRUE(fs_exists(root / "project.ifd"));
        break;
      case folder_sweep:
        RemnantSweep::sweep_folder(root);
        break;
      case start:
        RemnantSweep::sweep_library(root);
        break;
    }
    for (const Entry& e : entries) EXPECT_EQ(fs_exists(root / e.path), !(e.gone_by & r.road)) << e.path;
    EXPECT_EQ(fs_read_text(root / (".notes.txt" + gone)), "mine");
  }
}

// A library of folders, each holding one marked tree of a dead writer.
std::vector<Path> library_of_remnants(const Path& root, int count) {
  const std::string gone = dead_writer_mark();
  std::vector<Path> trees;
  for (int i = 0; i < count; ++i) {
    const Path folder = root / ("Site " + std::to_string(i));
    fs_mkdir(folder);
    trees.push_back(folder / (".Wall" + gone));
    fs_mkdir(trees.back());
    fs_write_text(trees.back() / (StagedDirectory::kMarkStem + gone), "");
    fs_write_text(trees.back() / "image.jpg", "photo");
  }
  return trees;
}

size_t count_left(const std::vector<Path>& trees) {
  size_t left = 0;
  for (const Path& tree : trees) left += fs_exists(tree);
  return left;
}

// A sweep in steps stops where its budget ends, before the next folder, and
// the folders it hands back finish the whole library.
TEST(RemnantSweep, ASweepInStepsLeavesTheRestForTheNext) {
  const struct {
    int allowed;  // folders the first step may sweep (the root is one)
    size_t left;  // trees left after it
  } cases[] = {{0, 4}, {1, 4}, {3, 2}, {5, 0}, {9, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.allowed);
    FsScratchDir root;
    const std::vector<Path> trees = library_of_remnants(root.path(), 4);
    int asked = 0;
    std::vector<std::string> rest = RemnantSweep::sweep_library_while(root.path(), [&] { return asked++ < c.allowed; });
    EXPECT_EQ(count_left(trees), c.left);
    EXPECT_EQ(rest.empty(), c.left == 0);
    RemnantSweep::sweep_folders(rest, [] { return true; });
    EXPECT_TRUE(rest.empty());
    EXPECT_EQ(count_left(trees), 0u);
  }
}

// The start-up's sweep keeps to the splash's time on the clock it is given;
// the rest goes on the thread, which a stop ends and joins.
TEST(RemnantSweep, WhatTheSplashHadNoTimeForGoesOnBehindIt) {
  FsScratchDir root;
  const std::vector<Path> trees = library_of_remnants(root.path(), 6);
  BackgroundRemnantSweep& sweep = BackgroundRemnantSweep::get_instance();
  // A clock that moves on by 1 ms each time it is read: read at the start
  // and before each folder, a splash time of 4 ms gives the root and two folders.
  auto now = std::make_shared<std::chrono::steady_clock::time_point>();
  sweep.set_splash_time(std::chrono::milliseconds(4), [now] { return *now += std::chrono::milliseconds(1); });
  sweep.sweep_at_start(root.path());
  EXPECT_EQ(count_left(trees), 4u);
  EXPECT_FALSE(sweep.is_running());
  sweep.start();
  EXPECT_TRUE(poll_until([&] { return !sweep.is_running(); }, std::chrono::milliseconds(10000)));
  EXPECT_EQ(count_left(trees), 0u);
  sweep.stop();
  // Nothing kept: a start does nothing, and a stop without a thread returns.
  sweep.start();
  EXPECT_FALSE(sweep.is_running());
  sweep.stop();
  sweep.set_splash_time(BackgroundRemnantSweep::kSplashTime, nullptr);
}

// A stop while the thread sweeps ends it at the next folder: stop returns
// with the thread ended and joined, and the folders it had not reached keep
// their remnants (for the next start's sweep).
TEST(RemnantSweep, AStopWhileTheThreadSweepsEndsItAndLeavesTheRest) {
  FsScratchDir root;
  const std::vector<Path> trees = library_of_remnants(root.path(), 6);
  BackgroundRemnantSweep& sweep = BackgroundRemnantSweep::get_instance();
  // No time under the splash: the whole library is left for the thread.
  sweep.set_splash_time(std::chrono::milliseconds(0), nullptr);
  sweep.sweep_at_start(root.path());
  ASSERT_EQ(count_left(trees), 6u);
  // The thread sweeps the root and one folder, then is held before the next
  // until the stop has been asked for.
  std::atomic<int> asked{0};
  std::atomic<bool> held{false}, saw_stop{false}, ended{false};
  sweep.set_folder_sweep([&](std::vector<std::string>& folders, const std::function<bool()>& go_on) {
    RemnantSweep::sweep_folders(folders, [&] {
      if (++asked < 3) return go_on();
      held = true;
      saw_stop = poll_until([&] { return !go_on(); }, std::chrono::milliseconds(10000));
      return go_on();
    });
    ended = true;
  });
  struct Restore {
    BackgroundRemnantSweep& sweep;
    ~Restore() {
      sweep.stop();
      sweep.set_folder_sweep(nullptr);
      sweep.set_splash_time(BackgroundRemnantSweep::kSplashTime, nullptr);
    }
  } restore{sweep};
  sweep.start();
  ASSERT_TRUE(poll_until([&] { return held.load(); }, std::chrono::milliseconds(10000)));
  EXPECT_TRUE(sweep.is_running());
  sweep.stop();
  EXPECT_TRUE(ended.load());
  EXPECT_TRUE(saw_stop.load());
  EXPECT_FALSE(sweep.is_running());
  EXPECT_EQ(asked.load(), 3);
  EXPECT_EQ(count_left(trees), 5u);
  // The folders left are not kept for another start of this run.
  sweep.start();
  EXPECT_FALSE(sweep.is_running());
}

// Within a scope each folder is listed once however many steps sweep it;
// without one, and in the next scope, every sweep lists it again.
TEST(RemnantSweep, AScopeListsEachFolderOnce) {
  FsScratchDir root;
  fs_mkdir(root / "A");
  fs_mkdir(root / "B");
  auto listed = std::make_shared<std::vector<std::string>>();
  SysCalls sys = SysCalls::real();
  auto real_opendir = sys.opendir;
  sys.opendir = [real_opendir, listed](const char* path) {
    listed->push_back(Path(path).get_last_part());
    return real_opendir(path);
  };
  SysCalls::Scoped scoped(sys);
  const auto three_steps = [&root] {
    for (const char* name : {"A", "B", "A"}) RemnantSweep::sweep_folder(root / name);
  };
  three_steps();
  EXPECT_EQ(*listed, (std::vector<std::string>{"A", "B", "A"}));
  for (int run = 0; run < 2; ++run) {
    listed->clear();
    RemnantSweep::Scope scope;
    {
      RemnantSweep::Scope nested;
      three_steps();
    }
    three_steps();
    EXPECT_EQ(*listed, (std::vector<std::string>{"A", "B"})) << "scope " << run;
  }
}

}  // namespace

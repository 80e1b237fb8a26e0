// A child process moves bundles and folders between folders and renames them
// in a loop until it is killed at a random instant. After every kill, and the
// next library operation where the child left temporaries, nothing of a dead
// writer is left, and the library, read afresh from disk, must hold every
// bundle exactly once, with an annotation that reads and the image bytes it
// started with, and every folder exactly once.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "OperationsFixture.h"
#include "base/files/Directory.h"
#include "base/files/FileIO.h"
#include "base/files/SysCalls.h"
#include "editcore/document/VNMFile.h"
#include "library/operations/CreateDataBundleLogic.h"
#include "library/operations/MoveEntityLogic.h"
#include "library/operations/RenameDataBundleLogic.h"
#include "library/operations/RenameFolderLogic.h"
#include "library/storage/DataBundle.h"
#include "library/storage/DataCache.h"
#include "library/storage/IFDFile.h"
#include "library/storage/ProjectFolder.h"
#include "support/TestTime.h"

namespace {

struct Tree {
  std::vector<Path> top_folders;  // directly below the root; never move
  std::vector<Path> subfolders;   // inside a top folder
  std::vector<Path> bundles;
  std::vector<std::string> problems;
};

// Walks the library below root as the next run of the program would see it.
void walk(const Path& folder, int depth, Tree& tree) {
  for (const std::string& name : fs_names(folder)) {
    const Path path = folder / name;
    if (!is_directory(path)) continue;
    auto kind = classify_directory(path);
    if (!kind.ok()) {
      tree.problems.push_back(path.to_string() + ": not classified");
      continue;
    }
    if (kind.value() == DirectoryKind::Bundle) {
      tree.bundles.push_back(path);
    } else if (kind.value() == DirectoryKind::Folder) {
      (depth == 0 ? tree.top_folders : tree.subfolders).push_back(path);
      walk(path, depth + 1, tree);
    } else if (name != DataBundle::kCacheFolderName) {
      tree.problems.push_back(path.to_string() + ": neither bundle nor folder");
    }
  }
}

Tree scan(const Path& root) {
  Tree tree;
  walk(root, 0, tree);
  return tree;
}

const char* const kTitles[] = {"Wall", "Roof", "Door", "Wall 2", "Gate"};

// One random move or rename in the library at root; false when an operation failed.
bool one_step(const Path& root, std::mt19937& random) {
  DataCache::get_instance().remove_subtree(Path());
  const Tree tree = scan(root);
  std::vector<Path> folders = tree.top_folders;
  folders.insert(folders.end(), tree.subfolders.begin(), tree.subfolders.end());
  auto pick = [&random](const std::vector<Path>& from) {
    return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(random)];
  };
  const std::string title = kTitles[std::uniform_int_distribution<int>(0, 4)(random)];
  switch (std::uniform_int_distribution<int>(0, 3)(random)) {
    case 0: {  // a bundle into any other folder
      auto bundle = DataBundle::open(pick(tree.bundles).to_string());
      if (!bundle.ok()) return false;
      MoveEntityLogic move;
      move.set_up(bundle.value(), pick(folders).to_string());
      move.conflict_mode = 2;
      return !move.do_move();
    }
    case 1: {  // a subfolder with its content into another top folder
      if (tree.subfolders.empty()) return true;
      auto folder = ProjectFolder::open(pick(tree.subfolders), false);
      if (!folder.ok()) return false;
      MoveEntityLogic move;
      move.set_up(folder.value(), pick(tree.top_folders).to_string());
      move.conflict_mode = 2;
      return !move.do_move();
    }
    case 2: {
      auto bundle = DataBundle::open(pick(tree.bundles).to_string());
      if (!bundle.ok()) return false;
      return RenameDataBundleLogic(bundle.value(), title).rename().status != RenameResult::failed;
    }
    default: {
      if (tree.subfolders.empty()) return true;
      auto folder = ProjectFolder::open(pick(tree.subfolders), false);
      if (!folder.ok()) return false;
      return RenameFolderLogic(folder.value(), title).rename().status != RenameResult::failed;
    }
  }
}

// A child that changes the library until it is killed; returns once its
// first step is done.
pid_t start_mover(const Path& root, unsigned seed) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(ready[0]);
    std::mt19937 random(seed);
    for (int step = 0;; ++step) {
      if (!one_step(root, random)) _exit(3);
      if (step == 0 && (write(ready[1], "x", 1) != 1 || close(ready[1]) != 0)) _exit(4);
    }
  }
  close(ready[1]);
  char byte = 0;
  const bool started = child > 0 && read(ready[0], &byte, 1) == 1;
  close(ready[0]);
  return started ? child : -1;
}

using MoveRenameCrashTest = OperationsTest;

TEST_F(MoveRenameCrashTest, KilledMovesAndRenamesLoseAndDoubleNothing) {
  // Top folders src and dst come with the fixture; two more folders hold
  // bundles of their own and travel between them.
  const Path root = dir.path();
  ASSERT_TRUE(ProjectFolder::create(root / "third", "Third").ok());
  auto sub_a = ProjectFolder::create(root / "src" / "Sub_A", "Sub A").value();
  auto sub_b = ProjectFolder::create(root / "dst" / "Sub_B", "Sub B").value();
  const std::vector<std::shared_ptr<ProjectFolder>> homes = {src, dst, sub_a, sub_b, src, sub_a};

  std::map<std::string, std::vector<uint8_t>> images;  // bundle id -> image bytes
  for (size_t i = 0; i < homes.size(); ++i) {
    std::vector<uint8_t> bytes;
    auto made = import_picture(homes[i], kTitles[i % 5], 8 + static_cast<int>(i), 6, &bytes);
    ASSERT_TRUE(made);
    images[made->get_vnm_file()->id] = bytes;
  }
  std::map<std::string, int> folder_ids;  // folder id -> 0
  for (const auto& folder : {sub_a, sub_b}) folder_ids[folder->get_ifd()->id] = 0;

  // What the next operation after a kill may import lies outside the library.
  FsScratchDir outside;
  const Path photo = outside / "next.jpg";
  write_picture(photo, "image/jpeg");

  // A kill cannot take back what reached the file system, only a power loss
  // can; so the steps need not wait for the disk.
  SysCalls sys = SysCalls::real();
  sys.fsync = [](int) { return 0; };
  SysCalls::Scoped scoped(sys);

  std::mt19937 random(20261217);  // the same instants on every run
  std::uniform_int_distribution<long> delay_us(0, 15000);
  const int rounds = 120;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    DataCache::get_instance().remove_subtree(Path());
    const pid_t child = start_mover(root, 1000u + static_cast<unsigned>(round));
    ASSERT_GT(child, 0) << "the mover failed its first step";
    wait_microseconds(delay_us(random));
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the mover ended on its own with " << WEXITSTATUS(status);

    // The next operation in each folder or bundle where the killed child
    // left temporaries (a save there, or an import, a new folder or a copy,
    // taken back at once) takes them away.
    DataCache::get_instance().remove_subtree(Path());
    std::set<std::string> holders;
    for (const Path& left : dead_temporaries_below(root)) holders.insert(left.get_parent().to_string());
    for (const std::string& holder : holders) {
      EXPECT_EQ(next_operation_in(Path(holder), round, photo, scan(root).bundles.front()), "");
      DataCache::get_instance().remove_subtree(Path());
      for (const Path& left : dead_temporaries_below(Path(holder)))
        EXPECT_NE(left.get_parent(), Path(holder)) << left << " outlived the next operation in its folder";
    }
    EXPECT_EQ(dead_temporaries_below(root), std::vector<Path>());

    DataCache::get_instance().remove_subtree(Path());
    const Tree tree = scan(root);
    EXPECT_EQ(tree.problems, std::vector<std::string>());
    EXPECT_EQ(tree.top_folders.size(), 3u);
    std::map<std::string, int> seen;
    for (const Path& path : tree.bundles) {
      auto bundle = DataBundle::open(path.to_string());
      ASSERT_TRUE(bundle.ok()) << path << ": " << bundle.get_error()->get_full_message();
      const std::string id = bundle.value()->get_vnm_file()->id;
      ++seen[id];
      ASSERT_EQ(images.count(id), 1u) << path << " holds an unknown bundle " << id;
      auto bytes = read_file(path / "image.jpg");
      ASSERT_TRUE(bytes.ok()) << path;
      EXPECT_EQ(bytes.value(), images[id]) << path;
      EXPECT_FALSE(bundle.value()->get_title().empty()) << path;
    }
    for (const auto& [id, image] : images) EXPECT_EQ(seen[id], 1) << "bundle " << id;
    std::map<std::string, int> folders_seen;
    for (const Path& path : tree.subfolders) {
      auto folder = ProjectFolder::open(path, false);
      ASSERT_TRUE(folder.ok()) << path << ": " << folder.get_error()->get_full_message();
      ++folders_seen[folder.value()->get_ifd()->id];
    }
    for (const auto& [id, unused] : folder_ids) EXPECT_EQ(folders_seen[id], 1) << "folder " << id;
    if (HasFailure()) break;
  }
}

}  // namespace

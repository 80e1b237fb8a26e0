// A child process imports a card of photos in batches, duplicates a folder
// tree and single bundles, and removes its copies for good again, in a loop
// until it is killed at a random instant. After every kill, and the next
// library operation in each folder where the child left temporaries (an
// import, a new folder or a copy, taken back at once), the library must hold
// only whole bundles and folders: each bundle's annotation reads and its
// photo holds the bytes of a known photo, no two bundles or folders share an
// id, nothing hidden is left, and every bundle or folder the child announced
// as created (and had not begun to remove) is there.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "OperationsFixture.h"
#include "base/files/Directory.h"
#include "base/files/FileIO.h"
#include "base/files/SysCalls.h"
#include "editcore/document/VNMFile.h"
#include "library/operations/BundleBatch.h"
#include "library/operations/CreateDataBundleLogic.h"
#include "library/operations/DeleteFolderLogic.h"
#include "library/operations/DuplicateFolderLogic.h"
#include "library/storage/DataBundle.h"
#include "library/storage/DataCache.h"
#include "library/storage/IFDFile.h"
#include "library/storage/ProjectFolder.h"
#include "library/support/TestImageLibrary.h"
#include "support/TestTranslations.h"
#include "support/TestTime.h"

namespace {

struct Scan {
  std::vector<Path> bundles;
  std::vector<Path> folders;
  std::vector<std::string> problems;
};

// The library below folder as the next run of the program sees it.
void walk(const Path& folder, Scan& scan) {
  for (const std::string& name : fs_names(folder)) {
    const Path path = folder / name;
    if (name[0] == '.') {
      scan.problems.push_back(path.to_string() + ": left behind");
      continue;
    }
    if (!is_directory(path)) continue;
    auto kind = classify_directory(path);
    if (!kind.ok()) {
      scan.problems.push_back(path.to_string() + ": not classified");
    } else if (kind.value() == DirectoryKind::Bundle) {
      scan.bundles.push_back(path);
      for (const std::string& inner : fs_names(path))
        if (inner[0] == '.') scan.problems.push_back((path / inner).to_string() + ": left behind");
    } else if (kind.value() == DirectoryKind::Folder) {
      scan.folders.push_back(path);
      walk(path, scan);
    } else {
      scan.problems.push_back(path.to_string() + ": neither bundle nor folder");
    }
  }
}

// The photo of a bundle: its one "image.*" file.
std::vector<uint8_t> photo_of(const Path& bundle) {
  for (const std::string& name : fs_names(bundle))
    if (name.rfind("image.", 0) == 0) {
      auto bytes = read_file(bundle / name);
      return bytes.ok() ? bytes.value() : std::vector<uint8_t>();
    }
  return {};
}

void append_line(int fd, const std::string& line) {
  const std::string text = line + "\n";
  if (write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) _exit(5);
}

constexpr int kPhases = 4;  // import, tree copy, single copies, removal

// One pass of the child: import, duplicate, remove again; phase(k) is called
// as phase k begins. The lines of log say what was announced as created and
// what is about to be removed.
bool one_pass(const Path& root, const std::vector<Path>& card, int log, const std::function<void(int)>& phase) {
  DataCache::get_instance().remove_subtree(Path());
  std::vector<std::string> created;
  auto subscription = TestImageLibrary::install().entity_operation_listeners.subscribe([&](ChangeOperation op) {
    if (op.operation != ChangeOperation::created) return;
    append_line(log, "created " + op.path);
    created.push_back(op.path);
  });
  auto dst = ProjectFolder::open(root / "dst", false);
  auto site = ProjectFolder::open(root / "src" / "Site", false);
  if (!dst.ok() || !site.ok()) return false;

  phase(0);
  BundleBatch batch;
  batch.limit = 3;
  for (const Path& photo : card) {
    if (!import_photo(dst.value(), photo, photo.get_last_part(), &batch)) return false;
    if (batch.is_full()) batch.commit();
  }
  batch.commit();
  if (!batch.take_failures().empty()) return false;

  phase(1);
  DuplicateFolderLogic tree;
  if (!tree.add_entity(site.value()).ok()) return false;
  tree.duplicate_all(nullptr, true);
  phase(2);
  DuplicateFolderLogic singles;
  auto content = ProjectFolder::get_content(*site.value());
  if (!content.ok()) return false;
  for (const FolderContentEntry& entry : content.value())
    if (entry.bundle && singles.entities.size() < 2) (void)singles.add_entity(entry.bundle);
  singles.duplicate_all(nullptr, true);
  if (tree.errors || singles.errors) return false;

  // Everything made goes again, for good, the latest first (inner entries before their folder's removal).
  phase(3);
  DataCache::get_instance().remove_subtree(Path());
  for (auto it = created.rbegin(); it != created.rend(); ++it) {
    if (!is_directory(Path(*it))) continue;  // went with its folder
    append_line(log, "removing " + *it);
    auto kind = classify_directory(Path(*it));
    if (!kind.ok()) return false;
    std::shared_ptr<DataEntity> entity;
    if (kind.value() == DirectoryKind::Bundle) {
      auto bundle = DataBundle::open(*it);
      if (!bundle.ok()) return false;
      entity = bundle.value();
    } else {
      auto folder = ProjectFolder::open(Path(*it), false);
      if (!folder.ok()) return false;
      entity = folder.value();
    }
    if (DeleteFolderLogic::delete_final_dataEntity(entity)) return false;
  }
  return true;
}

// A child that runs passes until it is killed; returns once phase has begun
// (in the first pass).
pid_t start_child(const Path& root, const std::vector<Path>& card, int log, int phase) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(ready[0]);
    const auto tell = [&ready](int k) {
      const char byte = static_cast<char>('0' + k);
      if (write(ready[1], &byte, 1) != 1) _exit(4);
    };
    for (;;)
      if (!one_pass(root, card, log, tell)) _exit(3);
  }
  close(ready[1]);
  bool started = child > 0;
  for (char byte = 0; started && byte != '0' + phase;) started = read(ready[0], &byte, 1) == 1;
  close(ready[0]);
  return started ? child : -1;
}

// Whether path is at or below one of the removed paths.
bool is_removed(const std::string& path, const std::vector<std::string>& removed) {
  for (const std::string& r : removed)
    if (path == r || Path(path).is_below(Path(r))) return true;
  return false;
}

class CreateDuplicateCrashTest : public OperationsTest {
 protected:
  ScopedTranslationPool texts{{"filename-copy-tag", "copy"}};
};

TEST_F(CreateDuplicateCrashTest, KilledImportsCopiesAndRemovalsLeaveOnlyWholeEntries) {
  const Path root = dir.path();
  // The folder that is copied: three bundles and a subfolder with one more.
  auto site = ProjectFolder::create(root / "src" / "Site", "Site").value();
  auto inner = ProjectFolder::create(root / "src" / "Site" / "Inner", "Inner").value();
  std::set<std::vector<uint8_t>> photos;
  std::set<std::string> original_ids = {src->get_ifd()->id, dst->get_ifd()->id, site->get_ifd()->id,
                                        inner->get_ifd()->id};
  const std::vector<std::shared_ptr<ProjectFolder>> homes = {site, site, site, inner};
  Path copy_source;  // what the next operation after a kill may copy
  for (size_t i = 0; i < homes.size(); ++i) {
    std::vector<uint8_t> bytes;
    auto made = import_picture(homes[i], "Wall " + std::to_string(i), 8 + static_cast<int>(i), 6, &bytes);
    ASSERT_TRUE(made);
    if (copy_source.empty()) copy_source = made->get_path();
    original_ids.insert(made->get_vnm_file()->id);
    photos.insert(bytes);
  }
  // The card lies outside the library.
  FsScratchDir card_dir;
  std::vector<Path> card;
  for (int i = 0; i < 7; ++i) {
    card.push_back(card_dir / ("IMG_" + std::to_string(100 + i) + ".JPG"));
    write_picture(card.back(), "image/jpeg", 12 + i, 9);
    photos.insert(read_file(card.back()).value());
  }
  const Path log_path = card_dir / "log";

  // A kill cannot take back what reached the file system, only a power loss
  // can; so the passes need not wait for the disk.
  SysCalls sys = SysCalls::real();
  sys.fsync = [](int) { return 0; };
  sys.syncfs = [](int) { return 0; };
  SysCalls::Scoped scoped(sys);

  // Each phase gets its share of kills, anywhere within it: the phases'
  // lengths are measured once.
  const int calibration = open(log_path.to_string().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0600);
  ASSERT_GE(calibration, 0);
  std::vector<std::chrono::steady_clock::time_point> starts;
  ASSERT_TRUE(one_pass(root, card, calibration, [&starts](int) { starts.push_back(std::chrono::steady_clock::now()); }));
  starts.push_back(std::chrono::steady_clock::now());
  close(calibration);
  ASSERT_EQ(starts.size(), static_cast<size_t>(kPhases + 1));

  std::mt19937 random(20261217);  // the same instants on every run
  const int rounds = 160;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const int phase = round % kPhases;
    const long phase_us =
        std::chrono::duration_cast<std::chrono::microseconds>(starts[phase + 1] - starts[phase]).count();
    const int log = open(log_path.to_string().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0600);
    ASSERT_GE(log, 0);
    DataCache::get_instance().remove_subtree(Path());
    const pid_t child = start_child(root, card, log, phase);
    close(log);
    ASSERT_GT(child, 0);
    wait_microseconds(std::uniform_int_distribution<long>(0, phase_us)(random));
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended on its own with " << WEXITSTATUS(status);

    // The next operation in each folder that holds what the killed child
    // left takes it away; nothing of a dead writer is left anywhere then.
    DataCache::get_instance().remove_subtree(Path());
    std::set<std::string> holders;
    for (const Path& left : dead_temporaries_below(root)) holders.insert(left.get_parent().to_string());
    for (const std::string& holder : holders) {
      EXPECT_EQ(next_operation_in(Path(holder), round, card.front(), copy_source), "");
      DataCache::get_instance().remove_subtree(Path());
      for (const Path& left : dead_temporaries_below(Path(holder)))
        EXPECT_NE(left.get_parent(), Path(holder)) << left << " outlived the next operation in its folder";
    }
    EXPECT_EQ(dead_temporaries_below(root), std::vector<Path>());
    Scan scan;
    walk(root, scan);
    EXPECT_EQ(scan.problems, std::vector<std::string>());
    std::map<std::string, std::string> ids;  // id -> path
    for (const Path& path : scan.bundles) {
      auto bundle = DataBundle::open(path.to_string());
      ASSERT_TRUE(bundle.ok()) << path << ": " << bundle.get_error()->get_full_message();
      const std::string id = bundle.value()->get_vnm_file()->id;
      EXPECT_TRUE(ids.emplace(id, path.to_string()).second) << path << " shares its id with " << ids[id];
      EXPECT_EQ(photos.count(photo_of(path)), 1u) << path << ": no whole photo";
      EXPECT_FALSE(bundle.value()->get_title().empty()) << path;
    }
    for (const Path& path : scan.folders) {
      auto folder = ProjectFolder::open(path, false);
      ASSERT_TRUE(folder.ok()) << path << ": " << folder.get_error()->get_full_message();
      const std::string id = folder.value()->get_ifd()->id;
      EXPECT_TRUE(ids.emplace(id, path.to_string()).second) << path << " shares its id with " << ids[id];
    }
    for (const std::string& id : original_ids) EXPECT_EQ(ids.count(id), 1u) << "an original is gone: " << id;
    // What was announced is there, unless its removal had begun.
    std::vector<std::string> announced, removed;
    std::istringstream lines(fs_read_text(log_path));
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("created ", 0) == 0) announced.push_back(line.substr(8));
      if (line.rfind("removing ", 0) == 0) removed.push_back(line.substr(9));
    }
    for (const std::string& path : announced) {
      if (!is_removed(path, removed)) {
        EXPECT_TRUE(is_directory(Path(path))) << path << " was announced and is gone";
      }
    }
    if (HasFailure()) break;

    // What the killed child left whole goes before the next round.
    for (const auto& [id, path] : ids) {
      if (original_ids.count(id) || !is_directory(Path(path))) continue;
      ASSERT_TRUE(delete_directory_recursive(Path(path), true).ok()) << path;
    }
  }
}

}  // namespace

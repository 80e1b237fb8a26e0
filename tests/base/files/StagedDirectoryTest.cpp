#include "base/files/StagedDirectory.h"

#include <errno.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/files/Directory.h"
#include "base/files/FileIO.h"
#include "base/files/SysCalls.h"
#include "support/FsScratch.h"

namespace {

using Names = std::vector<std::string>;

class StagedDirectoryTest : public ::testing::Test {
 protected:
  FsScratchDir dir;
  Path at(const std::string& relative) const { return dir / relative; }
};

// Out of sight while it is filled, in place at once when published; what is
// not published leaves nothing behind.
TEST_F(StagedDirectoryTest, BuiltOutOfSightAndPublishedWhole) {
  struct Case {
    const char* label;
    std::function<void(StagedDirectory&)> finish;
    bool published;
  };
  const Case cases[] = {
      {"published", [](StagedDirectory& s) { ASSERT_TRUE(s.publish().ok()); }, true},
      {"discarded", [](StagedDirectory& s) { s.discard(); }, false},
      {"dropped", [](StagedDirectory&) {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    {
      StagedDirectory staged;
      auto made = staged.create(at("Wall"));
      ASSERT_TRUE(made.ok()) << made.get_error()->get_full_message();
      EXPECT_EQ(made.value().get_parent(), dir.path());
      EXPECT_TRUE(is_save_temporary_name(made.value().get_last_part())) << made.value();
      fs_write_text(made.value() / "image.jpg", "photo");
      // Listings of the folder never show it.
      EXPECT_EQ(list_subdirectories(dir.path()).value(), Names());
      EXPECT_FALSE(fs_exists(at("Wall")));
      c.finish(staged);
    }
    if (c.published) {
      EXPECT_EQ(fs_names(dir.path()), Names{"Wall"});
      EXPECT_EQ(fs_read_text(at("Wall/image.jpg")), "photo");
      ASSERT_TRUE(delete_directory_recursive(at("Wall"), true).ok());
    }
    EXPECT_EQ(fs_names(dir.path()), Names());
  }
}

// A name that appeared meanwhile is never replaced, even by an empty directory.
TEST_F(StagedDirectoryTest, PublishingOverAnEntryFails) {
  StagedDirectory staged;
  ASSERT_TRUE(staged.create(at("Wall")).ok());
  fs_mkdir(at("Wall"));
  auto published = staged.publish();
  ASSERT_TRUE(published.get_error());
  EXPECT_EQ(fs_chain_errno(published.get_error()), EEXIST);
  EXPECT_FALSE(staged.is_published());
  staged.discard();
  EXPECT_EQ(fs_names(dir.path()), Names{"Wall"});
}

// The next start removes what operations of dead processes left, at any
// depth, and keeps everything else: hidden entries of others, what this
// process holds, and the whole of every visible entry.
TEST_F(StagedDirectoryTest, RemnantsOfDeadOperationsGoAtTheNextStart) {
  // A process id that is surely not running: a child that has ended.
  const pid_t dead = fork();
  if (dead == 0) _exit(0);
  ASSERT_GT(dead, 0);
  int status = 0;
  ASSERT_EQ(waitpid(dead, &status, 0), dead);
  const std::string gone = ".tmp-" + std::to_string(dead) + "-1";
  fs_mkdir(at("Site"));
  fs_mkdir(at("Site/Wall"));
  fs_write_text(at("Site/Wall/annotation.vnm"), "a");
  struct Entry {
    std::string path;
    bool directory;
    bool stays;
  };
  const std::vector<Entry> entries = {
      {".Roof" + gone, true, false},             // a creation or copy never published
      {"Site/.Door" + gone, true, false},        // the same in a folder
      {"Site/.Old" + gone, true, false},         // a removal cut short
      {"Site/Wall/.annotation.vnm" + gone, false, false},  // a save cut short
      {".git", true, true},
      {"Site/.hidden-note", false, true},
      {".Mine.tmp-" + std::to_string(getpid()) + "-99999", true, false},  // ours, but not held
  };
  for (const Entry& e : entries) {
    if (e.directory) {
      fs_mkdir(at(e.path));
      fs_write_text(at(e.path) / "inside", "x");
    } else {
      fs_write_text(at(e.path), "x");
    }
  }
  StagedDirectory held;
  auto staging = held.create(at("Gate"));
  ASSERT_TRUE(staging.ok());

  StagedDirectory::remove_dead_remnants(dir.path());
  for (const Entry& e : entries) EXPECT_EQ(fs_exists(at(e.path)), e.stays) << e.path;
  EXPECT_TRUE(is_directory(staging.value()));
  EXPECT_EQ(fs_read_text(at("Site/Wall/annotation.vnm")), "a");
}

// A removal hides the tree first; one that fails part way brings what is
// left back under its name.
TEST_F(StagedDirectoryTest, RemoveTreeHidesFirstAndRestoresOnFailure) {
  fs_mkdir(at("Wall"));
  fs_write_text(at("Wall/image.jpg"), "photo");
  SysCalls sys = SysCalls::real();
  auto renamed = std::make_shared<std::vector<std::string>>();
  auto real_rename = sys.rename;
  sys.rename = [real_rename, renamed](const char* from, const char* to) {
    renamed->push_back(Path(to).get_last_part());
    return real_rename(from, to);
  };
  sys.unlink = [](const char*) { return errno = EACCES, -1; };
  {
    SysCalls::Scoped scoped(sys);
    EXPECT_EQ(fs_chain_errno(StagedDirectory::remove_tree(at("Wall")).get_error()), EACCES);
  }
  ASSERT_EQ(renamed->size(), 2u);
  EXPECT_TRUE(is_save_temporary_name((*renamed)[0])) << (*renamed)[0];
  EXPECT_EQ((*renamed)[1], "Wall");
  EXPECT_EQ(fs_names(dir.path()), Names{"Wall"});

  ASSERT_TRUE(StagedDirectory::remove_tree(at("Wall")).ok());
  EXPECT_EQ(fs_names(dir.path()), Names());
  EXPECT_TRUE(StagedDirectory::remove_tree(at("Wall")).get_error());
}

}  // namespace

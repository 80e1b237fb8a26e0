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
#include "base/files/FilenameUtils.h"
#include "base/files/SysCalls.h"
#include "support/DeadProcessId.h"
#include "support/FsScratch.h"
#include "support/WaitingChild.h"

namespace {

using Names = std::vector<std::string>;

// As the library counts what is the program's: a folder that holds an
// annotation is its own; elsewhere only the temporaries of annotations and
// descriptions are its.
const StagedDirectory::SweepRule kRule{
    [](const std::string& name) { return ends_with(name, ".vnm", true); },
    [](const std::string& target) { return ends_with(target, ".vnm", true) || ends_with(target, ".ifd", true); }};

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
      // Marked as this program's before anything goes in.
      const Names marked = fs_names(made.value());
      ASSERT_EQ(marked.size(), 1u);
      EXPECT_TRUE(StagedDirectory::is_mark_name(marked[0])) << marked[0];
      fs_write_text(made.value() / "image.jpg", "photo");
      // Listings of the folder never show it.
      EXPECT_EQ(list_subdirectories(dir.path()).value(), Names());
      EXPECT_FALSE(fs_exists(at("Wall")));
      c.finish(staged);
    }
    if (c.published) {
      EXPECT_EQ(fs_names(dir.path()), Names{"Wall"});
      // The mark the hidden tree held does not come along.
      EXPECT_EQ(fs_names(at("Wall")), Names{"image.jpg"});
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


// A sweep of one folder removes what operations of dead processes left in
// it; the next start removes such remnants at any depth. Both keep
// everything else: hidden entries of others, what a live writer or this
// process holds, the whole of every visible entry, whatever a link in a
// dead tree points to, and, outside a folder of the program's own, the dead
// temporaries of files the rule does not count as the program's.
TEST_F(StagedDirectoryTest, RemnantsOfDeadOperationsGoWithTheFolderSweepAndAtTheNextStart) {
  const pid_t dead = dead_process_id();
  ASSERT_GT(dead, 0);
  WaitingChild live;
  ASSERT_GT(live.pid(), 0);
  const std::string gone = ".tmp-" + std::to_string(dead) + "-1";
  FsScratchDir outside;
  fs_mkdir(outside / "photos");
  fs_write_text(outside / "photos/keep.jpg", "outside");
  fs_write_text(outside / "note.txt", "outside");
  fs_mkdir(at("Site"));
  fs_mkdir(at("Site/Wall"));
  fs_write_text(at("Site/Wall/annotation.vnm"), "a");
  // The trees as this program's writers leave them hold their mark; a
  // foreign one is a user's bundle of such a name from another system.
  enum Kind { directory, file, nested, link_inside, link_itself, empty, foreign };
  struct Entry {
    std::string path;
    Kind kind;
    bool after_folder_sweep;  // still there after the sweep of the top folder
    bool after_start;         // still there after the next start
  };
  const std::vector<Entry> entries = {
      {".Roof" + gone, directory, false, false},  // a creation or copy never published
      {".Tree" + gone, nested, false, false},     // a folder copy with folders and bundles inside
      {".Linked" + gone, link_inside, false, false},  // links in it point out of the library
      {"Site/Wall/.Pointer" + gone, link_itself, true, false},  // the temporary name is a link itself
      {".Pointer" + gone, link_itself, true, true},  // another program's, in a folder not the program's own
      {".notes.txt" + gone, file, true, true},       // another program's save cut short
      {"Site/.report.pdf" + gone, file, true, true},
      {"Site/Wall/.photo.jpg" + gone, file, true, false},  // a bundle's folder is the program's own
      {"Site/" + std::string(StagedDirectory::kMarkStem) + gone, file, true, false},  // a mark left by a kill
      {".project.ifd" + gone, file, false, false},     // a save cut short
      {".Busy.tmp-" + std::to_string(live.pid()) + "-1", directory, true, true},  // a live writer's
      {"Site/.Door" + gone, directory, true, false},   // the same in a folder below
      {"Site/.Old" + gone, nested, true, false},       // a removal cut short
      {"Site/Wall/.annotation.vnm" + gone, file, true, false},
      {".git", directory, true, true},
      {"Site/.hidden-note", file, true, true},
      {".Mine.tmp-" + std::to_string(getpid()) + "-99999", directory, false, false},  // ours, but not held
      {".Bare" + gone, empty, false, false},        // a creation cut short before its mark
      {".x.tmp-99999-1", foreign, true, true},      // a complete bundle carried in
      {"Site/.y" + gone, foreign, true, true},
  };
  for (const Entry& e : entries) {
    const Path path = at(e.path);
    switch (e.kind) {
      case file:
        fs_write_text(path, "x");
        break;
      case link_itself:
        ASSERT_EQ(symlink((outside / "photos").to_string().c_str(), path.to_string().c_str()), 0);
        break;
      case empty:
        fs_mkdir(path);
        break;
      case foreign:
        fs_mkdir(path);
        fs_write_text(path / "annotation.vnm", "a");
        fs_write_text(path / "image.jpg", "photo");
        break;
      default:
        fs_mkdir(path);
        // Of the tree's writer, as its own writer marks it.
        if (const size_t writer = e.path.rfind(".tmp-"); writer != std::string::npos)
          fs_write_text(path / (StagedDirectory::kMarkStem + e.path.substr(writer)), "");
        fs_write_text(path / "inside", "x");
    }
    if (e.kind == nested) {
      fs_mkdir(path / "Inner");
      fs_mkdir(path / "Inner/Wall");
      fs_write_text(path / "Inner/Wall/image.jpg", "photo");
      fs_write_text(path / "Inner/.annotation.vnm.tmp-1-1", "x");
    }
    if (e.kind == link_inside) {
      ASSERT_EQ(symlink((outside / "photos").to_string().c_str(), (path / "to-photos").to_string().c_str()), 0);
      ASSERT_EQ(symlink((outside / "note.txt").to_string().c_str(), (path / "to-note").to_string().c_str()), 0);
    }
  }
  StagedDirectory held;
  auto staging = held.create(at("Gate"));
  ASSERT_TRUE(staging.ok());

  EXPECT_EQ(StagedDirectory::remove_dead_in(dir.path(), kRule).size(), 0u);
  for (const Entry& e : entries) EXPECT_EQ(fs_exists(at(e.path)), e.after_folder_sweep) << "folder sweep: " << e.path;
  EXPECT_EQ(StagedDirectory::remove_dead_remnants(dir.path(), kRule).size(), 0u);
  for (const Entry& e : entries) EXPECT_EQ(fs_exists(at(e.path)), e.after_start) << "start: " << e.path;
  EXPECT_TRUE(is_directory(staging.value()));
  EXPECT_EQ(fs_read_text(at("Site/Wall/annotation.vnm")), "a");
  for (const Entry& e : entries)
    if (e.kind == foreign) EXPECT_EQ(fs_names(at(e.path)), (Names{"annotation.vnm", "image.jpg"})) << e.path;
  EXPECT_EQ(fs_read_text(outside / "photos/keep.jpg"), "outside");
  EXPECT_EQ(fs_read_text(outside / "note.txt"), "outside");
}

// What the writers leave when their process dies part way, a creation with
// its content or a removal after it hid the tree, is swept at the next start.
TEST_F(StagedDirectoryTest, WhatAWriterThatDiedLeftIsSweptAtTheNextStart) {
  const struct {
    const char* label;
    void (*die)(const Path& dir);  // runs in a child that ends within it
    size_t hidden_and_visible;     // entries the child leaves
    Names after;                   // what the sweep leaves
  } cases[] = {
      {"a creation",
       [](const Path& dir) {
         StagedDirectory staged;
         VNResult<Path> made = staged.create(dir / "Wall");
         if (made.ok()) (void)LocalFile::overwrite(made.value() / "image.jpg", fs_bytes("photo"));
         _exit(made.ok() ? 0 : 1);
       },
       2, Names{"Old"}},
      {"a removal",
       [](const Path& dir) {
         SysCalls sys = SysCalls::real();
         // Killed at its first unlink, with the tree hidden.
         sys.unlink = [](const char*) -> int { _exit(0); };
         SysCalls::Scoped scoped(sys);
         (void)StagedDirectory::remove_tree(dir / "Old");
         _exit(1);
       },
       1, Names{}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    fs_mkdir(at("Old"));
    fs_write_text(at("Old/image.jpg"), "photo");
    const pid_t child = fork();
    if (child == 0) c.die(dir.path());
    ASSERT_GT(child, 0);
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const Names left = fs_names(dir.path());
    ASSERT_EQ(left.size(), c.hidden_and_visible);
    EXPECT_EQ(StagedDirectory::remove_dead_remnants(dir.path(), kRule).size(), 0u);
    EXPECT_EQ(fs_names(dir.path()), c.after);
    if (fs_exists(at("Old"))) ASSERT_TRUE(delete_directory_recursive(at("Old"), true).ok());
  }
}

// A remnant that cannot be removed is reported, stays, and goes with the
// next sweep once the cause is gone; whatever of it went meanwhile counts as
// removed.
TEST_F(StagedDirectoryTest, ARemnantThatCannotBeRemovedIsReportedAndTriedAgain) {
  const std::string gone = ".tmp-" + std::to_string(dead_process_id()) + "-1";
  struct Case {
    const char* label;
    const char* failing;  // the last part of the path whose removal fails
    int error_number;
    bool reported;
  };
  const Case cases[] = {
      {"a file inside the tree", "image.jpg", EACCES, true},
      {"a temporary file", ".annotation.vnm", EIO, true},
      {"removed by someone else meanwhile", "image.jpg", ENOENT, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Path tree = at(".Wall" + gone);
    const Path file = at(".annotation.vnm" + gone);
    fs_mkdir(tree);
    fs_write_text(tree / (StagedDirectory::kMarkStem + gone), "");
    fs_write_text(tree / "image.jpg", "photo");
    fs_write_text(file, "x");
    SysCalls sys = SysCalls::real();
    auto real_unlink = sys.unlink;
    const std::string failing = c.failing;
    const int number = c.error_number;
    sys.unlink = [real_unlink, failing, number](const char* path) {
      const std::string last = Path(path).get_last_part();
      if (last == failing || last.rfind(failing + ".tmp-", 0) == 0) {
        if (number == ENOENT) real_unlink(path);  // another sweep was quicker
        errno = number;
        return -1;
      }
      return real_unlink(path);
    };
    std::vector<StagedDirectory::Remnant> failures;
    {
      SysCalls::Scoped scoped(sys);
      failures = StagedDirectory::remove_dead_in(dir.path(), kRule);
    }
    if (c.reported) {
      ASSERT_EQ(failures.size(), 1u);
      EXPECT_EQ(fs_chain_errno(failures.front().error), c.error_number);
      EXPECT_EQ(failures.front().path, c.error_number == EACCES ? tree : file);
      EXPECT_TRUE(fs_exists(tree) || fs_exists(file));
    } else {
      EXPECT_EQ(failures.size(), 0u);
    }
    EXPECT_EQ(StagedDirectory::remove_dead_in(dir.path(), kRule).size(), 0u);
    EXPECT_EQ(fs_names(dir.path()), Names());
  }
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

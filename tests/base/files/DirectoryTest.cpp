/*
 * Exercises the directory functions on real scratch directories, from creation and renaming to
 * listing, deletion, copying and unique names. Failures that a file system does not produce on
 * demand come from a SysCalls table with single calls replaced, put in force through a
 * SysCalls::Scoped object. Errors are checked as a chain, outermost first: fs_chain_kinds lists
 * the kinds and fs_chain_errno gives the system error number. Several tests run twice, the second
 * time with readdir hiding the entry types, and expect the same outcome.
 */
#include "base/files/Directory.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>

#include <gtest/gtest.h>

#include "base/files/FileErrors.h"
#include "base/files/FileIO.h"
#include "base/files/SysCalls.h"
#include "base/files/UniqueFilenameGenerator_AppendNumber.h"
#include "support/FsScratch.h"

namespace {

using Kinds = std::vector<std::string>;
using Names = std::vector<std::string>;

// GoogleTest constructs a new fixture for each test, so each one works in its own dir member.
// Paths are built with at(), which keeps the tests independent of the current directory.
class DirectoryTest : public ::testing::Test {
 protected:
  FsScratchDir dir;
  Path at(const std::string& relative) const { return dir / relative; }

  // A small tree: a/ with a file and a subdirectory, a file at the top.
  void make_tree() {
    // Parents come first, as each file or directory needs its parent to exist.
    fs_mkdir(at("a"));
    fs_mkdir(at("a/sub"));
    fs_write_text(at("a/sub/deep.txt"), "deep");
    fs_write_text(at("a/one.txt"), "one");
    fs_write_text(at("top.txt"), "top");
  }
};

// Directory order is up to the file system, so lists are sorted before they are compared. The
// argument is taken by value and the caller's list keeps its order.
Names sorted(Names v) {
  std::sort(v.begin(), v.end());
  return v;
}

// Turns bare names into full paths below base, the form in which list_files and
// list_subdirectories return their results.
Names full(const DirectoryTest* t, Path base, Names names) {
  for (auto& n : names) n = (base / n).to_string();
  (void)t;
  return sorted(names);
}

// A readdir that hides entry types, as some network and FUSE file systems do.
SysCalls without_entry_types() {
  SysCalls sys = SysCalls::real();
  // The real function is saved before the member is replaced, since the replacement has to call
  // it.
  auto real = sys.readdir;
  // The lambda shares ownership of this buffer, so it lives on after the function returns. There
  // is one buffer: each call overwrites the entry handed out before, so callers must take what
  // they need before reading on.
  auto copy = std::make_shared<struct dirent>();
  sys.readdir = [real, copy](DIR* d) -> struct dirent* {
    struct dirent* e = real(d);
    // A null result passes through with errno as the real call left it, so the end of a directory
    // still looks like the end.
    if (!e) return nullptr;
    *copy = *e;
    // DT_UNKNOWN is a legal answer from readdir. The code under test then has to find the type by
    // another call.
    copy->d_type = DT_UNKNOWN;
    return copy.get();
  };
  return sys;
}

// A readdir that fails with EIO after its first entry.
SysCalls failing_readdir() {
  SysCalls sys = SysCalls::real();
  auto real = sys.readdir;
  sys.readdir = [real](DIR* d) -> struct dirent* {
    // Reading on past "." and ".." makes the one entry that is served a real one.
    struct dirent* e = real(d);
    while (e && (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0)) e = real(d);
    if (e) {
      // The counter outlives a single listing. An even count serves the entry and an odd one falls
      // through to the error, so a listing that stops at its first error uses two steps and leaves
      // the count even for the next. This needs a directory with at least two entries.
      static thread_local int served = 0;
      if (served++ % 2 == 0) return e;
    }
    // readdir returns null both at the end and on failure; only errno tells the two apart.
    errno = EIO;
    return nullptr;
  };
  return sys;
}

// ------------------------------------------------------------- predicates

TEST_F(DirectoryTest, IsDirectory) {
  fs_mkdir(at("d"));
  fs_write_text(at("f"), "f");
  // The target "d" is relative and is resolved from the directory that holds the link, not from
  // the current one.
  ASSERT_EQ(symlink("d", at("ld").to_string().c_str()), 0);
  struct Case {
    std::string path;
    bool expected;
  };
  // The empty path counts as a directory, and a link to a directory is followed. Both overloads,
  // string and Path, must agree on each case.
  for (const Case& c : {Case{"", true}, Case{at("d").to_string(), true}, Case{at("ld").to_string(), true},
                        Case{at("f").to_string(), false}, Case{at("missing").to_string(), false}}) {
    EXPECT_EQ(is_directory(c.path), c.expected) << c.path;
    EXPECT_EQ(is_directory(Path(c.path)), c.expected) << c.path;
  }
  EXPECT_TRUE(is_directory_in(dir.path(), "d"));
  EXPECT_FALSE(is_directory_in(dir.path(), "f"));
}

// --------------------------------------------------------------- creation

TEST_F(DirectoryTest, CreateWithParentsThenAgain) {
  char old_cwd[4096];
  ASSERT_TRUE(getcwd(old_cwd, sizeof old_cwd));
  // The paths under test are relative, so the process has to move into the scratch directory for
  // the calls.
  ASSERT_EQ(chdir(dir.path().to_string().c_str()), 0);
  auto made = create_directory(Path("a/b/c"), true);
  auto again = create_directory(Path("a/b/c"), true);
  auto ensured = ensure_directory(Path("a/b/c"), false);
  // The old directory is restored before the results are checked. A failing ASSERT returns at once
  // and would otherwise leave later tests in the wrong directory.
  EXPECT_EQ(chdir(old_cwd), 0);

  ASSERT_TRUE(made.ok());
  EXPECT_EQ(made.value(), "a/b/c");
  EXPECT_TRUE(is_directory(at("a/b/c")));
  // Existing parents are accepted, but an existing last part is an error for create_directory.
  // ensure_directory takes the same path as a success, and needs no parents flag because nothing
  // has to be made.
  ASSERT_TRUE(again.get_error());
  EXPECT_EQ(fs_chain_kinds(again.get_error()), (Kinds{"CannotCreateDirectory", "Errno"}));
  EXPECT_EQ(fs_chain_errno(again.get_error()), EEXIST);
  ASSERT_TRUE(ensured.ok());
  EXPECT_EQ(ensured.value(), "a/b/c");
}

TEST_F(DirectoryTest, CreateFailures) {
  auto no_parent = create_directory(at("x/y"), false);
  ASSERT_TRUE(no_parent.get_error());
  EXPECT_EQ(fs_chain_errno(no_parent.get_error()), ENOENT);
  // Without the parents flag the failed call leaves no partial path behind.
  EXPECT_FALSE(fs_exists(at("x")));

  // A file in the way: the error names the first directory that could not be made.
  fs_write_text(at("file"), "f");
  auto blocked = create_directory(at("file/b/c"), true);
  ASSERT_TRUE(blocked.get_error());
  auto* e = dynamic_cast<const VNError_Files_CannotCreateDirectory*>(blocked.get_error().get());
  ASSERT_TRUE(e);
  // The request was for file/b/c, but the error carries the path of "file", where the walk
  // stopped.
  EXPECT_EQ(e->get_path(), at("file").to_string());
  EXPECT_EQ(fs_chain_errno(blocked.get_error()), EEXIST);

  // ensure_directory accepts only an existing directory, not just any entry with that name.
  auto ensure_blocked = ensure_directory(at("file"), true);
  EXPECT_TRUE(ensure_blocked.get_error());
}

TEST_F(DirectoryTest, CreateAbsoluteWithParentsStopsAtTheRoot) {
  auto made = create_directory(at("p/q"), true);
  // The streamed message is evaluated only when the assertion fails, so get_error() is not
  // dereferenced after a success.
  ASSERT_TRUE(made.ok()) << made.get_error()->get_full_message();
  EXPECT_EQ(made.value(), at("p/q").to_string());
  EXPECT_TRUE(is_directory(at("p/q")));
}

TEST_F(DirectoryTest, Subdirectories) {
  auto s = create_subdirectory(dir.path(), "s");
  ASSERT_TRUE(s.ok());
  EXPECT_EQ(s.value(), at("s").to_string());
  // The plain form refuses an existing name, whereas create_subdirectory_if_missing returns the
  // path that is already there.
  EXPECT_TRUE(create_subdirectory(dir.path(), "s").get_error());
  auto again = create_subdirectory_if_missing(dir.path(), "s");
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again.value(), at("s").to_string());
  auto fresh = create_subdirectory_if_missing(dir.path(), "t");
  ASSERT_TRUE(fresh.ok());
  EXPECT_TRUE(is_directory(at("t")));
}

TEST_F(DirectoryTest, RenameDirectory) {
  fs_mkdir(at("old"));
  Path p = at("old");
  ASSERT_TRUE(rename_directory(p, "new").ok());
  // The call updates its path argument on success: p went in as "old" and comes out as "new".
  // After a failure the argument still names the old place, as checked for "gone" below.
  EXPECT_EQ(p, at("new"));
  EXPECT_TRUE(is_directory(at("new")));

  Path missing = at("gone");
  auto r = rename_directory(missing, "x");
  ASSERT_TRUE(r.get_error());
  EXPECT_EQ(missing, at("gone"));
  EXPECT_EQ(fs_chain_kinds(r.get_error()), (Kinds{"CannotRenameDirectory", "Errno"}));
  auto* e = dynamic_cast<const VNError_Files_CannotRenameDirectory*>(r.get_error().get());
  ASSERT_TRUE(e);
  EXPECT_EQ(e->get_new_name(), "x");
}

// A new name is taken only when it is free; an empty directory of that name
// is kept, as rename(2) would replace it. Where the file system cannot refuse
// to replace, the name is looked up first.
TEST_F(DirectoryTest, RenameNoReplace) {
  struct Case {
    const char* label;
    std::function<void(const Path& to)> before;  // puts something at the new name
    bool without_refusal;                        // renameat2 refused by the file system
    int error_number;                            // 0: renamed
  };
  const Case cases[] = {
      {"free name", [](const Path&) {}, false, 0},
      {"a file there", [](const Path& to) { fs_write_text(to, "other"); }, false, EEXIST},
      {"an empty directory there", [](const Path& to) { fs_mkdir(to); }, false, EEXIST},
      {"free name, no refusal offered", [](const Path&) {}, true, 0},
      {"an empty directory there, no refusal offered", [](const Path& to) { fs_mkdir(to); }, true, EEXIST},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case starts from a fresh "from" directory, which the loop at the end of the case
    // removes again.
    fs_mkdir(at("from"));
    fs_write_text(at("from/inside"), "inside");
    c.before(at("to"));
    SysCalls sys = SysCalls::real();
    // The comma expression sets errno and then yields -1, as a failing system call would. EINVAL
    // is what renameat2 reports when the file system does not support the flag.
    if (c.without_refusal) sys.rename_noreplace = [](const char*, const char*) { return errno = EINVAL, -1; };
    VNResult<void> renamed;
    {
      // The inner block limits the replaced call to the rename itself; the checks and the clean-up
      // run after it has ended.
      SysCalls::Scoped scoped(sys);
      renamed = rename_no_replace(at("from"), at("to"));
    }
    if (c.error_number == 0) {
      ASSERT_TRUE(renamed.ok()) << renamed.get_error()->get_full_message();
      EXPECT_EQ(fs_read_text(at("to/inside")), "inside");
      EXPECT_FALSE(fs_exists(at("from")));
    } else {
      // A refused rename must leave both sides as they were: the file is still under "from" and
      // has not appeared under "to".
      ASSERT_TRUE(renamed.get_error());
      EXPECT_EQ(fs_chain_kinds(renamed.get_error()), (Kinds{"CannotRenameDirectory", "Errno"}));
      EXPECT_EQ(fs_chain_errno(renamed.get_error()), c.error_number);
      EXPECT_EQ(fs_read_text(at("from/inside")), "inside");
      EXPECT_FALSE(fs_exists(at("to/inside")));
    }
    // What is left depends on the case: "to" can be a file or a directory, and "from" may be gone.
    // The result of remove is therefore ignored.
    for (const char* name : {"from", "to"}) {
      if (is_directory(at(name))) {
        ASSERT_TRUE(delete_directory_recursive(at(name), true).ok());
      } else {
        std::remove(at(name).to_string().c_str());
      }
    }
  }
}

// A tree is synchronised file by file and directory by directory, itself last.
TEST_F(DirectoryTest, SyncTreeReachesEveryFileAndDirectory) {
  make_tree();
  SysCalls sys = SysCalls::real();
  auto synced = std::make_shared<Names>();
  // fsync gets only a descriptor, so the open wrapper records which path each descriptor belongs
  // to. When a number is reused after a close, the next open overwrites the old path and the map
  // stays right.
  auto opened = std::make_shared<std::map<int, std::string>>();
  auto real_open = sys.open;
  sys.open = [real_open, opened](const char* path, int flags, mode_t mode) {
    const int fd = real_open(path, flags, mode);
    if (fd >= 0) (*opened)[fd] = path;
    return fd;
  };
  sys.fsync = [opened, synced](int fd) {
    // Only the path is noted and success reported; nothing is really flushed.
    synced->push_back((*opened)[fd]);
    return 0;
  };
  {
    SysCalls::Scoped scoped(sys);
    ASSERT_TRUE(sync_directory_tree(at("a")).ok());
  }
  EXPECT_EQ(sorted(*synced), full(this, dir.path(), {"a", "a/one.txt", "a/sub", "a/sub/deep.txt"}));
  // The order of the other entries is left open, so they are compared sorted. The position of the
  // top directory is checked on its own.
  EXPECT_EQ(synced->back(), at("a").to_string());
  // Now the first fsync fails, and its error must come back to the caller instead of being
  // dropped.
  sys.fsync = [](int) { return errno = EIO, -1; };
  SysCalls::Scoped failing(sys);
  EXPECT_EQ(fs_chain_errno(sync_directory_tree(at("a")).get_error()), EIO);
}

// ---------------------------------------------------------------- listing

TEST_F(DirectoryTest, ListingsByKind) {
  make_tree();
  // Links and the fifo are neither files nor subdirectories here. Only list_directory reports
  // them, and it returns bare names where the other two return full paths. When the types are
  // hidden, a check that follows links would wrongly add link-to-dir to the subdirectories.
  ASSERT_EQ(symlink("a", at("link-to-dir").to_string().c_str()), 0);
  ASSERT_EQ(symlink("top.txt", at("link-to-file").to_string().c_str()), 0);
  ASSERT_EQ(mkfifo(at("fifo").to_string().c_str(), 0600), 0);

  for (bool hide_types : {false, true}) {
    SCOPED_TRACE(hide_types ? "without entry types" : "with entry types");
    SysCalls sys = hide_types ? without_entry_types() : SysCalls::real();
    SysCalls::Scoped scoped(sys);
    auto subdirs = list_subdirectories(dir.path());
    ASSERT_TRUE(subdirs.ok());
    EXPECT_EQ(sorted(subdirs.value()), full(this, dir.path(), {"a"}));
    auto files = list_files(dir.path());
    ASSERT_TRUE(files.ok());
    EXPECT_EQ(sorted(files.value()), full(this, dir.path(), {"top.txt"}));
    auto all = list_directory(dir.path());
    ASSERT_TRUE(all.ok());
    EXPECT_EQ(sorted(all.value()), (Names{"a", "fifo", "link-to-dir", "link-to-file", "top.txt"}));
  }
}

TEST_F(DirectoryTest, ListingsAndCopiesLeaveSaveTemporariesOut) {
  make_tree();
  // The name has the form of a save temporary: a leading dot, the file name, then ".tmp-" and two
  // numbers.
  const char* const temporary = ".one.txt.tmp-4242-7";
  fs_write_text(at("a") / temporary, "half a document");
  fs_mkdir(at("dest"));
  ASSERT_TRUE(copy_directory(at("a"), at("dest")).ok());
  EXPECT_EQ(fs_names(at("dest")), (Names{"one.txt", "sub"}));
  auto files = list_files(at("a"));
  ASSERT_TRUE(files.ok());
  EXPECT_EQ(sorted(files.value()), full(this, at("a"), {"one.txt"}));
  auto all = list_directory(at("a"));
  ASSERT_TRUE(all.ok());
  EXPECT_EQ(sorted(all.value()), (Names{"one.txt", "sub"}));
  // Deleting a tree still takes them along.
  ASSERT_TRUE(delete_directory_recursive(at("a"), true).ok());
  // If deletion skipped the temporary as the listings do, the directory would not be empty and
  // could not be removed.
  EXPECT_FALSE(fs_exists(at("a")));
}

TEST_F(DirectoryTest, ListingFailures) {
  fs_mkdir(at("empty"));
  auto empty = list_directory(at("empty"));
  ASSERT_TRUE(empty.ok());
  // An empty directory is a success with no names, which callers can tell from a failure.
  EXPECT_TRUE(empty.value().empty());

  auto missing = list_directory(at("missing"));
  EXPECT_EQ(fs_chain_kinds(missing.get_error()), (Kinds{"CannotReadDirectory", "Errno"}));
  EXPECT_EQ(fs_chain_errno(missing.get_error()), ENOENT);
  EXPECT_EQ(fs_chain_kinds(list_files(at("missing")).get_error()), (Kinds{"CannotReadDirectory", "Errno"}));
  // list_subdirectories reports the failure without an Errno link, unlike the two other listings.
  EXPECT_EQ(fs_chain_kinds(list_subdirectories(at("missing")).get_error()), (Kinds{"CannotReadDirectory"}));
}

TEST_F(DirectoryTest, AReadErrorPartWayIsNotAShortListing) {
  fs_mkdir(at("d"));
  for (const char* n : {"1", "2", "3", "4"}) fs_write_text(at(std::string("d/") + n), n);
  SysCalls::Scoped scoped(failing_readdir());
  auto files = list_files(at("d"));
  ASSERT_TRUE(files.get_error());
  // The entry read before the error is not handed out, so a caller cannot mistake it for the full
  // contents.
  EXPECT_FALSE(files.has_value());
  EXPECT_EQ(fs_chain_errno(files.get_error()), EIO);
  EXPECT_TRUE(list_directory(at("d")).get_error());
  EXPECT_TRUE(list_subdirectories(at("d")).get_error());
  EXPECT_TRUE(copy_directory(at("d"), dir.path()).get_error());
  // Deletion goes last, since it may already have removed a file when the error arrives.
  EXPECT_TRUE(delete_directory_recursive(at("d"), true).get_error());
}

// --------------------------------------------------------------- deletion

TEST_F(DirectoryTest, DeleteRecursiveRemovesLinksNotTheirTargets) {
  fs_mkdir(at("outside"));
  fs_write_text(at("outside/keep.txt"), "keep");
  fs_mkdir(at("tree"));
  fs_mkdir(at("tree/sub"));
  fs_write_text(at("tree/sub/f"), "f");
  // The link lies inside the tree and points out of it by absolute path. Following it would delete
  // keep.txt.
  ASSERT_EQ(symlink(at("outside").to_string().c_str(), at("tree/sub/link").to_string().c_str()), 0);
  ASSERT_EQ(mkfifo(at("tree/fifo").to_string().c_str(), 0600), 0);

  for (bool hide_types : {false, true}) {
    SCOPED_TRACE(hide_types ? "without entry types" : "with entry types");
    // The first pass has deleted the tree, so the second builds a new one, this time with the link
    // directly at its top.
    if (hide_types) {
      fs_mkdir(at("tree"));
      fs_mkdir(at("tree/sub"));
      ASSERT_EQ(symlink(at("outside").to_string().c_str(), at("tree/link").to_string().c_str()), 0);
    }
    SysCalls sys = hide_types ? without_entry_types() : SysCalls::real();
    SysCalls::Scoped scoped(sys);
    auto r = delete_directory_recursive(at("tree"), true);
    ASSERT_TRUE(r.ok()) << r.get_error()->get_full_message();
    EXPECT_FALSE(fs_exists(at("tree")));
    EXPECT_EQ(fs_read_text(at("outside/keep.txt")), "keep");
  }
}

TEST_F(DirectoryTest, DeleteNonRecursiveOfAFullDirectoryRemovesNothing) {
  make_tree();
  auto r = delete_directory_recursive(at("a"), false);
  ASSERT_TRUE(r.get_error());
  EXPECT_EQ(fs_chain_kinds(r.get_error()), (Kinds{"CannotDeleteDirectory", "Errno"}));
  // The error is that of removing a directory that still has entries; the files in it were not
  // touched first.
  EXPECT_EQ(fs_chain_errno(r.get_error()), ENOTEMPTY);
  EXPECT_EQ(fs_read_text(at("a/one.txt")), "one");

  fs_mkdir(at("empty"));
  EXPECT_TRUE(delete_directory_recursive(at("empty"), false).ok());
  EXPECT_FALSE(fs_exists(at("empty")));
  // A missing directory is an error even for a recursive delete.
  EXPECT_EQ(fs_chain_errno(delete_directory_recursive(at("missing"), true).get_error()), ENOENT);
}

TEST_F(DirectoryTest, DeleteFailuresNameTheEntryAndTheInnermostDirectory) {
  make_tree();
  struct Case {
    int unlink_errno;
    Kinds kinds;
  };
  // The errno from unlink decides the last link of the chain: ENOENT becomes its own kind, while
  // EPERM stays a plain Errno.
  for (const Case& c : {Case{EPERM, {"CannotDeleteDirectory", "CannotDeleteFile", "Errno"}},
                        Case{ENOENT, {"CannotDeleteDirectory", "CannotDeleteFile", "FileDoesNotExist"}}}) {
    SysCalls sys = SysCalls::real();
    sys.unlink = [e = c.unlink_errno](const char*) {
      errno = e;
      return -1;
    };
    SysCalls::Scoped scoped(sys);
    auto r = delete_directory_recursive(at("a"), true);
    ASSERT_TRUE(r.get_error());
    // There is one CannotDeleteDirectory even when the file lay in a/sub, two levels down.
    // Deletion does not add a link per level, as copying does.
    EXPECT_EQ(fs_chain_kinds(r.get_error()), c.kinds);
    auto* outer = dynamic_cast<const VNError_Files_CannotDeleteDirectory*>(r.get_error().get());
    ASSERT_TRUE(outer);
    // The subdirectory comes first in the walk only when readdir lists it
    // first; either way the error names the directory that held the file.
    const std::string where = outer->get_path();
    EXPECT_TRUE(where == at("a").to_string() || where == at("a/sub").to_string()) << where;
    // Index 1 is the link just below the outermost error.
    auto* file = dynamic_cast<const VNError_Files_CannotDeleteFile*>(fs_chain_at(r.get_error(), 1));
    ASSERT_TRUE(file);
    EXPECT_EQ(Path(file->get_path()).pop_back_part().to_string(), where);
  }
  EXPECT_TRUE(fs_exists(at("a/one.txt")));
}

// ----------------------------------------------------------------- copying

TEST_F(DirectoryTest, CopyTreeOverwritesAndKeepsOthers) {
  make_tree();
  fs_mkdir(at("dest"));
  fs_write_text(at("dest/one.txt"), "stale");
  fs_write_text(at("dest/other.txt"), "other");
  for (bool hide_types : {false, true}) {
    SCOPED_TRACE(hide_types ? "without entry types" : "with entry types");
    SysCalls sys = hide_types ? without_entry_types() : SysCalls::real();
    SysCalls::Scoped scoped(sys);
    ASSERT_TRUE(copy_directory(at("a"), at("dest")).ok());
    EXPECT_EQ(fs_read_text(at("dest/one.txt")), "one");
    EXPECT_EQ(fs_read_text(at("dest/other.txt")), "other");
    EXPECT_EQ(fs_read_text(at("dest/sub/deep.txt")), "deep");
    EXPECT_EQ(fs_names(at("dest")), (Names{"one.txt", "other.txt", "sub"}));
    // The second pass has to overwrite this text again. Without the change, its check of deep.txt
    // would pass on the first pass's copy.
    fs_write_text(at("dest/sub/deep.txt"), "changed");
  }
}

TEST_F(DirectoryTest, CopyIntoAMissingDestinationNamesWhereItFailed) {
  make_tree();
  // With a subdirectory: its target cannot be made.
  auto with_sub = copy_directory(at("a"), at("nowhere"));
  ASSERT_TRUE(with_sub.get_error());
  // The source also holds one.txt, yet the expected failure is the subdirectory's. Subdirectories
  // are therefore handled before files, whatever order readdir gives.
  EXPECT_EQ(fs_chain_kinds(with_sub.get_error()), (Kinds{"CannotCopyDirectory", "CannotCreateDirectory", "Errno"}));
  auto* e = dynamic_cast<const VNError_Files_CannotCopyDirectory*>(with_sub.get_error().get());
  EXPECT_EQ(e->get_path(), at("nowhere/sub").to_string());

  // Only files: the first file cannot be written.
  auto files_only = copy_directory(at("a/sub"), at("nowhere"));
  ASSERT_TRUE(files_only.get_error());
  EXPECT_EQ(fs_chain_kinds(files_only.get_error()), (Kinds{"CannotCopyDirectory", "CannotWriteFile", "Errno"}));
  e = dynamic_cast<const VNError_Files_CannotCopyDirectory*>(files_only.get_error().get());
  // The outer error names the destination directory, not the file in it that could not be written.
  EXPECT_EQ(e->get_path(), at("nowhere").to_string());

  fs_mkdir(at("empty"));
  EXPECT_TRUE(copy_directory(at("empty"), at("nowhere")).ok());
  // copy_directory does not create its destination. With nothing to copy it therefore succeeds and
  // leaves the missing directory missing.
  EXPECT_FALSE(fs_exists(at("nowhere")));
}

TEST_F(DirectoryTest, CopyWrapsANestedFailureOncePerLevel) {
  fs_mkdir(at("s"));
  fs_mkdir(at("s/l1"));
  fs_mkdir(at("s/l1/l2"));
  fs_write_text(at("s/l1/l2/f"), "f");
  fs_mkdir(at("d"));
  SysCalls sys = SysCalls::real();
  auto real_open = sys.open;
  sys.open = [real_open](const char* p, int flags, mode_t m) {
    // Only opens that may create a file fail, so the source can still be read and the directories
    // are made as usual.
    if (flags & O_CREAT) {
      errno = ENOSPC;
      return -1;
    }
    return real_open(p, flags, m);
  };
  SysCalls::Scoped scoped(sys);
  auto r = copy_directory(at("s"), at("d"));
  ASSERT_TRUE(r.get_error());
  // The file is three directories deep, in s, l1 and l2. Each level adds one CannotCopyDirectory,
  // which gives three before the write error.
  EXPECT_EQ(fs_chain_kinds(r.get_error()),
            (Kinds{"CannotCopyDirectory", "CannotCopyDirectory", "CannotCopyDirectory", "CannotWriteFile", "Errno"}));
  EXPECT_EQ(fs_chain_errno(r.get_error()), ENOSPC);
}

TEST_F(DirectoryTest, CopyFailsForWhatItCannotCopy) {
  struct Case {
    const char* name;
    std::function<void(const Path&)> make;
  };
  const Case cases[] = {
      {"link", [](const Path& p) { ASSERT_EQ(symlink("x", p.to_string().c_str()), 0); }},
      {"fifo", [](const Path& p) { ASSERT_EQ(mkfifo(p.to_string().c_str(), 0600), 0); }},
  };
  for (const Case& c : cases) {
    // Each case has its own scratch directory, so the link of the first case is not there to fail
    // the second.
    FsScratchDir scratch;
    fs_mkdir(scratch / "src");
    fs_write_text(scratch / "src/plain", "p");
    c.make(scratch / (std::string("src/") + c.name));
    fs_mkdir(scratch / "dst");
    for (bool hide_types : {false, true}) {
      SysCalls sys = hide_types ? without_entry_types() : SysCalls::real();
      SysCalls::Scoped scoped(sys);
      auto r = copy_directory(scratch / "src", scratch / "dst");
      ASSERT_TRUE(r.get_error()) << c.name;
      // Links and fifos are reported as sources that cannot be read, not skipped. The regular file
      // beside them does not turn the copy into a success.
      EXPECT_EQ(fs_chain_kinds(r.get_error()), (Kinds{"CannotCopyDirectory", "CannotReadFile", "Errno"})) << c.name;
      auto* inner = dynamic_cast<const VNError_Files_CannotReadFile*>(fs_chain_at(r.get_error(), 1));
      ASSERT_TRUE(inner);
      EXPECT_EQ(inner->get_path(), (scratch / (std::string("src/") + c.name)).to_string());
    }
  }
}

// ------------------------------------------------------------------ times

TEST_F(DirectoryTest, ModificationTimeOfAnyEntry) {
  fs_mkdir(at("d"));
  fs_write_text(at("f"), "f");
  // utimes takes the access time first and the modification time second. The two differ by 123
  // seconds, so returning the wrong one would show.
  struct timeval times[2] = {{1500000000, 0}, {1500000123, 0}};
  for (const char* n : {"d", "f"}) {
    ASSERT_EQ(utimes(at(n).to_string().c_str(), times), 0);
    auto t = get_directory_modification_time(at(n));
    ASSERT_TRUE(t.ok()) << n;
    EXPECT_EQ(t.value(), 1500000123) << n;
  }
  auto missing = get_directory_modification_time(at("missing"));
  // A missing entry gives a single error kind with no Errno below it.
  EXPECT_EQ(fs_chain_kinds(missing.get_error()), (Kinds{"DirectoryDoesNotExist"}));
}

// ---------------------------------------------------------- unique names

class UniqueNameProbe : public DirectoryTest {
 protected:
  UniqueFilenameGenerator_AppendNumber generator;
  void SetUp() override {
    std::string base = "photo";
    generator.set_base_name(base, false);
    generator.set_extension("jpg");
  }
  // The files are empty because only the presence of the name matters to the probe.
  void take(const std::string& name) { fs_write_text(at(name), ""); }
};

TEST_F(UniqueNameProbe, AFreeBaseNameIsKept) {
  ASSERT_TRUE(generate_unique_filename(dir.path(), generator).ok());
  EXPECT_EQ(generator.get_name(), "photo.jpg");
  // Nothing is created.
  EXPECT_TRUE(fs_names(dir.path()).empty());
}

TEST_F(UniqueNameProbe, TakenNamesOfAnyKindAreSkipped) {
  take("photo.jpg");
  fs_mkdir(at("photo-2.jpg"));
  // A check that follows links would find nothing behind this one and call the name free.
  ASSERT_EQ(symlink("nowhere", at("photo-3.jpg").to_string().c_str()), 0);  // dangling
  take("photo-4.jpg");
  take("photo-5.jpg");
  take("photo-6.jpg");
  ASSERT_TRUE(generate_unique_filename(dir.path(), generator).ok());
  // Numbering starts at 2 after the plain name. With photo.jpg and 2 to 6 taken, the first free
  // candidate is 7.
  EXPECT_EQ(generator.get_name(), "photo-7.jpg");
}

TEST_F(UniqueNameProbe, GivesUpAfterAThousandCandidates) {
  take("photo.jpg");
  // The plain name and the numbers 2 to 1000 make 1 + 999 = 1000 taken candidates, exactly the
  // limit.
  for (int i = 2; i <= 1000; ++i) take("photo-" + std::to_string(i) + ".jpg");
  auto r = generate_unique_filename(dir.path(), generator);
  ASSERT_TRUE(r.get_error());
  EXPECT_EQ(fs_chain_kinds(r.get_error()), (Kinds{"CannotGenerateUniqueFilename"}));
  auto* e = dynamic_cast<const VNError_Files_CannotGenerateUniqueFilename*>(r.get_error().get());
  EXPECT_EQ(e->get_path(), dir.path().to_string());
  // After giving up, the generator still holds the last name it tried, which is a taken one.
  // Callers have to look at the result before using the name.
  EXPECT_EQ(generator.get_name(), "photo-1000.jpg");

  // One more free name is found at the 1000th probe.
  ::unlink(at("photo-1000.jpg").to_string().c_str());
  std::string base = "photo";
  // The generator has moved on to its last candidate, so it is set back to the base name before
  // the second search.
  generator.set_base_name(base, false);
  generator.set_extension("jpg");
  ASSERT_TRUE(generate_unique_filename(dir.path(), generator).ok());
  EXPECT_EQ(generator.get_name(), "photo-1000.jpg");
}

// ---------------------------------------------------------- path strings

TEST(DirectoryPathStrings, Conveniences) {
  EXPECT_EQ(get_last_path_part("a/b/c.txt"), "c.txt");
  EXPECT_EQ(get_last_path_part("c"), "c");
  EXPECT_EQ(get_parent_string(Path("a/b/c")), "a/b");
  // A path directly below the root has an empty parent string, not "/".
  EXPECT_EQ(get_parent_string(Path("/a")), "");
  EXPECT_EQ(join_to_string(Path("a"), "b"), "a/b");
  // Joining to an empty path adds no slash, so the result stays relative.
  EXPECT_EQ(join_to_string(Path(), "b"), "b");
  std::string p = "/lib/old/x/y";
  rebase_in_place(p, Path("/lib/old"), Path("/lib/new"));
  EXPECT_EQ(p, "/lib/new/x/y");
  // This starts from the result of the first call. Replacing the prefix with an empty path also
  // drops the slash after it and leaves a relative path.
  rebase_in_place(p, Path("/lib/new"), Path());
  EXPECT_EQ(p, "x/y");
}

}  // namespace

/*
 * Exercises reading, overwriting, safe replacing, copying, moving, renaming and deleting of files
 * in a real scratch directory. Failures that a disk does not give on demand come from a copy of
 * the real system call table with single entries replaced, which SysCalls::Scoped puts into force
 * while it lives. Results are judged by the kinds of errors in the cause chain, the errno at its
 * end, and what is left on disk afterwards. One list of write faults drives both the plain
 * overwrite and the safe write, so the two can be compared call by call.
 */
#include "base/files/FileIO.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>

#include <gtest/gtest.h>

#include "support/TestTranslations.h"
#include "base/files/FileErrors.h"
#include "base/files/SysCalls.h"
#include "base/core/VNError_OutOfMemory.h"
#include "support/CrashLogRecorder.h"
#include "support/DeadProcessId.h"
#include "support/FsScratch.h"

namespace {

using Kinds = std::vector<std::string>;

// Each test gets its own scratch directory, and the tests that compare the full list of names rely
// on it starting empty.
class FileIOTest : public ::testing::Test {
 protected:
  FsScratchDir dir;
  // Builds a path and creates nothing, so it serves for missing files and for names with a
  // subdirectory as well.
  Path file(const std::string& name) const { return dir / name; }
};

// ---------------------------------------------------------------- read_file

TEST_F(FileIOTest, ReadFileHonoursTheByteLimit) {
  struct Case {
    size_t size;
    // Zero or a negative value means no limit: 10000 bytes with -5 come back whole, with 256 just
    // the first 256.
    int max_bytes;
    size_t expected;
  };
  const Case cases[] = {{0, 0, 0}, {0, 256, 0}, {100, 256, 100}, {10000, 256, 256}, {10000, 0, 10000},
                        {10000, -5, 10000}, {1024, 1024, 1024}};
  for (const Case& c : cases) {
    std::string text(c.size, '\0');
    // Because 7 is odd, 256 consecutive bytes contain each byte value once, zero included, so code
    // that treats the content as text would show up.
    for (size_t i = 0; i < c.size; ++i) text[i] = static_cast<char>(i * 7 + 3);
    const Path p = file("f");
    fs_write_text(p, text);
    auto r = read_file(p, c.max_bytes);
    ASSERT_TRUE(r.ok()) << c.size << "/" << c.max_bytes;
    EXPECT_EQ(r.value(), fs_bytes(text.substr(0, c.expected))) << c.size << "/" << c.max_bytes;
  }
}

TEST_F(FileIOTest, ReadFileOfAMissingFileNamesTheFile) {
  auto r = read_file(file("missing"), 0);
  ASSERT_TRUE(r.get_error());
  EXPECT_FALSE(r.has_value());
  EXPECT_EQ(fs_chain_kinds(r.get_error()), (Kinds{"CannotReadFile", "FileDoesNotExist"}));
  // The path is a member of the concrete class, so the base pointer has to be cast before it can
  // be compared.
  auto* outer = dynamic_cast<const VNError_Files_CannotReadFile*>(r.get_error().get());
  ASSERT_TRUE(outer);
  EXPECT_EQ(outer->get_path(), file("missing").to_string());
}

TEST_F(FileIOTest, ReadFileRefusesWhatIsNotARegularFileWithoutBlocking) {
  fs_mkdir(file("d"));
  // Opening a FIFO for reading normally waits for a writer, and here there is none. A plain
  // blocking open would hang the whole test run.
  ASSERT_EQ(mkfifo(file("fifo").to_string().c_str(), 0600), 0);
  struct Case {
    const char* name;
    int errno_value;
  };
  for (const Case& c : {Case{"d", EISDIR}, Case{"fifo", ESPIPE}}) {
    auto r = read_file(file(c.name), 0);  // a FIFO without writer must not hang here
    ASSERT_TRUE(r.get_error()) << c.name;
    EXPECT_EQ(fs_chain_kinds(r.get_error()), (Kinds{"CannotReadFile", "Errno"})) << c.name;
    EXPECT_EQ(fs_chain_errno(r.get_error()), c.errno_value) << c.name;
  }
}

TEST_F(FileIOTest, ReadFileWithoutPermissionCarriesEacces) {
  const Path p = file("secret");
  // Mode 0200 lets the owner write but not read.
  fs_write_text(p, "x", 0200);
  // Root ignores permission bits, so the read has to run without privileges. The returned number
  // tells which check failed: 1 no error at all, 2 the wrong chain, 3 the wrong errno; -1 means
  // privileges could not be dropped.
  const int code = fs_run_unprivileged([&] {
    auto r = read_file(p, 0);
    if (!r.get_error()) return 1;
    if (fs_chain_kinds(r.get_error()) != Kinds{"CannotReadFile", "Errno"}) return 2;
    return fs_chain_errno(r.get_error()) == EACCES ? 0 : 3;
  });
  if (code == -1) GTEST_SKIP() << "cannot drop root privileges here";
  EXPECT_EQ(code, 0);
}

// Sizes and failures that a test machine cannot produce, made by the call table.
struct ReadFault {
  const char* name;
  int max_bytes;
  // Changes single entries of a copy of the real table; entries left alone still reach the system.
  std::function<void(SysCalls&)> inject;
  bool ok;
  // Compared in failing rows only. An errno_value of 0 together with no "Errno" kind means that no
  // system call failed.
  Kinds kinds;
  int errno_value;
};

class ReadFileFaults : public FileIOTest, public ::testing::WithParamInterface<ReadFault> {};

TEST_P(ReadFileFaults, EndsInAClearResult) {
  const ReadFault& c = GetParam();
  const std::string text(4096, 'q');
  // Written before the altered table is in force, so that the fault meets read_file and not the
  // preparation.
  fs_write_text(file("f"), text);
  SysCalls sys = SysCalls::real();
  c.inject(sys);
  // Declared after sys, so it is destroyed first and the table it was given outlives it.
  SysCalls::Scoped scoped(sys);
  auto r = read_file(file("f"), c.max_bytes);
  if (c.ok) {
    // The streamed part is evaluated only if the assertion fails, so a null error is not
    // dereferenced on success.
    ASSERT_FALSE(r.get_error()) << r.get_error()->get_full_message();
    const size_t expected = c.max_bytes > 0 ? static_cast<size_t>(c.max_bytes) : text.size();
    EXPECT_EQ(r.value(), fs_bytes(text.substr(0, expected)));
  } else {
    ASSERT_TRUE(r.get_error());
    EXPECT_FALSE(r.has_value());
    EXPECT_EQ(fs_chain_kinds(r.get_error()), c.kinds);
    EXPECT_EQ(fs_chain_errno(r.get_error()), c.errno_value);
  }
}

// Makes a file look as large as wanted without filling a disk. The real fstat still runs, so type
// and mode stay true and just st_size is replaced.
void size_is(SysCalls& s, int64_t size) {
  // Copied out before the entry is replaced; a wrapper that looked up s.fstat when called would
  // end up calling itself.
  auto real = s.fstat;
  s.fstat = [real, size](int fd, struct stat* st) {
    const int r = real(fd, st);
    st->st_size = size;
    return r;
  };
}

// Exactly 2 GiB is already refused, while 5 GiB passes with a limit of 256, so the size check
// concerns what would be read and not the file as such. In FileShrankWhileRead fstat promises 8192
// bytes but 4096 exist: the early end is an error, though without an errno because no call failed.
// The casts to int64_t come before the shifts, which would overflow an int.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadFileFaults,
    ::testing::Values(
        ReadFault{"Over2GiB", 0, [](SysCalls& s) { size_is(s, int64_t(3) << 30); }, false,
                  {"CannotReadFile", "Errno"}, EFBIG},
        ReadFault{"Exactly2GiB", 0, [](SysCalls& s) { size_is(s, int64_t(1) << 31); }, false,
                  {"CannotReadFile", "Errno"}, EFBIG},
        ReadFault{"HugeFileHeaderOnly", 256, [](SysCalls& s) { size_is(s, int64_t(5) << 30); }, true, {}, 0},
        ReadFault{"FileShrankWhileRead", 0, [](SysCalls& s) { size_is(s, 8192); }, false, {"CannotReadFile"}, 0},
        ReadFault{"ReadError", 0,
                  [](SysCalls& s) {
                    s.read = [](int, void*, size_t) -> ssize_t {
                      errno = EIO;
                      return -1;
                    };
                  },
                  false, {"CannotReadFile", "Errno"}, EIO},
        ReadFault{"FstatError", 0,
                  [](SysCalls& s) {
                    s.fstat = [](int, struct stat*) {
                      errno = EOVERFLOW;
                      return -1;
                    };
                  },
                  false, {"CannotReadFile", "Errno"}, EOVERFLOW},
        ReadFault{"InterruptedAndShortReads", 0,
                  [](SysCalls& s) {
                    auto real = s.read;
                    // Shared through a pointer because copying a std::function copies its
                    // captures; all copies of the table entry then advance one counter.
                    auto calls = std::make_shared<int>(0);
                    s.read = [real, calls](int fd, void* b, size_t n) -> ssize_t {
                      // Calls 0, 2, 4 and so on are interrupted and the ones between deliver at
                      // most 1000 bytes. The 4096 bytes therefore need at least five successful
                      // reads, and the reader must both retry and continue at the right offset.
                      if ((*calls)++ % 2 == 0) {
                        errno = EINTR;
                        return -1;
                      }
                      return real(fd, b, std::min<size_t>(n, 1000));
                    };
                  },
                  true, {}, 0},
        ReadFault{"InterruptedOpen", 0,
                  [](SysCalls& s) {
                    auto real = s.open;
                    auto first = std::make_shared<bool>(true);
                    s.open = [real, first](const char* p, int f, mode_t m) {
                      // Interrupts the first open only, so one retry is enough to succeed.
                      if (*first) {
                        *first = false;
                        errno = EINTR;
                        return -1;
                      }
                      return real(p, f, m);
                    };
                  },
                  true, {}, 0}),
    [](const ::testing::TestParamInfo<ReadFault>& info) { return std::string(info.param.name); });

// ------------------------------------------------------ LocalFile::overwrite

TEST_F(FileIOTest, OverwriteCreatesWithOwnerOnlyModeAndKeepsAnExistingMode) {
  // Fixes the mask for the mode check. Under a stricter mask such as 077 a file created with 0666
  // would also end up as 0600 and hide a wrong mode; under 022 it would show as 0644.
  const mode_t old_umask = umask(022);
  const Path fresh = file("fresh");
  ASSERT_TRUE(LocalFile::overwrite(fresh, fs_bytes("new")).ok());
  EXPECT_EQ(fs_mode(fresh), 0600u);
  EXPECT_EQ(fs_read_text(fresh), "new");

  const Path existing = file("existing");
  fs_write_text(existing, "a longer old content", 0644);
  // The new content is shorter than the old, so bytes left over from a missing truncation would be
  // visible.
  ASSERT_TRUE(LocalFile::overwrite(existing, fs_bytes("short")).ok());
  EXPECT_EQ(fs_mode(existing), 0644u);
  EXPECT_EQ(fs_read_text(existing), "short");

  // An empty vector may hand over a null data pointer; the file still has to become empty.
  ASSERT_TRUE(LocalFile::overwrite(existing, std::vector<uint8_t>()).ok());
  EXPECT_EQ(fs_read_text(existing), "");
  // The mask belongs to the whole process and would otherwise leak into later tests.
  umask(old_umask);
}

TEST_F(FileIOTest, OverwriteIntoAMissingDirectoryReadsWell) {
  // This fixture registers no texts, so the two needed here are supplied, one with a plain and one
  // with numbered placeholders.
  ScopedTranslationPool texts({{"error:Files_CannotWriteFile", "Cannot write file '{}'."},
                               {"error:Files_Errno", "OS error {0}: '{1}'."}});
  const Path p = file("nodir/x.txt");
  auto r = LocalFile::overwrite(p, fs_bytes("x"));
  ASSERT_TRUE(r.get_error());
  EXPECT_EQ(r.get_error()->get_full_message(),
            "Cannot write file '" + p.to_string() + "'.\nOS error 2: 'No such file or directory'.");
}

TEST_F(FileIOTest, OverwriteRefusesBuffersOf2GiBBeforeTouchingTheFile) {
  const Path p = file("big");
  // Existing content makes the order visible: had the file been opened with truncation before the
  // size check, "keep me" would be gone.
  fs_write_text(p, "keep me");
  static const uint8_t byte = 0;
  // The size is refused before anything is read from the buffer.
  auto r = LocalFile::overwrite(p, &byte, size_t(1) << 31);
  ASSERT_TRUE(r.get_error());
  EXPECT_EQ(fs_chain_kinds(r.get_error()), (Kinds{"CannotWriteFile", "Errno"}));
  EXPECT_EQ(fs_chain_errno(r.get_error()), EFBIG);
  EXPECT_EQ(fs_read_text(p), "keep me");
}

struct WriteFault {
  const char* name;
  std::function<void(SysCalls&)> inject;
  Kinds kinds;  // empty: success
  int errno_value;
};

ssize_t fail_with(int e) {
  errno = e;
  return -1;
}

// Shared by the two writers: the same failing calls must give the same errors.
const WriteFault kWriteFaults[] = {
    {"OpenFails", [](SysCalls& s) {
       auto real = s.open;
       s.open = [real](const char* p, int f, mode_t m) {
         // Fails just the opens that create a file, named or unnamed. O_TMPFILE shares a bit with
         // O_DIRECTORY, so all its bits are compared; testing for any bit would also catch
         // directory opens. The cast gives both return statements the same type, which a lambda
         // with a deduced return type needs.
         if ((f & O_CREAT) || (f & O_TMPFILE) == O_TMPFILE) return static_cast<int>(fail_with(ENOSPC));
         return real(p, f, m);
       };
     }, {"CannotWriteFile", "Errno"}, ENOSPC},
    {"WriteFails", [](SysCalls& s) { s.write = [](int, const void*, size_t) { return fail_with(ENOSPC); }; },
     {"CannotWriteFile", "Errno"}, ENOSPC},
    {"WriteFailsLate", [](SysCalls& s) {
       auto real = s.write;
       auto calls = std::make_shared<int>(0);
       s.write = [real, calls](int fd, const void* b, size_t n) {
         // Three writes of at most 10 bytes succeed and the fourth fails, which leaves about 30 of
         // the 100 bytes written. This is the case in which a half-written file could appear under
         // the document's name.
         if ((*calls)++ == 3) return fail_with(EDQUOT);
         return real(fd, b, std::min<size_t>(n, 10));
       };
     }, {"CannotWriteFile", "Errno"}, EDQUOT},
    {"WriteReturnsZero", [](SysCalls& s) { s.write = [](int, const void*, size_t) -> ssize_t { return 0; }; },
     {"CannotWriteFile"}, 0},
    {"FsyncFails", [](SysCalls& s) {
       // The writes have succeeded by now, so success may not be reported before the sync has
       // returned.
       s.fsync = [](int) { return static_cast<int>(fail_with(EIO)); };
     }, {"CannotWriteFile", "Errno"}, EIO},
    {"CloseFails", [](SysCalls& s) {
       auto real = s.close;
       s.close = [real](int fd) {
         // Really closes the descriptor so that none leaks. It comes before fail_with because the
         // real call could change errno.
         real(fd);
         return static_cast<int>(fail_with(EIO));
       };
     }, {"CannotWriteFile", "Errno"}, EIO},
    {"InterruptedWrites", [](SysCalls& s) {
       auto real = s.write;
       auto calls = std::make_shared<int>(0);
       s.write = [real, calls](int fd, const void* b, size_t n) {
         // Each second call writes up to 7 bytes, so 100 bytes take 15 successful writes and 15
         // interrupted ones.
         if ((*calls)++ % 2 == 0) return fail_with(EINTR);
         return real(fd, b, std::min<size_t>(n, 7));
       };
     }, {}, 0},
    {"InterruptedFsync", [](SysCalls& s) {
       auto real = s.fsync;
       auto first = std::make_shared<bool>(true);
       s.fsync = [real, first](int fd) {
         // Just the first fsync is interrupted. In a safe write that is the sync of the file,
         // since the directory is synchronised last.
         if (*first) {
           *first = false;
           return static_cast<int>(fail_with(EINTR));
         }
         return real(fd);
       };
     }, {}, 0},
};

class OverwriteFaults : public FileIOTest, public ::testing::WithParamInterface<WriteFault> {};

TEST_P(OverwriteFaults, ReportsTheFailingCall) {
  const WriteFault& c = GetParam();
  const Path p = file("f");
  const std::string content(100, 'n');
  // Created before the write so that a warning logged during it is caught.
  CrashLogRecorder recorder;
  // Declared outside the block, so the result survives while the real table is back before the
  // file is read again.
  VNResult<void> r;
  {
    SysCalls sys = SysCalls::real();
    c.inject(sys);
    SysCalls::Scoped scoped(sys);
    r = LocalFile::overwrite(p, fs_bytes(content));
  }
  if (c.kinds.empty()) {
    ASSERT_TRUE(r.ok()) << r.get_error()->get_full_message();
    EXPECT_EQ(fs_read_text(p), content);
  } else {
    ASSERT_TRUE(r.get_error());
    EXPECT_EQ(fs_chain_kinds(r.get_error()), c.kinds);
    EXPECT_EQ(fs_chain_errno(r.get_error()), c.errno_value);
  }
  // A write that returns 0 without an errno is the one case that must leave a warning; ordinary
  // failures are told by the returned error alone.
  EXPECT_EQ(recorder.has_tag("warn LocalFile::overwrite"), std::string(c.name) == "WriteReturnsZero");
}

INSTANTIATE_TEST_SUITE_P(Cases, OverwriteFaults, ::testing::ValuesIn(kWriteFaults),
                         [](const ::testing::TestParamInfo<WriteFault>& info) { return std::string(info.param.name); });

// -------------------------------------------------------- write_with_backup

TEST_F(FileIOTest, SafeWriteOfANewFileLeavesOnlyThatFile) {
  const mode_t old_umask = umask(022);
  const Path p = file("doc.json");
  ASSERT_TRUE(write_with_backup(p, fs_bytes("{}")).ok());
  EXPECT_EQ(fs_read_text(p), "{}");
  EXPECT_EQ(fs_mode(p), 0600u);
  // The listing covers both kinds of leftovers: no temporary and no backup may remain after
  // success.
  EXPECT_EQ(fs_names(dir.path()), (std::vector<std::string>{"doc.json"}));
  umask(old_umask);
}

TEST_F(FileIOTest, SafeWriteReplacesTheFileAndItsStaleBackup) {
  const Path p = file("doc.json");
  fs_write_text(p, "old content", 0644);
  fs_write_text(backup_path_of(p), "stale backup");
  ASSERT_TRUE(write_with_backup(p, fs_bytes("new")).ok());
  EXPECT_EQ(fs_read_text(p), "new");
  // Unlike LocalFile::overwrite, which keeps 0644, a safe write puts a new file in place, and that
  // one is 0600.
  EXPECT_EQ(fs_mode(p), 0600u);
  EXPECT_EQ(fs_names(dir.path()), (std::vector<std::string>{"doc.json"}));
}

TEST_F(FileIOTest, SafeWriteReplacesALinkAndLeavesItsTarget) {
  const Path target = file("target");
  fs_write_text(target, "target content");
  const Path link = file("link");
  ASSERT_EQ(symlink(target.to_string().c_str(), link.to_string().c_str()), 0);
  ASSERT_TRUE(write_with_backup(link, fs_bytes("new")).ok());
  struct stat st;
  // lstat looks at the link itself; stat would follow it and report a regular file either way.
  ASSERT_EQ(lstat(link.to_string().c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(fs_read_text(link), "new");
  EXPECT_EQ(fs_read_text(target), "target content");
  EXPECT_EQ(fs_names(dir.path()), (std::vector<std::string>{"link", "target"}));
}

TEST_F(FileIOTest, SafeWriteWithAVeryLongNameStillWorks) {
  // 255 bytes is the usual longest name on Linux file systems, so a name made by adding a suffix
  // to it would be refused.
  const Path p = file(std::string(255, 'n'));
  fs_write_text(p, "old");
  ASSERT_TRUE(write_with_backup(p, fs_bytes("new")).ok());
  EXPECT_EQ(fs_read_text(p), "new");
}

TEST_F(FileIOTest, SafeWriteFailuresLeaveTheOldContentAndNoLitter) {
  ScopedTranslationPool texts({{"error:Files_CannotWriteFile", "Cannot write file '{}'."}});
  // Into a missing directory.
  const Path nowhere = file("nodir/doc.json");
  // The directory for the new file does not exist, so the write ends before any rename and the
  // errno is that of the missing directory.
  auto r = write_with_backup(nowhere, fs_bytes("x"));
  ASSERT_TRUE(r.get_error());
  EXPECT_EQ(r.get_error()->get_message(), "Cannot write file '" + nowhere.to_string() + "'.");
  EXPECT_EQ(fs_chain_errno(r.get_error()), ENOENT);

  // Onto a directory.
  fs_mkdir(file("adir"));
  fs_write_text(file("adir/inside"), "inside");
  // Here the content is written completely and the rename onto the directory fails, which is why
  // the chain has CannotRenameFile in the middle. The listing afterwards shows that the finished
  // temporary was removed.
  r = write_with_backup(file("adir"), fs_bytes("x"));
  ASSERT_TRUE(r.get_error());
  EXPECT_EQ(fs_chain_kinds(r.get_error()), (Kinds{"CannotWriteFile", "CannotRenameFile", "Errno"}));
  EXPECT_EQ(fs_read_text(file("adir/inside")), "inside");
  EXPECT_EQ(fs_names(dir.path()), (std::vector<std::string>{"adir"}));

  // Empty path.
  r = write_with_backup(Path(), fs_bytes("x"));
  EXPECT_TRUE(r.get_error());
}

TEST_F(FileIOTest, SafeWriteInAReadOnlyDirectoryLeavesTheFileUntouched) {
  fs_mkdir(file("ro"));
  const Path p = file("ro/doc.json");
  // The file itself may be written by everyone, so the refusal comes from the directory mode 0555
  // set next: replacing a file needs the right to create names beside it.
  fs_write_text(p, "old", 0666);
  chmod(file("ro").to_string().c_str(), 0555);
  const int code = fs_run_unprivileged([&] {
    auto r = write_with_backup(p, fs_bytes("new"));
    if (!r.get_error()) return 1;
    // No CannotRenameFile in the chain: the write stops at creating the temporary, before there is
    // anything to rename.
    if (fs_chain_kinds(r.get_error()) != Kinds{"CannotWriteFile", "Errno"}) return 2;
    return fs_chain_errno(r.get_error()) == EACCES ? 0 : 3;
  });
  if (code == -1) GTEST_SKIP() << "cannot drop root privileges here";
  EXPECT_EQ(code, 0);
  EXPECT_EQ(fs_read_text(p), "old");
  EXPECT_EQ(fs_names(file("ro")), (std::vector<std::string>{"doc.json"}));
}

class SafeWriteFaults : public FileIOTest, public ::testing::WithParamInterface<WriteFault> {};

// Takes the rows of OverwriteFaults but asks for more: after a failure at any of these calls the
// old content must still be there in full.
TEST_P(SafeWriteFaults, KeepTheOldContentWhole) {
  const WriteFault& c = GetParam();
  const Path p = file("doc");
  fs_write_text(p, "the old content");
  const std::string content(100, 'n');
  VNResult<void> r;
  {
    SysCalls sys = SysCalls::real();
    c.inject(sys);
    SysCalls::Scoped scoped(sys);
    r = write_with_backup(p, fs_bytes(content));
  }
  if (c.kinds.empty()) {
    ASSERT_TRUE(r.ok()) << r.get_error()->get_full_message();
    EXPECT_EQ(fs_read_text(p), content);
  } else {
    ASSERT_TRUE(r.get_error());
    EXPECT_EQ(fs_chain_kinds(r.get_error()), c.kinds);
    EXPECT_EQ(fs_chain_errno(r.get_error()), c.errno_value);
    EXPECT_EQ(fs_read_text(p), "the old content");
  }
  // Checked for success and failure alike, so an abandoned temporary fails every row.
  EXPECT_EQ(fs_names(dir.path()), (std::vector<std::string>{"doc"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, SafeWriteFaults, ::testing::ValuesIn(kWriteFaults),
                         [](const ::testing::TestParamInfo<WriteFault>& info) { return std::string(info.param.name); });

struct TemporaryNameCase {
  const char* name;
  bool is_temporary;
};

class SaveTemporaryNames : public ::testing::TestWithParam<TemporaryNameCase> {};

TEST_P(SaveTemporaryNames, AreRecognisedByTheirWholeForm) {
  EXPECT_EQ(is_save_temporary_name(GetParam().name), GetParam().is_temporary) << GetParam().name;
}

// The accepted form is a dot, a name that is not empty, ".tmp-", a process id above zero, a dash
// and a number, with nothing after it. "..tmp-123-0" has an empty name, and 99999999999 is too
// large for a process id. In ".a.tmp-1-2.tmp-77-3" the last marker counts and the earlier one
// belongs to the name.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveTemporaryNames,
    ::testing::Values(TemporaryNameCase{".doc.json.tmp-123-0", true}, TemporaryNameCase{".d.tmp-1-99", true},
                      TemporaryNameCase{".a.tmp-1-2.tmp-77-3", true}, TemporaryNameCase{"doc.json.tmp-123-0", false},
                      TemporaryNameCase{"..tmp-123-0", false}, TemporaryNameCase{".doc.tmp-123", false},
                      TemporaryNameCase{".doc.tmp-123-", false}, TemporaryNameCase{".doc.tmp--1", false},
                      TemporaryNameCase{".doc.tmp-0-1", false}, TemporaryNameCase{".doc.tmp-12a-1", false},
                      TemporaryNameCase{".doc.tmp-99999999999-1", false}, TemporaryNameCase{".doc.tmp-1-2x", false},
                      TemporaryNameCase{".doc.json", false}),
    [](const ::testing::TestParamInfo<TemporaryNameCase>& info) {
      std::string n;
      // gtest takes letters, digits and underscores in test names. Different inputs can become
      // equal after the replacement, so the index is added.
      for (const char* c = info.param.name; *c; ++c) n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      return n + "_" + std::to_string(info.index);
    });

// What a safe write of "doc" leaves of the temporaries beside it, in either
// sweep: the whole directory's dead ones go, or only the target's own.
TEST_F(FileIOTest, SafeWriteSweepsTheTemporariesOfWritersThatAreGone) {
  const std::string dead_id = std::to_string(dead_process_id());
  // The parent process serves as a writer that is still running, so temporaries carrying its id
  // must survive either sweep.
  const std::string alive_id = std::to_string(getppid());
  struct Case {
    std::string name;
    bool stays_in_whole_sweep;
    bool stays_in_own_sweep;
  };
  const Case cases[] = {
      {".other.tmp-" + dead_id + "-3", false, true},
      {".notes.txt.tmp-" + dead_id + "-1", false, true},
      {".other.tmp-" + alive_id + "-4", true, true},
      {".doc.tmp-" + dead_id + "-1", false, false},
      {".doc.tmp-" + alive_id + "-5", true, true},
      // Our own id but not a save of ours in progress: an earlier process of the same id left it.
      {".doc.tmp-" + std::to_string(getpid()) + "-999999", false, false},
      // Names that only begin like the target's temporaries.
      {".docx.tmp-" + dead_id + "-2", false, true},
      {".doc.tmp-1-2.tmp-" + dead_id + "-3", false, true},
      {"plain.tmp-1-2", true, true},
  };
  for (const TemporarySweep sweep : {TemporarySweep::whole_directory, TemporarySweep::own_target}) {
    const bool own = sweep == TemporarySweep::own_target;
    SCOPED_TRACE(own ? "own target" : "whole directory");
    // A fresh folder per sweep, because the first sweep deletes files that the second one is to be
    // judged by.
    FsScratchDir folder;
    std::vector<std::string> expected{"doc"};
    for (const Case& c : cases) {
      fs_write_text(folder / c.name, "half");
      // With the saved document this leaves 4 names after the whole sweep and 8 after the
      // own-target sweep.
      if (own ? c.stays_in_own_sweep : c.stays_in_whole_sweep) expected.push_back(c.name);
    }
    // fs_names is compared element by element, so the expectation has to be in sorted order.
    std::sort(expected.begin(), expected.end());
    ASSERT_TRUE(write_with_backup(folder / "doc", fs_bytes("new"), sweep).ok());
    EXPECT_EQ(fs_names(folder.path()), expected);
    EXPECT_EQ(fs_read_text(folder / "doc"), "new");
  }
}

TEST_F(FileIOTest, SafeWriteWithoutUnnamedFilesLeavesOnlyTheDocument) {
  const Path p = file("doc");
  fs_write_text(p, "old");
  auto unnamed_opens = std::make_shared<int>(0);
  SysCalls sys = SysCalls::real();
  auto real_open = sys.open;
  sys.open = [real_open, unnamed_opens](const char* path, int flags, mode_t mode) {
    // Behaves like a file system without O_TMPFILE. All other opens go through, so the save can
    // fall back to a named temporary.
    if ((flags & O_TMPFILE) == O_TMPFILE) {
      ++*unnamed_opens;
      return static_cast<int>(fail_with(EOPNOTSUPP));
    }
    return real_open(path, flags, mode);
  };
  {
    SysCalls::Scoped scoped(sys);
    ASSERT_TRUE(write_with_backup(p, fs_bytes("new")).ok());
  }
  // Shows that the unnamed way was really tried, and that it was not tried again after the
  // refusal.
  EXPECT_EQ(*unnamed_opens, 1);
  EXPECT_EQ(fs_read_text(p), "new");
  EXPECT_EQ(fs_names(dir.path()), (std::vector<std::string>{"doc"}));
}

// Content handed over in blocks: joined in order, and a producer that fails
// half-way leaves the old document and nothing else.
TEST_F(FileIOTest, StreamedSafeWrite) {
  struct Case {
    const char* label;
    // The empty string among the blocks must not be taken for the end of the content.
    std::vector<std::string> blocks;
    bool fail_after_blocks;  // the producer's own error after its blocks
    const char* content_after;
  };
  const Case cases[] = {
      {"blocks joined", {"ab", "", "cde", "f"}, false, "abcdef"},
      {"no blocks at all", {}, false, ""},
      {"failure half-way", {"new", "er"}, true, "old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Path p = file("doc");
    fs_write_text(p, "old");
    // Created outside the producer so that the returned pointer can be compared with it: the very
    // same object has to come back, not wrapped in another error.
    const VNErrorPtr failure = std::make_shared<VNError_OutOfMemory>(6, true);
    auto r = write_with_backup_streamed(p, [&](const ContentSink& sink) -> VNErrorPtr {
      for (const std::string& b : c.blocks)
        if (VNErrorPtr e = sink(reinterpret_cast<const uint8_t*>(b.data()), b.size())) return e;
      return c.fail_after_blocks ? failure : nullptr;
    });
    EXPECT_EQ(r.get_error(), c.fail_after_blocks ? failure : nullptr) << "the producer's error comes back as it is";
    EXPECT_EQ(fs_read_text(p), c.content_after);
    EXPECT_EQ(fs_names(dir.path()), (std::vector<std::string>{"doc"}));
  }
}

TEST_F(FileIOTest, StreamedSafeWriteRefusesMoreThanTheFileLimitInAll) {
  const Path p = file("doc");
  fs_write_text(p, "old");
  const uint8_t byte = 'x';
  auto r = write_with_backup_streamed(p, [&](const ContentSink& sink) -> VNErrorPtr {
    // Together with the next block the total is kMaxFileBytes + 1. The limit has to be counted
    // over all blocks, since the second one alone does not exceed it.
    if (VNErrorPtr e = sink(&byte, 1)) return e;
    // The size alone is refused: no byte of this block is read.
    return sink(&byte, static_cast<size_t>(kMaxFileBytes));
  });
  ASSERT_TRUE(r.get_error());
  EXPECT_EQ(fs_chain_errno(r.get_error()), EFBIG);
  EXPECT_EQ(fs_read_text(p), "old");
  EXPECT_EQ(fs_names(dir.path()), (std::vector<std::string>{"doc"}));
}

// Without a way to name the unnamed file the content is written again into
// a named temporary: the producer starts over and the document holds it once.
TEST_F(FileIOTest, StreamedSafeWriteStartsOverWhenTheUnnamedFileCannotBeNamed) {
  const Path p = file("doc");
  fs_write_text(p, "old");
  SysCalls sys = SysCalls::real();
  // The unnamed file can be written, but giving it a name fails.
  sys.linkat = [](int, const char*, int, const char*, int) { return static_cast<int>(fail_with(ENOENT)); };
  int calls = 0;
  {
    SysCalls::Scoped scoped(sys);
    auto r = write_with_backup_streamed(p, [&](const ContentSink& sink) {
      ++calls;
      return sink(reinterpret_cast<const uint8_t*>("new"), 3);
    });
    ASSERT_TRUE(r.ok());
  }
  // One run fills the unnamed file and one the named temporary. A producer must therefore be able
  // to deliver its content twice, without state left from the first run.
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(fs_read_text(p), "new");
  EXPECT_EQ(fs_names(dir.path()), (std::vector<std::string>{"doc"}));
}

// The steps after the content is complete: the rename and the directory sync.
struct CommitFault {
  const char* name;
  std::function<void(SysCalls&)> inject;
  Kinds kinds;
  int errno_value;
  // Stated separately from the error, because a failed directory sync comes after the rename: the
  // error is reported although the new content is already in place.
  const char* content_after;
};

class SafeWriteCommitFaults : public FileIOTest, public ::testing::WithParamInterface<CommitFault> {};

TEST_P(SafeWriteCommitFaults, AreReported) {
  const CommitFault& c = GetParam();
  const Path p = file("doc");
  fs_write_text(p, "old");
  VNResult<void> r;
  {
    SysCalls sys = SysCalls::real();
    c.inject(sys);
    SysCalls::Scoped scoped(sys);
    r = write_with_backup(p, fs_bytes("new"));
  }
  if (c.kinds.empty()) {
    EXPECT_TRUE(r.ok()) << r.get_error()->get_full_message();
  } else {
    ASSERT_TRUE(r.get_error());
    EXPECT_EQ(fs_chain_kinds(r.get_error()), c.kinds);
    EXPECT_EQ(fs_chain_errno(r.get_error()), c.errno_value);
  }
  EXPECT_EQ(fs_read_text(p), c.content_after);
  EXPECT_EQ(fs_names(dir.path()), (std::vector<std::string>{"doc"}));
}

// Records the descriptors that s.open hands out for directories (O_TMPFILE
// holds the O_DIRECTORY bit too, but gives a file).
std::shared_ptr<std::vector<int>> track_directory_descriptors(SysCalls& s) {
  auto dirs = std::make_shared<std::vector<int>>();
  auto real_open = s.open;
  s.open = [real_open, dirs](const char* p, int f, mode_t m) {
    const int fd = real_open(p, f, m);
    if (fd >= 0 && (f & O_DIRECTORY) && (f & O_TMPFILE) != O_TMPFILE) dirs->push_back(fd);
    return fd;
  };
  return dirs;
}

// Makes fsync fail with e on descriptors opened as directories.
void directory_fsync_fails(SysCalls& s, int e) {
  auto dirs = track_directory_descriptors(s);
  auto real_fsync = s.fsync;
  s.fsync = [real_fsync, dirs, e](int fd) {
    if (std::find(dirs->begin(), dirs->end(), fd) != dirs->end()) return static_cast<int>(fail_with(e));
    return real_fsync(fd);
  };
}

// EXDEV stops the rename, so "old" remains. EIO and EINVAL both strike the directory sync, but
// just EIO is an error: EINVAL is how a file system says that it cannot synchronise a directory,
// and the save counts as done.
INSTANTIATE_TEST_SUITE_P(
    Cases, SafeWriteCommitFaults,
    ::testing::Values(
        CommitFault{"RenameFails",
                    [](SysCalls& s) { s.rename = [](const char*, const char*) { return int(fail_with(EXDEV)); }; },
                    {"CannotWriteFile", "CannotRenameFile", "Errno"}, EXDEV, "old"},
        CommitFault{"DirectorySyncFails", [](SysCalls& s) { directory_fsync_fails(s, EIO); },
                    {"CannotWriteFile", "Errno"}, EIO, "new"},
        CommitFault{"DirectorySyncUnsupported", [](SysCalls& s) { directory_fsync_fails(s, EINVAL); }, {}, 0,
                    "new"}),
    [](const ::testing::TestParamInfo<CommitFault>& info) { return std::string(info.param.name); });

TEST_F(FileIOTest, SafeWriteNamesOnlyACompleteSynchronisedFile) {
  const Path p = file("doc");
  fs_write_text(p, "old");
  auto log = std::make_shared<std::vector<std::string>>();
  SysCalls sys = SysCalls::real();
  // Must come before the logging wrapper below, which takes over the current s.open. Had the
  // original open been kept instead, the list would stay empty and the directory sync would be
  // logged as "fsync file".
  auto dirs = track_directory_descriptors(sys);
  auto real_open = sys.open;
  sys.open = [real_open, log](const char* path, int flags, mode_t mode) {
    // Tested before O_CREAT, so an unnamed open is logged once and under its own label.
    if ((flags & O_TMPFILE) == O_TMPFILE) log->push_back("open unnamed");
    else if (flags & O_CREAT) log->push_back("open named");
    return real_open(path, flags, mode);
  };
  auto real_fsync = sys.fsync;
  sys.fsync = [real_fsync, dirs, log](int fd) {
    log->push_back(std::find(dirs->begin(), dirs->end(), fd) != dirs->end() ? "fsync dir" : "fsync file");
    return real_fsync(fd);
  };
  auto real_linkat = sys.linkat;
  sys.linkat = [real_linkat, log](int a, const char* from, int b, const char* to, int flags) {
    log->push_back("link");
    return real_linkat(a, from, b, to, flags);
  };
  auto real_rename = sys.rename;
  sys.rename = [real_rename, log](const char* a, const char* b) {
    log->push_back("rename");
    return real_rename(a, b);
  };
  {
    SysCalls::Scoped scoped(sys);
    ASSERT_TRUE(write_with_backup(p, fs_bytes("new")).ok());
  }
  // The content is synchronised before it gets a name, and the directory after the rename, so that
  // the rename itself lasts. The link comes first because linkat cannot replace an existing name:
  // the file gets a temporary name, which is then renamed over "doc". The scratch file system has
  // to support O_TMPFILE for this order.
  EXPECT_EQ(*log, (std::vector<std::string>{"open unnamed", "fsync file", "link", "rename", "fsync dir"}));
}

// ------------------------------------------- read_file_with_backup_fallback

struct FallbackCase {
  const char* name;
  const char* main;    // nullptr: no file
  const char* backup;  // nullptr: no file
  bool checked;        // a check that accepts only texts beginning with '{'
  const char* expected;  // nullptr: an error
  // Whether a warning must be logged; true in the rows where the backup's content is returned.
  bool reported;
};

class BackupFallback : public FileIOTest, public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(BackupFallback, PicksTheCompleteDocument) {
  const FallbackCase& c = GetParam();
  const Path p = file("doc");
  if (c.main) fs_write_text(p, c.main);
  if (c.backup) fs_write_text(backup_path_of(p), c.backup);
  // Stays empty in unchecked rows, which means that any content that can be read is accepted.
  ContentCheck check;
  if (c.checked) {
    check = [](const std::vector<uint8_t>& bytes) -> VNErrorPtr {
      // The test for empty has to come first, since bytes[0] does not exist in an empty vector.
      if (!bytes.empty() && bytes[0] == '{') return nullptr;
      return std::make_shared<VNError_Files_CorruptedFileCompression>();
    };
  }
  CrashLogRecorder recorder;
  auto r = read_file_with_backup_fallback(p, check);
  if (c.expected) {
    ASSERT_FALSE(r.get_error()) << r.get_error()->get_full_message();
    EXPECT_EQ(r.value(), fs_bytes(c.expected));
  } else {
    EXPECT_TRUE(r.get_error());
    EXPECT_FALSE(r.has_value());
  }
  EXPECT_EQ(recorder.has_tag("warn read_file_with_backup_fallback"), c.reported);
}

// "partial" is returned when there is no check, while the torn "ial\"}" is rejected by one and the
// backup takes its place. Where both are rejected, or the backup is absent, the result is an error
// and no warning is logged.
INSTANTIATE_TEST_SUITE_P(
    Cases, BackupFallback,
    ::testing::Values(FallbackCase{"MainWins", "{main}", "{old}", true, "{main}", false},
                      FallbackCase{"MainWinsUnchecked", "partial", "{old}", false, "partial", false},
                      FallbackCase{"MissingMainUsesBackup", nullptr, "{old}", false, "{old}", true},
                      FallbackCase{"TornMainUsesBackup", "ial\"}", "{old}", true, "{old}", true},
                      FallbackCase{"RejectedMainUsesBackup", "", "{old}", true, "{old}", true},
                      FallbackCase{"BothRejected", "bad", "worse", true, nullptr, false},
                      FallbackCase{"RejectedMainNoBackup", "bad", nullptr, true, nullptr, false},
                      FallbackCase{"NothingThere", nullptr, nullptr, false, nullptr, false}),
    [](const ::testing::TestParamInfo<FallbackCase>& info) { return std::string(info.param.name); });

TEST_F(FileIOTest, BackupFallbackKeepsTheErrorOfAMissingDocument) {
  auto r = read_file_with_backup_fallback(file("doc"));
  ASSERT_TRUE(r.get_error());
  // With neither file present, the error has to be the one of the document, as if no backup had
  // been looked for.
  EXPECT_EQ(fs_chain_kinds(r.get_error()), (Kinds{"CannotReadFile", "FileDoesNotExist"}));
}

TEST_F(FileIOTest, BackupFallbackIsNotUsedWhenTheDocumentCannotBeRead) {
  // A directory in place of the document gives EISDIR. The backup replaces a document that is
  // missing or rejected by the check, not one that fails to be read; returning the old content
  // would hide the real trouble.
  fs_mkdir(file("doc"));
  fs_write_text(backup_path_of(file("doc")), "{old}");
  auto r = read_file_with_backup_fallback(file("doc"));
  ASSERT_TRUE(r.get_error());
  EXPECT_EQ(fs_chain_errno(r.get_error()), EISDIR);
}

// ---------------------------------------------- small companions and stats

TEST_F(FileIOTest, RenameFileWithinTheDirectory) {
  fs_write_text(file("a.txt"), "a");
  Path p = file("a.txt");
  // The path is passed by reference and follows the file, so p names the new place afterwards.
  ASSERT_TRUE(rename_file(p, "b.txt").ok());
  EXPECT_EQ(p, file("b.txt"));
  EXPECT_EQ(fs_read_text(file("b.txt")), "a");
  EXPECT_FALSE(fs_exists(file("a.txt")));

  Path missing = file("nope");
  auto r = rename_file(missing, "other");
  ASSERT_TRUE(r.get_error());
  // After a failure the caller's path still names the old place.
  EXPECT_EQ(missing, file("nope"));
  EXPECT_EQ(fs_chain_kinds(r.get_error()), (Kinds{"CannotRenameFile", "Errno"}));
  auto* e = dynamic_cast<const VNError_Files_CannotRenameFile*>(r.get_error().get());
  ASSERT_TRUE(e);
  EXPECT_EQ(e->get_path(), file("nope").to_string());
  EXPECT_EQ(e->get_new_name(), "other");
  EXPECT_EQ(fs_chain_errno(r.get_error()), ENOENT);
}

TEST_F(FileIOTest, RenameFileOfABareNameStaysInTheWorkingDirectory) {
  char old_cwd[4096];
  ASSERT_TRUE(getcwd(old_cwd, sizeof old_cwd));
  // The working directory belongs to the whole process, hence the saved copy above.
  ASSERT_EQ(chdir(dir.path().to_string().c_str()), 0);
  fs_write_text(Path("plain"), "p");
  Path p("plain");
  auto r = rename_file(p, "renamed");
  // Changed back before the result is asserted, because a failing ASSERT leaves the test at once.
  EXPECT_EQ(chdir(old_cwd), 0);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(p.to_string(), "renamed");
  EXPECT_EQ(fs_read_text(file("renamed")), "p");
}

TEST_F(FileIOTest, RenameFileOfARootEntryStaysAtTheRoot) {
  // "/x" renamed must aim at "/y", not at "y" in the working directory.
  auto seen = std::make_shared<std::string>();
  SysCalls sys = SysCalls::real();
  // Records the target and reports success without renaming, so the real root directory is not
  // touched.
  sys.rename = [seen](const char*, const char* to) {
    *seen = to;
    return 0;
  };
  SysCalls::Scoped scoped(sys);
  Path p("/x");
  ASSERT_TRUE(rename_file(p, "y").ok());
  EXPECT_EQ(*seen, "/y");
  EXPECT_EQ(p.to_string(), "/y");
}

TEST_F(FileIOTest, MoveIntoDirectory) {
  fs_mkdir(file("dest"));
  fs_write_text(file("a"), "a");
  fs_write_text(file("b"), "b");
  Path a = file("a");
  // An empty third argument keeps the file's own name; "bee" below gives it a new one.
  ASSERT_TRUE(move_into_directory(a, file("dest"), "").ok());
  EXPECT_EQ(a, file("dest/a"));
  Path b = file("b");
  ASSERT_TRUE(move_into_directory(b, file("dest"), "bee").ok());
  EXPECT_EQ(b, file("dest/bee"));
  EXPECT_EQ(fs_names(file("dest")), (std::vector<std::string>{"a", "bee"}));

  Path c = file("c");
  auto r = move_into_directory(c, file("dest"), "");
  ASSERT_TRUE(r.get_error());
  // Here the errno stands alone, without an outer error naming the operation, unlike in
  // rename_file.
  EXPECT_EQ(fs_chain_kinds(r.get_error()), (Kinds{"Errno"}));
  EXPECT_EQ(c, file("c"));
}

TEST_F(FileIOTest, DeleteFile) {
  fs_write_text(file("x"), "x");
  EXPECT_TRUE(delete_file(file("x")).ok());
  EXPECT_FALSE(fs_exists(file("x")));
  auto r = delete_file(file("x"));
  ASSERT_TRUE(r.get_error());
  // A missing file shows as Errno with ENOENT here, not as FileDoesNotExist as in read_file.
  EXPECT_EQ(fs_chain_kinds(r.get_error()), (Kinds{"CannotDeleteFile", "Errno"}));
  EXPECT_EQ(fs_chain_errno(r.get_error()), ENOENT);
}

TEST_F(FileIOTest, CopyFile) {
  // The length is given because the constructor from a plain literal would stop at the zero byte.
  fs_write_text(file("src"), std::string("bin\0ary", 7));
  ASSERT_TRUE(copy_file(file("src"), file("dst")).ok());
  EXPECT_EQ(fs_read_text(file("dst")), std::string("bin\0ary", 7));

  auto r = copy_file(file("none"), file("dst2"));
  ASSERT_TRUE(r.get_error());
  EXPECT_EQ(fs_chain_kinds(r.get_error()), (Kinds{"CannotReadFile", "FileDoesNotExist"}));
  // The source is opened before the destination is created, so a missing source leaves no empty
  // file behind.
  EXPECT_FALSE(fs_exists(file("dst2")));
  r = copy_file(file("src"), file("nodir/dst"));
  EXPECT_EQ(fs_chain_kinds(r.get_error()), (Kinds{"CannotWriteFile", "Errno"}));
}

// Copies go through the kernel where it offers that, else through a
// buffer; either way the destination holds the bytes, made 0600, or the
// failure names the file that failed.
TEST_F(FileIOTest, CopyFileInTheKernelOrThroughABuffer) {
  std::string content(3 * 1024 * 1024 + 17, '\0');
  // The pattern repeats every 251 bytes, a prime, so a block put at an offset wrong by a power of
  // two would not match. The extra 17 bytes make the last piece an incomplete one.
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 131 % 251);
  fs_write_text(file("big"), content);
  struct Case {
    const char* label;
    std::function<void(SysCalls&)> change;
    Kinds error;  // empty: the copy succeeds
    int error_number;
    FileSync sync = FileSync::now;
  };
  // EXDEV and ENOSYS say that the kernel does not offer the copy, so the buffer takes over. ENOSPC
  // is a true failure and is reported at once. The last row has an fsync that fails whenever it is
  // called and still succeeds, so with FileSync::later its outcome plays no part.
  const Case cases[] = {
      {"in the kernel", [](SysCalls&) {}, {}, 0},
      {"in the kernel a little at a time",
       [](SysCalls& s) {
         auto real = s.copy_file_range;
         // At most 4097 bytes per call, so the 3145745 bytes need at least 768 calls and a partial
         // result must be continued.
         s.copy_file_range = [real](int in, int out, size_t n) { return real(in, out, std::min<size_t>(n, 4097)); };
       },
       {}, 0},
      {"not offered across file systems",
       [](SysCalls& s) { s.copy_file_range = [](int, int, size_t) { return fail_with(EXDEV); }; }, {}, 0},
      {"not offered at all",
       [](SysCalls& s) { s.copy_file_range = [](int, int, size_t) { return fail_with(ENOSYS); }; }, {}, 0},
      {"disk full in the kernel",
       [](SysCalls& s) { s.copy_file_range = [](int, int, size_t) { return fail_with(ENOSPC); }; },
       {"CannotWriteFile", "Errno"}, ENOSPC},
      {"disk full through the buffer",
       [](SysCalls& s) {
         // Refusing the kernel copy first forces the buffer path, so that the failing write below
         // is reached.
         s.copy_file_range = [](int, int, size_t) { return fail_with(ENOSYS); };
         s.write = [](int, const void*, size_t) { return fail_with(ENOSPC); };
       },
       {"CannotWriteFile", "Errno"}, ENOSPC},
      {"read error through the buffer",
       [](SysCalls& s) {
         // The same detour, with the read failing: the error must then name the source file and
         // not the destination.
         s.copy_file_range = [](int, int, size_t) { return fail_with(ENOSYS); };
         s.read = [](int, void*, size_t) { return fail_with(EIO); };
       },
       {"CannotReadFile", "Errno"}, EIO},
      {"sync fails",
       [](SysCalls& s) { s.fsync = [](int) { return static_cast<int>(fail_with(EIO)); }; },
       {"CannotWriteFile", "Errno"}, EIO},
      // A batch synchronises its copies afterwards, all at once.
      {"sync left for later",
       [](SysCalls& s) { s.fsync = [](int) { return static_cast<int>(fail_with(EIO)); }; }, {}, 0,
       FileSync::later},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SysCalls sys = SysCalls::real();
    c.change(sys);
    VNResult<void> copied;
    {
      SysCalls::Scoped scoped(sys);
      copied = copy_file(file("big"), file("copy"), c.sync);
    }
    if (c.error.empty()) {
      ASSERT_TRUE(copied.ok()) << copied.get_error()->get_full_message();
      // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes of content.
      EXPECT_TRUE(fs_read_text(file("copy")) == content);
      EXPECT_EQ(fs_mode(file("copy")) & 0777, 0600u);
    } else {
      ASSERT_TRUE(copied.get_error());
      EXPECT_EQ(fs_chain_kinds(copied.get_error()), c.error);
      EXPECT_EQ(fs_chain_errno(copied.get_error()), c.error_number);
    }
    // Each round must create the destination itself; a copy left from the round before could hide
    // a missing byte or a wrong mode.
    std::remove(file("copy").to_string().c_str());
  }
}

TEST_F(FileIOTest, EntryPredicates) {
  fs_write_text(file("f"), "f");
  fs_mkdir(file("d"));
  // A relative link target is resolved from the link's own directory, so "f" means the file beside
  // it.
  ASSERT_EQ(symlink("f", file("lf").to_string().c_str()), 0);
  ASSERT_EQ(symlink("gone", file("dangling").to_string().c_str()), 0);
  struct Case {
    const char* name;
    bool exists;
    bool regular;
  };
  // Links are followed: "lf" counts as a regular file, and "dangling" does not exist although the
  // link itself does.
  for (const Case& c : {Case{"f", true, true}, Case{"d", true, false}, Case{"lf", true, true},
                        Case{"dangling", false, false}, Case{"missing", false, false}}) {
    EXPECT_EQ(file_exists(file(c.name)), c.exists) << c.name;
    EXPECT_EQ(is_regular_file(file(c.name)), c.regular) << c.name;
    EXPECT_EQ(is_regular_file(file(c.name).to_string()), c.regular) << c.name;
  }
}

TEST_F(FileIOTest, ModificationTime) {
  fs_write_text(file("f"), "f");
  // The first entry is the access time, the second the modification time in seconds and
  // microseconds. 900000 microseconds are 900000000 nanoseconds, which gives the
  // 1700000000900000000 below; the function in whole seconds cuts the fraction off and does not
  // round up.
  struct timeval times[2] = {{1600000000, 0}, {1700000000, 900000}};
  ASSERT_EQ(utimes(file("f").to_string().c_str(), times), 0);
  auto t = get_modification_time(file("f"));
  ASSERT_TRUE(t.ok());
  EXPECT_EQ(t.value(), 1700000000);
  auto fine = get_modification_time_ns(file("f"));
  ASSERT_TRUE(fine.ok());
  EXPECT_EQ(fine.value(), 1700000000900000000);

  auto missing = get_modification_time(file("missing"));
  ASSERT_TRUE(missing.get_error());
  EXPECT_EQ(fs_chain_kinds(missing.get_error()), (Kinds{"FileDoesNotExist"}));
  EXPECT_EQ(fs_chain_kinds(get_modification_time_ns(file("missing")).get_error()), (Kinds{"FileDoesNotExist"}));
}

TEST(FileErrnoHelpers, PickTheClassFromErrno) {
  // The helpers read the global errno, so it is set directly before each call. ENOENT selects a
  // class of its own, while EACCES keeps its number in the general Errno.
  errno = ENOENT;
  EXPECT_EQ(fs_chain_kinds(errno_error_for_file(Path("x"))), (Kinds{"FileDoesNotExist"}));
  errno = EACCES;
  VNErrorPtr e = errno_error_for_file(Path("x"));
  EXPECT_EQ(fs_chain_kinds(e), (Kinds{"Errno"}));
  EXPECT_EQ(fs_chain_errno(e), EACCES);
  errno = EPERM;
  EXPECT_EQ(fs_chain_errno(errno_error()), EPERM);
}

}  // namespace

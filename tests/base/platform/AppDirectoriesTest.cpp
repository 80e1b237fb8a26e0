/*
 * Exercises the operations that the AppDirectories base class builds on get_temporary_directory:
 * creating temporary files and uniquely named directories. A small subclass returns a fixed path,
 * usually a scratch directory, so each result can be inspected on disk. Failures are provoked
 * either with a missing or empty directory or by swapping single entries of the system call table
 * for the length of a scope. The tests then check the error chain and that nothing was left
 * behind.
 */
#include "base/platform/AppDirectories.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <functional>
#include <set>

#include "base/files/FileErrors.h"
#include "base/files/SysCalls.h"
#include "base/files/VNError_CannotCreateTemporaryDirectory.h"
#include "support/FsScratch.h"

namespace {

// Only the temporary directory matters to the base class's operations.
class FixedDirectories : public AppDirectories {
 public:
  explicit FixedDirectories(std::string temporary) : temporary_(std::move(temporary)) {}
  VNErrorPtr create_directories(int) override { return nullptr; }
  std::string get_settings_directory() override { return ""; }
  std::string get_cloud_server_directory() override { return ""; }
  std::string get_fonts_directory() override { return ""; }
  std::string get_logs_directory() override { return ""; }
  std::string get_temporary_directory() override { return temporary_; }
  Path get_temporary_file_path() override { return Path(); }
  std::shared_ptr<TemporaryDirectory> make_temporary_directory() override { return nullptr; }

 private:
  std::string temporary_;
};

// Accepts exactly length letters or digits. The cast matters because isalnum is undefined for
// negative char values.
bool is_random_name(const std::string& name, size_t length) {
  if (name.size() != length) return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

// The instance is a borrowed pointer to a local object here, so it is reset before dirs goes out
// of scope; otherwise later users in the process would get a dangling pointer.
TEST(AppDirectoriesInstance, NullUntilInstalled) {
  EXPECT_EQ(AppDirectories::get_instance(), nullptr);
  FixedDirectories dirs("/tmp");
  AppDirectories::set_instance(&dirs);
  EXPECT_EQ(AppDirectories::get_instance(), &dirs);
  AppDirectories::set_instance(nullptr);
}

TEST(AppDirectoriesTemporaryFile, TwoCallsGiveTwoEmptyPrivateFiles) {
  FsScratchDir scratch;
  FixedDirectories dirs(scratch.path().to_string());
  // Under this mask a file requested with 0666 would end up as 0644, so the 0600 found below must
  // have been asked for. The mask belongs to the whole process and is put back before the first
  // ASSERT can leave the test.
  const mode_t old_mask = umask(022);
  auto a = dirs.create_temporary_file();
  auto b = dirs.create_temporary_file();
  umask(old_mask);
  ASSERT_TRUE(a.has_value());
  ASSERT_TRUE(b.has_value());
  EXPECT_NE(a.value(), b.value());
  for (const auto& path : {a.value(), b.value()}) {
    const Path p(path);
    EXPECT_EQ(p.get_parent(), scratch.path());
    const std::string name = p.get_last_part();
    // 20 random characters plus the 4 of ".tmp". This is an ASSERT because substr below throws on
    // a name shorter than 20.
    ASSERT_EQ(name.size(), 24u);
    EXPECT_TRUE(is_random_name(name.substr(0, 20), 20)) << name;
    EXPECT_EQ(name.substr(20), ".tmp");
    struct stat st {};
    // lstat looks at the entry itself, so a link to a regular file would not pass.
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_size, 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
  }
}

// O_EXCL makes open fail on a name that already exists instead of reusing it, O_NOFOLLOW refuses a
// link as the last part, and without O_TRUNC no existing content can be lost.
TEST(AppDirectoriesTemporaryFile, CreatedExclusivelyWithoutFollowingLinks) {
  FsScratchDir scratch;
  FixedDirectories dirs(scratch.path().to_string());
  int seen_flags = 0;
  SysCalls table = SysCalls::real();
  auto real_open = table.open;
  // Notes the flags of the latest open and then really opens the file, so the creation runs its
  // normal course.
  table.open = [&](const char* p, int flags, mode_t mode) {
    seen_flags = flags;
    return real_open(p, flags, mode);
  };
  SysCalls::Scoped scoped(table);
  ASSERT_TRUE(dirs.create_temporary_file().has_value());
  EXPECT_EQ(seen_flags & (O_CREAT | O_EXCL | O_NOFOLLOW), O_CREAT | O_EXCL | O_NOFOLLOW);
  EXPECT_EQ(seen_flags & O_TRUNC, 0);
}

// Every open reports the name as taken, so the call also has to give up rather than try new names
// for ever. The chain runs from the failed write on the outside to the errno value inside.
TEST(AppDirectoriesTemporaryFile, TakenNameIsAnErrorNotEmptied) {
  FsScratchDir scratch;
  FixedDirectories dirs(scratch.path().to_string());
  SysCalls table = SysCalls::real();
  table.open = [](const char*, int, mode_t) {
    errno = EEXIST;
    return -1;
  };
  SysCalls::Scoped scoped(table);
  auto r = dirs.create_temporary_file();
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(fs_chain_kinds(r.get_error()), (std::vector<std::string>{"CannotWriteFile", "Errno"}));
  EXPECT_EQ(fs_chain_errno(r.get_error()), EEXIST);
}

// fsync fails when the file already exists on disk, so returning the error is not enough: the
// half-made file has to be removed as well.
TEST(AppDirectoriesTemporaryFile, FailedSyncRemovesFileAndReports) {
  FsScratchDir scratch;
  FixedDirectories dirs(scratch.path().to_string());
  SysCalls table = SysCalls::real();
  table.fsync = [](int) {
    errno = EIO;
    return -1;
  };
  SysCalls::Scoped scoped(table);
  auto r = dirs.create_temporary_file();
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(fs_chain_errno(r.get_error()), EIO);
  EXPECT_TRUE(fs_names(scratch.path()).empty());
}

// The missing directory is not created on demand; open's own ENOENT comes through.
TEST(AppDirectoriesTemporaryFile, MissingTemporaryDirectoryIsAnError) {
  FsScratchDir scratch;
  FixedDirectories dirs((scratch / "missing").to_string());
  auto r = dirs.create_temporary_file();
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(fs_chain_errno(r.get_error()), ENOENT);
}

// Same 20-character names as for files, but with no suffix.
TEST(AppDirectoriesUniqueDirectory, MadeInTemporaryDirectory) {
  FsScratchDir scratch;
  FixedDirectories dirs(scratch.path().to_string());
  auto a = dirs.create_unique_temporary_directory();
  auto b = dirs.create_unique_temporary_directory();
  ASSERT_TRUE(a.has_value());
  ASSERT_TRUE(b.has_value());
  EXPECT_NE(a.value(), b.value());
  EXPECT_EQ(Path(a.value()).get_parent(), scratch.path());
  EXPECT_TRUE(is_random_name(Path(a.value()).get_last_part(), 20));
  struct stat st {};
  ASSERT_EQ(stat(a.value().c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
}

// Making the parent as well would put directories in a place that was never set up, so the scratch
// directory has to stay empty.
TEST(AppDirectoriesUniqueDirectory, NoParentsAreMade) {
  FsScratchDir scratch;
  FixedDirectories dirs((scratch / "missing").to_string());
  auto r = dirs.create_unique_temporary_directory();
  ASSERT_FALSE(r.has_value());
  EXPECT_NE(dynamic_cast<const VNError_Files_CannotCreateDirectory*>(r.get_error().get()), nullptr);
  EXPECT_TRUE(fs_names(scratch.path()).empty());
}

// Runs in a scratch directory as the working directory, restored afterwards.
class InScratchWorkingDirectory : public ::testing::Test {
 protected:
  InScratchWorkingDirectory() {
    char buffer[4096];
    // If getcwd fails, old_ stays empty and the destructor makes no attempt to go back.
    if (getcwd(buffer, sizeof buffer)) old_ = buffer;
    if (chdir(scratch_.path().to_string().c_str()) != 0) ADD_FAILURE() << "chdir";
  }
  // The body runs before the members are destroyed, so the process has left the scratch directory
  // by the time scratch_ goes away.
  ~InScratchWorkingDirectory() override {
    if (!old_.empty() && chdir(old_.c_str()) != 0) ADD_FAILURE() << "chdir back";
  }
  FsScratchDir scratch_;
  std::string old_;
};

// Joining a name to an empty directory would give a relative path, and the file would appear
// wherever the program happens to run. Both operations must refuse with their own error instead,
// which the empty working directory confirms.
TEST_F(InScratchWorkingDirectory, WithoutTemporaryDirectoryNothingLandsInTheWorkingDirectory) {
  FixedDirectories dirs("");
  const struct {
    const char* name;
    std::function<VNResult<std::string>()> make;
  } cases[] = {{"file", [&] { return dirs.create_temporary_file(); }},
               {"directory", [&] { return dirs.create_unique_temporary_directory(); }}};
  for (const auto& c : cases) {
    auto r = c.make();
    // The streamed text is evaluated only when the assertion fails, which is when r does hold a
    // value.
    ASSERT_FALSE(r.has_value()) << c.name << ": made " << r.value();
    EXPECT_NE(dynamic_cast<const VNError_CannotCreateTemporaryDirectory*>(r.get_error().get()), nullptr)
        << c.name;
  }
  EXPECT_TRUE(fs_names(scratch_.path()).empty());
}

}  // namespace

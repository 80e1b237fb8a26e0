/*
 * Checks which directories AppDirectories_Qt creates, what its getters report afterwards, and how
 * it guards the per-user temporary directory. The fixture redirects Qt's standard locations
 * through environment variables into a scratch directory, so real directories can be made and
 * spoiled freely. Tests prepare the disk, call create_directories with a set of flag bits, and
 * compare getters and disk: a getter stays empty until its directory has been made. The temporary
 * directory is handled last and whatever the flags, and the temporary files and unique directories
 * depend on it.
 */
#include "base/platform/AppDirectories_Qt.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include <QCoreApplication>

#include "base/files/FileErrors.h"
#include "base/files/VNError_CannotCreateTemporaryDirectory.h"
#include "support/FsScratch.h"

namespace {

// Points Qt's configuration, data and temporary locations into a scratch directory.
class AppDirectoriesQt : public testing::Test {
 protected:
  // dirs is constructed before SetUp runs, so the tests count on it looking up these locations in
  // its calls and not in its constructor. Only tmp is made here; config and data are left for the
  // code under test to create with their parents.
  void SetUp() override {
    config = (scratch / "config").to_string();
    data = (scratch / "data").to_string();
    tmp = (scratch / "tmp").to_string();
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    const char* old = getenv("TMPDIR");
    // Copied into a string, since the setenv that follows may invalidate the pointer from getenv.
    if (old) old_tmpdir = old;
    setenv("TMPDIR", tmp.c_str(), 1);
    fs_mkdir(Path(tmp));
  }
  void TearDown() override {
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DATA_HOME");
    // The program's own temporary directory serves the later tests again.
    if (old_tmpdir) {
      setenv("TMPDIR", old_tmpdir->c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
  }
  std::string settings_path() const { return config + "/VindralTest/vindral-tests/settings"; }
  std::string data_path(const char* name) const { return data + "/VindralTest/vindral-tests/" + name; }
  // The effective user id keeps users who share one temporary location apart: user 1000 gets
  // vindral-tests-1000.
  std::string private_tmp() const { return tmp + "/vindral-tests-" + std::to_string(geteuid()); }

  FsScratchDir scratch;
  std::string config, data, tmp;
  std::optional<std::string> old_tmpdir;
  AppDirectories_Qt dirs;
};

// lstat does not follow links, so a link to a directory does not count as one.
bool is_dir(const std::string& p) {
  struct stat st {};
  return lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The bools say which getters must return a path and which directories must exist for the given
// flags.
struct FlagCase {
  const char* name;
  int flags;
  bool settings, cloud, fonts, logs;
};

// The fixture already derives from testing::Test, so parameters are added through
// WithParamInterface; TestWithParam would bring in a second Test base.
class CreateDirectoriesFlags : public AppDirectoriesQt, public testing::WithParamInterface<FlagCase> {};

// A directory that was not selected must be missing from the disk and have an empty getter. The
// temporary directory is expected in every case, even with flags 0.
TEST_P(CreateDirectoriesFlags, MakesSelectedDirectoriesAndTemporary) {
  const FlagCase& c = GetParam();
  ASSERT_EQ(dirs.create_directories(c.flags), nullptr);
  EXPECT_EQ(dirs.get_settings_directory(), c.settings ? settings_path() : "");
  EXPECT_EQ(dirs.get_cloud_server_directory(), c.cloud ? data_path("cloud-server") : "");
  EXPECT_EQ(dirs.get_fonts_directory(), c.fonts ? data_path("fonts") : "");
  EXPECT_EQ(dirs.get_logs_directory(), c.logs ? data_path("logs") : "");
  EXPECT_EQ(is_dir(settings_path()), c.settings);
  EXPECT_EQ(is_dir(data_path("cloud-server")), c.cloud);
  EXPECT_EQ(is_dir(data_path("fonts")), c.fonts);
  EXPECT_EQ(is_dir(data_path("logs")), c.logs);
  if (c.logs) {
    EXPECT_EQ(fs_mode(Path(data_path("logs"))), 0700u);
  }
  EXPECT_EQ(dirs.get_temporary_directory(), private_tmp());
  EXPECT_TRUE(is_dir(private_tmp()));
  EXPECT_EQ(fs_mode(Path(private_tmp())), 0700u);
}

// Bit 4 selects settings and bit 2 the cloud server; fonts and logs are tested together as 8 | 16
// = 24. 65535 sets the low 16 bits and so includes all four. Bits 1 and 32 select nothing and are
// not an error.
INSTANTIATE_TEST_SUITE_P(Cases, CreateDirectoriesFlags,
                         testing::Values(FlagCase{"All", 65535, true, true, true, true},
                                         FlagCase{"SettingsOnly", 4, true, false, false, false},
                                         FlagCase{"CloudServer", 2, false, true, false, false},
                                         FlagCase{"FontsAndLogs", 8 | 16, false, false, true, true},
                                         FlagCase{"UnknownBitsOnly", 1 | 32, false, false, false, false},
                                         FlagCase{"None", 0, false, false, false, false}),
                         [](const testing::TestParamInfo<FlagCase>& i) { return std::string(i.param.name); });

// With a plain file where the configuration directory should be, nothing can be made below it.
// Settings come first, so the data location must not even have been created.
TEST_F(AppDirectoriesQt, SettingsFailureStopsBeforeTheOthers) {
  fs_write_text(Path(config), "not a directory");
  VNErrorPtr e = dirs.create_directories(65535);
  auto* cannot = dynamic_cast<const VNError_Files_CannotCreateDirectory*>(e.get());
  ASSERT_NE(cannot, nullptr);
  EXPECT_EQ(cannot->get_path(), settings_path());
  EXPECT_EQ(dirs.get_settings_directory(), "");
  EXPECT_EQ(dirs.get_cloud_server_directory(), "");
  EXPECT_EQ(dirs.get_logs_directory(), "");
  EXPECT_EQ(dirs.get_temporary_directory(), "");
  EXPECT_FALSE(fs_exists(Path(data)));
}

// Here all parents exist and only the last part is occupied by a file. The error must name that
// very path, and the file must keep its content instead of being replaced.
TEST_F(AppDirectoriesQt, FileInPlaceOfSettingsDirectoryNamesThatPath) {
  fs_mkdir(Path(config));
  fs_mkdir(Path(config + "/VindralTest"));
  fs_mkdir(Path(config + "/VindralTest/vindral-tests"));
  fs_write_text(Path(settings_path()), "not a directory");
  VNErrorPtr e = dirs.create_directories(65535);
  auto* cannot = dynamic_cast<const VNError_Files_CannotCreateDirectory*>(e.get());
  ASSERT_NE(cannot, nullptr);
  EXPECT_EQ(cannot->get_path(), settings_path());
  EXPECT_EQ(dirs.get_settings_directory(), "");
  EXPECT_EQ(dirs.get_cloud_server_directory(), "");
  EXPECT_EQ(dirs.get_fonts_directory(), "");
  EXPECT_EQ(dirs.get_logs_directory(), "");
  EXPECT_EQ(dirs.get_temporary_directory(), "");
  EXPECT_EQ(fs_read_text(Path(settings_path())), "not a directory");
}

// The opposite end of the order: the other directories are already made when the temporary one
// fails, and their getters keep their values although the call returns an error.
TEST_F(AppDirectoriesQt, TemporaryFailureIsReportedAfterTheOthers) {
  // Works because tmp is still empty at this point.
  rmdir(tmp.c_str());
  fs_write_text(Path(tmp), "not a directory");
  VNErrorPtr e = dirs.create_directories(65535);
  auto* cannot = dynamic_cast<const VNError_Files_CannotCreateDirectory*>(e.get());
  ASSERT_NE(cannot, nullptr);
  EXPECT_EQ(cannot->get_path(), private_tmp());
  EXPECT_EQ(dirs.get_logs_directory(), data_path("logs"));
  EXPECT_EQ(dirs.get_temporary_directory(), "");
}

// The private directory's name is predictable, so something may already be there. The link's
// target is a directory requested with 0777, which leaves the link itself as the reason for the
// refusal.
TEST_F(AppDirectoriesQt, LinkAtPrivateTemporaryDirectoryIsRefused) {
  fs_mkdir(scratch / "elsewhere", 0777);
  ASSERT_EQ(symlink((scratch / "elsewhere").to_string().c_str(), private_tmp().c_str()), 0);
  EXPECT_NE(dirs.create_directories(0), nullptr);
  EXPECT_EQ(dirs.get_temporary_directory(), "");
}

TEST_F(AppDirectoriesQt, ExistingOwnTemporaryDirectoryIsMadePrivate) {
  fs_mkdir(Path(private_tmp()), 0755);
  // The mode given to mkdir is reduced by the process's umask; chmod sets 0777 exactly, so the
  // 0700 found afterwards must come from create_directories.
  chmod(private_tmp().c_str(), 0777);
  ASSERT_EQ(dirs.create_directories(0), nullptr);
  EXPECT_EQ(fs_mode(Path(private_tmp())), 0700u);
}

// The mode is already 0700, so the foreign owner is the only thing wrong with the directory.
// Tightening the mode cannot help here, as the owner could change it back.
TEST_F(AppDirectoriesQt, TemporaryDirectoryOfAnotherUserIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give the directory to another user";
  fs_mkdir(Path(private_tmp()), 0700);
  ASSERT_EQ(chown(private_tmp().c_str(), 65534, 65534), 0);
  EXPECT_NE(dirs.create_directories(0), nullptr);
  EXPECT_EQ(dirs.get_temporary_directory(), "");
}

// Only a name is handed out, without a suffix and with nothing on disk, so creating the file is
// left to the caller.
TEST_F(AppDirectoriesQt, TemporaryFilePathIsFreshAndNotCreated) {
  ASSERT_EQ(dirs.create_directories(0), nullptr);
  const Path a = dirs.get_temporary_file_path();
  const Path b = dirs.get_temporary_file_path();
  EXPECT_NE(a, b);
  EXPECT_EQ(a.get_parent().to_string(), private_tmp());
  EXPECT_EQ(a.get_last_part().size(), 20u);
  EXPECT_FALSE(fs_exists(a));
  // The base class's temporary file lands in the private directory.
  auto file = dirs.create_temporary_file();
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(Path(file.value()).get_parent().to_string(), private_tmp());
}

// Both states leave the temporary directory's getter empty: creation never tried, and creation
// tried and failed. The path getter answers with an empty Path, create_temporary_file with an
// error.
TEST_F(AppDirectoriesQt, NoTemporaryNamesBeforeOrAfterAFailedCreation) {
  // ASSERT_FALSE returns from the lambda only, not from the test, so the second round runs even if
  // the first fails.
  const auto no_names = [&](const char* when) {
    EXPECT_TRUE(dirs.get_temporary_file_path().empty()) << when;
    auto file = dirs.create_temporary_file();
    ASSERT_FALSE(file.has_value()) << when << ": made " << file.value();
    EXPECT_NE(dynamic_cast<const VNError_CannotCreateTemporaryDirectory*>(file.get_error().get()), nullptr) << when;
  };
  no_names("before");
  rmdir(tmp.c_str());
  fs_write_text(Path(tmp), "not a directory");
  ASSERT_NE(dirs.create_directories(0), nullptr);
  no_names("after the failure");
}

// The editing contexts and the clipboard keep copies of photos in these
// folders: they lie in this user's private temporary directory, where the
// clipboard may remove them again, never in the shared one.
TEST_F(AppDirectoriesQt, UniqueTemporaryDirectoriesAreDistinctAndPrivate) {
  // No flag is needed, because the temporary directory is made in any case.
  ASSERT_EQ(dirs.create_directories(0), nullptr);
  auto r = dirs.create_unique_temporary_directory();
  auto s = dirs.create_unique_temporary_directory();
  ASSERT_TRUE(r.has_value());
  ASSERT_TRUE(s.has_value());
  EXPECT_NE(r.value(), s.value());
  for (const std::string& d : {r.value(), s.value()}) {
    EXPECT_EQ(Path(d).get_parent().to_string(), private_tmp());
    const std::string name = Path(d).get_last_part();
    EXPECT_EQ(name.size(), 20u) << name;
    for (char c : name) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << name;
    EXPECT_TRUE(is_dir(d));
  }
}

// create_directories has not been called, so no private directory is known. tmp exists and could
// be written to, yet it must stay empty: there is no falling back to the shared location.
TEST_F(AppDirectoriesQt, UniqueTemporaryDirectoryFailure) {
  // Without the private temporary directory nothing is made anywhere else.
  auto r = dirs.create_unique_temporary_directory();
  ASSERT_FALSE(r.has_value());
  EXPECT_NE(dynamic_cast<const VNError_CannotCreateTemporaryDirectory*>(r.get_error().get()), nullptr);
  EXPECT_TRUE(std::filesystem::is_empty(tmp));
}

// Works without create_directories. The directory lives as long as the returned object, and t is
// the only shared pointer held here, so the end of the inner block removes it. The path is copied
// out beforehand because t cannot be asked afterwards.
TEST_F(AppDirectoriesQt, MadeTemporaryDirectoryGoesWithItsObject) {
  std::string path;
  {
    auto t = dirs.make_temporary_directory();
    ASSERT_NE(t, nullptr);
    path = t->get_path().to_string();
    EXPECT_TRUE(is_dir(path));
  }
  EXPECT_FALSE(fs_exists(Path(path)));
}

}  // namespace

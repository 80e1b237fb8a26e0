/*
 * Checks the helpers that choose file name rules, build valid names, split and join paths, compare
 * text and reach the file system. The pure functions are run over tables of inputs, with the input
 * streamed into most failure messages. The file helpers work on real files below an FsScratchDir.
 * Two things outside the tests are replaced on the way, the TMPDIR variable through ScopedTmpdir
 * and the system calls through SysCalls::Scoped. Each is held by a local object that must be set
 * up before the helper under test is called.
 */
#include "base/files/FilenameUtils.h"

#include <errno.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/core/AppConfig.h"
#include "base/files/FileErrors.h"
#include "base/files/SysCalls.h"
#include "support/FsScratch.h"

namespace {

using Kinds = std::vector<std::string>;

// ----------------------------------------------------------- rule choice

TEST(FilenameRules, ForOsAndServer) {
  // Values outside 1 to 5 share one fallback: 0, 6 and -1 all give rule set 2.
  const std::pair<int, int> by_os[] = {{0, 2}, {1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {6, 2}, {-1, 2}};
  for (auto [os, rules] : by_os) EXPECT_EQ(filename_rules_for_os(os), rules) << os;

  // This ties the test to a Linux host, because the server table below uses the host's rules as
  // its fallback.
  const int here = filename_rules_for_os(get_current_os());
  EXPECT_EQ(here, FilenameRules_Linux);
  // Server types 1 to 4 and 6 have rules of their own. The others listed, including the
  // out-of-range 99, take the rules of the system the program runs on.
  const std::pair<int, int> by_server[] = {{0, here}, {1, 8}, {2, 9}, {3, 5}, {4, 6},
                                           {5, here}, {6, 7}, {7, here}, {99, here}};
  for (auto [server, rules] : by_server) EXPECT_EQ(filename_rules_for_server_type(server), rules) << server;
}

// ------------------------------------------------------- valid file names

struct ValidCase {
  std::string in;
  int rules;
  int kind;
  // A plain C string is enough for the result, since no expected name contains a NUL. The input is
  // a std::string because some inputs do.
  const char* out;
};

class MakeValidFilename : public ::testing::TestWithParam<ValidCase> {};

TEST_P(MakeValidFilename, Converts) {
  const ValidCase& c = GetParam();
  EXPECT_EQ(make_valid_filename(c.in, c.rules, c.kind), c.out) << '"' << c.in << "\" rules " << c.rules;
}

// A run of replaced characters gives a single underscore: in "My photo: 1/2" the colon and the
// blank after it become one, hence "My_photo_1_2". A tilde is replaced only in first place, so "
// ~notes" keeps its own. Rule set 7 also replaces the percent sign, and the final dot for kinds 0
// and 2 but not for kind 1. Dots are replaced one for one, so ".." becomes "__". Inputs with a NUL
// are built with an explicit length, as the literal alone would end there.
INSTANTIATE_TEST_SUITE_P(
    Cases, MakeValidFilename,
    ::testing::Values(
        ValidCase{"My photo: 1/2", 3, 1, "My_photo_1_2"}, ValidCase{"a  b", 3, 1, "a_b"},
        ValidCase{" lead", 3, 1, "_lead"}, ValidCase{"trail ", 3, 1, "trail_"},
        ValidCase{"a\\b:c,d?e*f|g\"h<i>j#k", 3, 1, "a_b_c_d_e_f_g_h_i_j_k"}, ValidCase{"x/*?y", 3, 1, "x_y"},
        ValidCase{"~notes", 3, 1, "_notes"}, ValidCase{" ~notes", 3, 1, "_~notes"},
        ValidCase{"50% done.", 7, 2, "50_done_"}, ValidCase{"50% done.", 7, 0, "50_done_"},
        ValidCase{"50% done.", 7, 1, "50_done."}, ValidCase{"50% done.", 3, 2, "50%_done."},
        ValidCase{"%%", 7, 1, "_"}, ValidCase{"Grüße Größe", 3, 1, "Grüße_Größe"},
        ValidCase{"\x01tab\there", 3, 1, "\x01tab\there"}, ValidCase{".profile", 3, 1, ".profile"},
        ValidCase{"...", 3, 1, "..."}, ValidCase{"name.", 3, 2, "name."},
        // A library folder or bundle must not look like a save temporary,
        // which no listing shows.
        ValidCase{".photo.tmp-1-1", 3, 2, "_photo.tmp-1-1"}, ValidCase{".profile", 7, 2, "_profile"},
        ValidCase{"...", 3, 2, "_.."}, ValidCase{" .x", 3, 2, "_.x"},
        // Names that would not name a file of their own.
        ValidCase{"", 3, 1, "_"}, ValidCase{"", 7, 2, "_"}, ValidCase{".", 3, 1, "_"},
        ValidCase{"..", 3, 1, "__"}, ValidCase{"..", 7, 2, "__"}, ValidCase{".", 7, 2, "_"},
        ValidCase{"/", 3, 1, "_"}, ValidCase{"../..", 3, 1, ".._.."},
        // A NUL would end the name as the system sees it.
        ValidCase{std::string("..\0x", 4), 3, 1, ".._x"}, ValidCase{std::string("a\0\0 b", 5), 3, 1, "a_b"},
        ValidCase{std::string("\0", 1), 3, 1, "_"}));

TEST(SafePathPart, RejectsWhatLeavesTheDirectory) {
  struct Case {
    std::string name;
    bool safe;
    bool foreign;  // is_safe_foreign_path_part: also none of the names only this program writes
  };
  // Any slash makes a name unsafe, even in "x/..", while a backslash is an ordinary character
  // here. The reserved names are matched exactly: without the leading dot, or with a capital
  // letter, the deletion mark is a foreign name like any other.
  const Case cases[] = {
      {"photo.jpg", true, true}, {".hidden", true, true}, {"...", true, true}, {"a b", true, true},
      {"", false, false}, {".", false, false}, {"..", false, false}, {"a/b", false, false},
      {"/", false, false}, {"../x", false, false}, {"x/..", false, false}, {std::string("a\0b", 3), false, false},
      {"..\\x", true, true},
      // A save's temporary and the deletion mark.
      {".photo.jpg.tmp-99999-1", true, false}, {".vindral-deleted", true, false},
      {"vindral-deleted", true, true}, {".Vindral-deleted", true, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(is_safe_path_part(c.name), c.safe) << '"' << c.name << '"';
    EXPECT_EQ(is_safe_foreign_path_part(c.name), c.foreign) << '"' << c.name << '"';
  }
  // Whatever make_valid_filename gives is safe.
  for (const std::string& in : {std::string(), std::string("."), std::string(".."), std::string("/"),
                                 std::string("a/../b"), std::string(" "), std::string("~"),
                                 std::string("..\0", 3), std::string(".\0.", 3)}) {
    // Both rule sets are crossed with both kinds because they treat dots differently, and dots are
    // what could turn a result into "." or "..".
    for (int rules : {3, 7}) {
      for (int kind : {1, 2}) EXPECT_TRUE(is_safe_path_part(make_valid_filename(in, rules, kind))) << in;
    }
  }
}

// ---------------------------------------------------------- split paths

TEST(SplitPathTest, TakesPathsApart) {
  struct Case {
    const char* in;
    const char* directory;
    const char* stem;
    const char* suffix;
  };
  // The directory ends at the last slash and the suffix starts after the last dot of the name, so
  // the dot in "a.b/c" counts for nothing. The root keeps its slash, whereas "a/" gives directory
  // "a" and an empty stem. ".profile" is all suffix with an empty stem.
  const Case cases[] = {{"/a/b/c.tar.gz", "/a/b", "c.tar", "gz"},
                        {"c.txt", "", "c", "txt"},
                        {"/c", "/", "c", ""},
                        {"a/.profile", "a", "", "profile"},
                        {"a.b/c", "a.b", "c", ""},
                        {"a/", "a", "", ""},
                        {"", "", "", ""},
                        {"name.", "", "name", ""}};
  for (const Case& c : cases) {
    const SplitPath s = split_path(c.in);
    EXPECT_EQ(s.directory, c.directory) << c.in;
    EXPECT_EQ(s.stem, c.stem) << c.in;
    EXPECT_EQ(s.suffix, c.suffix) << c.in;
  }
}

TEST(SplitPathTest, PutsPathsBackTogether) {
  // Despite its name, this function joins all three parts into a full path. A slash is added only
  // where the directory lacks one, and none for an empty directory, which would otherwise turn a
  // relative path into an absolute one.
  EXPECT_EQ(ensure_trailing_slash(SplitPath{"/", "c", "txt"}), "/c.txt");
  EXPECT_EQ(ensure_trailing_slash(SplitPath{"", "c", ""}), "c");
  EXPECT_EQ(ensure_trailing_slash(SplitPath{"x/", "c", "txt"}), "x/c.txt");
  for (const char* p : {"/a/b/c.tar.gz", "c.txt", "/c", "a/.profile", "a.b/c", "rel/dir/x"})
    EXPECT_EQ(ensure_trailing_slash(split_path(p)), p);
  // A final dot does not survive the round trip: "name." splits into stem "name" and an empty
  // suffix, and an empty suffix is joined without a dot.
  EXPECT_EQ(ensure_trailing_slash(split_path("a/name.")), "a/name");
  // The parentheses around the braces are needed, since the macro would take commas inside bare
  // braces as separators between its own arguments.
  EXPECT_EQ(SplitPath({"d", "s", ""}).get_filename(), "s");
  EXPECT_EQ(SplitPath({"d", "s", "x"}).get_filename(), "s.x");
}

TEST(SplitPathTest, StemAndSuffixOfAName) {
  // Both start with old text to show that the outputs are overwritten. The second call must
  // likewise clear the "gz" left by the first.
  std::string stem = "old", suffix = "old";
  split_stem_and_suffix("archive.tar.gz", stem, suffix);
  EXPECT_EQ(stem, "archive.tar");
  EXPECT_EQ(suffix, "gz");
  split_stem_and_suffix("README", stem, suffix);
  EXPECT_EQ(stem, "README");
  EXPECT_EQ(suffix, "");
}

// ---------------------------------------------------------- text tests

TEST(TextTests, PrefixSuffixMembership) {
  struct Case {
    const char* text;
    const char* affix;
    // Passed to ends_with only; starts_with takes no such flag and minds case.
    bool lower_tail;
    bool starts;
    bool ends;
  };
  // With lower_tail the end of the text is lowered but the affix is taken as given, so ".ifd"
  // matches "Project.IFD" while ".Zip" cannot match "X.ZIP". An affix longer than the text is
  // simply no match, and an empty one matches everything.
  const Case cases[] = {{"Project.IFD", ".ifd", true, false, true},  {"Project.IFD", ".ifd", false, false, false},
                        {"Logs-1.zip", "logs-", true, false, false}, {"logs-1.zip", "logs-", false, true, false},
                        {"a.zip", ".zip", false, false, true},       {"zip", ".zip", true, false, false},
                        {"abc", "", false, true, true},              {"", "", true, true, true},
                        {"X.ZIP", ".Zip", true, false, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(starts_with(c.text, c.affix), c.starts) << c.text << " / " << c.affix;
    EXPECT_EQ(ends_with(c.text, c.affix, c.lower_tail), c.ends) << c.text << " / " << c.affix;
  }
  const std::vector<std::string> list = {"a", "bb", ""};
  EXPECT_TRUE(contains(list, "bb"));
  EXPECT_TRUE(contains(list, ""));
  EXPECT_FALSE(contains(list, "b"));
  EXPECT_FALSE(contains({}, "a"));
}

// ------------------------------------------------------ file helpers

// TMPDIR set to a text (unset for none) while the object lives; the
// program's own temporary directory serves the later tests again.
class ScopedTmpdir {
 public:
  explicit ScopedTmpdir(const char* value) {
    // The old value is copied before the change, because the pointer from getenv may not stay
    // valid after setenv or unsetenv.
    if (const char* old = getenv("TMPDIR")) old_ = old;
    if (value) {
      setenv("TMPDIR", value, 1);
    } else {
      unsetenv("TMPDIR");
    }
  }
  ~ScopedTmpdir() {
    if (old_) {
      setenv("TMPDIR", old_->c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
  }
  // A copy would restore the variable a second time, possibly in the middle of another object's
  // life.
  ScopedTmpdir(const ScopedTmpdir&) = delete;
  ScopedTmpdir& operator=(const ScopedTmpdir&) = delete;

 private:
  // Empty means that TMPDIR was unset, which differs from being set to an empty text.
  std::optional<std::string> old_;
};

TEST(FilenameFileHelpers, TemporaryFilesGoWhereTmpdirSaysWhenItNamesADirectory) {
  FsScratchDir dir;
  fs_write_text(dir / "file", "x");
  const std::string scratch = dir.path().to_string();
  struct Case {
    std::optional<std::string> tmpdir;
    std::string expected;
  };
  // Only an absolute path to an existing directory is taken, and its trailing slash is dropped.
  // Anything else falls back to /tmp.
  const std::vector<Case> cases = {
      {std::nullopt, "/tmp"},
      {"", "/tmp"},
      {scratch, scratch},
      {scratch + "/", scratch},
      {"/", "/tmp"},                          // the root would read as a relative path
      {scratch + "/missing", "/tmp"},
      {scratch + "/file", "/tmp"},
      {"relative", "/tmp"},
  };
  for (const Case& c : cases) {
    // Destroyed at the end of each round, so every case starts from the original environment.
    ScopedTmpdir tmpdir(c.tmpdir ? c.tmpdir->c_str() : nullptr);
    EXPECT_EQ(system_temporary_directory().to_string(), c.expected) << c.tmpdir.value_or("(unset)");
  }
}

TEST(FilenameFileHelpers, TemporaryDirectoryIsPrivateAndNamedAfterTheName) {
  FsScratchDir dir;
  // Declared after dir and so destroyed before it: TMPDIR is restored while the scratch object
  // still exists.
  ScopedTmpdir tmpdir(dir.path().to_string().c_str());
  const std::string below = dir.path().to_string() + "/";
  const Path p = create_temporary_directory("my file");
  ASSERT_FALSE(p.empty());
  const std::string text = p.to_string();
  struct stat st {};
  ASSERT_EQ(stat(text.c_str(), &st), 0) << text;
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  EXPECT_EQ(text.rfind(below + "my_file-", 0), 0u) << text;
  // The six extra characters are the unique part that mkdtemp fills in.
  EXPECT_EQ(text.size(), (below + "my_file-").size() + 6);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // A name that would climb out of the temporary directory stays inside it.
  const Path dots = create_temporary_directory("../..");
  ASSERT_FALSE(dots.empty());
  EXPECT_EQ(dots.to_string().rfind(below + ".._..-", 0), 0u) << dots;
}

TEST(FilenameFileHelpers, TemporaryDirectoryFailureGivesTheEmptyPath) {
  // Starting from the real calls leaves mkdtemp as the only one that fails.
  SysCalls sys = SysCalls::real();
  sys.mkdtemp = [](char*) -> char* {
    errno = EROFS;
    return nullptr;
  };
  SysCalls::Scoped scoped(sys);
  EXPECT_TRUE(create_temporary_directory("x").empty());
}

TEST(FilenameFileHelpers, CopyReadAndStat) {
  FsScratchDir dir;
  fs_write_text(dir / "src", "content");
  ASSERT_TRUE(copy_file_to((dir / "src").to_string(), (dir / "dst").to_string()).ok());
  EXPECT_EQ(fs_read_text(dir / "dst"), "content");
  // A missing source is reported as a chain, with the general failure listed before its cause.
  auto missing = copy_file_to((dir / "none").to_string(), (dir / "dst2").to_string());
  EXPECT_EQ(fs_chain_kinds(missing.get_error()), (Kinds{"CannotReadFile", "FileDoesNotExist"}));

  // The temporary string behind c_str() lives until the end of the full expression, long enough
  // for the call.
  auto read = read_file((dir / "src").to_string().c_str());
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read.value(), fs_bytes("content"));

  fs_mkdir(dir / "d");
  auto is_dir = stat_is_directory(dir / "d");
  ASSERT_TRUE(is_dir.ok());
  EXPECT_TRUE(is_dir.value());
  auto is_file = stat_is_directory(dir / "src");
  ASSERT_TRUE(is_file.ok());
  EXPECT_FALSE(is_file.value());
  // A missing path is an error that carries its errno, not a plain "no directory" answer.
  auto none = stat_is_directory(dir / "none");
  ASSERT_TRUE(none.get_error());
  EXPECT_EQ(fs_chain_kinds(none.get_error()), (Kinds{"Errno"}));
  EXPECT_EQ(fs_chain_errno(none.get_error()), ENOENT);
}

TEST(FilenameFileHelpers, DirectoryEntriesIncludeTheDots) {
  FsScratchDir dir;
  fs_write_text(dir / "f", "f");
  auto entries = list_directory_entries(dir.path());
  ASSERT_TRUE(entries.ok());
  std::vector<std::string> names = entries.value();
  // readdir promises no order, so the names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".", "..", "f"}));

  auto missing = list_directory_entries(dir / "none");
  EXPECT_EQ(fs_chain_kinds(missing.get_error()), (Kinds{"CannotReadDirectory"}));

  SysCalls sys = SysCalls::real();
  // readdir returns null both at the end and on failure, and only errno tells them apart. A
  // listing that ignored errno would pass off a broken read as an empty directory.
  sys.readdir = [](DIR*) -> struct dirent* {
    errno = EIO;
    return nullptr;
  };
  SysCalls::Scoped scoped(sys);
  EXPECT_TRUE(list_directory_entries(dir.path()).get_error());
}

}  // namespace

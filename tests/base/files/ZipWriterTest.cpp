#include "base/files/ZipWriter.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "support/TestTranslations.h"
#include "base/files/VNError_ZipError.h"
#include "support/FsScratch.h"

namespace {

// Output of a shell command, and its exit status.
std::pair<int, std::string> run(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return {-1, out};
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
  const int status = pclose(p);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// What an independent reader (Python's zipfile) finds in an archive: one line
// per entry, "name<TAB>content" (directories as "name<TAB>DIR"), after a CRC check.
std::string read_with_python(const Path& archive) {
  const Path script(archive.to_string() + ".py");
  fs_write_text(script,
                "import sys, zipfile\n"
                "z = zipfile.ZipFile(sys.argv[1])\n"
                "bad = z.testzip()\n"
                "if bad: print('BAD', bad); sys.exit(3)\n"
                "for i in z.infolist():\n"
                "    print(i.filename + '\\t' + ('DIR' if i.is_dir() else z.read(i).decode('latin-1')))\n");
  auto r = run("python3 '" + script.to_string() + "' '" + archive.to_string() + "' 2>&1");
  EXPECT_EQ(r.first, 0) << r.second;
  return r.second;
}

class ZipWriterTest : public testing::Test {
 protected:
  void SetUp() override {
    if (run("python3 -c 'import zipfile' 2>&1").first != 0) GTEST_SKIP() << "python3 with zipfile needed";
  }

  Path save(const ZipWriter& writer, const char* name = "out.zip") {
    const Path p = dir / name;
    std::ofstream f(p.to_string(), std::ios::binary);
    f.write(reinterpret_cast<const char*>(writer.get_output().data()),
            static_cast<std::streamsize>(writer.get_output().size()));
    return p;
  }

  FsScratchDir dir;
};

bool is_zip_error(const VNErrorPtr& e) { return dynamic_cast<const VNError_ZipError*>(e.get()) != nullptr; }

TEST_F(ZipWriterTest, FilesAndDirectoriesReadBackByOtherReaders) {
  fs_write_text(dir / "a.txt", "alpha");
  fs_write_text(dir / "b.txt", std::string(300, 'b'));
  ZipWriter w;
  ASSERT_FALSE(w.add_directory("img").get_error());
  ASSERT_FALSE(w.add_file("img/a.txt", (dir / "a.txt").to_string()).get_error());
  ASSERT_FALSE(w.add_file("b.txt", (dir / "b.txt").to_string()).get_error());
  ASSERT_FALSE(w.add_file("\xc3\xa4rger.txt", (dir / "a.txt").to_string()).get_error());
  ASSERT_FALSE(w.close().get_error());
  const Path zip = save(w);
  EXPECT_EQ(read_with_python(zip), "img/\tDIR\nimg/a.txt\talpha\nb.txt\t" + std::string(300, 'b') +
                                       "\n\xc3\xa4rger.txt\talpha\n");
  auto t = run("unzip -tq '" + zip.to_string() + "' 2>&1");
  EXPECT_EQ(t.first, 0) << t.second;
}

TEST_F(ZipWriterTest, NothingAddedGivesNoArchive) {
  ZipWriter w;
  EXPECT_FALSE(w.close().get_error());
  EXPECT_TRUE(w.get_output().empty());
}

TEST_F(ZipWriterTest, DuplicateNameRefusedFirstEntryKept) {
  fs_write_text(dir / "one", "first");
  fs_write_text(dir / "two", "second");
  ZipWriter w;
  ASSERT_FALSE(w.add_file("n", (dir / "one").to_string()).get_error());
  auto r = w.add_file("n", (dir / "two").to_string());
  ASSERT_TRUE(r.get_error());
  EXPECT_TRUE(is_zip_error(r.get_error()));
  // The writer stays usable after a failed add.
  ASSERT_FALSE(w.add_file("m", (dir / "two").to_string()).get_error());
  ASSERT_FALSE(w.close().get_error());
  EXPECT_EQ(read_with_python(save(w)), "n\tfirst\nm\tsecond\n");
}

TEST_F(ZipWriterTest, MissingFileFailsAtAddOrClose) {
  fs_write_text(dir / "ok", "ok");
  ZipWriter w;
  ASSERT_FALSE(w.add_file("ok", (dir / "ok").to_string()).get_error());
  auto add = w.add_file("gone", (dir / "does-not-exist").to_string());
  if (add.get_error()) {
    EXPECT_TRUE(is_zip_error(add.get_error()));
  } else {
    auto closed = w.close();
    ASSERT_TRUE(closed.get_error());
    EXPECT_TRUE(is_zip_error(closed.get_error()));
  }
}

TEST_F(ZipWriterTest, FileRemovedBeforeCloseFailsClose) {
  fs_write_text(dir / "a", "content");
  ZipWriter w;
  ASSERT_FALSE(w.add_file("a", (dir / "a").to_string()).get_error());
  ASSERT_EQ(::unlink((dir / "a").to_string().c_str()), 0);
  auto closed = w.close();
  ASSERT_TRUE(closed.get_error());
  EXPECT_TRUE(is_zip_error(closed.get_error()));
  // The failed close leaves no archive behind and the writer is closed.
  EXPECT_TRUE(w.get_output().empty());
  EXPECT_FALSE(w.close().get_error());
}

TEST_F(ZipWriterTest, ReuseAfterClearAndSeparateWriters) {
  fs_write_text(dir / "a", "A");
  fs_write_text(dir / "b", "B");
  ZipWriter w;
  ASSERT_FALSE(w.add_file("a", (dir / "a").to_string()).get_error());
  ASSERT_FALSE(w.close().get_error());
  EXPECT_EQ(read_with_python(save(w, "1.zip")), "a\tA\n");
  w.clear();
  EXPECT_TRUE(w.get_output().empty());
  ASSERT_FALSE(w.add_file("b", (dir / "b").to_string()).get_error());
  ASSERT_FALSE(w.close().get_error());
  EXPECT_EQ(read_with_python(save(w, "2.zip")), "b\tB\n");

  ZipWriter x, y;
  ASSERT_FALSE(x.add_file("a", (dir / "a").to_string()).get_error());
  ASSERT_FALSE(y.add_file("b", (dir / "b").to_string()).get_error());
  ASSERT_FALSE(y.close().get_error());
  ASSERT_FALSE(x.close().get_error());
  EXPECT_EQ(read_with_python(save(x, "x.zip")), "a\tA\n");
  EXPECT_EQ(read_with_python(save(y, "y.zip")), "b\tB\n");
}

TEST_F(ZipWriterTest, ClearAbandonsOpenArchive) {
  fs_write_text(dir / "a", "A");
  fs_write_text(dir / "b", "B");
  ZipWriter w;
  ASSERT_FALSE(w.add_file("a", (dir / "a").to_string()).get_error());
  w.clear();
  EXPECT_TRUE(w.get_output().empty());
  ASSERT_FALSE(w.add_file("b", (dir / "b").to_string()).get_error());
  ASSERT_FALSE(w.close().get_error());
  EXPECT_EQ(read_with_python(save(w)), "b\tB\n");
}

TEST_F(ZipWriterTest, ErrorMessageCarriesLibraryText) {
  ScopedTranslationPool pool({{"error:ZipError", "ZIP error: {}"}});
  fs_write_text(dir / "a", "A");
  ZipWriter w;
  ASSERT_FALSE(w.add_file("a", (dir / "a").to_string()).get_error());
  auto r = w.add_file("a", (dir / "a").to_string());
  ASSERT_TRUE(r.get_error());
  EXPECT_EQ(r.get_error()->get_message(), "ZIP error: File already exists");
}

struct NameCase {
  const char* name;
  bool safe;
};

class EntryNames : public testing::TestWithParam<NameCase> {};

TEST_P(EntryNames, UnsafeNamesRefused) {
  FsScratchDir dir;
  fs_write_text(dir / "f", "x");
  const std::string name = GetParam().name;
  EXPECT_EQ(ZipWriter::is_safe_entry_name(name), GetParam().safe) << name;
  ZipWriter w;
  auto file = w.add_file(name, (dir / "f").to_string());
  auto folder = w.add_directory(name);
  EXPECT_EQ(!file.get_error(), GetParam().safe) << name;
  EXPECT_EQ(!folder.get_error(), GetParam().safe) << name;
  if (!GetParam().safe) {
    EXPECT_TRUE(is_zip_error(file.get_error()));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, EntryNames,
                         testing::Values(NameCase{"plain.txt", true}, NameCase{"dir/sub/x.jpg", true},
                                         NameCase{"..name", true}, NameCase{"a..b/c", true},
                                         NameCase{"../x", false}, NameCase{"a/../../x", false},
                                         NameCase{"a/..", false}, NameCase{"/etc/passwd", false},
                                         NameCase{"\\x", false}, NameCase{"a\\..\\x", false},
                                         NameCase{"", false}));

TEST(EntryNamesNul, EmbeddedZeroByteRefused) {
  EXPECT_FALSE(ZipWriter::is_safe_entry_name(std::string("a\0/../x", 7)));
}

}  // namespace

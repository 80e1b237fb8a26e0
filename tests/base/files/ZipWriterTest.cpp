/*
 * Tests the building of ZIP archives by reading them back with programs other than the writer
 * under test. The usual path is to write source files into a scratch directory, add them under
 * entry names, close the writer, and then look at the bytes in get_output() or at the chosen
 * output file. Closing is a step that can still fail, so several tests check what it leaves
 * behind: an error of the ZIP type, an untouched old file and no temporary. One Python process
 * serves the whole program and is shared by the fixture's tests through a pair of pipes.
 */
#include "base/files/ZipWriter.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

#include "support/TestTranslations.h"
#include "base/files/FileIO.h"
#include "base/files/SysCalls.h"
#include "base/files/VNError_ZipError.h"
#include "support/FsScratch.h"
#include "support/ShellCommand.h"

namespace {


// An independent reader (Python's zipfile), started once for the whole
// program: archive paths go in on its standard input, and for each it writes
// one line per entry, "name<TAB>content" (directories "name<TAB>DIR") after a
// CRC check, then an end line with its status.
class PythonZipReader {
 public:
  static PythonZipReader& instance() {
    static PythonZipReader reader;
    return reader;
  }
  bool available() const { return to_ != nullptr && from_ != nullptr; }

  // The listing of archive; a failed check is a test failure.
  std::string read(const Path& archive) {
    std::string out;
    if (!available()) {
      ADD_FAILURE() << "python3 with zipfile is not running";
      return out;
    }
    std::fprintf(to_, "%s\n", archive.to_string().c_str());
    // Without the flush the path could stay in the stdio buffer while fgets waits for an answer
    // that never comes.
    std::fflush(to_);
    char line[65536];
    // An entry may span several lines or, past the buffer size, several pieces; they are joined
    // until a line begins with the end mark.
    while (std::fgets(line, sizeof line, from_)) {
      const std::string l = line;
      if (l.rfind(kEnd, 0) == 0) {
        EXPECT_EQ(l, std::string(kEnd) + "0\n") << out;
        return out;
      }
      out += l;
    }
    // Reached at end of file, when the child has ended before sending its end line.
    ADD_FAILURE() << "python3 stopped: " << out;
    return out;
  }

 private:
  // The literal is split because E is a hex digit and would otherwise be read as part of the \x1e
  // escape.
  static constexpr const char* kEnd = "\x1e" "END ";
  PythonZipReader() {
    int in[2], back[2];
    if (pipe(in) != 0) return;
    if (pipe(back) != 0) return;
    const pid_t pid = fork();
    if (pid == 0) {
      dup2(in[0], 0);
      dup2(back[1], 1);
      dup2(back[1], 2);
      // If the child kept its copy of the write end, its own input would never end and the
      // destructor would wait for ever.
      close(in[1]);
      close(back[0]);
      // End status 0 means a full listing, 3 a failed CRC check and 2 an exception. Output to a
      // pipe is buffered in blocks, so each end line is flushed, or the parent would wait for it.
      const char* script =
          "import sys, zipfile\n"
          "for path in sys.stdin:\n"
          "    try:\n"
          "        z = zipfile.ZipFile(path.rstrip('\\n'))\n"
          "        bad = z.testzip()\n"
          "        if bad: print('BAD', bad); print('\\x1eEND 3', flush=True); continue\n"
          "        for i in z.infolist():\n"
          "            print(i.filename + '\\t' + ('DIR' if i.is_dir() else z.read(i).decode('latin-1')))\n"
          "        print('\\x1eEND 0', flush=True)\n"
          "    except Exception as e:\n"
          "        print(repr(e)); print('\\x1eEND 2', flush=True)\n";
      execlp("python3", "python3", "-c", script, static_cast<char*>(nullptr));
      // Reached only if exec fails; _exit keeps the copied process from running the parent's exit
      // handlers and flushing its buffers.
      _exit(127);
    }
    close(in[0]);
    // The parent must drop its copy of this end, else fgets would see no end of file when the
    // child dies.
    close(back[1]);
    if (pid < 0) return;
    to_ = fdopen(in[1], "w");
    from_ = fdopen(back[0], "r");
  }
  ~PythonZipReader() {
    if (to_) std::fclose(to_);  // end of input ends the reader
    if (from_) std::fclose(from_);
    // Reaps children until none is left; it must follow the closes, as the child ends only when
    // its input does.
    while (wait(nullptr) > 0) {
    }
  }
  FILE* to_ = nullptr;
  FILE* from_ = nullptr;
};

std::string read_with_python(const Path& archive) { return PythonZipReader::instance().read(archive); }

class ZipWriterTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!PythonZipReader::instance().available()) GTEST_SKIP() << "python3 with zipfile needed";
  }

  // Puts the bytes kept in memory into a file, since the readers take a path. Tests with several
  // archives give each its own name.
  Path save(const ZipWriter& writer, const char* name = "out.zip") {
    const Path p = dir / name;
    std::ofstream f(p.to_string(), std::ios::binary);
    f.write(reinterpret_cast<const char*>(writer.get_output().data()),
            static_cast<std::streamsize>(writer.get_output().size()));
    return p;
  }

  FsScratchDir dir;
};

// A null error gives false, so this check also fails when no error came.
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
  // The directory entry gains a trailing slash, entries come in the order of adding, and the UTF-8
  // name returns unchanged.
  EXPECT_EQ(read_with_python(zip), "img/\tDIR\nimg/a.txt\talpha\nb.txt\t" + std::string(300, 'b') +
                                       "\n\xc3\xa4rger.txt\talpha\n");
  auto t = run_shell_command("unzip -tq '" + zip.to_string() + "' 2>&1");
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
  // The missing file may be reported at either step; the test asks only for an error of the right
  // type.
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
  // Adding succeeds before the content is needed, so a source file has to stay in place until
  // close().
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

  // The two writers are open at once and closed in the reverse order, which could mix their
  // entries if they shared state.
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

// The archive written through an output file: the same bytes as in memory,
// and the old file kept, with no temporary left, when the close fails.
TEST_F(ZipWriterTest, OutputFileGetsOnlyWholeArchives) {
  struct Case {
    const char* what;
    bool no_entries;
    bool remove_before_close;
    bool writes_fail;
    bool ok;
  };
  const Case cases[] = {
      {"a complete archive replaces the file", false, false, false, true},
      {"no entries: the file stays", true, false, false, true},
      {"a file gone before the close", false, true, false, false},
      {"a full disk", false, false, true, false},
  };
  fs_write_text(dir / "a", std::string(100000, 'a'));
  ZipWriter memory;
  ASSERT_FALSE(memory.add_file("x/a", (dir / "a").to_string()).get_error());
  ASSERT_FALSE(memory.close().get_error());
  const std::vector<uint8_t> expected = memory.get_output();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FsScratchDir out;
    const Path target = out / "t.zip";
    fs_write_text(target, "old");
    // Written anew in each round because one case deletes it, while a is written once before the
    // loop, so that both ways of output start from the same source file.
    fs_write_text(dir / "b", "b");
    ZipWriter w;
    w.set_output_file(target);
    w.clear();  // the output file stays chosen
    if (!c.no_entries) {
      ASSERT_FALSE(w.add_file("x/a", (dir / "a").to_string()).get_error());
      if (c.remove_before_close) {
        ASSERT_FALSE(w.add_file("b", (dir / "b").to_string()).get_error());
      }
    }
    if (c.remove_before_close) {
      ASSERT_EQ(::unlink((dir / "b").to_string().c_str()), 0);
    }
    SysCalls failing = SysCalls::real();
    // Each write fails with ENOSPC, as on a full disk. The replacement is installed around the
    // close alone, so that the checks below run on the real calls.
    if (c.writes_fail) failing.write = [](int, const void*, size_t) -> ssize_t { errno = ENOSPC; return -1; };
    VNErrorPtr error;
    {
      SysCalls::Scoped scoped(failing);
      error = w.close().get_error();
    }
    EXPECT_EQ(!error, c.ok);
    if (error) {
      EXPECT_TRUE(is_zip_error(error));
    }
    EXPECT_EQ(fs_names(out.path()), std::vector<std::string>{"t.zip"});
    // With an output file chosen the memory stays empty, even after a successful close.
    EXPECT_TRUE(w.get_output().empty());
    const std::string content = fs_read_text(target);
    if (c.ok && !c.no_entries) {
      EXPECT_EQ(content, std::string(expected.begin(), expected.end()));
      auto t = run_shell_command("unzip -tq '" + target.to_string() + "' 2>&1");
      EXPECT_EQ(t.first, 0) << t.second;
    } else {
      EXPECT_EQ(content, "old");
    }
  }
}

// The close tells its progress while it writes and stops where the progress
// says so: a stopped close leaves the old file (or no bytes) and no temporary.
TEST_F(ZipWriterTest, CloseProgressRisesAndCanStopTheArchive) {
  struct Case {
    const char* what;
    bool to_file;
    int stop_at;  // the call of the progress that answers false; 0: none
    bool stop_when_whole;  // the last call, with the whole archive written
    bool after_entries;  // the progress installed once the entries are added
  };
  const Case cases[] = {
      {"never stopped, file", true, 0, false, false},
      {"never stopped, memory", false, 0, false, true},
      {"stopped at the first block, file", true, 1, false, true},
      {"stopped at the first block, memory", false, 1, false, false},
      {"stopped before the file is put in place", true, 0, true, false},
      {"stopped before the bytes are kept", false, 0, true, true},
  };
  // Blocks enough for several reports: incompressible bytes, three files.
  std::string noise(300000, '\0');
  // A linear congruential generator with a fixed start gives the same noise on each run; unsigned
  // overflow wraps by definition. The shift takes the top 8 of 32 bits, as the low ones repeat
  // after short periods.
  uint32_t x = 12345;
  for (char& c : noise) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
  for (const char* name : {"a", "b", "c"}) fs_write_text(dir / name, noise);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FsScratchDir out;
    const Path target = out / "t.zip";
    fs_write_text(target, "old");
    ZipWriter w;
    if (c.to_file) w.set_output_file(target);
    std::vector<double> shares;
    // The call is recorded before the answer, so with stop_at 1 the first call finds size 1 and
    // returns false. With stop_when_whole the answer is true until the share reaches 1.
    const ZipWriter::CloseProgress progress = [&](double share) {
      shares.push_back(share);
      if (c.stop_at != 0 && static_cast<int>(shares.size()) == c.stop_at) return false;
      return !(c.stop_when_whole && share >= 1);
    };
    if (!c.after_entries) w.set_close_progress(progress);
    for (const char* name : {"a", "b", "c"}) ASSERT_FALSE(w.add_file(name, (dir / name).to_string()).get_error());
    if (c.after_entries) w.set_close_progress(progress);
    const VNErrorPtr error = w.close().get_error();
    const bool stopped = c.stop_at != 0 || c.stop_when_whole;
    EXPECT_EQ(!error, !stopped);
    ASSERT_FALSE(shares.empty());
    for (size_t i = 1; i < shares.size(); ++i) EXPECT_LE(shares[i - 1], shares[i]) << i;
    if (c.stop_at != 0) {
      // No report may follow a false answer.
      EXPECT_EQ(shares.size(), 1u);
      EXPECT_LT(shares.back(), 1);
    } else {
      // Many reports along the way, the last with the whole archive.
      EXPECT_GT(shares.size(), 10u);
      EXPECT_EQ(shares.back(), 1);
    }
    EXPECT_EQ(fs_names(out.path()), std::vector<std::string>{"t.zip"});
    // A writer without an output file does not touch the target, so the old text stays there too.
    if (stopped || !c.to_file) {
      EXPECT_EQ(fs_read_text(target), "old");
    } else {
      auto t = run_shell_command("unzip -tq '" + target.to_string() + "' 2>&1");
      EXPECT_EQ(t.first, 0) << t.second;
    }
    // Bytes are in memory only after a close that ran to its end with no output file.
    EXPECT_EQ(w.get_output().empty(), stopped || c.to_file);
  }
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
  // The same name is added twice to one writer; this works because the directory entry ends in a
  // slash and so differs from the file's name.
  auto folder = w.add_directory(name);
  EXPECT_EQ(!file.get_error(), GetParam().safe) << name;
  EXPECT_EQ(!folder.get_error(), GetParam().safe) << name;
  if (!GetParam().safe) {
    EXPECT_TRUE(is_zip_error(file.get_error()));
  }
}

// A name is refused when it is empty, starts with a slash or backslash, or has .. as a whole part
// between either kind of separator. Dots within a longer part are accepted, as in ..name and
// a..b/c, while a/.. is refused although it would not climb above the root.
INSTANTIATE_TEST_SUITE_P(Cases, EntryNames,
                         testing::Values(NameCase{"plain.txt", true}, NameCase{"dir/sub/x.jpg", true},
                                         NameCase{"..name", true}, NameCase{"a..b/c", true},
                                         NameCase{"../x", false}, NameCase{"a/../../x", false},
                                         NameCase{"a/..", false}, NameCase{"/etc/passwd", false},
                                         NameCase{"\\x", false}, NameCase{"a\\..\\x", false},
                                         NameCase{"", false}));

TEST(EntryNamesNul, EmbeddedZeroByteRefused) {
  // The length 7 is given because the text would otherwise end at the zero byte and leave the
  // plain name a.
  EXPECT_FALSE(ZipWriter::is_safe_entry_name(std::string("a\0/../x", 7)));
}

}  // namespace

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include "BundleFixtures.h"
#include "support/CrashLogRecorder.h"
#include "support/FsScratch.h"
#include "support/LimitedChild.h"
#include "support/SourceTree.h"
#include "base/core/VNError_OutOfMemory.h"
#include "base/files/FileIO.h"
#include "base/files/VNError_ZipError.h"
#include "editcore/document/VNMFile.h"
#include "library/storage/DataBundle.h"
#include "library/storage/VNIDocument.h"
#include "library/storage/VNIErrors.h"

namespace {

// The plain stored form of an annotation titled title, as Python writes it into archives.
std::string python_annotation(const std::string& title) {
  return "b' {\"image\":{\"title\":\"" + title + "\"}}'";
}

class VNIDocumentTest : public BundleTest {
 protected:
  // Runs body with z, an open zipfile.ZipFile for writing at path (deflated).
  void make_zip(const Path& path, const std::string& body) {
    const Path script = dir_ / "make.py";
    fs_write_text(script, "import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n" +
                              body + "\nz.close()\n");
    const std::string command = "python3 " + script.to_string() + " " + path.to_string();
    ASSERT_EQ(std::system(command.c_str()), 0) << body;
  }
  // The entry names of the archive at path, as Python's zipfile reads them after testzip().
  std::string python_listing(const Path& path) {
    const Path script = dir_ / "list.py";
    fs_write_text(script,
                  "import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1])\nassert z.testzip() is None\n"
                  "print(','.join(i.filename for i in z.infolist()))\n");
    const std::string command = "python3 " + script.to_string() + " " + path.to_string();
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buffer[256];
    while (pipe && fgets(buffer, sizeof buffer, pipe)) out += buffer;
    if (pipe) pclose(pipe);
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }
  // A bundle folder named name with its photo and an annotation naming it.
  std::shared_ptr<DataBundle> make_photo_bundle(const std::string& name, bool with_photo = true) {
    const Path folder = dir_ / name;
    fs_mkdir(folder);
    write_annotation(folder / "annotation.vnm", annotation_text(name + " title"));
    if (with_photo) write_jpeg(folder / "image.jpg", 16, 8);
    VNResult<std::shared_ptr<DataBundle>> bundle = DataBundle::open(folder.to_string());
    EXPECT_TRUE(bundle.ok());
    return bundle.ok() ? bundle.value() : nullptr;
  }
  CrashLogRecorder recorder;
};

template <typename E>
bool cause_is(const VNErrorPtr& error) {
  return error && error->causes.size() == 1 && dynamic_cast<const E*>(error->causes[0].get());
}

TEST_F(VNIDocumentTest, WrittenDocumentsReadBackHereAndInPython) {
  auto bundle = make_photo_bundle("Garden");
  ASSERT_TRUE(bundle);
  const Path vni = dir_ / "garden.vni";
  ASSERT_FALSE(VNIDocument::save_bundle(bundle, vni.to_string()));
  EXPECT_EQ(python_listing(vni), "Garden/annotation.vnm,Garden/image.jpg");

  VNIDocument doc;
  ASSERT_FALSE(doc.open(vni.to_string()));
  EXPECT_EQ(doc.get_bundle_folder_name(), "Garden");
  EXPECT_EQ(doc.get_annotation_filename(), "annotation.vnm");
  ASSERT_TRUE(doc.get_annotation());
  EXPECT_EQ(doc.get_annotation()->title, "Garden title");

  const Path out = dir_ / "out";
  fs_mkdir(out);
  VNResult<std::string> extracted = doc.extract_files(out.to_string());
  ASSERT_TRUE(extracted.ok()) << extracted.get_error()->get_full_message();
  EXPECT_EQ(extracted.value(), "Garden");
  EXPECT_EQ(fs_names(out), (std::vector<std::string>{"annotation.vnm", "image.jpg"}));
  EXPECT_EQ(fs_read_text(out / "image.jpg"), fs_read_text(dir_ / "Garden" / "image.jpg"));
  EXPECT_EQ(fs_read_text(out / "annotation.vnm"), fs_read_text(dir_ / "Garden" / "annotation.vnm"));
}

TEST_F(VNIDocumentTest, AMissingReferencedFileIsLeftOut) {
  auto bundle = make_photo_bundle("NoPhoto", false);
  ASSERT_TRUE(bundle);
  VNResult<std::vector<uint8_t>> bytes = VNIDocument::create_from_bundle(bundle);
  ASSERT_TRUE(bytes.ok());
  const Path vni = dir_ / "x.vni";
  ASSERT_TRUE(LocalFile::overwrite(vni, bytes.value()).ok());
  EXPECT_EQ(python_listing(vni), "NoPhoto/annotation.vnm");

  // A photo that is a link to a file outside the bundle is left out too:
  // the export carried the outside file's content.
  fs_write_text(dir_ / "secret.txt", "outside the bundle");
  ASSERT_EQ(symlink((dir_ / "secret.txt").to_string().c_str(), (dir_ / "NoPhoto" / "image.jpg").to_string().c_str()), 0);
  bytes = VNIDocument::create_from_bundle(bundle);
  ASSERT_TRUE(bytes.ok());
  ASSERT_TRUE(LocalFile::overwrite(vni, bytes.value()).ok());
  EXPECT_EQ(python_listing(vni), "NoPhoto/annotation.vnm");
}

TEST_F(VNIDocumentTest, AFailedSaveKeepsTheDocumentThere) {
  auto bundle = make_photo_bundle("Keep");
  ASSERT_TRUE(bundle);
  const Path folder = dir_ / "target";
  fs_mkdir(folder, 0755);
  const Path vni = folder / "keep.vni";
  fs_write_text(vni, "the old document", 0644);
  chmod(folder.to_string().c_str(), 0555);
  const int result = fs_run_unprivileged([&] {
    VNErrorPtr error = VNIDocument::save_bundle(bundle, vni.to_string());
    if (!error) return 1;
    if (!dynamic_cast<const VNError_CannotCreateVNIFile*>(error.get())) return 2;
    return 0;
  });
  chmod(folder.to_string().c_str(), 0755);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(fs_read_text(vni), "the old document");
}

TEST_F(VNIDocumentTest, OpeningRules) {
  struct Case {
    const char* label;
    std::string body;  // Python writing into z; empty: the file is no ZIP
    const char* error_cause;  // "zip", "novnm", "decode", "parse" or null
    const char* folder;
    const char* filename;
    const char* title;
  };
  const Case cases[] = {
      {"no ZIP", "", "zip", "", "", ""},
      {"no annotation", "z.writestr('G/photo.jpg', b'x')", "novnm", "", "", ""},
      {"capital suffix does not count", "z.writestr('G/A.VNM', " + python_annotation("T") + ")", "novnm", "", "",
       ""},
      {"top-level annotation", "z.writestr('annotation.vnm', " + python_annotation("Top") + ")", nullptr,
       "annotation.vnm", "annotation.vnm", "Top"},
      {"deep annotation", "z.writestr('G/sub/a.vnm', " + python_annotation("Deep") + ")", nullptr, "G", "a.vnm",
       "Deep"},
      {"the last annotation stays",
       "z.writestr('A/a.vnm', " + python_annotation("First") + ")\nz.writestr('B/b.vnm', " +
           python_annotation("Second") + ")",
       nullptr, "B", "b.vnm", "Second"},
      {"a second annotation that does not decode fails",
       "z.writestr('A/a.vnm', " + python_annotation("First") + ")\nz.writestr('B/b.vnm', b'\\x01\\x07junk')",
       "decode", "", "", ""},
      {"an annotation that is no JSON", "z.writestr('A/a.vnm', b' nope')", "parse", "", "", ""},
  };
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Path path = dir_ / ("case" + std::to_string(round++) + ".vni");
    if (c.body.empty()) fs_write_text(path, "this is plain text, not an archive");
    else make_zip(path, c.body);
    VNIDocument doc;
    VNErrorPtr error = doc.open(path.to_string());
    if (!c.error_cause) {
      ASSERT_FALSE(error) << error->get_full_message();
      EXPECT_EQ(doc.get_bundle_folder_name(), c.folder);
      EXPECT_EQ(doc.get_annotation_filename(), c.filename);
      ASSERT_TRUE(doc.get_annotation());
      EXPECT_EQ(doc.get_annotation()->title, c.title);
      continue;
    }
    ASSERT_TRUE(error);
    EXPECT_TRUE(dynamic_cast<const VNError_CannotLoadVNIFile*>(error.get()));
    const std::string kind = c.error_cause;
    if (kind == "zip") {
      ASSERT_TRUE(cause_is<VNError_ZipError>(error));
      EXPECT_FALSE(static_cast<const VNError_ZipError*>(error->causes[0].get())->get_library_message().empty());
    }
    if (kind == "novnm") {
      EXPECT_TRUE(cause_is<VNError_NoVNMFileInVNI>(error));
    }
    if (kind == "decode" || kind == "parse") {
      EXPECT_EQ(error->causes.size(), 1u);
    }
  }
}

TEST_F(VNIDocumentTest, ExtractionTakesOnlyBareNamesOfTheBundleFolders) {
  const Path vni = dir_ / "odd.vni";
  make_zip(vni,
           "z.writestr('Garden/annotation.vnm', " + python_annotation("T") + ")\n"
           "z.writestr('Garden/photo.jpg', b'photo')\n"
           "z.writestr('Garden/cache/thumb.jpg', b'thumb')\n"
           "z.writestr('top.txt', b'top')\n"
           "z.writestr('G/..', b'dotdot')\n"
           "z.writestr('G/.', b'dot')\n"
           "z.writestr('G/a/b', b'deep')\n"
           "z.writestr('G/a\\\\b', b'backslash')\n"
           "z.writestr('/x', b'absolute')\n"
           "z.writestr('G/', b'')\n"
           // Names only this program writes: a listing would hide the
           // temporary, and the mark would delete the image.
           "z.writestr('Garden/.photo.jpg.tmp-99999-1', b'temporary')\n"
           "z.writestr('Garden/.vindral-deleted', b'1')\n"
           "i = zipfile.ZipInfo('Garden/link.jpg')\n"
           "i.create_system = 3\n"
           "i.external_attr = 0o120777 << 16\n"
           "z.writestr(i, '/etc/passwd')\n"
           "z.writestr('Other/side.jpg', b'side')\n"
           "z.writestr('Other/photo.jpg', b'later photo')");
  VNIDocument doc;
  ASSERT_FALSE(doc.open(vni.to_string()));
  const Path out = dir_ / "out";
  fs_mkdir(out);
  VNResult<std::string> extracted = doc.extract_files(out.to_string());
  ASSERT_TRUE(extracted.ok()) << extracted.get_error()->get_full_message();
  EXPECT_EQ(extracted.value(), "Garden");
  // Files of both top folders land side by side; the later photo replaces the earlier.
  EXPECT_EQ(fs_names(out), (std::vector<std::string>{"annotation.vnm", "photo.jpg", "side.jpg"}));
  EXPECT_EQ(fs_read_text(out / "photo.jpg"), "later photo");
  EXPECT_FALSE(fs_exists(dir_ / "x"));
  EXPECT_FALSE(fs_exists(dir_ / "dotdot"));
  EXPECT_TRUE(recorder.has_tag("VNIDocument::extract_files"));
}

TEST_F(VNIDocumentTest, ExtractionNeverFollowsALinkInTheTarget) {
  const Path vni = dir_ / "l.vni";
  make_zip(vni, "z.writestr('G/a.vnm', " + python_annotation("T") + ")\nz.writestr('G/photo.jpg', b'new')");
  const Path outside = dir_ / "outside.txt";
  fs_write_text(outside, "precious");
  const Path out = dir_ / "out";
  fs_mkdir(out);
  ASSERT_EQ(symlink(outside.to_string().c_str(), (out / "photo.jpg").to_string().c_str()), 0);
  VNIDocument doc;
  ASSERT_FALSE(doc.open(vni.to_string()));
  ASSERT_TRUE(doc.extract_files(out.to_string()).ok());
  EXPECT_EQ(fs_read_text(outside), "precious");
  struct stat st;
  ASSERT_EQ(lstat((out / "photo.jpg").to_string().c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(fs_read_text(out / "photo.jpg"), "new");
}

TEST_F(VNIDocumentTest, ExtractionReportsWriteErrors) {
  const Path vni = dir_ / "w.vni";
  make_zip(vni, "z.writestr('G/a.vnm', " + python_annotation("T") + ")\nz.writestr('G/photo.jpg', b'p')");
  const Path out = dir_ / "ro";
  fs_mkdir(out, 0555);
  const int result = fs_run_unprivileged([&] {
    VNIDocument doc;
    if (doc.open(vni.to_string())) return 1;
    return doc.extract_files(out.to_string()).get_error() ? 0 : 2;
  });
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(fs_names(out).empty());
}

TEST_F(VNIDocumentTest, HostileSizesAndCountsAreRefused) {
  struct Case {
    const char* label;
    std::string body;
    VNIDocument::Limits limits;
  };
  const std::string annotation = "z.writestr('G/a.vnm', " + python_annotation("T") + ")\n";
  const Case cases[] = {
      {"a bomb above the extraction limit", annotation + "z.writestr('G/zeros.bin', bytes(20 * 1024 * 1024))",
       {10000, 8 * 1024 * 1024}},
      {"too many entries",
       annotation + "for i in range(50):\n    z.writestr('G/f%d.txt' % i, b'x')", {20, int64_t{1} << 30}},
      {"an entry above the entry limit", annotation + "import os\nz.writestr('G/zeros.bin', os.urandom(3 << 20))",
       {10000, int64_t{1} << 30, 2 << 20}},
      {"an entry compressed beyond the ratio", annotation + "z.writestr('G/zeros.bin', bytes(20 * 1024 * 1024))",
       {10000, int64_t{1} << 30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Path vni = dir_ / "h.vni";
    make_zip(vni, c.body);
    VNIDocument doc;
    ASSERT_FALSE(doc.open(vni.to_string()));
    doc.set_limits(c.limits);
    const Path out = dir_ / "out";
    fs_mkdir(out);
    VNResult<std::string> extracted = doc.extract_files(out.to_string());
    EXPECT_TRUE(extracted.get_error());
    EXPECT_FALSE(fs_exists(out / "zeros.bin"));
    delete_file(vni).get_error();
    for (const std::string& name : fs_names(out)) delete_file(out / name).get_error();
    rmdir(out.to_string().c_str());
  }
}

// The outside tester's documents: an annotation entry that inflates to 1 GiB
// and one whose stored text does. Both were read whole (gigabytes, most of
// a minute); now they are refused before the inflating, in a child whose
// memory and time are bounded.
TEST_F(VNIDocumentTest, OutsideBombsAreRefusedBeforeInflating) {
  for (const char* name : {"zip-bomb-1g.vni", "codec-bomb.vni"}) {
    SCOPED_TRACE(name);
    const std::string path = vindral_source_dir() + "/tests/data/hostile/" + name;
    const LimitedChildResult r = run_limited(size_t{1} << 30, 60, [&path] {
      VNIDocument doc;
      VNErrorPtr error = doc.open(path);
      if (!error) return 1;
      if (!dynamic_cast<const VNError_CannotLoadVNIFile*>(error.get())) return 2;
      // Refused by a limit, not by running out of memory.
      if (cause_is<VNError_OutOfMemory>(error)) return 4;
      return doc.get_annotation() ? 3 : 0;
    });
    EXPECT_TRUE(r.exited) << "ended by signal " << r.signal;
    EXPECT_EQ(r.code, 0);
  }
  VNIDocument doc;
  VNErrorPtr error = doc.open(vindral_source_dir() + "/tests/data/hostile/zip-bomb-1g.vni");
  ASSERT_TRUE(cause_is<VNError_ZipError>(error));
  const std::string text = static_cast<const VNError_ZipError*>(error->causes[0].get())->get_library_message();
  EXPECT_NE(text.find("B/annotation.vnm"), std::string::npos) << text;
}

// Entries whose data holds more (or less) than their headers declare: the
// size fields of the local and the central header are patched after writing.
TEST_F(VNIDocumentTest, EntriesThatLieAboutTheirSizeDoNotRead) {
  for (const char* declared : {"10", "5000"}) {
    SCOPED_TRACE(declared);
    const Path vni = dir_ / "lie.vni";
    make_zip(vni,
             "z.writestr('G/a.vnm', " + python_annotation("T") +
                 ")\n"
                 "z.writestr('G/big.bin', b'A' * 1000)\n"
                 "z.close()\n"
                 "import struct\n"
                 "data = bytearray(open(sys.argv[1], 'rb').read())\n"
                 "z = zipfile.ZipFile(sys.argv[1])\n"
                 "info = z.getinfo('G/big.bin')\n"
                 "z.close()\n"
                 "struct.pack_into('<I', data, info.header_offset + 22, " +
                 std::string(declared) +
                 ")\n"
                 "pos = 0\n"
                 "while True:\n"
                 "    pos = data.find(b'PK\\x01\\x02', pos)\n"
                 "    if pos < 0: break\n"
                 "    name_len = struct.unpack_from('<H', data, pos + 28)[0]\n"
                 "    if data[pos + 46:pos + 46 + name_len] == b'G/big.bin':\n"
                 "        struct.pack_into('<I', data, pos + 24, " +
                 std::string(declared) +
                 ")\n"
                 "    pos += 4\n"
                 "open(sys.argv[1], 'wb').write(bytes(data))\n"
                 "z = zipfile.ZipFile(sys.argv[1] + '.unused', 'w')");
    EXPECT_NE(fs_read_text(vni).find("G/big.bin"), std::string::npos);
    VNIDocument doc;
    ASSERT_FALSE(doc.open(vni.to_string()));
    const Path out = dir_ / ("out" + std::string(declared));
    fs_mkdir(out);
    VNResult<std::string> extracted = doc.extract_files(out.to_string());
    ASSERT_TRUE(extracted.get_error());
    EXPECT_FALSE(fs_exists(out / "big.bin"));
    auto* zip = dynamic_cast<const VNError_ZipError*>(extracted.get_error().get());
    ASSERT_TRUE(zip);
    EXPECT_NE(zip->get_library_message().find("than it claims"), std::string::npos) << zip->get_library_message();
  }
}

TEST_F(VNIDocumentTest, ReadEntryOutOfRange) {
  const Path vni = dir_ / "r.vni";
  make_zip(vni, "z.writestr('G/a.vnm', " + python_annotation("T") + ")");
  VNIDocument doc;
  EXPECT_TRUE(doc.read_entry(0).get_error());  // nothing open
  ASSERT_FALSE(doc.open(vni.to_string()));
  EXPECT_TRUE(doc.read_entry(0).ok());
  EXPECT_TRUE(doc.read_entry(5).get_error());
  EXPECT_TRUE(doc.read_entry(-1).get_error());
}

}  // namespace

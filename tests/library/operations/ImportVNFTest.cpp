#include "library/operations/ImportVNF.h"

#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include <gtest/gtest.h>

#include "OperationsFixture.h"
#include "base/i18n/BuiltinErrorTexts.h"
#include "base/files/Directory.h"
#include "base/files/FileIO.h"
#include "base/files/StoredTextCodec.h"
#include "base/files/SysCalls.h"
#include "library/export/ExportVNF.h"
#include "library/operations/ImportVNFErrors.h"
#include "library/storage/DataBundle.h"
#include "library/storage/DataCache.h"
#include "library/storage/IFDFile.h"
#include "library/storage/ProjectFolder.h"
#include "support/SourceTree.h"
#include "support/TestTranslations.h"

namespace ImportVNFTest {

namespace fs = std::filesystem;

std::string to_hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

// One entry of a test archive: its name and data, and how the archive is
// spoilt afterwards: "S" declares 10 bytes more than the data, "C" damages
// the compressed data, "N" turns each byte 0x01 of the name into a zero byte,
// "L" marks the entry as a symbolic link made on Unix, "P" declares a
// compressed size far beyond the archive (the data kept as it is).
struct ZipEntry {
  std::string name;
  std::string data;
  std::string spoil{};  // empty: none; the initializer lets a table leave it out
};

// Writes the archive with Python's zipfile (deflated entries).
void make_zip(const Path& path, const std::vector<ZipEntry>& entries) {
  std::string command =
      "python3 -c '\n"
      "import sys, zipfile, struct\n"
      "out = sys.argv[1]\n"
      "spoil = []\n"
      "with zipfile.ZipFile(out, \"w\", zipfile.ZIP_DEFLATED) as z:\n"
      "    for arg in sys.argv[2:]:\n"
      "        flags, name, data = arg.split(\":\")\n"
      "        zi = zipfile.ZipInfo(bytes.fromhex(name).decode(\"utf-8\"))\n"
      "        zi.compress_type = zipfile.ZIP_DEFLATED\n"
      "        if \"L\" in flags:\n"
      "            zi.create_system = 3\n"
      "            zi.external_attr = 0o120777 << 16\n"
      "        z.writestr(zi, bytes.fromhex(data))\n"
      "        spoil.append((flags, zi))\n"
      "b = bytearray(open(out, \"rb\").read())\n"
      "cd = struct.unpack(\"<I\", b[-6:-2])[0]\n"
      "for flags, zi in spoil:\n"
      "    h = zi.header_offset\n"
      "    n, m = struct.unpack(\"<HH\", b[h + 26:h + 30])\n"
      "    k = struct.unpack(\"<HHH\", b[cd + 28:cd + 34])\n"
      "    if \"S\" in flags:\n"
      "        b[h + 22:h + 26] = struct.pack(\"<I\", zi.file_size + 10)\n"
      "        b[cd + 24:cd + 28] = struct.pack(\"<I\", zi.file_size + 10)\n"
      "    if \"P\" in flags:\n"
      "        b[h + 18:h + 22] = struct.pack(\"<I\", 0x7ffffff0)\n"
      "        b[cd + 20:cd + 24] = struct.pack(\"<I\", 0x7ffffff0)\n"
      "    if \"C\" in flags:\n"
      "        for j in range(h + 30 + n + m, h + 30 + n + m + zi.compress_size): b[j] ^= 0x5a\n"
      "    if \"N\" in flags:\n"
      "        b[h + 30:h + 30 + n] = b[h + 30:h + 30 + n].replace(b\"\\x01\", b\"\\x00\")\n"
      "        b[cd + 46:cd + 46 + k[0]] = b[cd + 46:cd + 46 + k[0]].replace(b\"\\x01\", b\"\\x00\")\n"
      "    cd += 46 + sum(k)\n"
      "open(out, \"wb\").write(b)\n"
      "' '" +
      path.to_string() + "'";
  for (const ZipEntry& e : entries) command += " '" + e.spoil + ":" + to_hex(e.name) + ":" + to_hex(e.data) + "'";
  ASSERT_EQ(std::system((command + " 2>&1").c_str()), 0) << command;
}

// A description in the stored form the library writes, titled name.
std::string description(const std::string& name) {
  IFDFile ifd;
  ifd.folder_name = name;
  VNResult<std::vector<uint8_t>> bytes = StoredTextCodec::encode(ifd.to_json_text(), 1);
  EXPECT_TRUE(bytes.ok());
  return bytes.ok() ? std::string(bytes.value().begin(), bytes.value().end()) : std::string();
}

// Every path below root, relative, with the content of each file ("/" for
// directories, "-> " and the target for symbolic links).
std::map<std::string, std::string> tree_of(const Path& root) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root.to_string())) {
    const std::string rel = fs::relative(e.path(), root.to_string()).string();
    if (e.is_symlink()) {
      out[rel] = "-> " + fs::read_symlink(e.path()).string();
    } else {
      out[rel] = e.is_directory() ? "/" : fs_read_text(Path(e.path().string()));
    }
  }
  return out;
}

class ImportVNFTest : public OperationsTest {
 protected:
  void SetUp() override {
    OperationsTest::SetUp();
    site = ProjectFolder::create(dir / "src" / "Site_A", "Site A").value();
    wall = import_picture(site, "Wall");
    floor = ProjectFolder::create(dir / "src" / "Site_A" / "Floor_1", "Floor 1").value();
    door = import_picture(floor, "Door");
  }
  // The folder archive of Site_A, written by the archive writer.
  Path site_archive() {
    const Path out = archives.path() / "site.vnf";
    ExportVNF exporter;
    EXPECT_EQ(exporter.set.list_entities_for_export(site), nullptr);
    EXPECT_FALSE(write_vnf_file(exporter, out).get_error());
    return out;
  }
  VNErrorPtr import(const Path& archive, const Path& target, const ArchiveLimits& limits = ImportVNF::default_limits()) {
    ImportVNF importer;
    importer.set_paths(archive.to_string(), target.to_string());
    importer.limits = limits;
    return importer.step2_import_vnf().get_error();
  }
  std::vector<std::string> created_records() const {
    std::vector<std::string> out;
    for (const std::string& line : record_lines())
      if (line.rfind("0 0 ", 0) == 0) out.push_back(line);
    return out;
  }

  FsScratchDir archives;
  std::shared_ptr<ProjectFolder> site, floor;
  std::shared_ptr<DataBundle> wall, door;
};

TEST_F(ImportVNFTest, ArchiveOfTheWriterBecomesANewFolderEachTime) {
  const Path archive = site_archive();
  const std::map<std::string, std::string> source = tree_of(dir / "src" / "Site_A");
  records.clear();
  struct Case {
    const char* directory;
    const char* folder_name;
  };
  // The directory follows the folder name made a valid file name, numbered when taken.
  const Case cases[] = {{"Site_A", "Site A"}, {"Site_A-2", "Site A-2"}, {"Site_A-3", "Site A-3"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.directory);
    records.clear();
    ASSERT_EQ(import(archive, dir / "dst"), nullptr);
    const Path made = dir / "dst" / c.directory;
    std::map<std::string, std::string> imported = tree_of(made);
    std::map<std::string, std::string> expected = source;
    // The description alone is rewritten, with the new folder name.
    imported.erase("project.ifd");
    expected.erase("project.ifd");
    EXPECT_EQ(imported, expected);
    DataCache::get_instance().remove_subtree(Path());
    auto opened = ProjectFolder::open(made, false);
    ASSERT_TRUE(opened.ok());
    EXPECT_EQ(opened.value()->get_title(), c.folder_name);
    EXPECT_EQ(opened.value()->get_ifd()->id, site->get_ifd()->id);
    EXPECT_EQ(created_records(), std::vector<std::string>{"0 0 dst/" + std::string(c.directory) +
                                                          " ImportVNF::step2_import_vnf"});
  }
}

TEST_F(ImportVNFTest, ArchivesOfOtherMakersAreReadAsTheWriterWouldMeanThem) {
  const std::string ifd = description("R: one");
  const std::string first = description("First");
  struct Case {
    const char* what;
    std::vector<ZipEntry> entries;
    std::map<std::string, std::string> expected;  // the new folder's tree, project.ifd left out
    std::string folder_name;
  };
  const Case cases[] = {
      {"directory entries are ignored",
       {{"R/", ""}, {"R/empty/", ""}, {"R/project.ifd", ifd}, {"R/a/b.txt", "b"}},
       {{"a", "/"}, {"a/b.txt", "b"}},
       "R: one"},
      {"the later of two root descriptions is used, the earlier copied",
       {{"R/first.ifd", first}, {"R/second.ifd", ifd}},
       {{"first.ifd", first}},
       "R: one"},
      {"the root description's name is not kept", {{"R/other.ifd", ifd}}, {}, "R: one"},
      {"a link entry lands as a plain file holding its target",
       {{"R/project.ifd", ifd}, {"R/a/link", "../../../outside", "L"}},
       {{"a", "/"}, {"a/link", "../../../outside"}},
       "R: one"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FsScratchDir target;
    make_zip(archives / "a.vnf", c.entries);
    ASSERT_EQ(import(archives / "a.vnf", target.path()), nullptr);
    // The folder name holds a ':' that a directory name here may keep.
    std::map<std::string, std::string> made = tree_of(target / "R_one");
    ASSERT_EQ(made.count("project.ifd"), 1u);
    IFDFile parsed;
    ASSERT_FALSE(IFDFile::parse(parsed, StoredTextCodec::decode(read_file(target / "R_one" / "project.ifd").value())
                                            .value())
                     .get_error());
    EXPECT_EQ(parsed.folder_name, c.folder_name);
    made.erase("project.ifd");
    EXPECT_EQ(made, c.expected);
  }
}

TEST_F(ImportVNFTest, HostileOrBrokenArchivesWriteNothing) {
  const std::string ifd = description("R");
  const std::string big(1000, 'x');
  struct Case {
    const char* what;
    std::vector<ZipEntry> entries;  // empty with raw set: raw bytes instead
    std::vector<std::string> chain;  // the first error kinds, outermost first
    ArchiveLimits limits = ImportVNF::default_limits();
    std::string raw{};  // the initializer lets the cases of entries leave it out
    std::string said{};  // what the innermost error's message says, when given
  };
  const std::vector<std::string> corrupted{"VNError_VNF_CannotReadZip", "VNError_VNF_CorruptedFile"};
  const std::vector<std::string> reserved{"VNError_VNF_CannotReadZip", "VNError_VNF_ReservedEntryName"};
  const std::string temporary_form = "' has the form of this program's temporary files";
  const std::string mark = "' is the library's deletion mark, which only this program writes";
  const std::vector<std::string> read_error{"VNError_VNF_CannotReadZip", "VNError_ZIP_ReadError"};
  const ArchiveLimits plain = ImportVNF::default_limits();
  auto limited = [&plain](int64_t ArchiveLimits::*field, int64_t value) {
    ArchiveLimits limits = plain;
    limits.*field = value;
    return limits;
  };
  // Ratios checked from 8 KiB on; zeros deflate far beyond 200 to 1.
  const ArchiveLimits ratio_from_8k = limited(&ArchiveLimits::ratio_floor_bytes, 8192);
  // The same at 50 to 1: four entries of 8000 zeros, each below the floor, pass one by one.
  ArchiveLimits ratio_50_from_8k = ratio_from_8k;
  ratio_50_from_8k.max_ratio = 50;
  const std::string zeros_16k(16384, '\0'), zeros_8000(8000, '\0');
  // Bytes that deflate cannot shrink, so that only the bomb entry's own ratio tells.
  std::string noise(16000, '\0');
  uint32_t state = 1;
  for (char& c : noise) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 24);
  // A central directory whose record has an empty name, behind an empty archive's end record.
  const std::string empty_name(
      "PK\x01\x02\xff\xff\xe0\x00PK\x05\x06\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
      "\x00\x00\x00\x00\x00\x00PK\x05\x06\x00\x00\x00\x00\x02\x00\x02\x00j\x00\x00\x00\x00\x00\x00\x00"
      "\x00\x00\x00\x00",
      52);
  // An empty archive followed by end records that the raw name walk takes,
  // pointing beyond the file: a central directory at 2^32 - 16, and a zip64
  // record at 2^64 - 16.
  const std::string empty_end("PK\x05\x06" + std::string(18, '\0'));
  const std::string far_directory =
      empty_end + std::string("PK\x05\x06\0\0\0\0\x01\0\x01\0\x2e\0\0\0\xf0\xff\xff\xff\0\0", 22);
  const std::string far_zip64 = empty_end +
                                std::string("PK\x06\x07\0\0\0\0\xf0\xff\xff\xff\xff\xff\xff\xff\x01\0\0\0", 20) +
                                std::string("PK\x05\x06\0\0\0\0\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\0\0", 22);
  const Case cases[] = {
      {"a \"..\" part", {{"R/project.ifd", ifd}, {"R/../evil", "x"}}, corrupted},
      {"a \"..\" part that stays inside", {{"R/project.ifd", ifd}, {"R/a/../b", "x"}}, corrupted},
      {"\"..\" as the root", {{"../project.ifd", ifd}, {"../x", "x"}}, corrupted},
      {"a \".\" part", {{"R/project.ifd", ifd}, {"R/./x", "x"}}, corrupted},
      // Listings would hide them and the start-up sweep take them for debris.
      // The user hears which entry is refused and why.
      {"a part named like a temporary", {{"R/project.ifd", ifd}, {"R/.x.tmp-99999-1/a.vnm", "x"}}, reserved, plain, "",
       "The archive's entry 'R/.x.tmp-99999-1/a.vnm' is refused: '.x.tmp-99999-1" + temporary_form},
      {"a root named like a temporary", {{".R.tmp-99999-1/project.ifd", ifd}}, reserved, plain, "",
       "The archive's entry '.R.tmp-99999-1/project.ifd' is refused: '.R.tmp-99999-1" + temporary_form},
      // The deletion mark is the library's own, written only for a bundle
      // whose annotation cannot be read; one from an archive would delete an
      // image nobody deleted. Refused whole, as the temporaries' names are.
      {"a deletion mark in a bundle",
       {{"R/project.ifd", ifd, ""}, {"R/Wall/annotation.vnm", "x", ""}, {"R/Wall/.vindral-deleted", "1", ""}},
       reserved, plain, "", "The archive's entry 'R/Wall/.vindral-deleted' is refused: '.vindral-deleted" + mark},
      {"a folder named like the deletion mark", {{"R/project.ifd", ifd, ""}, {"R/.vindral-deleted/x", "x", ""}},
       reserved, plain, "", "The archive's entry 'R/.vindral-deleted/x' is refused: '.vindral-deleted" + mark},
      {"the outside archive with a deletion mark beside a bundle's annotation", {}, reserved, plain,
       fs_read_text(Path(vindral_source_dir()) / "fuzz" / "corpus" / "vnf_import" / "s7-mark-deleted.vnf"),
       "The archive's entry 'Site_A/Wall/.vindral-deleted' is refused: '.vindral-deleted" + mark},
      {"an empty part", {{"R/project.ifd", ifd}, {"R//x", "x"}}, corrupted},
      {"a leading \"/\"", {{"/R/project.ifd", ifd}, {"/R/x", "x"}}, corrupted},
      {"a backslash", {{"R/project.ifd", ifd}, {"R/a\\..\\..\\x", "x"}}, corrupted},
      {"a zero byte", {{"R/project.ifd", ifd}, {"R/a\x01" "b", "x", "N"}}, corrupted},
      {"mixed first parts", {{"R/project.ifd", ifd}, {"S/x", "x"}}, corrupted},
      {"an upper-case .IFD", {{"R/project.IFD", ifd}}, corrupted},
      {"no entries", {}, corrupted, plain, "PK\x05\x06" + std::string(18, '\0')},
      {"an empty name in the central directory", {}, corrupted, plain, empty_name},
      {"a central directory beyond the file", {}, corrupted, plain, far_directory},
      {"a zip64 end record beyond the file", {}, corrupted, plain, far_zip64},
      {"a plain-JSON description", {{"R/project.ifd", "{\"folder-name\":\"R\"}"}},
       {"VNError_VNF_CannotReadZip", "VNError_IFD_ParseError"}},
      {"a declared size beyond the data", {{"R/project.ifd", ifd}, {"R/x", big, "S"}}, read_error},
      {"a declared size beyond the data of the description", {{"R/project.ifd", ifd, "S"}}, read_error},
      {"damaged data", {{"R/project.ifd", ifd}, {"R/x", big, "C"}}, read_error},
      {"an entry over the size limit", {{"R/project.ifd", ifd}, {"R/x", big}}, read_error,
       limited(&ArchiveLimits::max_entry_bytes, 999)},
      {"an entry compressed beyond the ratio beside incompressible ones",
       {{"R/project.ifd", ifd}, {"R/bomb", zeros_16k}, {"R/noise", noise}}, read_error, ratio_from_8k},
      {"small entries compressed beyond the ratio together",
       {{"R/project.ifd", ifd}, {"R/a", zeros_8000}, {"R/b", zeros_8000}, {"R/c", zeros_8000}, {"R/d", zeros_8000}},
       read_error, ratio_50_from_8k},
      {"a compressed size declared beyond the archive, hiding the ratio",
       {{"R/project.ifd", ifd}, {"R/bomb", zeros_16k, "P"}}, read_error, ratio_from_8k},
      {"more entries than allowed", {{"R/project.ifd", ifd}, {"R/a", "a"}, {"R/b", "b"}}, read_error,
       limited(&ArchiveLimits::max_entries, 2)},
      {"more bytes in all than allowed", {{"R/project.ifd", ifd}, {"R/a", big}, {"R/b", big}}, read_error,
       limited(&ArchiveLimits::max_total_bytes, 1500)},
      {"a one-part name", {{"R/project.ifd", ifd}, {"R", "x"}}, {"VNError_VNF_CannotReadZip"}},
      {"not a ZIP archive", {}, {"VNError_VNF_CannotReadZip"}, plain, "not an archive at all"},
  };
  ScopedTranslationPool texts;
  register_error_texts(texts.pool());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FsScratchDir outside;
    const Path target = outside / "lib" / "target";
    ASSERT_TRUE(create_directory(target, true).ok());
    fs_write_text(outside / "lib" / "target" / "kept", "kept");
    const Path archive = archives / "a.vnf";
    if (!c.raw.empty()) {
      fs_write_text(archive, c.raw);
    } else {
      make_zip(archive, c.entries);
    }
    const auto before = tree_of(outside.path());
    records.clear();
    VNErrorPtr error = import(archive, target, c.limits);
    ASSERT_TRUE(error);
    std::vector<std::string> chain;
    const VNError* innermost = nullptr;
    for (const VNError* e = error.get(); e && chain.size() < c.chain.size();
         e = e->causes.empty() ? nullptr : e->causes.front().get()) {
      chain.push_back(std::string(typeid(*e).name()).substr(std::to_string(std::strlen(typeid(*e).name())).size()));
      innermost = e;
    }
    EXPECT_EQ(chain, c.chain);
    if (!c.said.empty() && innermost)
      EXPECT_NE(innermost->get_message().find(c.said), std::string::npos) << innermost->get_message();
    EXPECT_EQ(tree_of(outside.path()), before);
    EXPECT_TRUE(records.empty());
  }
  // A truncated archive of the writer, cut in its central directory.
  const Path whole = site_archive();
  std::string bytes = fs_read_text(whole);
  fs_write_text(whole, bytes.substr(0, bytes.size() - 30));
  FsScratchDir outside;
  VNErrorPtr error = import(whole, outside.path());
  ASSERT_TRUE(error);
  EXPECT_NE(dynamic_cast<const VNError_VNF_CannotReadZip*>(error.get()), nullptr);
  EXPECT_TRUE(fs_names(outside.path()).empty());
}

TEST_F(ImportVNFTest, FailingStepsLeaveTheTargetAsItWas) {
  const Path archive = site_archive();
  struct Case {
    const char* what;
    Path target;
    std::function<SysCalls()> calls;
  };
  auto failing_writes = [] {
    SysCalls calls = SysCalls::real();
    calls.write = [](int, const void*, size_t) -> ssize_t {
      errno = ENOSPC;
      return -1;
    };
    return calls;
  };
  // Every file of the archive goes through the streamed write; the third fails.
  auto third_write_fails = [] {
    SysCalls calls = SysCalls::real();
    auto opened = std::make_shared<int>(0);
    calls.open = [opened](const char* path, int flags, mode_t mode) {
      if ((flags & (O_WRONLY | O_RDWR)) && ++*opened == 3) {
        errno = EIO;
        return -1;
      }
      return ::open(path, flags, mode);
    };
    return calls;
  };
  const Case cases[] = {
      {"the target folder does not exist", dir / "dst" / "missing", SysCalls::real},
      {"the description cannot be written", dir / "dst", failing_writes},
      {"a file cannot be written", dir / "dst", third_write_fails},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto before = tree_of(dir / "dst");
    records.clear();
    VNErrorPtr error;
    {
      SysCalls::Scoped scoped(c.calls());
      error = import(archive, c.target);
    }
    ASSERT_TRUE(error);
    EXPECT_NE(dynamic_cast<const VNError_VNF_CannotReadZip*>(error.get()), nullptr);
    ASSERT_EQ(error->causes.size(), 1u);
    EXPECT_EQ(tree_of(dir / "dst"), before);
    EXPECT_TRUE(records.empty());
  }
}

TEST_F(ImportVNFTest, ANameTakenMeanwhileIsNeverWrittenInto) {
  const Path archive = site_archive();
  fs_mkdir(dir / "dst" / "Site_A");
  fs_mkdir(dir / "dst" / "Site_A-2");
  // Another creator makes Site_A-3 between the search and the creation.
  SysCalls calls = SysCalls::real();
  const std::string theirs = (dir / "dst" / "Site_A-3").to_string();
  calls.mkdir = [theirs](const char* path, mode_t mode) {
    if (theirs == path && ::mkdir(path, mode) == 0) {
      fs_write_text(Path(theirs) / "theirs", "theirs");
      errno = EEXIST;
      return -1;
    }
    return ::mkdir(path, mode);
  };
  {
    SysCalls::Scoped scoped(calls);
    ASSERT_EQ(import(archive, dir / "dst"), nullptr);
  }
  EXPECT_EQ(fs_names(dir / "dst" / "Site_A-3"), std::vector<std::string>{"theirs"});
  EXPECT_TRUE(fs_exists(dir / "dst" / "Site_A-4" / "project.ifd"));
  DataCache::get_instance().remove_subtree(Path());
  EXPECT_EQ(ProjectFolder::open(dir / "dst" / "Site_A-4", false).value()->get_title(), "Site A-4");
}

}  // namespace ImportVNFTest

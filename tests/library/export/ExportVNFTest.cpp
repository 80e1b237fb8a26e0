#include "library/export/ExportVNF.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "base/files/Directory.h"
#include "base/files/FileIO.h"
#include "base/files/StoredTextCodec.h"
#include "base/files/VNError_ZipError.h"
#include "editcore/document/VNMFile.h"
#include "library/export/VNError_CannotCreateVNFFile.h"
#include "library/export/VNError_Export_NoImagesToWrite.h"
#include "library/operations/CreateDataBundleLogic.h"
#include "library/storage/DataBundle.h"
#include "library/storage/DataCache.h"
#include "library/storage/ProjectFolder.h"
#include "library/support/TestImageLibrary.h"
#include "media/image/BitmapImage.h"
#include "media/image/ImageWriter.h"
#include "support/FsScratch.h"
#include "support/ShellCommand.h"

namespace ExportVNFTest {


// One archive entry as Python's zipfile reads it.
struct Entry {
  std::string name;
  bool utf8 = false;
  std::string data;
};

// The entries of archive in their order, read by Python's zipfile after its CRC check.
std::vector<Entry> read_entries(const Path& archive) {
  const auto r = run_shell_command(
      "python3 -c 'import sys, zipfile\n"
      "z = zipfile.ZipFile(sys.argv[1])\n"
      "assert z.testzip() is None\n"
      "for i in z.infolist():\n"
      "    print(i.filename.encode().hex(), i.flag_bits & 0x800, z.read(i).hex())\n' '" +
      archive.to_string() + "' 2>&1");
  EXPECT_EQ(r.first, 0) << r.second;
  auto unhex = [](const std::string& hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
  };
  std::vector<Entry> entries;
  std::istringstream lines(r.second);
  std::string name, data;
  int flag = 0;
  while (lines >> name >> flag) {
    std::getline(lines, data);
    if (!data.empty() && data[0] == ' ') data.erase(0, 1);
    entries.push_back({unhex(name), flag != 0, unhex(data)});
  }
  return entries;
}

std::vector<std::string> names_of(const std::vector<Entry>& entries) {
  std::vector<std::string> out;
  for (const Entry& e : entries) out.push_back(e.name);
  return out;
}

bool unzip_accepts(const Path& archive) {
  const auto r = run_shell_command("unzip -tq '" + archive.to_string() + "' 2>&1");
  EXPECT_EQ(r.first, 0) << r.second;
  return r.first == 0;
}

std::string file_text(const Path& path) {
  VNResult<std::vector<uint8_t>> bytes = read_file(path);
  EXPECT_TRUE(bytes.ok()) << path.to_string();
  return bytes.ok() ? std::string(bytes.value().begin(), bytes.value().end()) : std::string();
}

// A bundle whose file list names one more file: its annotation a second
// time, or one that is not there (any more).
class ExtraListingBundle : public DataBundle {
 public:
  explicit ExtraListingBundle(std::string extra) : extra_(std::move(extra)) {}
  std::vector<std::string> list_files(int32_t flags) override {
    std::vector<std::string> names = DataBundle::list_files(flags);
    names.push_back(extra_);
    return names;
  }

 private:
  std::string extra_;
};

// The library root holds the folder Site_A (title "Site A"):
//   Site_A/          Wall (JPEG photo, one audio note), Gone (deleted), Floor_1/, Über/ (empty)
//   Site_A/Floor_1/  Door (PNG photo)
class ExportVNFTest : public testing::Test {
 protected:
  void SetUp() override {
    DataCache::get_instance().remove_subtree(Path());
    library.set_root(scratch.path());
    site = ProjectFolder::create(scratch / "Site_A", "Site A").value();
    wall = photo(scratch / "Site_A" / "Wall", "image/jpeg");
    nlohmann::json note = {{"class", "textbox"},
                           {"center", {{"x", 10.0}, {"y", 10.0}}},
                           {"width", 100.0},
                           {"text", "note"},
                           {"arrows", nlohmann::json::array()},
                           {"audio-recording", {{"recording-filename", "audio-1.m4a"}, {"recording-duration-msecs", 500}}}};
    fs_write_text(scratch / "Site_A" / "Wall" / "audio-1.m4a", "m4a bytes");
    set_elements(wall, nlohmann::json::array({note}));
    gone = photo(scratch / "Site_A" / "Gone", "image/png");
    ASSERT_EQ(gone->set_deletion_timestamp(1700000000), nullptr);
    floor = ProjectFolder::create(scratch / "Site_A" / "Floor_1", "Floor 1").value();
    door = photo(scratch / "Site_A" / "Floor_1" / "Door", "image/png");
    umlaut = ProjectFolder::create(scratch / "Site_A" / "\xc3\x9c" "ber", "\xc3\x9c" "ber").value();
  }
  void TearDown() override {
    DataCache::get_instance().remove_subtree(Path());
    library.set_root(Path(), 0);
  }

  std::shared_ptr<DataBundle> photo(const Path& path, const char* mime) {
    auto image = BitmapImage::create(8, 6, PixelFormat::RGBA8);
    EXPECT_TRUE(image.ok());
    const Path picture = pictures / (path.get_last_part() + (std::string(mime) == "image/png" ? ".png" : ".jpg"));
    EXPECT_TRUE(LocalFile::overwrite(picture, ImageWriter::create_for_mime_type(mime)->write(image.value(), nullptr)).ok());
    CreateDataBundleLogic logic;
    logic.mode = CreateDataBundleLogic::at_path;
    logic.target_path = path.to_string();
    auto made = logic.import_image_file(picture.to_string(), path.get_last_part());
    EXPECT_TRUE(made.ok()) << made.get_error()->get_full_message();
    return made.ok() ? made.value() : nullptr;
  }
  static void set_elements(const std::shared_ptr<DataBundle>& bundle, const nlohmann::json& elements) {
    std::shared_ptr<VNMFile> file = bundle->get_vnm_file();
    ASSERT_TRUE(file);
    file->document()["elements"] = elements;
    file->mark_modified();
    ASSERT_EQ(bundle->write_vnm_file(), nullptr);
  }
  static std::string photo_name(const std::shared_ptr<DataBundle>& bundle) {
    for (const std::string& name : bundle->list_files(1))
      if (name.find(".jpg") != std::string::npos || name.find(".png") != std::string::npos) return name;
    return "";
  }
  // Chooses Door, listing one more file.
  void choose_listing(ExportVNF& exporter, const std::string& extra) {
    auto listing = std::make_shared<ExtraListingBundle>(extra);
    ASSERT_EQ(listing->load(door->get_path()), nullptr);
    DataCache::get_instance().insert(door->get_path(), listing);
    EXPECT_EQ(exporter.set.list_entities_for_export(listing), nullptr);
  }
  static void choose(ExportVNF& exporter, std::initializer_list<std::shared_ptr<DataEntity>> entities) {
    for (const auto& e : entities) EXPECT_EQ(exporter.set.list_entities_for_export(e), nullptr);
  }
  // Runs the export into out.vnf and returns its entry names.
  std::vector<std::string> export_names(ExportVNF& exporter) {
    const Path out = outputs / "out.vnf";
    VNResult<void> done = write_vnf_file(exporter, out);
    EXPECT_FALSE(done.get_error()) << done.get_error()->get_full_message();
    if (done.get_error() || !unzip_accepts(out)) return {};
    return names_of(read_entries(out));
  }

  FsScratchDir scratch, pictures, outputs;
  TestImageLibrary& library = TestImageLibrary::install();
  std::shared_ptr<ProjectFolder> site, floor, umlaut;
  std::shared_ptr<DataBundle> wall, gone, door;
};

TEST_F(ExportVNFTest, EntriesFollowTheFolderTreeDepthFirst) {
  const std::string wall_photo = photo_name(wall), door_photo = photo_name(door);
  ASSERT_FALSE(wall_photo.empty());
  ASSERT_EQ(wall->list_files(1), (std::vector<std::string>{"annotation.vnm", "audio-1.m4a", wall_photo}));
  const std::vector<std::string> wall_entries{"Site_A/Wall/annotation.vnm", "Site_A/Wall/audio-1.m4a",
                                              "Site_A/Wall/" + wall_photo};
  const std::vector<std::string> floor_entries{"Site_A/Floor_1/project.ifd", "Site_A/Floor_1/Door/annotation.vnm",
                                               "Site_A/Floor_1/Door/" + door_photo};
  const std::vector<std::string> umlaut_entries{"Site_A/\xc3\x9c" "ber/project.ifd"};
  // Each folder's part, in the listing's order (which is the directory's own).
  auto tree_in_listing_order = [&](std::vector<std::string> prefix) {
    VNResult<std::vector<FolderContentEntry>> content = ProjectFolder::get_content(*site);
    EXPECT_TRUE(content.ok());
    for (const FolderContentEntry& e : content.value()) {
      const std::string name = e.entity->get_path().get_last_part();
      const std::vector<std::string>* part = name == "Wall"      ? &wall_entries
                                             : name == "Floor_1" ? &floor_entries
                                             : name == "Gone"    ? nullptr
                                                                 : &umlaut_entries;
      if (part) prefix.insert(prefix.end(), part->begin(), part->end());
    }
    return prefix;
  };
  struct Case {
    const char* what;
    std::vector<std::shared_ptr<DataEntity>> chosen;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"one folder: everything below it that is not deleted", {site}, tree_in_listing_order({"Site_A/project.ifd"})},
      {"one bundle: its parent's description and its files", {door}, {"Floor_1/project.ifd",
                                                                       "Floor_1/Door/annotation.vnm",
                                                                       "Floor_1/Door/" + door_photo}},
      {"a bundle of another folder is never reached", {wall, door}, {"Site_A/project.ifd", wall_entries[0],
                                                                     wall_entries[1], wall_entries[2]}},
      {"a folder without content", {umlaut}, {"\xc3\x9c" "ber/project.ifd"}},
      {"a deleted bundle chosen with a live one", {door, gone}, {"Floor_1/project.ifd",
                                                                  "Floor_1/Door/annotation.vnm",
                                                                  "Floor_1/Door/" + door_photo}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExportVNF exporter;
    for (const auto& e : c.chosen) ASSERT_EQ(exporter.set.list_entities_for_export(e), nullptr);
    EXPECT_EQ(export_names(exporter), c.expected);
  }
  // Several chosen entities of one folder: the folder and only those.
  ExportVNF two;
  choose(two, {wall, floor});
  std::vector<std::string> expected = tree_in_listing_order({"Site_A/project.ifd"});
  expected.erase(std::remove(expected.begin(), expected.end(), umlaut_entries[0]), expected.end());
  EXPECT_EQ(export_names(two), expected);
}

TEST_F(ExportVNFTest, FilesAreStoredAsTheyLieOnDiskWithUtf8Names) {
  // A plain description stays plain: the writer neither decodes nor rewrites it.
  const std::string plain = " {\"folder-name\":\"\xc3\x9c" "ber\"}";
  fs_write_text(umlaut->get_ifd_path(), plain);
  ExportVNF exporter;
  choose(exporter, {site});
  const Path out = outputs / "out.vnf";
  ASSERT_FALSE(write_vnf_file(exporter, out).get_error());
  ASSERT_TRUE(unzip_accepts(out));
  const std::vector<Entry> entries = read_entries(out);
  ASSERT_FALSE(entries.empty());
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.name);
    // libzip sets the flag where it matters: on names beyond ASCII.
    const bool ascii = std::all_of(e.name.begin(), e.name.end(), [](char ch) { return (ch & 0x80) == 0; });
    EXPECT_EQ(e.utf8, !ascii);
    EXPECT_NE(e.name.back(), '/');  // no directory entries
    EXPECT_EQ(e.data, file_text(scratch.path().get_parent() / (scratch.path().get_last_part() + "/" + e.name)));
  }
  auto umlaut_entry = std::find_if(entries.begin(), entries.end(),
                                   [](const Entry& e) { return e.name == "Site_A/\xc3\x9c" "ber/project.ifd"; });
  ASSERT_NE(umlaut_entry, entries.end());
  EXPECT_EQ(umlaut_entry->data, plain);
  // zipinfo shows the same names, in the same order.
  const auto listing = run_shell_command("zipinfo -1 '" + out.to_string() + "'");
  EXPECT_EQ(listing.second.substr(0, std::string("Site_A/project.ifd\n").size()), "Site_A/project.ifd\n");
}

TEST_F(ExportVNFTest, FailuresGiveTheArchiveErrorAndKeepTheTarget) {
  struct Case {
    const char* what;
    std::function<void(ExportVNF&)> arrange;
    std::string target;  // below a fresh folder; "old" content is put there first when its folder exists
    std::vector<std::string> chain;  // error kinds, outermost first
  };
  const Case cases[] = {
      {"a set without a root folder", [&](ExportVNF& e) { EXPECT_EQ(e.set.list_entities_for_export(gone), nullptr); },
       "out.vnf", {"CannotCreateVNFFile", "Export_NoImagesToWrite"}},
      {"a bundle whose file list names a file twice",
       [&](ExportVNF& e) { choose_listing(e, "annotation.vnm"); }, "out.vnf", {"CannotCreateVNFFile", "ZipError"}},
      {"a listed file that is gone when the archive is read",
       [&](ExportVNF& e) { choose_listing(e, "audio-gone.m4a"); }, "out.vnf", {"CannotCreateVNFFile", "ZipError"}},
      {"a target whose folder does not exist",
       [&](ExportVNF& e) { EXPECT_EQ(e.set.list_entities_for_export(door), nullptr); }, "missing/out.vnf",
       {"CannotCreateVNFFile", "ZipError"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExportVNF exporter;
    c.arrange(exporter);
    FsScratchDir here;
    const Path out = here / c.target;
    const bool has_folder = is_directory(out.get_parent());
    if (has_folder) fs_write_text(out, "old");
    VNErrorPtr error = write_vnf_file(exporter, out).get_error();
    ASSERT_TRUE(error);
    EXPECT_EQ(fs_chain_kinds(error), c.chain);
    if (has_folder) {
      EXPECT_EQ(fs_read_text(out), "old");
      EXPECT_EQ(fs_names(here.path()), std::vector<std::string>{"out.vnf"});
    } else {
      EXPECT_EQ(fs_names(here.path()), std::vector<std::string>{});
    }
  }
}

// Run without root's privileges, a subdirectory that cannot be opened is left out.
TEST_F(ExportVNFTest, UnreadableSubfolderIsLeftOut) {
  namespace fs = std::filesystem;
  for (const auto& entry : fs::recursive_directory_iterator(scratch.path().to_string()))
    fs::permissions(entry.path(), entry.is_directory() ? fs::perms(0755) : fs::perms(0644));
  ASSERT_EQ(::chmod((scratch / "Site_A" / "Floor_1").to_string().c_str(), 0700), 0);
  ASSERT_EQ(::chmod(outputs.path().to_string().c_str(), 0777), 0);
  DataCache::get_instance().remove_subtree(Path());
  const int status = fs_run_unprivileged([&] {
    auto reopened = ProjectFolder::open(scratch / "Site_A", false);
    if (!reopened.ok()) return 2;
    ExportVNF exporter;
    if (exporter.set.list_entities_for_export(reopened.value())) return 3;
    if (write_vnf_file(exporter, outputs / "out.vnf").get_error()) return 4;
    return 0;
  });
  ASSERT_EQ(status, 0);
  for (const std::string& name : names_of(read_entries(outputs / "out.vnf")))
    EXPECT_EQ(name.find("Floor_1"), std::string::npos) << name;
}

}  // namespace ExportVNFTest

// The folder builders over real trees: library folders, and server trees laid
// out by the test in the data directory of a real file-system storage, with a
// counting wrapper where a test counts calls, fails one or lies about names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <set>
#include <thread>

#include <nlohmann/json.hpp>

#include "base/core/DateTime.h"
#include "base/files/Directory.h"
#include "base/files/FileErrors.h"
#include "base/files/FileIO.h"
#include "base/files/StoredTextCodec.h"
#include "base/platform/AppDirectories.h"
#include "cloud/filesystem/RemoteStorage_Filesystem.h"
#include "cloud/storage/CurrentRemoteStorage.h"
#include "cloud/storage/VNError_Cloud_CannotDownloadFile.h"
#include "cloud/storage/VNError_Cloud_CannotListFolderContent.h"
#include "cloud/storage/VNError_NetworkError.h"
#include "cloud/support/CountingFakeStorage.h"
#include "cloud/support/SyncLibrary.h"
#include "cloud/support/SyncSandbox.h"
#include "cloud/sync/SyncStateDatabase.h"
#include "cloud/synctree/SyncEntityTree.h"
#include "cloud/synctree/VNError_Cloud_FolderTreeTooDeep.h"
#include "cloud/synctree/VNError_Cloud_ServerTreeTooDeep.h"
#include "cloud/synctree/VNError_Cloud_UnsafeServerName.h"
#include "cloud/webdav/VNError_HTTP_Error.h"
#include "editcore/document/VNMFile.h"
#include "editcore/element/ElementClassTable.h"
#include "editcore/support/TestElement.h"
#include "base/json/JsonParser.h"
#include "library/storage/AccessRights.h"
#include "library/storage/DataBundle.h"
#include "library/storage/IFDFile.h"
#include "library/storage/ProjectFolder.h"
#include "support/FsScratch.h"

namespace SyncEntityTreeFoldersTest {

namespace fs = std::filesystem;

// An element of a damaged peer or a newer program: it names its files
// exactly as its annotation file gives them, checked or not.
class RawFileNamingElement : public TestElement {
 public:
  bool readJson(JsonParser& parser, CoreVersion version, uint32_t flags) override {
    const bool ok = TestElement::readJson(parser, version, flags);
    files.clear();
    const nlohmann::json& node = parser.current_node();
    if (node.contains("files"))
      for (const nlohmann::json& f : node["files"]) files.push_back(f.get<std::string>());
    return ok;
  }
  std::vector<AuxiliaryFile> get_auxiliary_files() const override {
    std::vector<AuxiliaryFile> out;
    for (const std::string& f : files) out.push_back({f, "audio/m4a", 2});
    return out;
  }
  std::vector<std::string> files;
};

struct ScopedRawElementClass {
  ScopedRawElementClass() {
    ElementClassTable::register_class("sync-raw-files", [] { return std::make_shared<RawFileNamingElement>(); });
  }
  ~ScopedRawElementClass() { ElementClassTable::unregister_class("sync-raw-files"); }
};

std::vector<uint8_t> bytes_of(const Path& path) { return read_file(path).value(); }

void copy_tree(const Path& from, const Path& to) {
  fs::copy(from.to_string(), to.to_string(), fs::copy_options::recursive);
}

std::string decoded(const Path& path) { return StoredTextCodec::decode(bytes_of(path)).value(); }

void write_bytes(const Path& path, const std::vector<uint8_t>& bytes) {
  ASSERT_TRUE(LocalFile::overwrite(path, bytes).ok()) << path;
}

void write_text(const Path& path, const std::string& text) {
  write_bytes(path, StoredTextCodec::encode(text, 1).value());
}

// The entries of the temporary directory: every fetch must leave none.
std::vector<std::string> temporary_leftovers() {
  std::vector<std::string> left;
  const fs::path dir(AppDirectories::get_instance()->get_temporary_directory());
  if (fs::exists(dir))
    for (const auto& entry : fs::directory_iterator(dir)) left.push_back(entry.path().filename().string());
  return left;
}

// The regular files anywhere below root.
std::set<std::string> files_below(const Path& root) {
  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root.to_string()))
    if (entry.is_regular_file()) files.insert(fs::relative(entry.path(), root.to_string()).string());
  return files;
}

// A library with one described folder holding one bundle with a photo and an
// audio note, whose folders the server trees are copied from.
class ServerTreeTest : public ::testing::Test {
 public:
  void SetUp() override {
    folder = library.make_folder("Site", "Building site");
    ASSERT_TRUE(folder);
    bundle = library.import_photo(folder, "Bridge");
    ASSERT_TRUE(bundle);
    library.add_audio_note(bundle, "audio-1.m4a");
    counting->inner = sandbox.storage();
    set_current_remote_storage(counting);
  }
  void TearDown() override { set_current_remote_storage(sandbox.storage()); }

  Path server() const { return sandbox.server(); }
  // The bundle's folder copied to rel below the data directory.
  void put_bundle(const std::string& rel) {
    copy_tree(bundle->get_path(), server() / rel);
    // The bundle's cache folder is not part of what the server holds.
    fs::remove_all((server() / rel / DataBundle::kCacheFolderName).to_string());
  }
  void put_folder(const std::string& rel) { ASSERT_TRUE(fs::create_directories((server() / rel).to_string())); }
  void put_description(const std::string& rel) {
    write_bytes(server() / rel, bytes_of(folder->get_ifd_path()));
  }
  std::string annotation_name() const { return Path(bundle->get_annotation_file_path()).get_last_part(); }

  SyncSandbox sandbox;
  SyncLibrary library;
  std::shared_ptr<CountingFakeStorage> counting = std::make_shared<CountingFakeStorage>(CloudServerType::Filesystem);
  std::shared_ptr<ProjectFolder> folder;
  std::shared_ptr<DataBundle> bundle;
};

// What one entity of a scanned tree must be.
struct Want {
  int type;
  bool has_ifd;
  std::string title;
  std::vector<std::string> files;  // names, in order
  std::string parent;              // "-" for the root
};

void expect_tree(const SyncEntityTree& tree, const std::map<std::string, Want>& want) {
  std::map<std::string, std::shared_ptr<SyncEntity>> got;
  for (const auto& e : tree.get_entries()) EXPECT_TRUE(got.emplace(e->mPath.to_string(), e).second) << e->mPath;
  std::vector<std::string> got_paths, want_paths;
  for (const auto& g : got) got_paths.push_back(g.first);
  for (const auto& w : want) want_paths.push_back(w.first);
  ASSERT_EQ(got_paths, want_paths);
  for (const auto& [path, w] : want) {
    const SyncEntity& e = *got[path];
    EXPECT_EQ(e.mType, w.type) << path;
    EXPECT_EQ(e.mHasIFD, w.has_ifd) << path;
    EXPECT_EQ(e.mTitle, w.title) << path;
    std::vector<std::string> names;
    for (const SyncEntityFile& f : e.mFiles) names.push_back(f.mFilename);
    // What an entity that cannot be read keeps is as listed, in no order.
    if (e.mListError && !e.mLooseFile) std::sort(names.begin(), names.end());
    EXPECT_EQ(names, w.files) << path;
    if (w.parent == "-") {
      EXPECT_EQ(tree.mRoot, got[path]) << path;
      EXPECT_TRUE(e.mParent.expired()) << path;
    } else {
      std::shared_ptr<SyncEntity> parent = e.mParent.lock();
      ASSERT_TRUE(parent) << path;
      EXPECT_EQ(parent->mPath.to_string(), w.parent) << path;
      size_t links = 0;
      for (const auto& child : parent->mChildren) links += child.lock() == got[path];
      EXPECT_EQ(links, 1u) << path;
    }
  }
}

TEST_F(ServerTreeTest, FoldersAreToldApartByTheirListedFiles) {
  const std::string vnm = annotation_name();
  const std::string photo = [&] {
    for (const AuxiliaryFile& f : bundle->get_vnm_file()->list_referenced_files(true, "test"))
      if (f.kind == 0) return f.filename;
    return std::string();
  }();
  // Site: one description and one annotation file, a described folder.
  put_folder("Site");
  put_description("Site/project.ifd");
  write_bytes(server() / "Site" / "stray.vnm", bytes_of(Path(bundle->get_annotation_file_path())));
  put_bundle("Site/Bridge");
  put_folder("Site/incomplete.upload-0001");
  write_bytes(server() / "Site" / "incomplete.upload-0001" / "part", {1});
  // "annotation.vnm" makes a bundle whatever stands beside it; a description
  // there is never read, and the bundle waits until it is gone.
  put_bundle("Two");
  put_description("Two/project.ifd");
  // Two annotation files, neither the library's own: which one holds the
  // bundle cannot be told, so the folder is not synced and not walked.
  put_folder("Plain");
  write_bytes(server() / "Plain" / "first.vnm", bytes_of(Path(bundle->get_annotation_file_path())));
  write_bytes(server() / "Plain" / "second.vnm", bytes_of(Path(bundle->get_annotation_file_path())));
  put_folder("Plain/Inner");
  // Copies beside the library's own: the bundle of "annotation.vnm".
  ASSERT_EQ(vnm, "annotation.vnm");
  put_bundle("Copies");
  for (const char* copy : {"annotation (1).vnm", ".~annotation.vnm", "annotation-DESKTOP-AB12.vnm"})
    write_text(server() / "Copies" / copy, "garbage");
  // A picture is what a bundle whose annotation went leaves: never a folder
  // to describe, also beside subfolders (a storage's thumbnails), unless a
  // readable bundle lies somewhere below; then a folder that takes no
  // description, whose pictures are named. With other files only, a plain folder.
  put_folder("Torn");
  write_bytes(server() / "Torn" / "image.JPG", {0xff, 0xd8, 0xff});
  // The library's deletion mark is a bundle's too, all that is left of one
  // whose picture went as well; litter beside it changes nothing.
  put_folder("Marked");
  write_bytes(server() / "Marked" / ".vindral-deleted", {'1'});
  write_bytes(server() / "Marked" / "Thumbs.db", {1});
  put_folder("Loose");
  write_bytes(server() / "Loose" / "image.jpg", {0xff, 0xd8, 0xff});
  put_folder("Loose/Inner");
  put_folder("Loose/Inner/Thumbs");
  write_bytes(server() / "Loose" / "Inner" / "Thumbs" / "thumb.jpg", {0xff, 0xd8, 0xff});
  put_folder("Album");
  write_bytes(server() / "Album" / "image.jpg", {0xff, 0xd8, 0xff});
  put_folder("Album/Inner");
  put_bundle("Album/Inner/Bridge");
  // Its storage's thumbnails of the loose picture: no description goes
  // there either, which would keep the bundle out once it reads again.
  put_folder("Album/@eaDir/image.jpg");
  write_bytes(server() / "Album" / "@eaDir" / "image.jpg" / "SYNOPHOTO_THUMB_S.jpg", {0xff, 0xd8, 0xff});
  // A bundle's subfolders are its own (a storage's thumbnails), unless a
  // photo or folder was moved in: then the bundle is not synced, and
  // nothing in it enters the tree.
  put_bundle("Holder");
  put_folder("Holder/Moved");
  put_bundle("Holder/Moved/Bridge");
  put_bundle("Thumbed");
  put_folder("Thumbed/@eaDir/image.jpg");
  write_bytes(server() / "Thumbed" / "@eaDir" / "image.jpg" / "SYNOPHOTO_THUMB_S.jpg", {0xff, 0xd8, 0xff});
  // A subfolder with a picture right in it (a photo moved in whose
  // annotation went, or litter) leaves the bundle readable, and is kept.
  put_bundle("Pictured");
  put_folder("Pictured/Moved");
  write_bytes(server() / "Pictured" / "Moved" / "image.jpg", {0xff, 0xd8, 0xff});
  // In the data root a picture is named, and the root stays a folder.
  write_bytes(server() / "holiday.jpg", {0xff, 0xd8, 0xff});
  // A copy in another letter case never wins over the library's own name,
  // wherever the listing puts it.
  put_bundle("Cased");
  write_text(server() / "Cased" / "ANNOTATION.VNM", "garbage");
  // One annotation file of another name is the bundle's, unless this
  // computer holds a newer copy of its photo.
  const std::shared_ptr<DataBundle> other = library.import_photo(folder, "Other");
  ASSERT_TRUE(other);
  put_folder("Lone");
  write_bytes(server() / "Lone" / "Photo.vnm", bytes_of(Path(other->get_annotation_file_path())));
  // The same against this computer's record of a photo its user deleted
  // here: older than that, never taken; of that time, the photo's.
  for (const char* rel : {"Gone", "Kept"}) {
    put_bundle(rel);
    fs::rename((server() / rel / vnm).to_string(), (server() / rel / "backup.vnm").to_string());
  }
  auto state = std::make_shared<SyncStateDatabase>("folders-test");
  const int64_t recorded = bundle->get_vnm_file()->last_modification;
  state->set_item({recorded + 1, Path("Old/Gone"), Path("Old/Gone"), Path("Gone"), recorded + 1, ""});
  state->set_item({recorded, Path("Old/Kept"), Path("Old/Kept"), Path("Kept"), recorded, ""});
  // The same wherever another device moved the photo since: its record knows its id.
  const std::shared_ptr<DataBundle> moved = library.import_photo(folder, "Moved");
  ASSERT_TRUE(moved);
  put_folder("Renamed");
  write_bytes(server() / "Renamed" / "backup.vnm", bytes_of(Path(moved->get_annotation_file_path())));
  const int64_t moved_at = moved->get_vnm_file()->last_modification;
  state->set_item({moved_at + 1, Path("Old/Moved"), Path("Old/Moved"), Path("Before"), moved_at + 1,
                   moved->get_vnm_file()->id});
  put_folder("Notes");
  write_text(server() / "Notes" / "readme.txt", "notes");
  // Letter case does not matter.
  put_folder("Upper");
  put_description("Upper/PROJECT.IFD");
  put_folder("Caps");
  write_bytes(server() / "Caps" / "Annotation.VNM", bytes_of(Path(bundle->get_annotation_file_path())));

  counting->edit_listing = [](RemoteFolderContent& content) {
    std::stable_partition(content.files.begin(), content.files.end(),
                          [](const Path& file) { return file.get_last_part() != "ANNOTATION.VNM"; });
  };
  SyncEntityTree library_tree;
  auto newer = std::make_shared<SyncEntity>();
  newer->mType = SyncEntity::kTypeDataBundle;
  newer->mId = other->get_vnm_file()->id;
  newer->mTimestamp = other->get_vnm_file()->last_modification + 1;
  library_tree.add_entry(newer);
  SyncEntityTree tree;
  tree.take_library_knowledge(library_tree, state);
  std::vector<std::vector<int>> progress;
  auto listener = tree.mScanProgressListeners.subscribe(
      [&](int b, int f, int e, int p) { progress.push_back({b, f, e, p}); });
  tree.scan_server();
  counting->edit_listing = nullptr;

  std::vector<std::string> bundle_files = {vnm};
  std::vector<std::string> referenced = {"audio-1.m4a", photo};
  std::sort(referenced.begin(), referenced.end());
  bundle_files.insert(bundle_files.end(), referenced.begin(), referenced.end());
  std::vector<std::string> caps_files = bundle_files;
  caps_files[0] = "Annotation.VNM";
  std::vector<std::string> kept_files = bundle_files;
  kept_files[0] = "backup.vnm";
  std::vector<std::string> gone_files = kept_files;
  std::sort(gone_files.begin(), gone_files.end());
  std::vector<std::string> two_files = {"annotation.vnm", "project.ifd"};
  two_files.insert(two_files.end(), referenced.begin(), referenced.end());
  std::sort(two_files.begin(), two_files.end());
  std::vector<std::string> holder_files = {"annotation.vnm"};
  holder_files.insert(holder_files.end(), referenced.begin(), referenced.end());
  std::sort(holder_files.begin(), holder_files.end());
  expect_tree(tree, {{"", {0, false, "", {}, "-"}},
                     {"Site", {0, true, "Building site", {"project.ifd"}, ""}},
                     {"Site/Bridge", {1, false, "Bridge", bundle_files, "Site"}},
                     {"Site/incomplete.upload-0001", {0, false, "incomplete.upload-0001", {}, "Site"}},
                     {"Two", {1, false, "Two", two_files, ""}},
                     {"Plain", {1, false, "Plain", {"first.vnm", "second.vnm"}, ""}},
                     {"Copies", {1, false, "Bridge", bundle_files, ""}},
                     {"Torn", {1, false, "Torn", {"image.JPG"}, ""}},
                     {"Marked", {1, false, "Marked", {".vindral-deleted", "Thumbs.db"}, ""}},
                     {"Loose", {1, false, "Loose", {"image.jpg"}, ""}},
                     {"Loose/Inner", {0, false, "Inner", {}, "Loose"}},
                     {"Loose/Inner/Thumbs", {0, false, "Thumbs", {"thumb.jpg"}, "Loose/Inner"}},
                     {"Album", {0, false, "Album", {}, ""}},
                     {"Album/image.jpg", {1, false, "image.jpg", {"image.jpg"}, "Album"}},
                     {"Album/Inner", {0, false, "Inner", {}, "Album"}},
                     {"Album/Inner/Bridge", {1, false, "Bridge", bundle_files, "Album/Inner"}},
                     {"Album/@eaDir", {0, false, "@eaDir", {}, "Album"}},
                     {"Album/@eaDir/image.jpg", {1, false, "image.jpg", {"SYNOPHOTO_THUMB_S.jpg"}, "Album/@eaDir"}},
                     {"holiday.jpg", {1, false, "holiday.jpg", {"holiday.jpg"}, ""}},
                     {"Cased", {1, false, "Bridge", bundle_files, ""}},
                     {"Lone", {1, false, "Lone", {"Photo.vnm"}, ""}},
                     {"Gone", {1, false, "Gone", gone_files, ""}},
                     {"Kept", {1, false, "Bridge", kept_files, ""}},
                     {"Renamed", {1, false, "Renamed", {"backup.vnm"}, ""}},
                     {"Notes", {0, false, "Notes", {}, ""}},
                     {"Upper", {0, true, "Building site", {"PROJECT.IFD"}, ""}},
                     {"Caps", {1, false, "Bridge", caps_files, ""}},
                     {"Holder", {1, false, "Holder", holder_files, ""}},
                     {"Thumbed", {1, false, "Bridge", bundle_files, ""}},
                     {"Pictured", {1, false, "Bridge", bundle_files, ""}}});
  // Nothing is deleted, another system's unfinished upload neither.
  EXPECT_EQ(counting->deleted_folders, std::vector<Path>{});
  EXPECT_TRUE(fs::exists((server() / "Site" / "incomplete.upload-0001").to_string()));
  EXPECT_EQ(tree.mNumDataBundles, 18);
  EXPECT_EQ(tree.mNumFolders, 10);
  EXPECT_EQ(tree.mNumErrors, 0);
  EXPECT_EQ(tree.mNumPendingFolders, 0);
  // One listing per folder and bundle and per subfolder of a bundle, one
  // download per description and bundle that is read.
  EXPECT_EQ(counting->listings, 32);
  EXPECT_EQ(counting->downloads, 13);
  EXPECT_EQ(tree.find_entry(Path("Plain"))->mListError->get_message(),
            "The server folder 'Plain' holds several annotation files and none named 'annotation.vnm'; the folder is "
            "not synced.");
  EXPECT_EQ(tree.find_entry(Path("Torn"))->mListError->get_message(),
            "The server folder 'Torn' holds 'image.JPG' but no annotation file 'annotation.vnm'; the folder is not "
            "synced.");
  EXPECT_EQ(tree.find_entry(Path("Marked"))->mListError->get_message(),
            "The server file 'Marked/annotation.vnm' cannot be read; its folder is not synced.");
  EXPECT_EQ(tree.find_entry(Path("Loose"))->mListError->get_message(),
            "The server folder 'Loose' holds 'image.jpg' but no annotation file 'annotation.vnm'; the folder is not "
            "synced.");
  EXPECT_EQ(tree.find_entry(Path("Two"))->mListError->get_message(),
            "The server bundle 'Two' holds the folder description 'project.ifd' beside its annotation; the bundle is not "
            "synced until the description is removed.");
  EXPECT_EQ(tree.find_entry(Path("Lone"))->mListError->get_message(),
            "The server file 'Lone/Photo.vnm' is older than this computer's copy of its photo, and no "
            "'annotation.vnm' stands beside it; its folder is not synced.");
  EXPECT_EQ(tree.find_entry(Path("Gone"))->mListError->get_message(),
            "The server file 'Gone/backup.vnm' is older than this computer's copy of its photo, and no "
            "'annotation.vnm' stands beside it; its folder is not synced.");
  EXPECT_FALSE(tree.find_entry(Path("Kept"))->mListError);
  EXPECT_EQ(tree.find_entry(Path("Renamed"))->mListError->get_message(),
            "The server file 'Renamed/backup.vnm' is older than this computer's copy of its photo, and no "
            "'annotation.vnm' stands beside it; its folder is not synced.");
  EXPECT_EQ(tree.find_entry(Path("Holder"))->mListError->get_message(),
            "The server bundle 'Holder' holds the folder 'Holder/Moved' with photos or folders of its own; the bundle "
            "is not synced until that folder is moved out of it.");
  EXPECT_FALSE(tree.find_entry(Path("Thumbed"))->mListError);
  // A bundle that cannot be read keeps its subfolders, unwalked, whatever
  // its error; a readable one's are its own.
  EXPECT_EQ(tree.find_entry(Path("Plain"))->mSubfolders, std::vector<Path>{Path("Plain/Inner")});
  EXPECT_EQ(tree.find_entry(Path("Holder"))->mSubfolders, std::vector<Path>{Path("Holder/Moved")});
  EXPECT_EQ(tree.find_entry(Path("Loose"))->mSubfolders, std::vector<Path>{Path("Loose/Inner")});
  EXPECT_EQ(tree.find_entry(Path("Thumbed"))->mSubfolders, std::vector<Path>{});
  EXPECT_FALSE(tree.find_entry(Path("Pictured"))->mListError);
  EXPECT_EQ(tree.find_entry(Path("Pictured"))->mSubfolders, std::vector<Path>{Path("Pictured/Moved")});
  for (const char* loose : {"holiday.jpg", "Album/image.jpg"}) {
    const std::shared_ptr<SyncEntity> file = tree.find_entry(Path(loose));
    EXPECT_TRUE(file->mLooseFile) << loose;
    EXPECT_EQ(file->mListError->get_message(), "The server file '" + std::string(loose) + "' lies outside any bundle; it is not synced.");
  }
  // Named with its bundle alone.
  EXPECT_FALSE(tree.find_entry(Path("Loose/Inner/Thumbs"))->mListError);
  EXPECT_FALSE(tree.find_entry(Path("Album"))->mListError);
  EXPECT_TRUE(tree.find_entry(Path("Album"))->mTakesNoDescription);
  EXPECT_TRUE(tree.find_entry(Path("Album/@eaDir"))->mTakesNoDescription);
  EXPECT_FALSE(tree.find_entry(Path("Album/Inner"))->mTakesNoDescription);
  EXPECT_FALSE(tree.mRoot->mListError);
  EXPECT_FALSE(tree.find_entry(Path("Cased"))->mListError);
  EXPECT_EQ(tree.find_entry(Path("Cased"))->mFiles[0].mContent, bytes_of(Path(bundle->get_annotation_file_path())));
  EXPECT_FALSE(tree.find_entry(Path("Copies"))->mListError);
  EXPECT_EQ(tree.find_entry(Path("Copies"))->mFiles[0].mContent, bytes_of(Path(bundle->get_annotation_file_path())));
  EXPECT_EQ(temporary_leftovers(), std::vector<std::string>{});

  // Downloaded files are carried as stored, the others not at all.
  const SyncEntity& site = *tree.find_entry(Path("Site"));
  EXPECT_EQ(site.mFiles[0].mContent, bytes_of(folder->get_ifd_path()));
  EXPECT_EQ(site.mFiles[0].mMime, SyncEntity::kFolderDescriptionMime);
  EXPECT_TRUE(site.mFiles[0].mUpdate);
  EXPECT_EQ(site.mId, folder->get_ifd()->id);
  EXPECT_EQ(site.mTimestamp, folder->get_ifd()->last_modification);
  const SyncEntity& bridge = *tree.find_entry(Path("Site/Bridge"));
  EXPECT_EQ(bridge.mId, bundle->get_vnm_file()->id);
  EXPECT_EQ(bridge.mFiles[0].mContent, bytes_of(Path(bundle->get_annotation_file_path())));
  EXPECT_TRUE(bridge.mFiles[0].mUpdate);
  for (size_t i = 1; i < bridge.mFiles.size(); ++i) {
    EXPECT_TRUE(bridge.mFiles[i].mContent.empty());
    EXPECT_FALSE(bridge.mFiles[i].mUpdate);
  }
  EXPECT_FALSE(bridge.mListError);
  EXPECT_EQ(tree.find_entry(Path("Plain"))->mTimestamp, 0);

  // Progress: announced folders rise and fall back to none; the root's own
  // unit is taken off after the last report.
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.front(), (std::vector<int>{0, 1, 0, 20}));
  EXPECT_EQ(progress.back(), (std::vector<int>{18, 10, 0, 1}));
  for (const auto& p : progress) EXPECT_GE(p[3], 1);
}

TEST_F(ServerTreeTest, AnEmptyDataDirectoryIsOnePlainRoot) {
  SyncEntityTree tree;
  tree.add_error(std::make_shared<VNError_Cloud_CannotListFolderContent>("old"));
  tree.add_entry(std::make_shared<SyncEntity>());
  tree.scan_server();
  expect_tree(tree, {{"", {0, false, "", {}, "-"}}});
  EXPECT_EQ(tree.mNumFolders, 1);
  EXPECT_EQ(tree.mNumErrors, 0);
  EXPECT_TRUE(tree.mErrors.empty());
  EXPECT_EQ(tree.mRoot->mTimestamp, 0);
}

// The listing of the folder "A/B" (it lists "A/B/C") given error instead.
std::function<void(RemoteFolderContent&)> fail_listing_of_b(VNErrorPtr error) {
  return [error](RemoteFolderContent& content) {
    if (std::find(content.folders.begin(), content.folders.end(), Path("A/B/C")) == content.folders.end()) return;
    content = RemoteFolderContent();
    content.error = error;
  };
}

// A failure of the server ends the scan's use (one error in mErrors, the
// folder left out); what only one folder or bundle cannot give while the
// server answers keeps that entity with its error, naming it, and with what
// the scan saw of it: the files at its top and a folder's subfolders, or
// that it could not be listed. A root description blocks only itself.
TEST_F(ServerTreeTest, AFailingFolderLeavesOutItsSubtreeOnly) {
  struct Case {
    std::string what;
    std::function<void(ServerTreeTest&)> layout;
    std::function<void(CountingFakeStorage&)> script;
    std::vector<std::string> paths;  // what the tree holds
    std::string error;               // the one error's message id part, or the path of the entity that carries it
    std::string message;             // an entity's error: its message, first line
  };
  const auto two_bundles = [](ServerTreeTest& t) {
    t.put_folder("A");
    t.put_folder("A/B");
    t.put_bundle("A/B/C");
  };
  const Case cases[] = {
      {"root listing fails", two_bundles, [](CountingFakeStorage& c) { c.fail_listing_at = 1; }, {}, "ListFolder", ""},
      {"root listing throws", two_bundles, [](CountingFakeStorage& c) { c.throw_listing_at = 1; }, {}, "ListFolder", ""},
      {"listing at depth 2 fails", two_bundles, [](CountingFakeStorage& c) { c.fail_listing_at = 3; }, {"", "A"},
       "ListFolder", ""},
      {"listing at depth 1 throws", two_bundles, [](CountingFakeStorage& c) { c.throw_listing_at = 2; }, {""},
       "ListFolder", ""},
      {"a server error on a listing", two_bundles,
       [](CountingFakeStorage& c) { c.edit_listing = fail_listing_of_b(std::make_shared<VNError_HTTP_Error>(503)); },
       {"", "A"}, "ListFolder", ""},
      {"no connection on a listing", two_bundles,
       [](CountingFakeStorage& c) {
         c.edit_listing = fail_listing_of_b(std::make_shared<VNError_NetworkError>("Couldn't connect to server"));
       },
       {"", "A"}, "ListFolder", ""},
      {"download fails", two_bundles, [](CountingFakeStorage& c) { c.fail_download_at = 1; }, {"", "A", "A/B"},
       "Download", ""},
      {"a folder the server refuses to list", two_bundles,
       [](CountingFakeStorage& c) { c.edit_listing = fail_listing_of_b(std::make_shared<VNError_HTTP_Error>(403)); },
       {"", "A", "A/B"}, "A/B", "Cannot list content of server folder 'A/B'"},
      {"a folder the share may not read", two_bundles,
       [](CountingFakeStorage& c) {
         auto denied = std::make_shared<VNError_Files_CannotReadDirectory>("/share/A/B");
         denied->set_cause(std::make_shared<VNError_Files_Errno>(EACCES));
         c.edit_listing = fail_listing_of_b(denied);
       },
       {"", "A", "A/B"}, "A/B", "Cannot list content of server folder 'A/B'"},
      // The bundle syncs; the subfolder stands as any folder that cannot be
      // listed, for what another system may have moved into it.
      {"a subfolder of a bundle the server refuses to list",
       [](ServerTreeTest& t) {
         t.put_folder("A");
         t.put_bundle("A/B");
         t.put_folder("A/B/C");
         write_bytes(t.server() / "A" / "B" / "C" / "thumb.jpg", {0xff, 0xd8, 0xff});
       },
       [](CountingFakeStorage& c) {
         c.edit_listing = [](RemoteFolderContent& content) {
           if (std::find(content.files.begin(), content.files.end(), Path("A/B/C/thumb.jpg")) == content.files.end())
             return;
           content = RemoteFolderContent();
           content.error = std::make_shared<VNError_HTTP_Error>(403);
         };
       },
       {"", "A", "A/B", "A/B/C"}, "A/B/C", "Cannot list content of server folder 'A/B/C'"},
      {"a folder deeper in a bundle the server refuses to list",
       [](ServerTreeTest& t) {
         t.put_folder("A");
         t.put_bundle("A/B");
         t.put_folder("A/B/@eaDir");
         t.put_folder("A/B/@eaDir/D");
         write_bytes(t.server() / "A" / "B" / "@eaDir" / "D" / "thumb.jpg", {0xff, 0xd8, 0xff});
       },
       [](CountingFakeStorage& c) {
         c.edit_listing = [](RemoteFolderContent& content) {
           const Path thumb("A/B/@eaDir/D/thumb.jpg");
           if (std::find(content.files.begin(), content.files.end(), thumb) == content.files.end()) return;
           content = RemoteFolderContent();
           content.error = std::make_shared<VNError_HTTP_Error>(404);
         };
       },
       {"", "A", "A/B", "A/B/@eaDir/D"}, "A/B/@eaDir/D", "Cannot list content of server folder 'A/B/@eaDir/D'"},
      {"annotation is not stored text",
       [](ServerTreeTest& t) {
         t.put_folder("A");
         t.put_folder("A/B");
         write_bytes(t.server() / "A" / "B" / "x.vnm", {0x01, 0xff, 0xfe, 0x00, 0x13});
       },
       [](CountingFakeStorage&) {}, {"", "A", "A/B"}, "A/B",
       "The server file 'A/B/x.vnm' cannot be read; its folder is not synced."},
      {"annotation is empty",
       [](ServerTreeTest& t) {
         t.put_folder("A");
         t.put_bundle("A/B");
         write_bytes(t.server() / "A" / "B" / "annotation.vnm", {});
       },
       [](CountingFakeStorage&) {}, {"", "A", "A/B"}, "A/B",
       "The server file 'A/B/annotation.vnm' cannot be read; its folder is not synced."},
      // Another system took the photo away: the devices that hold the
      // bundle name it rather than take the server's copy for whole.
      {"the photo of a bundle is gone",
       [](ServerTreeTest& t) {
         t.put_folder("A");
         t.put_bundle("A/B");
         fs::remove((t.server() / "A" / "B" / "image.jpg").to_string());
       },
       [](CountingFakeStorage&) {}, {"", "A", "A/B"}, "A/B",
       "The server file 'A/B/image.jpg' cannot be read; its folder is not synced."},
      {"description does not parse",
       [](ServerTreeTest& t) {
         t.put_folder("A");
         write_text(t.server() / "A" / "project.ifd", "[1, 2]");
         t.put_bundle("A/C");
       },
       [](CountingFakeStorage&) {}, {"", "A", "A/C"}, "A",
       "The server file 'A/project.ifd' cannot be read; its folder is not synced."},
      {"root description is garbage",
       [](ServerTreeTest& t) {
         write_bytes(t.server() / "project.ifd", {'g', 'a', 'r', 'b', 'a', 'g', 'e'});
         t.put_bundle("C");
       },
       [](CountingFakeStorage&) {}, {"", "project.ifd", "C"}, "project.ifd",
       "The server file 'project.ifd' cannot be read; it is neither pulled nor replaced, and the folders below it sync."},
  };
  for (const Case& c : cases) {
    fs::remove_all(server().to_string());
    fs::create_directories(server().to_string());
    c.layout(*this);
    counting = std::make_shared<CountingFakeStorage>(CloudServerType::Filesystem);
    counting->inner = sandbox.storage();
    set_current_remote_storage(counting);
    c.script(*counting);
    SyncEntityTree tree;
    tree.scan_server();
    std::vector<std::string> paths;
    for (const auto& e : tree.get_entries()) paths.push_back(e->mPath.to_string());
    EXPECT_EQ(paths, c.paths) << c.what;
    EXPECT_EQ(tree.mRoot != nullptr, !c.paths.empty()) << c.what;
    if (c.error == "ListFolder" || c.error == "Download") {
      ASSERT_EQ(tree.mErrors.size(), 1u) << c.what;
      EXPECT_EQ(tree.mNumErrors, 1) << c.what;
      for (const auto& e : tree.get_entries()) EXPECT_FALSE(e->mListError) << c.what << " " << e->mPath;
    } else {
      EXPECT_TRUE(tree.mErrors.empty()) << c.what;
      const std::shared_ptr<SyncEntity> failed = tree.find_entry(Path(c.error));
      ASSERT_TRUE(failed && failed->mListError) << c.what;
      EXPECT_EQ(failed->mListError->get_full_message().substr(0, c.message.size()), c.message) << c.what;
      EXPECT_GT(failed->mListError->get_full_message().size(), c.message.size()) << c.what << ": no cause";
      const bool unlistable = c.message.rfind("Cannot list", 0) == 0;
      EXPECT_EQ(failed->mUnlistable, unlistable) << c.what;
      if (unlistable) {
        EXPECT_TRUE(failed->mChildren.empty()) << c.what;
        EXPECT_TRUE(failed->mFiles.empty()) << c.what;
      } else {
        EXPECT_FALSE(failed->mFiles.empty()) << c.what << ": what the scan saw";
      }
      EXPECT_FALSE(tree.mRoot->mListError) << c.what;
      // What holds it is read.
      const std::shared_ptr<SyncEntity> holder = failed->mParent.lock();
      ASSERT_TRUE(holder) << c.what;
      EXPECT_FALSE(holder->mListError) << c.what;
    }
    if (c.error == "ListFolder") {
      const auto* listing = dynamic_cast<const VNError_Cloud_CannotListFolderContent*>(tree.mErrors[0].get());
      ASSERT_TRUE(listing) << c.what;
      // The folder whose listing failed is named.
      if (c.paths.size() == 2) EXPECT_EQ(listing->get_argument(), "A/B") << c.what;
    } else if (c.error == "Download") {
      EXPECT_TRUE(dynamic_cast<const VNError_Cloud_CannotDownloadFile*>(tree.mErrors[0].get())) << c.what;
    }
    EXPECT_EQ(tree.mNumPendingFolders, 0) << c.what;
    // A parent keeps no link to the child it could not read.
    for (const auto& e : tree.get_entries())
      for (const auto& child : e->mChildren) EXPECT_TRUE(child.lock()) << c.what << " " << e->mPath;
    EXPECT_EQ(temporary_leftovers(), std::vector<std::string>{}) << c.what;
  }
}

TEST_F(ServerTreeTest, NamesThatCannotBeLocalPathPartsNeverEnterTheTree) {
  // What a hostile server could list or name; the file-system backend
  // itself never lists such names, so the listing is changed on its way.
  const std::string text = decoded(Path(bundle->get_annotation_file_path()));
  struct Case {
    std::string what;
    std::function<void(RemoteFolderContent&, const Path&)> edit;  // applied to the listing of the folder "A"
    std::string annotation;                                      // A's annotation text; empty: a plain folder
    std::string unsafe;                                          // the name the error carries
    std::vector<std::string> paths;
  };
  ScopedRawElementClass raw_class;
  nlohmann::json hostile = nlohmann::json::parse(text);
  hostile["elements"] = nlohmann::json::array({{{"class", "sync-raw-files"}, {"id", 3}, {"files", {"../../x", "ok.m4a"}}}});
  nlohmann::json temporary = nlohmann::json::parse(text);
  temporary["elements"] =
      nlohmann::json::array({{{"class", "sync-raw-files"}, {"id", 3}, {"files", {".n.m4a.tmp-4-2", "ok.m4a"}}}});
  nlohmann::json mark = nlohmann::json::parse(text);
  mark["elements"] =
      nlohmann::json::array({{{"class", "sync-raw-files"}, {"id", 3}, {"files", {".vindral-deleted", "ok.m4a"}}}});
  const Case cases[] = {
      {"a subfolder \"..\"", [](RemoteFolderContent& c, const Path&) { c.folders.push_back(Path("A/..")); }, "",
       "A/..", {"", "A", "A/B"}},
      {"a subfolder that climbs", [](RemoteFolderContent& c, const Path&) { c.folders.push_back(Path("A/../../etc")); },
       "", "A/../../etc", {"", "A", "A/B"}},
      {"a subfolder of another folder", [](RemoteFolderContent& c, const Path&) { c.folders.push_back(Path("etc")); },
       "", "etc", {"", "A", "A/B"}},
      {"a listed file that climbs",
       [](RemoteFolderContent& c, const Path&) { c.files.push_back(Path("A/a/../../b.vnm")); }, "", "A/a/../../b.vnm",
       {"", "A", "A/B"}},
      {"an absolute listed file", [](RemoteFolderContent& c, const Path&) { c.files.push_back(Path("/etc/x.ifd")); },
       "", "/etc/x.ifd", {"", "A", "A/B"}},
      {"a referenced file that climbs", [](RemoteFolderContent&, const Path&) {}, hostile.dump(), "../../x", {"", "A"}},
      // Listings hide such names, and the start-up sweep would take them for
      // debris: in a bundle, whose every file is its own.
      {"a listed file of a bundle named like a temporary",
       [](RemoteFolderContent& c, const Path&) { c.files.push_back(Path("A/.b.vnm.tmp-99999-1")); }, text,
       "A/.b.vnm.tmp-99999-1", {"", "A"}},
      {"a referenced file named like a temporary", [](RemoteFolderContent&, const Path&) {}, temporary.dump(),
       ".n.m4a.tmp-4-2", {"", "A"}},
      // Only the library writes its deletion mark; pulled, it would delete the image.
      {"a listed file of a bundle named like the deletion mark",
       [](RemoteFolderContent& c, const Path&) { c.files.push_back(Path("A/.vindral-deleted")); }, text,
       "A/.vindral-deleted", {"", "A"}},
      {"a referenced file named like the deletion mark", [](RemoteFolderContent&, const Path&) {}, mark.dump(),
       ".vindral-deleted", {"", "A"}},
  };
  for (const Case& c : cases) {
    fs::remove_all(server().to_string());
    fs::create_directories(server().to_string());
    put_folder("A");
    if (c.annotation.empty())
      put_folder("A/B");
    else
      write_text(server() / "A" / "annotation.vnm", c.annotation);
    counting->deleted_folders.clear();
    counting->edit_listing = [&](RemoteFolderContent& content) {
      // Only A's own listing is changed.
      bool is_a = false;
      for (const Path& p : content.folders) is_a |= p == Path("A/B");
      for (const Path& p : content.files) is_a |= p == Path("A/annotation.vnm");
      if (is_a) c.edit(content, Path("A"));
    };
    SyncEntityTree tree;
    tree.scan_server();
    std::vector<std::string> paths;
    for (const auto& e : tree.get_entries()) paths.push_back(e->mPath.to_string());
    EXPECT_EQ(paths, c.paths) << c.what;
    std::shared_ptr<SyncEntity> a = tree.find_entry(Path("A"));
    ASSERT_TRUE(a) << c.what;
    auto unsafe = std::dynamic_pointer_cast<const VNError_Cloud_UnsafeServerName>(a->mListError);
    ASSERT_TRUE(unsafe) << c.what;
    EXPECT_EQ(unsafe->get_folder(), "A") << c.what;
    EXPECT_EQ(unsafe->get_name(), c.unsafe) << c.what;
    EXPECT_EQ(unsafe->get_message(),
              "The server folder 'A' holds the unusable name '" + c.unsafe + "'; the folder is not synced.");
    for (const auto& e : tree.get_entries()) {
      if (e != a) {
        EXPECT_FALSE(e->mListError) << c.what << " " << e->mPath;
      }
      for (const SyncEntityFile& f : e->mFiles) EXPECT_NE(f.mFilename, c.unsafe) << c.what;
    }
    EXPECT_TRUE(counting->deleted_folders.empty()) << c.what;
    EXPECT_EQ(tree.mNumPendingFolders, 0) << c.what;
    EXPECT_EQ(tree.mNumErrors, 0) << c.what;
  }
  counting->edit_listing = nullptr;
}

// A server entry of a name the sync keeps for itself stays out by itself as
// an entity carrying its error, never listed or deleted; the folder that
// holds it syncs. Each name counts only where the sync keeps it, and a
// folder's loose files, which are never synced, count for nothing.
TEST_F(ServerTreeTest, NamesTheSyncKeepsStayOutByThemselves) {
  struct Case {
    std::string what;
    std::string made;     // a folder (ending "/") or a file made below the data directory
    std::string refused;  // the entity that carries the refusal; empty: none
    std::string message;
  };
  const Case cases[] = {
      {"a folder named like a temporary", "A/.x.tmp-99999-1/", "A/.x.tmp-99999-1",
       "The name '.x.tmp-99999-1' is reserved for the cloud sync; rename the entry to sync it."},
      {"a folder named like the deletion mark in the root", ".vindral-deleted/", ".vindral-deleted",
       "The name '.vindral-deleted' is reserved for the cloud sync; rename the entry to sync it."},
      {"a folder at the cache's place", "server-dir.cache/", "server-dir.cache",
       "The server folder 'server-dir.cache' stands where the cloud sync keeps its directory cache; the folder is "
       "not synced, and every run lists the whole server until it is renamed."},
      {"a folder at the time file's place", "server-dir.time/", "server-dir.time",
       "The server folder 'server-dir.time' stands where the cloud sync keeps its server time; the folder is not "
       "synced, and every run goes through in full until it is renamed."},
      {"a folder named like the cache below the root", "A/server-dir.cache/", "", ""},
      // Another system's, or one another device left: only a device's own
      // list of its unfinished uploads deletes one.
      {"an unfinished upload's folder", "A/incomplete.upload-notes/", "A/incomplete.upload-notes",
       "The name 'incomplete.upload-notes' is reserved for the cloud sync; rename the entry to sync it."},
      {"a folder at the pull's staging place", ".vindral-sync-incoming/", ".vindral-sync-incoming",
       "The name '.vindral-sync-incoming' is reserved for the cloud sync; rename the entry to sync it."},
      {"a folder named like the staging folder below the root", "A/.vindral-sync-incoming/", "", ""},
      {"a folder named like a lock file", "lock-1700000000-abcdefgh.lock/", "", ""},
      {"a loose file named like the deletion mark", "A/.vindral-deleted", "", ""},
      {"a loose file named like a temporary", "A/.n.txt.tmp-99999-1", "", ""},
  };
  for (const Case& c : cases) {
    fs::remove_all(server().to_string());
    fs::create_directories(server().to_string());
    put_folder("A");
    put_bundle("A/B");
    const bool is_folder = c.made.back() == '/';
    const std::string made = is_folder ? c.made.substr(0, c.made.size() - 1) : c.made;
    if (is_folder) {
      put_folder(made);
      put_bundle(made + "/Inner");
    } else {
      write_bytes(server() / made, {'1'});
    }
    // The file-system backend hides temporaries: the listing is changed on its way.
    counting->edit_listing = [&](RemoteFolderContent& content) {
      const Path parent = Path(made).get_parent();
      const bool of_parent = parent.empty() ? std::find(content.folders.begin(), content.folders.end(), Path("A")) !=
                                                  content.folders.end()
                                            : std::find(content.folders.begin(), content.folders.end(), Path("A/B")) !=
                                                  content.folders.end();
      if (!of_parent) return;
      std::vector<Path>& list = is_folder ? content.folders : content.files;
      if (std::find(list.begin(), list.end(), Path(made)) == list.end()) list.push_back(Path(made));
    };
    counting->deleted_folders.clear();
    const int listings_before = counting->listings;
    SyncEntityTree tree;
    tree.scan_server();
    EXPECT_TRUE(tree.mErrors.empty()) << c.what;
    EXPECT_TRUE(counting->deleted_folders.empty()) << c.what;
    for (const auto& e : tree.get_entries()) {
      if (!c.refused.empty() && e->mPath.to_string() == c.refused) {
        ASSERT_TRUE(e->mListError) << c.what;
        EXPECT_EQ(e->mListError->get_message(), c.message) << c.what;
        EXPECT_TRUE(e->mChildren.empty()) << c.what;
        std::shared_ptr<SyncEntity> parent = e->mParent.lock();
        ASSERT_TRUE(parent) << c.what;
        EXPECT_EQ(parent->mPath, Path(made).get_parent()) << c.what;
      } else {
        EXPECT_FALSE(e->mListError) << c.what << " " << e->mPath;
        EXPECT_FALSE(e->mPath.is_below(Path(c.refused)) && !c.refused.empty()) << c.what << " " << e->mPath;
      }
    }
    EXPECT_TRUE(tree.find_entry(Path("A/B"))) << c.what;
    if (!c.refused.empty()) {
      EXPECT_TRUE(tree.find_entry(Path(c.refused))) << c.what;
      // Never listed: root, A, A/B, and for a folder in the root nothing more.
      EXPECT_EQ(counting->listings - listings_before, 3) << c.what;
    } else if (is_folder) {
      EXPECT_TRUE(tree.find_entry(Path(made + "/Inner"))) << c.what;
    }
  }
  counting->edit_listing = nullptr;
}

// A server whose every folder below "Deep" holds one more: the scan, on a
// thread of the sync worker's kind, lists the first folder deeper than it
// follows once (to tell its kind), leaves it out and gives the folder that
// holds it the error naming both; the rest of the tree is scanned, and
// nothing is deleted.
TEST_F(ServerTreeTest, EndlessNestingEndsAtTheBoundAndBlocksOnlyTheDeepestFolder) {
  put_folder("Deep");
  put_bundle("Near");
  put_folder("Zeta");
  counting->endless_below = Path("Deep");
  SyncEntityTree tree;
  std::vector<int> pending;
  auto listener = tree.mScanProgressListeners.subscribe([&](int, int, int, int p) { pending.push_back(p); });
  std::thread([&] { tree.scan_server(); }).join();
  std::string deepest = "Deep";
  for (int i = 1; i < SyncEntityTree::kMaxFolderDepth; ++i) deepest += "/a";
  const std::string too_deep = deepest + "/a";
  EXPECT_TRUE(tree.mErrors.empty());
  EXPECT_EQ(tree.mNumErrors, 0);
  // Every level down to the limit is in the tree, linked; nothing below the
  // one too deep is listed.
  std::shared_ptr<SyncEntity> last = tree.find_entry(Path(deepest));
  ASSERT_TRUE(last);
  EXPECT_EQ(last->mPath.count_parts(), SyncEntityTree::kMaxFolderDepth);
  for (std::shared_ptr<SyncEntity> at = last; at != tree.mRoot; at = at->mParent.lock()) ASSERT_TRUE(at);
  auto deep = std::dynamic_pointer_cast<const VNError_Cloud_FolderTreeTooDeep>(last->mListError);
  ASSERT_TRUE(deep);
  EXPECT_EQ(deep->get_folder(), deepest);
  EXPECT_EQ(deep->get_name(), "a");
  EXPECT_EQ(deep->get_message(), "The folder '" + deepest +
                                     "' holds the folder 'a', which lies more than 256 folders deep; the folder is "
                                     "not synced.");
  for (const auto& e : tree.get_entries())
    if (e != last) EXPECT_FALSE(e->mListError) << e->mPath;
  EXPECT_EQ(std::count(counting->listed.begin(), counting->listed.end(), Path(too_deep)), 1);
  // The root, Deep's chain down to the limit, the one too deep, Near and Zeta.
  EXPECT_EQ(counting->listings, 1 + SyncEntityTree::kMaxFolderDepth + 1 + 2);
  EXPECT_FALSE(tree.find_entry(Path(too_deep)));
  EXPECT_EQ(last->mChildren.size(), 0u);
  EXPECT_EQ(std::count(counting->listed.begin(), counting->listed.end(), Path(too_deep) / "a"), 0);
  // The walk went on past the deep folder.
  EXPECT_TRUE(tree.find_entry(Path("Near")));
  EXPECT_TRUE(tree.find_entry(Path("Zeta")));
  EXPECT_EQ(tree.mNumFolders, SyncEntityTree::kMaxFolderDepth + 2);  // the root, Deep's chain, Zeta
  EXPECT_TRUE(counting->deleted_folders.empty());
  EXPECT_EQ(tree.mNumPendingFolders, 0);
  ASSERT_FALSE(pending.empty());
  EXPECT_EQ(pending.back(), 1);  // the root's own unit, taken off after the scan
}

// A server whose every folder below "Deep" holds two more (two links to the
// folder above make one): each folder at the bound holds folders too deep.
// The walk gives up that many folders and then stops as a whole, naming
// the last folder too deep, after a bounded number of listings.
TEST_F(ServerTreeTest, EndlessFanOutStopsTheScanAfterTheFoldersItMayGiveUp) {
  put_folder("Deep");
  counting->endless_below = Path("Deep");
  counting->endless_names = {"a", "b"};
  SyncEntityTree tree;
  std::thread([&] { tree.scan_server(); }).join();
  ASSERT_EQ(tree.mErrors.size(), 1u);
  auto stopped = std::dynamic_pointer_cast<const VNError_Cloud_ServerTreeTooDeep>(tree.mErrors[0]);
  ASSERT_TRUE(stopped);
  EXPECT_EQ(Path(stopped->get_argument()).count_parts(), SyncEntityTree::kMaxFolderDepth + 1);
  EXPECT_EQ(stopped->get_message(), "The server folder '" + stopped->get_argument() +
                                        "' lies more than 256 folders deep, as do folders in more than 256 other "
                                        "places; the sync stops without changing anything.");
  int blocked = 0;
  for (const auto& e : tree.get_entries()) {
    EXPECT_LE(e->mPath.count_parts(), SyncEntityTree::kMaxFolderDepth) << e->mPath;
    blocked += std::dynamic_pointer_cast<const VNError_Cloud_FolderTreeTooDeep>(e->mListError) != nullptr;
  }
  EXPECT_EQ(blocked, SyncEntityTree::kMaxFoldersBlockedForDepth);
  // The chain down, then each folder given up costs about three listings.
  EXPECT_LT(counting->listings, SyncEntityTree::kMaxFolderDepth + 4 * SyncEntityTree::kMaxFoldersBlockedForDepth);
  EXPECT_EQ(tree.mNumPendingFolders, 0);
}

// What a library scan takes, a server scan takes: a bundle in the deepest
// folder the scans follow.
TEST_F(ServerTreeTest, ABundleInTheDeepestFolderIsScanned) {
  std::string deepest = "d";
  for (int i = 1; i < SyncEntityTree::kMaxFolderDepth; ++i) deepest += "/d";
  put_folder(deepest);
  put_bundle(deepest + "/bottom");
  SyncEntityTree tree;
  std::thread([&] { tree.scan_server(); }).join();
  EXPECT_TRUE(tree.mErrors.empty());
  std::shared_ptr<SyncEntity> bottom = tree.find_entry(Path(deepest + "/bottom"));
  ASSERT_TRUE(bottom);
  EXPECT_EQ(bottom->mType, SyncEntity::kTypeDataBundle);
  EXPECT_EQ(tree.depth_error(bottom->mPath, bottom->mType), nullptr);
}

TEST_F(ServerTreeTest, AnAnnotationWhoseElementsDoNotReadKeepsItsEntityMarked) {
  nlohmann::json broken = nlohmann::json::parse(decoded(Path(bundle->get_annotation_file_path())));
  broken["elements"] = nlohmann::json::array({{{"class", "no-such-class"}, {"id", 3}}});
  put_folder("A");
  write_text(server() / "A" / "annotation.vnm", broken.dump());
  SyncEntityTree tree;
  tree.scan_server();
  std::shared_ptr<SyncEntity> a = tree.find_entry(Path("A"));
  ASSERT_TRUE(a);
  EXPECT_EQ(a->mType, SyncEntity::kTypeDataBundle);
  EXPECT_TRUE(a->mListError);
  ASSERT_EQ(a->mFiles.size(), 1u);
  EXPECT_EQ(a->mFiles[0].mFilename, "annotation.vnm");
  EXPECT_EQ(tree.mNumErrors, 0);
}

// --- the local side

class LocalFolderTest : public ::testing::Test {
 protected:
  SyncLibrary library;
};

TEST_F(LocalFolderTest, LibraryFoldersWithAndWithoutDescriptions) {
  std::shared_ptr<ProjectFolder> site = library.make_folder("Site", "Building site");
  ASSERT_TRUE(site);
  site->set_access_rights(AccessRights({{"ann", true, false}, {"bob", false, true}, {"anybody", true, true}}));
  ASSERT_TRUE(site->save().ok());
  std::shared_ptr<ProjectFolder> gone = library.make_folder("Gone", "Gone");
  ASSERT_TRUE(gone);
  ASSERT_FALSE(gone->set_deletion_timestamp(1700000000));
  // As the library browser shows a folder: its default description written.
  ASSERT_TRUE(fs::create_directories((library.root() / "Shown").to_string()));
  std::shared_ptr<ProjectFolder> shown = ProjectFolder::open(library.root() / "Shown", true).value();
  ASSERT_TRUE(fs::create_directories((library.root() / "Site" / "Plain dir").to_string()));
  set_file_time(library.root() / "Site" / "Plain dir", 1600000000);
  set_file_time(library.root(), 1500000000);
  std::shared_ptr<ProjectFolder> plain = ProjectFolder::open(library.root() / "Site" / "Plain dir", false).value();
  std::shared_ptr<ProjectFolder> root = ProjectFolder::open(library.root(), false).value();
  ASSERT_NE(root->get_ifd_state(), ProjectFolder::IFDState::InSync);

  struct Case {
    std::shared_ptr<ProjectFolder> folder;
    std::string base;
    bool yields;
    std::string path, title;
    bool has_ifd;
    int64_t timestamp;  // -1: the description's
    std::vector<std::string> users;
    bool untouched = false;  // the description is the program's own default
  };
  const Case cases[] = {
      {site, "", true, "Site", "Building site", true, -1, {"ann", "anybody"}},
      {site, "shared/x", true, "shared/x/Site", "Building site", true, -1, {"ann", "anybody"}},
      {gone, "", false, "", "", false, 0, {}},
      {plain, "", true, "Site/Plain dir", "Plain dir", false, 1600000000, {}},
      {root, "", true, "", "", false, 1500000000, {}},
      {root, "shared/site", true, "shared/site", "site", false, 1500000000, {}},
      {shown, "", true, "Shown", "Shown", true, -1, {}, true},
  };
  for (const Case& c : cases) {
    SyncEntityTree tree;
    std::shared_ptr<SyncEntity> e = tree.add_item_for_local_folder(c.folder, library.root(), Path(c.base));
    const std::string what = c.folder->get_path().to_string() + " " + c.base;
    if (!c.yields) {
      EXPECT_FALSE(e) << what;
      EXPECT_TRUE(tree.get_entries().empty()) << what;
      continue;
    }
    ASSERT_TRUE(e) << what;
    ASSERT_EQ(tree.get_entries().size(), 1u) << what;
    EXPECT_EQ(tree.find_entry(Path(c.path)), e) << what;
    EXPECT_EQ(e->mType, SyncEntity::kTypeFolder) << what;
    EXPECT_EQ(e->mTitle, c.title) << what;
    EXPECT_EQ(e->mHasIFD, c.has_ifd) << what;
    EXPECT_EQ(e->mUsersWithSyncAccess, c.users) << what;
    EXPECT_EQ(e->mUntouchedDescription, c.untouched) << what;
    if (c.has_ifd) {
      EXPECT_EQ(e->mId, c.folder->get_ifd()->id) << what;
      EXPECT_EQ(e->mTimestamp, c.folder->get_ifd()->last_modification) << what;
      ASSERT_EQ(e->mFiles.size(), 1u) << what;
      EXPECT_EQ(e->mFiles[0].mFilename, c.folder->get_ifd_path().get_last_part()) << what;
      EXPECT_EQ(e->mFiles[0].mMime, SyncEntity::kFolderDescriptionMime) << what;
      EXPECT_TRUE(e->mFiles[0].mUpdate) << what;
    } else {
      EXPECT_TRUE(e->mId.empty()) << what;
      EXPECT_EQ(e->mTimestamp, c.timestamp) << what;
      EXPECT_TRUE(e->mFiles.empty()) << what;
    }
    EXPECT_EQ(tree.mNumFolders, 0) << what;
  }
}

TEST_F(LocalFolderTest, AFolderWhoseTimeCannotBeReadGetsTheCurrentTime) {
  ASSERT_TRUE(fs::create_directories((library.root() / "Vanishing").to_string()));
  std::shared_ptr<ProjectFolder> vanishing = ProjectFolder::open(library.root() / "Vanishing", false).value();
  fs::remove_all((library.root() / "Vanishing").to_string());
  SyncEntityTree tree;
  const int64_t before = now_seconds();
  std::shared_ptr<SyncEntity> e = tree.add_item_for_local_folder(vanishing, library.root(), Path());
  ASSERT_TRUE(e);
  EXPECT_GE(e->mTimestamp, before);
  EXPECT_LE(e->mTimestamp, now_seconds());
}

}  // namespace SyncEntityTreeFoldersTest

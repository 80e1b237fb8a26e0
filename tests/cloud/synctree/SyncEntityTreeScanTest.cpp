// The library scan over real libraries, compared with the test's own walk of
// the directories, with its error chain; and the remote fill from the cache
// or the server scan with each of its results.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <thread>

#include "base/files/FileIO.h"
#include "base/files/StoredTextCodec.h"
#include "base/files/SysCalls.h"
#include "cloud/filesystem/RemoteStorage_Filesystem.h"
#include "cloud/storage/CurrentRemoteStorage.h"
#include "cloud/support/CountingFakeStorage.h"
#include "cloud/support/SyncLibrary.h"
#include "cloud/support/SyncLogRecorder.h"
#include "cloud/support/SyncSandbox.h"
#include "cloud/synctree/SyncEntityTree.h"
#include "cloud/synctree/VNError_Cloud_CannotScanLocalDirectoryTree.h"
#include "cloud/synctree/VNError_Cloud_FolderTreeTooDeep.h"
#include "cloud/synctree/VNError_Cloud_UnreadableServerFile.h"
#include "cloud/webdav/VNError_HTTP_Error.h"
#include "editcore/document/VNMFile.h"
#include "library/operations/DeleteFolderLogic.h"
#include "library/storage/DataBundle.h"
#include "library/storage/DataCache.h"
#include "library/storage/IFDFile.h"
#include "library/storage/ProjectFolder.h"
#include "library/storage/VNIDocument.h"
#include "support/CrashLogRecorder.h"

namespace SyncEntityTreeScanTest {

namespace fs = std::filesystem;

// The test's own view of a library: every directory below root holding an
// annotation file (a bundle, not entered) or a description file (a folder),
// as paths below root.
std::map<std::string, int> walk(const fs::path& root) {
  std::map<std::string, int> found;
  std::vector<fs::path> pending = {root};
  while (!pending.empty()) {
    const fs::path dir = pending.back();
    pending.pop_back();
    for (const auto& sub : fs::directory_iterator(dir)) {
      if (!sub.is_directory()) continue;
      bool vnm = false, ifd = false;
      for (const auto& file : fs::directory_iterator(sub.path())) {
        const std::string ext = file.path().extension().string();
        vnm |= ext == ".vnm" || ext == ".VNM";
        ifd |= ext == ".ifd" || ext == ".IFD";
      }
      const std::string rel = fs::relative(sub.path(), root).string();
      if (vnm) {
        found[rel] = SyncEntity::kTypeDataBundle;
      } else if (ifd) {
        found[rel] = SyncEntity::kTypeFolder;
        pending.push_back(sub.path());
      }
    }
  }
  return found;
}

std::map<std::string, int> kinds_of(const SyncEntityTree& tree) {
  std::map<std::string, int> kinds;
  for (const auto& e : tree.get_entries())
    if (!e->mPath.empty()) {
      EXPECT_TRUE(kinds.emplace(e->mPath.to_string(), e->mType).second) << e->mPath;
    }
  return kinds;
}

// Links as on disk, and the entries in depth-first pre-order (or, for a
// tree partly listed again, in any order).
void expect_linked_in_preorder(const SyncEntityTree& tree, bool preorder = true) {
  ASSERT_TRUE(tree.mRoot);
  std::vector<std::shared_ptr<SyncEntity>> order;
  std::function<void(const std::shared_ptr<SyncEntity>&)> visit = [&](const std::shared_ptr<SyncEntity>& e) {
    order.push_back(e);
    for (const auto& child : e->mChildren) {
      std::shared_ptr<SyncEntity> c = child.lock();
      ASSERT_TRUE(c);
      EXPECT_EQ(c->mParent.lock(), e) << c->mPath;
      EXPECT_EQ(c->mPath.get_parent(), e->mPath) << c->mPath;
      visit(c);
    }
  };
  visit(tree.mRoot);
  std::vector<std::shared_ptr<SyncEntity>> entries = tree.get_entries();
  if (!preorder) {
    std::sort(order.begin(), order.end());
    std::sort(entries.begin(), entries.end());
  }
  EXPECT_EQ(order, entries);
}

void make_annotation_unreadable(const std::shared_ptr<DataBundle>& bundle) {
  ASSERT_TRUE(LocalFile::overwrite(Path(bundle->get_annotation_file_path()),
                                   StoredTextCodec::encode("{ not json", 0).value())
                  .ok());
}

// Fails every opendir of the directory failing, or only its n-th one.
struct FailingOpendir {
  FailingOpendir(std::string failing, int nth) : path(std::move(failing)), fail_at(nth) {
    SysCalls table = SysCalls::real();
    table.opendir = [this](const char* p) -> DIR* {
      if (path == p && (fail_at == 0 || ++seen == fail_at)) {
        errno = EIO;
        return nullptr;
      }
      return SysCalls::real().opendir(p);
    };
    scoped.emplace(table);
  }
  std::string path;
  int fail_at;
  int seen = 0;
  std::optional<SysCalls::Scoped> scoped;
};

int count_opendirs(const std::string& path, const std::function<void()>& work) {
  int seen = 0;
  SysCalls table = SysCalls::real();
  table.opendir = [&](const char* p) {
    if (path == p) ++seen;
    return SysCalls::real().opendir(p);
  };
  SysCalls::Scoped scoped(table);
  work();
  return seen;
}

class LibraryScanTest : public ::testing::Test {
 public:
  SyncSandbox sandbox;
  SyncLibrary library;
};

TEST_F(LibraryScanTest, AnEmptyRootIsTheRootAlone) {
  SyncEntityTree tree;
  ASSERT_EQ(tree.fill_from_local_storage(library.root().to_string(), LocalScanOptions()), nullptr);
  ASSERT_EQ(tree.get_entries().size(), 1u);
  EXPECT_EQ(tree.mRoot, tree.get_entries()[0]);
  EXPECT_TRUE(tree.mRoot->mPath.empty());
}

TEST_F(LibraryScanTest, TheTreeIsWhatTheDirectoriesHoldButTheDeletedAndKeepsTheUnreadable) {
  std::shared_ptr<ProjectFolder> site = library.make_folder("Site", "Site");
  std::shared_ptr<DataBundle> bridge = library.import_photo(site, "Brücke Nord 2");
  library.add_audio_note(bridge, "audio-1.m4a");
  std::shared_ptr<DataBundle> old = library.import_photo(site, "Old");
  ASSERT_FALSE(old->set_deletion_timestamp(1700000000));
  std::shared_ptr<DataBundle> broken = library.import_photo(site, "Broken");
  std::shared_ptr<DataBundle> elements = library.import_photo(site, "Elements");
  ASSERT_TRUE(elements->update_vnm_file([](VNMFile& vnm) {
    vnm.document()["elements"] = nlohmann::json::array({{{"class", "no-such-class"}, {"id", 5}}});
    vnm.mark_modified();
  }));
  ASSERT_FALSE(elements->write_vnm_file());
  std::shared_ptr<ProjectFolder> inner = library.make_folder("Site/Inner", "Inner");
  library.import_photo(inner, "Deep");
  std::shared_ptr<ProjectFolder> gone = library.make_folder("Gone", "Gone");
  library.import_photo(gone, "Inside gone");
  ASSERT_EQ(DeleteFolderLogic::mark_delete_dataEntity(gone), nullptr);
  std::shared_ptr<ProjectFolder> odd = library.make_folder("Ordner \xff\xfe", "Odd");
  library.import_photo(odd, "Odd photo");
  std::shared_ptr<ProjectFolder> locked = library.make_folder("Locked", "Locked");
  library.import_photo(locked, "Unseen");
  make_annotation_unreadable(broken);
  DataCache::get_instance().remove_subtree(Path());

  std::map<std::string, int> want = walk(library.root().to_string());
  const std::string old_dir = old->get_path().get_path_below(library.root(), "test").to_string();
  for (auto it = want.begin(); it != want.end();) {
    if (it->first == old_dir || it->first == "Gone" || it->first.rfind("Gone/", 0) == 0 ||
        it->first.rfind("Locked/", 0) == 0)
      it = want.erase(it);
    else
      ++it;
  }
  // The directory that cannot be read counts as a folder.
  want["Locked"] = SyncEntity::kTypeFolder;

  FailingOpendir fault((library.root() / "Locked").to_string(), 0);
  SyncEntityTree tree;
  ASSERT_EQ(tree.fill_from_local_storage(library.root().to_string(), LocalScanOptions()), nullptr);
  EXPECT_EQ(kinds_of(tree), want);
  expect_linked_in_preorder(tree);

  const std::string broken_dir = broken->get_path().get_path_below(library.root(), "test").to_string();
  const std::string elements_dir = elements->get_path().get_path_below(library.root(), "test").to_string();
  for (const auto& e : tree.get_entries()) {
    const std::string p = e->mPath.to_string();
    const bool unreadable = p == broken_dir || p == elements_dir || p == "Locked";
    EXPECT_EQ(static_cast<bool>(e->mListError), unreadable) << p;
  }
  std::shared_ptr<SyncEntity> locked_entity = tree.find_entry(Path("Locked"));
  EXPECT_EQ(locked_entity->mTitle, "Locked");
  std::shared_ptr<SyncEntity> broken_entity = tree.find_entry(Path(broken_dir));
  EXPECT_EQ(broken_entity->mType, SyncEntity::kTypeDataBundle);
  EXPECT_EQ(broken_entity->mTitle, Path(broken_dir).get_last_part());
  EXPECT_EQ(tree.find_entry(Path(bridge->get_path().get_path_below(library.root(), "t")))->mTitle, "Brücke Nord 2");
}

TEST_F(LibraryScanTest, DocumentsJoinTheirFolderOnlyWhenAskedFor) {
  std::shared_ptr<ProjectFolder> site = library.make_folder("site", "Site");
  std::shared_ptr<DataBundle> bundle = library.import_photo(site, "Pond");
  ASSERT_FALSE(VNIDocument::save_bundle(bundle, (library.root() / "site" / "Garden.VNI").to_string()));
  struct Case {
    bool include;
    std::string base;
    std::vector<std::string> documents;  // paths of the document entities
  };
  const Case cases[] = {{true, "shared", {"shared/site/Garden"}}, {false, "shared", {}}, {true, "", {"site/Garden"}}};
  for (const Case& c : cases) {
    LocalScanOptions options;
    options.include_vni_files = c.include;
    options.base_path = c.base;
    int lists = count_opendirs((library.root() / "site").to_string(), [&] {
      SyncEntityTree tree;
      ASSERT_EQ(tree.fill_from_local_storage(library.root().to_string(), options), nullptr);
      std::vector<std::string> documents;
      for (const auto& e : tree.get_entries())
        if (e->mPath.get_last_part() == "Garden") documents.push_back(e->mPath.to_string());
      EXPECT_EQ(documents, c.documents) << c.include << c.base;
      if (!documents.empty()) {
        std::shared_ptr<SyncEntity> document = tree.find_entry(Path(documents[0]));
        EXPECT_EQ(document->mParent.lock(), tree.find_entry(Path(c.base) / "site"));
        EXPECT_EQ(tree.get_entries().back(), document);
      }
      EXPECT_EQ(tree.mRoot->mPath, Path(c.base));
    });
    // The folder's files are listed only for the documents.
    EXPECT_EQ(lists, c.include ? 3 : 2) << c.include;
  }
}

TEST_F(LibraryScanTest, AFailureTwoLevelsDownIsAChainToTheRoot) {
  std::shared_ptr<ProjectFolder> a = library.make_folder("A", "A");
  library.import_photo(a, "First");
  std::shared_ptr<ProjectFolder> b = library.make_folder("A/B", "B");
  library.import_photo(b, "Second");
  library.make_folder("C", "C");
  const std::string failing = (library.root() / "A" / "B").to_string();
  auto scan = [&](SyncEntityTree& tree) { return tree.fill_from_local_storage(library.root().to_string(), {}); };
  // The last opening of B is its own listing; the ones before classify it.
  const int opens = count_opendirs(failing, [&] {
    SyncEntityTree tree;
    ASSERT_EQ(scan(tree), nullptr);
  });
  ASSERT_EQ(count_opendirs(failing, [&] {
              SyncEntityTree tree;
              ASSERT_EQ(scan(tree), nullptr);
            }),
            opens);
  FailingOpendir fault(failing, opens);
  SyncEntityTree tree;
  VNErrorPtr failed = scan(tree);
  ASSERT_TRUE(failed);
  std::vector<std::string> chain;
  VNErrorPtr at = failed;
  for (; dynamic_cast<const VNError_Cloud_CannotScanLocalDirectoryTree*>(at.get()); at = at->causes.empty() ? nullptr : at->causes[0]) {
    chain.push_back(dynamic_cast<const VNError_Cloud_CannotScanLocalDirectoryTree*>(at.get())->get_argument());
    ASSERT_EQ(at->causes.size(), 1u);
  }
  EXPECT_EQ(chain, (std::vector<std::string>{library.root().to_string(), (library.root() / "A").to_string(), failing}));
  EXPECT_TRUE(at);  // the listing's own error
  // What was scanned before stays; C after the failing branch is not scanned.
  EXPECT_TRUE(tree.find_entry(Path("A/B")));
  EXPECT_FALSE(tree.find_entry(Path("C")));
}

TEST_F(LibraryScanTest, AFolderDeeperThanTheScanGoesBlocksOnlyTheFolderThatHoldsIt) {
  // Folders "a/a/..." below the root, as deep as the scan goes (with a
  // bundle at the bottom: the server scan takes it too) and one deeper,
  // beside a folder "z" with a bundle; the scan runs on a thread of the sync
  // worker's kind. The one too deep is left out, the folder that holds it
  // gets the error naming both, and the rest is scanned.
  const struct {
    int depth;
    bool too_deep;
  } cases[] = {{SyncEntityTree::kMaxFolderDepth, false}, {SyncEntityTree::kMaxFolderDepth + 1, true}};
  VNResult<std::shared_ptr<ProjectFolder>> beside = ProjectFolder::create(library.root() / "z", "z");
  ASSERT_TRUE(beside.ok());
  ASSERT_TRUE(library.import_photo(beside.value(), "Beside"));
  for (const auto& c : cases) {
    std::filesystem::remove_all((library.root() / "a").to_string());
    // One description made by the program, copied to every level.
    Path deepest = library.root() / "a";
    VNResult<std::shared_ptr<ProjectFolder>> first = ProjectFolder::create(deepest, "a");
    ASSERT_TRUE(first.ok());
    const std::string description = first.value()->get_ifd_path().to_string();
    for (int i = 1; i < c.depth; ++i) {
      deepest = deepest / "a";
      ASSERT_TRUE(std::filesystem::create_directory(deepest.to_string()));
      std::filesystem::copy_file(description, (deepest / first.value()->get_ifd_path().get_last_part()).to_string());
    }
    const Path holder = c.too_deep ? deepest.get_parent() : deepest;
    VNResult<std::shared_ptr<ProjectFolder>> bottom = ProjectFolder::open(holder, false);
    ASSERT_TRUE(bottom.ok());
    library.import_photo(bottom.value(), "Bottom");
    SyncEntityTree tree;
    VNErrorPtr failed;
    std::thread([&] { failed = tree.fill_from_local_storage(library.root().to_string(), {}); }).join();
    EXPECT_EQ(failed, nullptr) << c.depth;
    // The root, the chain, its bundle, z and its bundle; not the one too deep.
    EXPECT_EQ(tree.get_entries().size(), static_cast<size_t>(SyncEntityTree::kMaxFolderDepth + 4)) << c.depth;
    const std::string holder_path = holder.get_path_below(library.root(), "test").to_string();
    const std::shared_ptr<SyncEntity> held = tree.find_entry(Path(holder_path));
    ASSERT_TRUE(held) << c.depth;
    if (!c.too_deep) {
      for (const auto& e : tree.get_entries()) EXPECT_FALSE(e->mListError) << c.depth << " " << e->mPath;
      continue;
    }
    EXPECT_FALSE(tree.find_entry(Path(holder_path) / "a"));
    for (const auto& child : held->mChildren) EXPECT_NE(child.lock()->mType, SyncEntity::kTypeFolder);
    auto deep = std::dynamic_pointer_cast<const VNError_Cloud_FolderTreeTooDeep>(held->mListError);
    ASSERT_TRUE(deep) << c.depth;
    EXPECT_EQ(deep->get_folder(), holder_path);
    EXPECT_EQ(deep->get_name(), "a");
    EXPECT_EQ(deep->get_message(), "The folder '" + holder_path +
                                       "' holds the folder 'a', which lies more than 256 folders deep; the folder is "
                                       "not synced.");
    for (const auto& e : tree.get_entries())
      if (e != held) EXPECT_FALSE(e->mListError) << e->mPath;
    EXPECT_TRUE(tree.find_entry(Path("z")));
  }
}

TEST_F(LibraryScanTest, ARootMarkedDeletedIsAScanError) {
  VNResult<std::shared_ptr<ProjectFolder>> root = ProjectFolder::open(library.root(), true);
  ASSERT_TRUE(root.ok());
  root.value()->get_ifd()->deletion_time = 1700000000;
  ASSERT_TRUE(root.value()->write_ifd().ok());
  library.make_folder("Kept", "Kept");
  SyncEntityTree tree;
  VNErrorPtr failed = tree.fill_from_local_storage(library.root().to_string(), {});
  ASSERT_TRUE(failed);
  auto scan = dynamic_cast<const VNError_Cloud_CannotScanLocalDirectoryTree*>(failed.get());
  ASSERT_TRUE(scan);
  EXPECT_EQ(scan->get_argument(), library.root().to_string());
  EXPECT_FALSE(tree.mRoot);
}

TEST_F(LibraryScanTest, ARootThatCannotBeOpenedIsAScanError) {
  SyncEntityTree tree;
  VNErrorPtr failed = tree.fill_from_local_storage((library.root() / "absent").to_string(), {});
  ASSERT_TRUE(failed);
  EXPECT_TRUE(dynamic_cast<const VNError_Cloud_CannotScanLocalDirectoryTree*>(failed.get()));
}


class RemoteFillTest : public ::testing::Test {
 public:
  void SetUp() override {
    counting->inner = sandbox.storage();
    set_current_remote_storage(counting);
    fs::create_directories((sandbox.server() / "A" / "B").to_string());
  }
  void TearDown() override { set_current_remote_storage(sandbox.storage()); }
  void put_cache(const std::string& json) {
    ASSERT_TRUE(write_with_backup(sandbox.server() / SyncEntityTree::kServerCacheName,
                                  StoredTextCodec::encode(json, 0).value())
                    .ok());
  }
  bool cache_downloaded() const {
    for (const Path& p : counting->downloaded)
      if (p == Path(SyncEntityTree::kServerCacheName)) return true;
    return false;
  }
  SyncSandbox sandbox;
  std::shared_ptr<CountingFakeStorage> counting = std::make_shared<CountingFakeStorage>(CloudServerType::Filesystem);
};

TEST_F(RemoteFillTest, EachWayOfFillingGivesItsResult) {
  auto cache_of = [](const std::string& entries) {
    return "{\"entries\":[{\"id\":\"\",\"path\":\"\",\"timestamp\":0,\"title\":\"\",\"type\":\"folder\"}" +
           entries + "],\"version\":2}";
  };
  const std::string valid = cache_of(",{\"id\":\"\",\"path\":\"X\",\"timestamp\":0,\"title\":\"X\",\"type\":\"folder\"}");
  struct Case {
    std::string name;
    std::string cache;  // "" none on the server
    bool force;
    int fail_listing_at;
    int result;
    std::vector<std::string> paths;
    bool logged_error;
    int listings = 0;  // of a tree from the cache
    std::optional<int> exists_answer = std::nullopt;  // what the storage says of a path by itself
    bool refuse_a = false;                            // A's own listing answers 404
  };
  const Case cases[] = {
      {"cache", valid, false, 0, SyncEntityTree::kFilledFromCache, {"", "X"}, false},
      {"no cache", "", false, 0, SyncEntityTree::kFilledByScan, {"", "A", "A/B"}, true},
      {"invalid cache", "{\"version\":2}", false, 0, SyncEntityTree::kFilledByScan, {"", "A", "A/B"}, true},
      // Another client's, which writes no more than the first version has.
      {"cache of the first version", "{\"entries\":[{\"path\":\"\",\"type\":\"f\"},{\"path\":\"X\",\"type\":\"f\"}],\"version\":1}",
       false, 0, SyncEntityTree::kFilledFromCache, {"", "X"}, false},
      {"cache of a version to come", "{\"entries\":[{\"path\":\"\",\"type\":\"folder\"}],\"version\":3}", false, 0,
       SyncEntityTree::kFilledByScan, {"", "A", "A/B"}, true},
      {"forced", valid, true, 0, SyncEntityTree::kFilledByScan, {"", "A", "A/B"}, false},
      {"scan error", "", false, 2, SyncEntityTree::kFilledByScanWithErrors, {""}, true},
      // Only the marked folder is listed, what the cache held below it replaced.
      {"a folder marked to be listed again",
       cache_of(",{\"id\":\"\",\"list-again\":true,\"path\":\"A\",\"timestamp\":0,\"title\":\"A\",\"type\":\"folder\"},"
                "{\"id\":\"\",\"path\":\"A/Old\",\"timestamp\":0,\"title\":\"Old\",\"type\":\"folder\"},"
                "{\"id\":\"\",\"path\":\"X\",\"timestamp\":0,\"title\":\"X\",\"type\":\"folder\"}"),
       false, 0, SyncEntityTree::kFilledFromCache, {"", "X", "A", "A/B"}, false, 3},
      // Gone only when its parent's listing lacks it.
      {"a marked folder gone from the server",
       cache_of(",{\"id\":\"\",\"path\":\"A\",\"timestamp\":0,\"title\":\"A\",\"type\":\"folder\"},"
                "{\"id\":\"\",\"path\":\"A/B\",\"timestamp\":0,\"title\":\"B\",\"type\":\"folder\"},"
                "{\"id\":\"\",\"list-again\":true,\"path\":\"G\",\"timestamp\":0,\"title\":\"G\",\"type\":\"folder\"}"),
       false, 0, SyncEntityTree::kFilledFromCache, {"", "A", "A/B"}, false, 1},
      // A rename since the cache was saved: the new name is found beside it.
      {"a marked folder renamed on the server",
       cache_of(",{\"id\":\"\",\"list-again\":true,\"path\":\"G\",\"timestamp\":0,\"title\":\"G\",\"type\":\"folder\"}"),
       false, 0, SyncEntityTree::kFilledFromCache, {"", "A", "A/B"}, false, 3},
      // A server that lists a name it cannot resolve: named, never gone.
      {"a marked folder its parent lists and whose own listing is refused",
       cache_of(",{\"id\":\"\",\"list-again\":true,\"path\":\"A\",\"timestamp\":0,\"title\":\"A\",\"type\":\"folder\"}"),
       false, 0, SyncEntityTree::kFilledFromCache, {"", "A"}, false, 2, 0, true},
  };
  for (const Case& c : cases) {
    fs::remove((sandbox.server() / SyncEntityTree::kServerCacheName).to_string());
    if (!c.cache.empty()) put_cache(c.cache);
    counting->listings = 0;
    counting->downloaded.clear();
    counting->fail_listing_at = c.fail_listing_at;
    counting->exists_answer = c.exists_answer;
    counting->edit_listing = nullptr;
    if (c.refuse_a)
      counting->edit_listing = [](RemoteFolderContent& content) {
        if (std::find(content.folders.begin(), content.folders.end(), Path("A/B")) == content.folders.end()) return;
        content = RemoteFolderContent();
        content.error = std::make_shared<VNError_HTTP_Error>(404);
      };
    SyncLogRecorder log;
    SyncEntityTree tree;
    std::vector<std::vector<int>> progress;
    auto listener =
        tree.mScanProgressListeners.subscribe([&](int b, int f, int e, int p) { progress.push_back({b, f, e, p}); });
    EXPECT_EQ(tree.fill_from_cloud_server(c.force), c.result) << c.name;
    std::vector<std::string> paths;
    for (const auto& e : tree.get_entries()) paths.push_back(e->mPath.to_string());
    EXPECT_EQ(paths, c.paths) << c.name;
    EXPECT_EQ(cache_downloaded(), !c.force) << c.name;
    if (c.refuse_a) {
      const std::shared_ptr<SyncEntity> a = tree.find_entry(Path("A"));
      ASSERT_TRUE(a && a->mListError) << c.name;
      EXPECT_TRUE(a->mUnlistable) << c.name;
    }
    if (c.result == SyncEntityTree::kFilledFromCache) {
      EXPECT_EQ(counting->listings, c.listings) << c.name;
      // A parent listed only to find a marked entry gone tells no progress.
      EXPECT_EQ(progress.empty(), c.listings <= 1) << c.name;
      expect_linked_in_preorder(tree, false);
      EXPECT_EQ(log.lines, std::vector<std::string>{"file SyncEntity] server dir cache server-dir.cache"}) << c.name;
      continue;
    }
    ASSERT_FALSE(progress.empty()) << c.name;
    EXPECT_EQ(progress[0], (std::vector<int>{0, 0, 0, 0})) << c.name;
    const bool logged = !log.lines.empty() &&
                        log.lines[0].rfind("SyncEntityTree] fill_from_cloud_server, loadServerTreeCache error=", 0) == 0;
    EXPECT_EQ(logged, c.logged_error) << c.name;
    EXPECT_EQ(log.lines.size(), c.logged_error ? 1u : 0u) << c.name;
  }
  counting->fail_listing_at = 0;
  counting->exists_answer.reset();
  counting->edit_listing = nullptr;
}

TEST_F(RemoteFillTest, ABundleWhoseAnnotationWentStaysABundleThatIsNotSynced) {
  // The server directory of A/B holds one file only: the photo, when its
  // annotation went between a listing and its download or another system
  // removed it, or another system's lone copy of the annotation.
  const std::string head = "{\"entries\":[{\"path\":\"\",\"type\":\"folder\"},";
  // A lone copy of the annotation, of id b1, as another system leaves it.
  VNMFile copy;
  copy.id = "b1";
  copy.set_title("Old");
  const std::string copy_text = copy.toJsonString();
  const std::string copy_time = std::to_string(copy.last_modification);
  const std::string cached_copy = R"({"files":[{"filename":"backup.vnm","mime":")" +
                                  std::string(SyncEntity::kAnnotationMime) +
                                  R"(","update":true}],"id":"b1","path":"A/B","timestamp":)" + copy_time +
                                  R"(,"title":"Old","type":"databundle"}],"version":2})";
  struct Case {
    std::string name;
    std::string cache;
    std::string file;  // the one file in A/B
    bool error;        // A/B comes back a bundle with the missing annotation, else a plain folder
    int64_t library_ahead = 0;  // this computer holds b1 that much newer than the copy
    bool cached = false;        // A/B is the cache's readable bundle, taken as it stands, nothing listed
    // This computer holds b1 only among its deleted entries: 1 itself, 2 in a folder there.
    int deleted_here = 0;
  };
  const Case cases[] = {
      {"the bundle marked", head + R"({"path":"A","type":"folder"},{"list-again":true,"path":"A/B","type":"databundle"}],"version":2})",
       "image.jpg", true},
      {"below a marked folder", head + R"({"list-again":true,"path":"A","type":"folder"},{"path":"A/B","type":"databundle"}],"version":2})",
       "image.jpg", true},
      // A picture alone is what such a bundle leaves, whatever the cache
      // thought of it; other stray files in a plain folder block nothing.
      {"a plain folder with a picture alone",
       head + R"({"list-again":true,"path":"A","type":"folder"},{"path":"A/B","type":"folder"}],"version":2})", "image.png",
       true},
      {"a plain folder", head + R"({"list-again":true,"path":"A","type":"folder"},{"path":"A/B","type":"folder"}],"version":2})",
       "notes.txt", false},
      // A kind comes only from a bundle the sync read, never from an error.
      {"a readable bundle below a marked folder",
       head + R"({"list-again":true,"path":"A","type":"folder"},{"id":"b1","path":"A/B","type":"databundle"}],"version":2})",
       "notes.txt", true},
      {"a bundle marked, with no picture",
       head + R"({"path":"A","type":"folder"},{"list-again":true,"path":"A/B","type":"databundle"}],"version":2})",
       "notes.txt", false},
      // A computer that never held the photo read the lone copy and cached
      // it whole: one that holds a newer copy reads the server again.
      {"a bundle cached from a copy older than this computer's",
       head + R"({"path":"A","type":"folder"},)" + cached_copy, "backup.vnm", true, 1},
      {"a bundle cached from a copy as new as this computer's",
       head + R"({"path":"A","type":"folder"},)" + cached_copy, "backup.vnm", false, 0, true},
      // The version its user deleted here is this computer's too.
      {"a bundle cached from a copy older than this computer's deleted one",
       head + R"({"path":"A","type":"folder"},)" + cached_copy, "backup.vnm", true, 1, false, 1},
      {"a bundle cached from a copy as new as this computer's deleted one",
       head + R"({"path":"A","type":"folder"},)" + cached_copy, "backup.vnm", false, 0, true, 1},
      {"a bundle cached from a copy older than this computer's one in a deleted folder",
       head + R"({"path":"A","type":"folder"},)" + cached_copy, "backup.vnm", true, 1, false, 2},
  };
  for (const Case& c : cases) {
    const Path dir = sandbox.server() / "A" / "B";
    for (const Case& other : cases) fs::remove((dir / other.file).to_string());  // the last case's file
    const bool copied = c.file == "backup.vnm";
    ASSERT_TRUE(write_with_backup(dir / c.file, copied ? StoredTextCodec::encode(copy_text, 0).value()
                                                       : std::vector<uint8_t>{1, 2, 3})
                    .ok());
    put_cache(c.cache);
    SyncEntityTree library_tree;
    std::optional<SyncLibrary> library;
    if (c.deleted_here) {
      library.emplace();
      const std::shared_ptr<ProjectFolder> a = library->make_folder("A", "A");
      const std::shared_ptr<DataBundle> b = library->import_photo(a, "B");
      ASSERT_TRUE(b) << c.name;
      if (c.deleted_here == 1) ASSERT_FALSE(b->set_deletion_timestamp(1700000000)) << c.name;
      else ASSERT_EQ(DeleteFolderLogic::mark_delete_dataEntity(a), nullptr) << c.name;
      // Its id and time put in the file itself: every save stamps the time anew.
      const Path file(b->get_annotation_file_path());
      nlohmann::json text = nlohmann::json::parse(StoredTextCodec::decode(read_file(file).value()).value());
      text["id"] = "b1";
      text["last-modification"] = copy.last_modification + c.library_ahead;
      ASSERT_TRUE(write_with_backup(file, StoredTextCodec::encode(text.dump(), 1).value()).ok()) << c.name;
      DataCache::get_instance().remove_subtree(Path());
      ASSERT_EQ(library_tree.fill_from_local_storage(library->root().to_string(), {}), nullptr) << c.name;
      ASSERT_FALSE(library_tree.find_entry(b->get_path().get_path_below(library->root(), "test"))) << c.name;
    } else {
      auto held = std::make_shared<SyncEntity>();
      held->mType = SyncEntity::kTypeDataBundle;
      held->mPath = Path("A/B");
      held->mId = "b1";
      held->mTimestamp = copy.last_modification + c.library_ahead;
      library_tree.add_entry(held);
    }
    SyncEntityTree tree;
    tree.take_library_knowledge(library_tree, nullptr);
    counting->listings = 0;
    EXPECT_EQ(tree.fill_from_cloud_server(false), SyncEntityTree::kFilledFromCache) << c.name;
    if (c.cached) EXPECT_EQ(counting->listings, 0) << c.name;
    const std::shared_ptr<SyncEntity> entry = tree.find_entry(Path("A/B"));
    ASSERT_TRUE(entry) << c.name;
    EXPECT_EQ(entry->mType, c.error || c.cached ? SyncEntity::kTypeDataBundle : SyncEntity::kTypeFolder) << c.name;
    EXPECT_EQ(static_cast<bool>(entry->mListError), c.error) << c.name;
    if (c.cached) EXPECT_EQ(entry->mId, "b1") << c.name;
    // Named by what it holds: the picture, else the annotation it lacks, or
    // the copy older than this computer's.
    if (c.error && entry->mListError)
      EXPECT_NE(entry->mListError->get_message().find(copied               ? "'A/B/backup.vnm'"
                                                      : c.file == "notes.txt" ? "'A/B/annotation.vnm'"
                                                                              : "'A/B'"),
                std::string::npos)
          << c.name << ": " << entry->mListError->get_message();
    expect_linked_in_preorder(tree, false);
  }
}

TEST_F(RemoteFillTest, AFailedDownloadOverAFilledTreeIsReportedAndScanned) {
  CrashLogRecorder reports;
  SyncLogRecorder log;
  SyncEntityTree tree;
  auto stale = std::make_shared<SyncEntity>();
  stale->mPath = Path("stale");
  tree.add_entry(stale);
  EXPECT_EQ(tree.fill_from_cloud_server(false), SyncEntityTree::kFilledByScan);
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_EQ(log.lines[1], "SyncEntityTree] fill_from_cloud_server, loadServerTreeCache nEntries=1");
  EXPECT_TRUE(reports.has_tag("SyncEntityTree::fill_from_cloud_server error with nonempty mEntries"));
  EXPECT_FALSE(tree.find_entry(Path("stale")));
}

}  // namespace SyncEntityTreeScanTest

// The server directory cache and the time file: the bytes written, read back
// by an independent reader, every edge and hostile case of the reader, and
// the failures of saving, loading and resetting, over a real file-system
// storage with a counting wrapper where a call must fail.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>

#include "base/core/VNError_InternalError.h"
#include "base/files/FileIO.h"
#include "base/files/StoredTextCodec.h"
#include "cloud/filesystem/RemoteStorage_Filesystem.h"
#include "cloud/storage/CurrentRemoteStorage.h"
#include "cloud/storage/VNError_Cloud_CannotListFolderContent.h"
#include "cloud/support/CountingFakeStorage.h"
#include "cloud/support/SyncLogRecorder.h"
#include "cloud/support/SyncSandbox.h"
#include "cloud/synctree/SyncEntityTree.h"
#include "cloud/synctree/VNError_Cloud_CannotLoadServerCache.h"
#include "cloud/synctree/VNError_Cloud_CannotParseServerCache.h"
#include "cloud/synctree/VNError_Cloud_CannotResetServerCache.h"
#include "cloud/synctree/VNError_Cloud_CannotSaveServerCache.h"
#include "cloud/synctree/VNError_Cloud_CannotSaveServerSyncTime.h"
#include "support/CrashLogRecorder.h"
#include "support/SourceTree.h"

namespace SyncEntityTreeCacheTest {

namespace fs = std::filesystem;

// The exact bytes expected for a tree with one default entity. The blank in front is part of the
// stored form. The members stand in alphabetical order, and a flag that is not set, such as
// has-ifd, is left out, while an empty users list is written as an empty array.
const char* const kPartExample =
    " {\"entries\":[{\"files\":[],\"id\":\"\",\"path\":\"\",\"timestamp\":0,\"title\":\"\",\"type\":\"folder\","
    "\"users-with-sync-access\":[]}],\"version\":1}";

// Level 0 stores the text without compression, so a case can hand load a text that is readable in
// a failure message; level 1 gives the compressed form. value() is taken unchecked, because a text
// that cannot be encoded would be a broken test.
std::vector<uint8_t> plain(const std::string& json) { return StoredTextCodec::encode(json, 0).value(); }
std::string as_text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Gives a path, a type, the last path part as the title, and access for anybody. The root has the
// empty path and so no last part, which is why its title is set to the empty text instead of
// asking for one.
std::shared_ptr<SyncEntity> entity(const std::string& path, int type = SyncEntity::kTypeFolder) {
  auto e = std::make_shared<SyncEntity>();
  e->mPath = Path(path);
  e->mType = type;
  e->mTitle = path.empty() ? "" : Path(path).get_last_part();
  e->mUsersWithSyncAccess = {SyncEntity::kAnybody};
  return e;
}

// A small tree of every kind of entity, linked.
void fill_sample(SyncEntityTree& tree) {
  auto root = entity("");
  // entity() grants access to anybody; the root gets an empty list instead, so the sample covers
  // an empty list, a list with only anybody (the bundle) and a longer one (the folder).
  root->mUsersWithSyncAccess = {};
  auto site = entity("Site");
  site->mHasIFD = true;
  site->mId = "f-1";
  site->mTitle = "Baustelle Süd";
  site->mTimestamp = 1700000000;
  site->mUsersWithSyncAccess = {SyncEntity::kAnybody, "kim"};
  // The two content bytes are here to be lost: the cache holds a file's name, MIME type and update
  // flag, and a tree read back must show the content empty.
  site->mFiles = {{"project.ifd", SyncEntity::kFolderDescriptionMime, true, {1, 2}}};
  auto bundle = entity("Site/Bridge", SyncEntity::kTypeDataBundle);
  bundle->mId = "b-1";
  bundle->mTitle = "Bridge \"north\"";
  // A negative time checks that the sign survives writing and reading. The thumbnail set below has
  // the opposite purpose: it must not be found after a round trip.
  bundle->mTimestamp = -5;
  bundle->mThumbnail = Path("/home/x/thumb.png");
  bundle->mHasThumbnail = true;
  bundle->mFiles = {{"image.jpg", "image/jpeg", false, {}}, {"annotation.vnm", SyncEntity::kAnnotationMime, true, {}}};
  for (const auto& e : {root, site, bundle}) tree.add_entry(e);
  tree.mRoot = root;
}

// The independent reader's lines for the cache file at file; "FAIL: ..." when it refused it.
std::vector<std::string> read_independently(const Path& file) {
  // The single quotes keep the shell from splitting paths that hold spaces. Joining the error
  // output to the normal output puts the reader's own complaint into the returned lines, where a
  // failing comparison prints it.
  const std::string command = "/usr/bin/python3 '" + vindral_source_dir() + "/tests/cloud/synctree/read_server_cache.py' '" +
                              file.to_string() + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::vector<std::string> lines;
  if (!pipe) return {"FAIL: no reader"};
  char buffer[4096];
  std::string line;
  // fgets returns at most 4095 characters at a time, so a long entry arrives in pieces. The pieces
  // are gathered in line until one ends with a newline; only then is the line complete and stored
  // without that newline.
  while (fgets(buffer, sizeof buffer, pipe)) {
    line += buffer;
    if (!line.empty() && line.back() == '\n') {
      line.pop_back();
      lines.push_back(line);
      line.clear();
    }
  }
  // Output that ends without a newline leaves its last line in the buffer, and it would be lost
  // without this step.
  if (!line.empty()) lines.push_back(line);
  // The exit status is known only once the pipe is closed, after all output was read. The failure
  // goes to the front, so a caller can look at the first line alone and the reader's message still
  // follows it.
  const int status = pclose(pipe);
  if (status != 0) lines.insert(lines.begin(), "FAIL: status " + std::to_string(status));
  return lines;
}

// Every entity reachable as it must be: a parent in the tree for all but the
// root, and each listed once among its parent's children.
void expect_links_true(const SyncEntityTree& tree) {
  // Relies on mRoot being set: an entity with the empty path must be that same object, not merely
  // an equal one. The ASSERT below leaves only this helper, so a caller runs on after a missing
  // parent, with the failure recorded.
  for (const auto& e : tree.get_entries()) {
    if (e->mPath.empty()) {
      EXPECT_EQ(e, tree.mRoot);
      continue;
    }
    // Links between entities are weak pointers, so they must be locked before use; a null result
    // means that the parent was never linked or no longer exists.
    std::shared_ptr<SyncEntity> parent = e->mParent.lock();
    ASSERT_TRUE(parent) << e->mPath;
    EXPECT_EQ(parent->mPath, e->mPath.get_parent());
    // Counting instead of stopping at the first match also catches a child that was linked twice,
    // which a plain search would let pass.
    int links = 0;
    for (const auto& child : parent->mChildren) links += child.lock() == e;
    EXPECT_EQ(links, 1) << e->mPath;
  }
}


// Runs each test in its own sandbox, where one folder plays the server and another holds the local
// copies. The tree code reaches the server through the process-wide current storage, so the
// fixture puts the counting wrapper there. A save can then be checked in three places: the local
// copy, the file on the server and the recorded upload. Tests that script a failure in the wrapper
// do so through counting.
class CacheTest : public ::testing::Test {
 public:
  void SetUp() override {
    // The wrapper passes calls on to the sandbox's real storage, so it needs inner before it
    // becomes the current storage.
    counting->inner = sandbox.storage();
    set_current_remote_storage(counting);
  }
  // The current storage outlives the test object, so the plain one is put back; otherwise later
  // code would still go through this test's wrapper and its scripted failures.
  void TearDown() override { set_current_remote_storage(sandbox.storage()); }
  Path on_server(const char* name) const { return sandbox.server() / name; }
  Path local(const char* name) const { return sandbox.cloud_file(name); }
  // Writes straight to the server folder and not through the storage, so preparing a file adds no
  // recorded upload and is not touched by a scripted failure.
  void put_on_server(const char* name, const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(write_with_backup(on_server(name), bytes).ok());
  }

  // Declared before the wrapper, so it is destroyed after it: members are destroyed in reverse
  // order, and the wrapper's inner storage works on the sandbox's folders.
  SyncSandbox sandbox;
  std::shared_ptr<CountingFakeStorage> counting = std::make_shared<CountingFakeStorage>(CloudServerType::Filesystem);
};

TEST_F(CacheTest, ThePlainRootIsWrittenByteForByteAndReadsBack) {
  SyncEntityTree tree;
  // A bare entity and not entity(""), which would add anybody to the users and so change the
  // expected bytes.
  auto root = std::make_shared<SyncEntity>();
  tree.add_entry(root);
  VNResult<std::vector<uint8_t>> bytes = tree.encode_server_cache();
  ASSERT_TRUE(bytes.ok());
  EXPECT_EQ(as_text(bytes.value()), kPartExample);

  SyncEntityTree back;
  ASSERT_EQ(back.load(bytes.value()), nullptr);
  ASSERT_EQ(back.get_entries().size(), 1u);
  EXPECT_EQ(back.mRoot, back.get_entries()[0]);
  // An empty users list must stay empty. It differs from a list that is missing in the text, which
  // reads as anybody.
  EXPECT_TRUE(back.mRoot->mUsersWithSyncAccess.empty());
}

TEST_F(CacheTest, SavedCacheIsReadByTheIndependentReaderAndUploaded) {
  SyncEntityTree tree;
  fill_sample(tree);
  ASSERT_EQ(tree.save_server_cache(), nullptr);
  // The reader's fields are path, type, id, title, timestamp, has-ifd, users and files, and a file
  // is name:type:update. For the root that leaves "|folder|||0|0||". A dash in the users field
  // stands for an entry with only anybody. The last two literals have no comma between them in the
  // code, so they join into the single line of the bundle with its two files.
  const std::vector<std::string> want = {
      "|folder|||0|0||",
      "Site|folder|f-1|Baustelle Süd|1700000000|1|anybody,kim|project.ifd:application/vnd.ostrelk.vindral.ifd:1",
      "Site/Bridge|databundle|b-1|Bridge \"north\"|-5|0|-|image.jpg:image/jpeg:0,"
      "annotation.vnm:application/vnd.ostrelk.vindral.vnm:1",
  };
  // The local copy and the uploaded file are checked separately, since a fault in the upload could
  // leave a good local copy beside a damaged file on the server.
  EXPECT_EQ(read_independently(local(SyncEntityTree::kServerCacheName)), want);
  EXPECT_EQ(read_independently(on_server(SyncEntityTree::kServerCacheName)), want);
  ASSERT_EQ(counting->uploads.size(), 1u);
  const CountingFakeStorage::Upload& up = counting->uploads[0];
  EXPECT_EQ(up.remote, Path("server-dir.cache"));
  EXPECT_EQ(up.mime_type, "application/vnd.ostrelk.vindral.server-cache");
  // The size reported to the storage must be that of the finished local file. The comparison comes
  // before the load below, because a load downloads to that same local path.
  EXPECT_EQ(up.size, static_cast<int64_t>(fs::file_size(local(SyncEntityTree::kServerCacheName).to_string())));
  EXPECT_TRUE(up.mute);
  EXPECT_TRUE(up.overwrite);

  // Read back: the data, not the content or the thumbnail, with the links.
  SyncEntityTree back;
  // This goes through the server: the file is downloaded and then read, so the check covers the
  // whole way from one tree to another.
  ASSERT_EQ(back.loadServerTreeCache(), nullptr);
  ASSERT_EQ(back.get_entries().size(), 3u);
  expect_links_true(back);
  std::shared_ptr<SyncEntity> site = back.find_entry(Path("Site"));
  EXPECT_TRUE(site->mHasIFD);
  EXPECT_EQ(site->mUsersWithSyncAccess, (std::vector<std::string>{"anybody", "kim"}));
  // The file entry itself comes back, with its update flag, but the two content bytes of the
  // sample do not.
  EXPECT_TRUE(site->mFiles[0].mContent.empty());
  EXPECT_TRUE(site->mFiles[0].mUpdate);
  std::shared_ptr<SyncEntity> bridge = back.find_entry(Path("Site/Bridge"));
  EXPECT_EQ(bridge->mType, SyncEntity::kTypeDataBundle);
  EXPECT_EQ(bridge->mUsersWithSyncAccess, std::vector<std::string>{"anybody"});
  EXPECT_FALSE(bridge->mHasThumbnail);
  EXPECT_FALSE(bridge->mFiles[0].mUpdate);
  EXPECT_EQ(bridge->mTimestamp, -5);
}

// A Linux or WebDAV name need not be UTF-8: such texts travel in their bytes
// form, read back byte for byte.
TEST_F(CacheTest, TextsThatAreNotUtf8RoundTripInTheirBytesForm) {
  SyncEntityTree tree;
  fill_sample(tree);
  // The bytes ff and fe never occur in valid UTF-8. The escapes work in this literal because the
  // letter after them, u, is no hex digit; a digit or a letter from a to f there would be taken
  // into the escape.
  const std::string bad_folder = "bad\xff\xfeutf8";
  // c3 opens a two-byte character whose second byte is missing, and the 80 in the file name below
  // is a second byte without a first. Together with the folder name they cover different ways for
  // a text to be invalid.
  tree.find_entry(Path("Site"))->mTitle = "Site \xc3";
  auto odd = entity("Site/" + bad_folder, SyncEntity::kTypeDataBundle);
  odd->mTitle = bad_folder;
  odd->mFiles = {{"photo\x80.jpg", "image/jpeg", false, {}}};
  tree.add_entry(odd);
  ASSERT_EQ(tree.save_server_cache(), nullptr);
  const std::vector<std::string> lines = read_independently(on_server(SyncEntityTree::kServerCacheName));
  // The line count is asserted before lines are indexed. When the reader refused the file, the
  // message shows the first line, which then holds the failure.
  ASSERT_EQ(lines.size(), 4u) << (lines.empty() ? "" : lines[0]);
  // The line is cut before the timestamp, so only path, type, id and title are compared. The
  // reader prints a byte that is not text as a visible escape, hence the doubled backslash in the
  // expected text.
  EXPECT_EQ(lines[1].substr(0, lines[1].find("|1700000000")), "Site|folder|f-1|Site \\xc3");
  EXPECT_EQ(lines[3], "Site/bad\\xff\\xfeutf8|databundle||bad\\xff\\xfeutf8|0|0|-|photo\\x80.jpg:image/jpeg:0");

  SyncEntityTree back;
  ASSERT_EQ(back.loadServerTreeCache(), nullptr);
  expect_links_true(back);
  std::shared_ptr<SyncEntity> got = back.find_entry(Path("Site/" + bad_folder));
  ASSERT_TRUE(got);
  EXPECT_EQ(got->mTitle, bad_folder);
  ASSERT_EQ(got->mFiles.size(), 1u);
  EXPECT_EQ(got->mFiles[0].mFilename, "photo\x80.jpg");
  EXPECT_EQ(back.find_entry(Path("Site"))->mTitle, "Site \xc3");
}

// An entity that could not be read in full is written to be listed again,
// without what lies below it; the rest of the tree is kept.
TEST_F(CacheTest, AnEntityThatCouldNotBeReadIsWrittenToBeListedAgain) {
  SyncEntityTree tree;
  fill_sample(tree);
  tree.add_entry(entity("Other"));
  // A list error is what marks an entity as not read in full. Site/Bridge lies below it and must
  // vanish from the file, while Other, beside it, must stay.
  tree.find_entry(Path("Site"))->mListError = std::make_shared<VNError_Cloud_CannotListFolderContent>("Site");
  ASSERT_EQ(tree.save_server_cache(), nullptr);
  const std::vector<std::string> want = {
      "|folder|||0|0||",
      "Site|folder|f-1|Baustelle Süd|1700000000|1|anybody,kim|project.ifd:application/vnd.ostrelk.vindral.ifd:1|again",
      "Other|folder||Other|0|0|-|",
  };
  EXPECT_EQ(read_independently(on_server(SyncEntityTree::kServerCacheName)), want);
  SyncEntityTree back;
  // Loads the server's bytes directly, without a download, so this checks only the writing and the
  // parsing.
  ASSERT_EQ(back.load(read_file(on_server(SyncEntityTree::kServerCacheName)).value()), nullptr);
  EXPECT_EQ(back.get_paths_to_list_again(), std::vector<Path>{Path("Site")});
  EXPECT_FALSE(back.find_entry(Path("Site/Bridge")));
}

// What a run met that could not be read is never cached whole: a bundle a
// pull could not fetch is written to be listed again; a loose file, which is
// no entry of the cache, has its folder listed again instead, and a folder
// in a bundle its bundle.
TEST_F(CacheTest, WhatARunCouldNotReadIsListedAgainByTheNextReader) {
  struct Case {
    std::string what;
    // Applied to a filled sample tree; it adds or marks what the run could not read, before the
    // tree is saved.
    std::function<void(SyncEntityTree&)> met;
    std::vector<std::string> paths;  // the entries read back
    std::vector<Path> again;
  };
  // Returns a function that adds the named loose file with a list error. The name is captured by
  // value because the returned function is called long after loose_in has ended.
  const auto loose_in = [](const std::string& file) {
    return [file](SyncEntityTree& tree) {
      auto loose = entity(file, SyncEntity::kTypeDataBundle);
      loose->mLooseFile = true;
      loose->mListError = std::make_shared<VNError_Cloud_CannotListFolderContent>(file);
      tree.add_entry(loose);
    };
  };
  // What is marked decides what is left. A marked bundle stays an entry. A loose file marks the
  // folder around it, and a marked folder loses what lies below it: Site/holiday.jpg leaves only
  // the root and Site, without Site/Bridge, and holiday.jpg in the root leaves the root alone.
  const Case cases[] = {
      {"a bundle whose pull failed",
       [](SyncEntityTree& tree) {
         tree.list_again_at_next_run(Path("Site/Bridge"), std::make_shared<VNError_Cloud_CannotListFolderContent>("x"));
       },
       {"", "Site", "Site/Bridge"}, {Path("Site/Bridge")}},
      {"a readable bundle with a subfolder holding a picture",
       [](SyncEntityTree& tree) { tree.find_entry(Path("Site/Bridge"))->mSubfolders = {Path("Site/Bridge/Moved")}; },
       {"", "Site", "Site/Bridge"}, {Path("Site/Bridge")}},
      {"a loose file in a folder", loose_in("Site/holiday.jpg"), {"", "Site"}, {Path("Site")}},
      {"a loose file in the root", loose_in("holiday.jpg"), {""}, {Path()}},
      {"a folder in a bundle that cannot be listed",
       [](SyncEntityTree& tree) {
         auto dark = entity("Site/Bridge/@eaDir/Moved", SyncEntity::kTypeFolder);
         dark->mUnlistable = true;
         dark->mListError = std::make_shared<VNError_Cloud_CannotListFolderContent>("Site/Bridge/@eaDir/Moved");
         // The parent is linked by hand: the folder its path names, Site/Bridge/@eaDir, is no
         // entity of the tree. This link leads to the bundle, which is the entry that must be
         // listed again.
         dark->mParent = tree.find_entry(Path("Site/Bridge"));
         tree.add_entry(dark);
       },
       {"", "Site", "Site/Bridge"}, {Path("Site/Bridge")}},
  };
  for (const Case& c : cases) {
    SyncEntityTree tree;
    fill_sample(tree);
    c.met(tree);
    ASSERT_EQ(tree.save_server_cache(), nullptr) << c.what;
    // A fresh tree, so that what is compared can come only from the bytes on the server.
    SyncEntityTree back;
    ASSERT_EQ(back.load(read_file(on_server(SyncEntityTree::kServerCacheName)).value()), nullptr) << c.what;
    std::vector<std::string> paths;
    for (const auto& e : back.get_entries()) paths.push_back(e->mPath.to_string());
    // The order is compared too: entries come back in the order in which they were added to the
    // tree that was written.
    EXPECT_EQ(paths, c.paths) << c.what;
    EXPECT_EQ(back.get_paths_to_list_again(), c.again) << c.what;
  }
}

// The version every client reads is written unless an entry needs what only
// the second has: a bytes form, or a mark to list it again. Either reads back.
TEST_F(CacheTest, TheFirstVersionIsWrittenUnlessAnEntryNeedsTheSecond) {
  struct Case {
    const char* name;
    std::function<void(SyncEntityTree&)> change;
    int version;
  };
  // Each case changes one thing in the sample. A bad byte in a title, id, file name, MIME type or
  // path needs a bytes form and so version 2. A bad byte in a user name does not: that text is
  // mended, and the file stays at version 1.
  const Case cases[] = {
      {"plain tree", [](SyncEntityTree&) {}, 1},
      {"user that is not UTF-8 (written mended)",
       [](SyncEntityTree& t) { t.find_entry(Path("Site"))->mUsersWithSyncAccess = {"kim\xff"}; }, 1},
      {"title that is not UTF-8", [](SyncEntityTree& t) { t.find_entry(Path("Site/Bridge"))->mTitle = "x\xc3"; }, 2},
      {"id that is not UTF-8", [](SyncEntityTree& t) { t.find_entry(Path("Site"))->mId = "\x80"; }, 2},
      {"file name that is not UTF-8",
       [](SyncEntityTree& t) { t.find_entry(Path("Site/Bridge"))->mFiles[0].mFilename = "p\xfe.jpg"; }, 2},
      {"MIME type that is not UTF-8",
       [](SyncEntityTree& t) { t.find_entry(Path("Site/Bridge"))->mFiles[0].mMime = "image/\xff"; }, 2},
      {"path that is not UTF-8",
       [](SyncEntityTree& t) {
         auto odd = entity("Site/bad\xff", SyncEntity::kTypeDataBundle);
         t.add_entry(odd);
       },
       2},
      {"folder to list again",
       [](SyncEntityTree& t) {
         t.find_entry(Path("Site"))->mListError = std::make_shared<VNError_Cloud_CannotListFolderContent>("Site");
       },
       2},
  };
  for (const Case& c : cases) {
    SyncEntityTree tree;
    fill_sample(tree);
    c.change(tree);
    VNResult<std::vector<uint8_t>> bytes = tree.encode_server_cache();
    ASSERT_TRUE(bytes.ok()) << c.name;
    const std::string text = as_text(bytes.value());
    // The version is the last member, as the members are written in alphabetical order, so
    // comparing the end of the text finds it without a JSON parser.
    const std::string ending = "],\"version\":" + std::to_string(c.version) + "}";
    // Without this check a text shorter than the ending would make the subtraction below wrap to a
    // huge position, and substr would throw.
    ASSERT_GE(text.size(), ending.size()) << c.name;
    EXPECT_EQ(text.substr(text.size() - ending.size()), ending) << c.name;
    const Path file = local(SyncEntityTree::kServerCacheName);
    ASSERT_EQ(tree.save_server_cache_to_file(file), nullptr) << c.name;
    const std::vector<std::string> lines = read_independently(file);
    ASSERT_FALSE(lines.empty()) << c.name;
    // A search backwards from position 0 can match only at the start, so this tests for a prefix:
    // a title that holds the word FAIL further on does not count.
    EXPECT_NE(lines[0].rfind("FAIL", 0), 0u) << c.name << ": " << lines[0];

    SyncEntityTree back;
    ASSERT_EQ(back.load(bytes.value()), nullptr) << c.name;
    expect_links_true(back);
    // The two lists are compared for version 1 only, where nothing is marked. With Site marked
    // they must differ: written skips Site and keeps Site/Bridge, while read holds Site and lacks
    // Site/Bridge.
    std::vector<std::string> written, read;
    for (const auto& got : tree.get_entries())
      if (!got->mListError || got->mPath.empty()) written.push_back(got->mPath.to_string() + "|" + got->mTitle);
    for (const auto& got : back.get_entries()) read.push_back(got->mPath.to_string() + "|" + got->mTitle);
    if (c.version == 1) EXPECT_EQ(read, written) << c.name;
    const std::shared_ptr<SyncEntity> bridge = tree.find_entry(Path("Site/Bridge"));
    const std::shared_ptr<SyncEntity> bridge_back = back.find_entry(Path("Site/Bridge"));
    // With nothing marked, the changed texts must come back byte for byte. The users are left out
    // of this comparison, because a mended name is not the one that was set. With Site marked, its
    // bundle must be gone and Site must be the only path to list again.
    if (!tree.find_entry(Path("Site"))->mListError) {
      ASSERT_TRUE(bridge_back) << c.name;
      EXPECT_EQ(bridge_back->mTitle, bridge->mTitle) << c.name;
      EXPECT_EQ(bridge_back->mFiles[0].mFilename, bridge->mFiles[0].mFilename) << c.name;
      EXPECT_EQ(bridge_back->mFiles[0].mMime, bridge->mFiles[0].mMime) << c.name;
      EXPECT_EQ(back.find_entry(Path("Site"))->mId, tree.find_entry(Path("Site"))->mId) << c.name;
      EXPECT_TRUE(back.get_paths_to_list_again().empty()) << c.name;
    } else {
      EXPECT_FALSE(bridge_back) << c.name;
      EXPECT_EQ(back.get_paths_to_list_again(), std::vector<Path>{Path("Site")}) << c.name;
    }
  }
}

// A cache of the first version from another client: a mark to list again
// is not of that version and is not read.
TEST_F(CacheTest, TheFirstVersionIsReadWithoutMarksToListAgain) {
  // One tree serves for both loads, as load begins by dropping what the tree held. The two texts
  // differ only in the version number, so the mark's effect can come from nothing else.
  SyncEntityTree tree;
  ASSERT_EQ(tree.load(plain("{\"entries\":[" + std::string("{\"id\":\"\",\"list-again\":true,\"path\":\"\",") +
                            "\"timestamp\":0,\"title\":\"\",\"type\":\"folder\"}],\"version\":1}")),
            nullptr);
  EXPECT_TRUE(tree.get_paths_to_list_again().empty());
  ASSERT_EQ(tree.load(plain("{\"entries\":[" + std::string("{\"id\":\"\",\"list-again\":true,\"path\":\"\",") +
                            "\"timestamp\":0,\"title\":\"\",\"type\":\"folder\"}],\"version\":2}")),
            nullptr);
  EXPECT_EQ(tree.get_paths_to_list_again(), std::vector<Path>{Path()});
}

// One load of a cache text: valid or not, and what the valid ones hold.
struct LoadCase {
  std::string name;
  std::string json;  // the document after the leading blank
  bool valid;
  std::vector<std::string> paths;  // entities in order when valid
  std::string report;              // a crash report tag expected ("" none checked)
  // The empty default is checked as well: a valid case that names no paths here must load with
  // nothing to list again.
  std::vector<Path> again = {};    // the paths to list again when valid
};

// Wraps entries in a version 2 text, the version that knows bytes forms and marks. Cases about
// version 1, or about a wrong version, spell out the whole text instead.
std::string doc(const std::string& entries) { return "{\"entries\":[" + entries + "],\"version\":2}"; }
// The path is pasted in as raw JSON, so the caller brings the quotes and can add further members
// behind it, as the path-bytes cases do. In the same way extra must begin with a comma. Nothing is
// escaped, which is what lets a case build damaged entries.
std::string e(const std::string& path, const std::string& type = "folder", const std::string& extra = "") {
  return "{\"id\":\"\",\"path\":" + path + ",\"timestamp\":0,\"title\":\"t\",\"type\":\"" + type + "\"" + extra + "}";
}
// The argument is the JSON text of an empty string, two quotes. An empty argument would leave the
// path member without a value, and the text would no longer be JSON.
const std::string kRoot = e("\"\"");
// The paths "a", "a/a", ... down to depth parts.
std::vector<std::string> deep_paths(int depth, bool with_root = true) {
  std::vector<std::string> paths;
  if (with_root) paths.push_back("");
  std::string path;
  // The parts are appended to the same string, so each path is the parent of the next: depth 3
  // gives "a", "a/a" and "a/a/a".
  for (int i = 0; i < depth; ++i) {
    path += i == 0 ? "a" : "/a";
    paths.push_back(path);
  }
  return paths;
}
// The folder entries of deep_paths (the root left out).
std::string deep_chain(int depth) {
  // Parents are listed before their children and the root is missing, so a caller puts kRoot in
  // front.
  std::string entries;
  for (const std::string& path : deep_paths(depth, false)) entries += (entries.empty() ? "" : ",") + e("\"" + path + "\"");
  return entries;
}

TEST_F(CacheTest, LoadAcceptsWhatTheFormatAllowsAndRefusesTheRest) {
  // Some rules the cases fix: "61ff" as path-bytes wins over the path and gives a plus the byte
  // ff, but version 1 ignores bytes forms, so "2e2e" there does no harm and the path stays x. In
  // version 2 the decoded text must pass the same checks, so "2e2e", which is "..", is refused. A
  // folder may have kMaxFolderDepth parts and a bundle one more. Files or users that are not an
  // array are ignored, while a user that is not a string refuses the cache.
  const std::vector<LoadCase> cases = {
      {"plain root", doc(kRoot), true, {""}, ""},
      {"child before parent", doc(e("\"a/b\"") + "," + e("\"a\"") + "," + kRoot), true, {"a/b", "a", ""}, ""},
      {"short types", doc(kRoot + "," + e("\"d\"", "d") + "," + e("\"f\"", "f")), true, {"", "d", "f"}, ""},
      {"trailing slash", doc(kRoot + "," + e("\"a/\"")), true, {"", "a"}, ""},
      {"not JSON", "{entries", false, {}, "SyncEntityTree::load"},
      {"root not an object", "[1,2]", false, {}, "SyncEntityTree::load"},
      {"version as text", "{\"entries\":[" + kRoot + "],\"version\":\"1\"}", false, {}, "SyncEntityTree::load"},
      {"version 1", "{\"entries\":[" + kRoot + "," + e("\"a\"") + "],\"version\":1}", true, {"", "a"}, ""},
      {"version 1, which has no bytes forms",
       "{\"entries\":[" + kRoot + "," + e("\"x\",\"path-bytes\":\"2e2e\"") + "],\"version\":1}", true, {"", "x"}, ""},
      {"version 3", "{\"entries\":[" + kRoot + "],\"version\":3}", false, {}, "SyncEntityTree::load"},
      {"version missing", "{\"entries\":[" + kRoot + "]}", false, {}, "SyncEntityTree::load"},
      {"entries missing", "{\"version\":2}", false, {}, "SyncEntityTree::load, no entries"},
      {"no root", doc(e("\"a\"")), false, {}, "SyncEntityTree::load, cannot add parent/child links"},
      {"empty entries", doc(""), false, {}, "SyncEntityTree::load, no root entry"},
      {"entry not an object", doc(kRoot + ",7"), false, {}, "SyncEntityTree::load, unknown type: "},
      {"type missing", doc(kRoot + ",{\"id\":\"\",\"path\":\"a\",\"timestamp\":0,\"title\":\"\"}"), false, {}, ""},
      {"type empty", doc(kRoot + "," + e("\"a\"", "")), false, {}, "SyncEntityTree::load, unknown type: "},
      {"type x", doc(kRoot + "," + e("\"a\"", "x")), false, {}, "SyncEntityTree::load, unknown type: x"},
      {"type Folder", doc(kRoot + "," + e("\"a\"", "Folder")), false, {}, "SyncEntityTree::load, unknown type: Folder"},
      {"files as an object", doc(kRoot + "," + e("\"a\"", "folder", ",\"files\":{}")), true, {"", "a"}, ""},
      {"file without filename", doc(kRoot + "," + e("\"a\"", "folder", ",\"files\":[{\"mime\":\"m\"}]")), false, {},
       "SyncEntityTree::load, unsafe file name"},
      {"path ..", doc(kRoot + "," + e("\"..\"")), false, {}, "SyncEntityTree::load, unsafe path"},
      {"path a/../b", doc(kRoot + "," + e("\"a\"") + "," + e("\"a/../b\"")), false, {}, "SyncEntityTree::load, unsafe path"},
      {"path /a", doc(kRoot + "," + e("\"/a\"")), false, {}, "SyncEntityTree::load, unsafe path"},
      {"path a//b", doc(kRoot + "," + e("\"a\"") + "," + e("\"a//b\"")), false, {}, "SyncEntityTree::load, unsafe path"},
      {"path with NUL", doc(kRoot + "," + e("\"a\\u0000b\"")), false, {}, "SyncEntityTree::load, unsafe path"},
      {"path named like a temporary", doc(kRoot + "," + e("\".x.tmp-99999-1\"")), false, {},
       "SyncEntityTree::load, unsafe path"},
      {"path as deep as a scan goes", doc(kRoot + "," + deep_chain(SyncEntityTree::kMaxFolderDepth)), true,
       deep_paths(SyncEntityTree::kMaxFolderDepth), ""},
      {"path deeper than a scan goes", doc(kRoot + "," + deep_chain(SyncEntityTree::kMaxFolderDepth + 1)), false, {},
       "SyncEntityTree::load, unsafe path"},
      {"a bundle in the deepest folder",
       doc(kRoot + "," + deep_chain(SyncEntityTree::kMaxFolderDepth) + "," +
           e("\"" + deep_paths(SyncEntityTree::kMaxFolderDepth).back() + "/b\"", "d")),
       true, [] {
         // The expected list is built by a function called on the spot: the root and the folder
         // chain, then the bundle inside the last folder, one part deeper than a folder may be.
         std::vector<std::string> paths = deep_paths(SyncEntityTree::kMaxFolderDepth);
         paths.push_back(paths.back() + "/b");
         return paths;
       }(), ""},
      {"a bundle below the deepest folder",
       doc(kRoot + "," + deep_chain(SyncEntityTree::kMaxFolderDepth) + "," +
           e("\"" + deep_paths(SyncEntityTree::kMaxFolderDepth).back() + "/b/c\"", "d")),
       false, {}, "SyncEntityTree::load, unsafe path"},
      {"path in its bytes form", doc(kRoot + "," + e("\"a\\ufffd\",\"path-bytes\":\"61ff\"")), true, {"", "a\xff"}, ""},
      {"title in its bytes form", doc(kRoot + "," + e("\"a\"", "folder", ",\"title-bytes\":\"C3\"")), true, {"", "a"}, ""},
      {"bytes form of odd length", doc(kRoot + "," + e("\"a\",\"path-bytes\":\"616\"")), false, {},
       "SyncEntityTree::load, unsafe path"},
      {"bytes form not hex", doc(kRoot + "," + e("\"a\",\"path-bytes\":\"6g\"")), false, {},
       "SyncEntityTree::load, unsafe path"},
      {"bytes form not a text", doc(kRoot + "," + e("\"a\"", "folder", ",\"title-bytes\":61")), false, {},
       "SyncEntityTree::load, damaged bytes form"},
      {"bytes form of ..", doc(kRoot + "," + e("\"x\",\"path-bytes\":\"2e2e\"")), false, {},
       "SyncEntityTree::load, unsafe path"},
      {"file name in its bytes form",
       doc(kRoot + "," + e("\"a\"", "d", ",\"files\":[{\"filename\":\"x\",\"filename-bytes\":\"78ff\"}]")), true,
       {"", "a"}, ""},
      {"file name bytes form of a/b",
       doc(kRoot + "," + e("\"a\"", "d", ",\"files\":[{\"filename\":\"x\",\"filename-bytes\":\"612f62\"}]")), false,
       {}, "SyncEntityTree::load, unsafe file name"},
      {"file ../x", doc(kRoot + "," + e("\"a\"", "d", ",\"files\":[{\"filename\":\"../x\"}]")), false, {},
       "SyncEntityTree::load, unsafe file name"},
      {"file a/b", doc(kRoot + "," + e("\"a\"", "d", ",\"files\":[{\"filename\":\"a/b\"}]")), false, {},
       "SyncEntityTree::load, unsafe file name"},
      {"file empty", doc(kRoot + "," + e("\"a\"", "d", ",\"files\":[{\"filename\":\"\"}]")), false, {},
       "SyncEntityTree::load, unsafe file name"},
      {"file named like a temporary",
       doc(kRoot + "," + e("\"a\"", "d", ",\"files\":[{\"filename\":\".p.jpg.tmp-4-2\"}]")), false, {},
       "SyncEntityTree::load, unsafe file name"},
      {"file named like the deletion mark",
       doc(kRoot + "," + e("\"a\"", "d", ",\"files\":[{\"filename\":\".vindral-deleted\"}]")), false, {},
       "SyncEntityTree::load, unsafe file name"},
      {"two entries a", doc(kRoot + "," + e("\"a\"") + "," + e("\"a\"")), false, {},
       "SyncEntityTree::load, two entries with one path"},
      {"two roots", doc(kRoot + "," + kRoot), false, {}, "SyncEntityTree::load, two entries with one path"},
      {"entry without parent", doc(kRoot + "," + e("\"a/b\"")), false, {},
       "SyncEntityTree::load, cannot add parent/child links"},
      {"entry below a data bundle", doc(kRoot + "," + e("\"c\"", "d") + "," + e("\"c/w\"", "d")), false, {},
       "SyncEntityTree::load, entry below a data bundle"},
      {"entry listed before its data bundle", doc(kRoot + "," + e("\"a/x\"", "f") + "," + e("\"a\"", "databundle")),
       false, {}, "SyncEntityTree::load, entry below a data bundle"},
      {"entry below a root data bundle", doc(e("\"\"", "d") + "," + e("\"a\"")), false, {},
       "SyncEntityTree::load, entry below a data bundle"},
      {"user not a string", doc(kRoot + "," + e("\"a\"", "folder", ",\"users-with-sync-access\":[\"kim\",3]")), false,
       {}, "SyncEntityTree::load, user is not a string"},
      {"users not an array", doc(kRoot + "," + e("\"a\"", "folder", ",\"users-with-sync-access\":\"kim\"")), true,
       {"", "a"}, ""},
      // As a pull that described a server folder wrote it: taken as it
      // stands, a pull would build the folder without its description.
      {"described folder without its description, first version",
       "{\"entries\":[" + kRoot + "," + e("\"a\"", "folder", ",\"has-ifd\":true,\"files\":[]") + "],\"version\":1}",
       true, {"", "a"}, "", {Path("a")}},
      {"described folder without its description", doc(kRoot + "," + e("\"a\"", "f", ",\"has-ifd\":true")), true,
       {"", "a"}, "", {Path("a")}},
      {"described folder with only other files",
       doc(kRoot + "," + e("\"a\"", "folder", ",\"has-ifd\":true,\"files\":[{\"filename\":\"x.txt\",\"mime\":\"m\"}]")),
       true, {"", "a"}, "", {Path("a")}},
      {"described folder with its description",
       doc(kRoot + "," +
           e("\"a\"", "folder",
             ",\"has-ifd\":true,\"files\":[{\"filename\":\"project.ifd\",\"mime\":\"" +
                 std::string(SyncEntity::kFolderDescriptionMime) + "\",\"update\":true}]")),
       true, {"", "a"}, "", {}},
  };
  for (const LoadCase& c : cases) {
    // A new recorder for each case, so that a tag reported by an earlier case cannot satisfy this
    // one.
    CrashLogRecorder reports;
    SyncEntityTree tree;
    // An entity from before the load. It must be gone afterwards in both outcomes: replaced by the
    // new entries, or dropped with an empty tree when the text is refused.
    tree.add_entry(entity("old"));
    VNErrorPtr failed = tree.load(plain(c.json));
    if (!c.valid) {
      ASSERT_TRUE(failed) << c.name;
      EXPECT_TRUE(dynamic_cast<const VNError_Cloud_CannotParseServerCache*>(failed.get())) << c.name;
      // A refused cache leaves nothing behind, not even entries that were read before the damaged
      // one. The list, the root and the lookup by path are checked apart, because each could keep
      // an old entity.
      EXPECT_TRUE(tree.get_entries().empty()) << c.name;
      EXPECT_FALSE(tree.mRoot) << c.name;
      EXPECT_FALSE(tree.find_entry(Path())) << c.name;
      if (!c.report.empty()) {
        EXPECT_TRUE(reports.has_tag(c.report)) << c.name;
      }
      continue;
    }
    // The message after the assertion is evaluated only when it fails, so failed is not
    // dereferenced when it is null.
    ASSERT_EQ(failed, nullptr) << c.name << ": " << failed->get_full_message();
    std::vector<std::string> paths;
    for (const auto& got : tree.get_entries()) paths.push_back(got->mPath.to_string());
    EXPECT_EQ(paths, c.paths) << c.name;
    EXPECT_EQ(tree.get_paths_to_list_again(), c.again) << c.name;
    EXPECT_TRUE(tree.mRoot) << c.name;
    expect_links_true(tree);
  }
}

TEST_F(CacheTest, VersionReportsNameTheVersionRead) {
  struct Case {
    std::string json;
    std::string message;
  };
  // The entries are empty in the first two cases, which would be an error of its own; the report
  // must still name the version. A missing version and a text that is not JSON both report 0.
  const Case cases[] = {{"{\"entries\":[],\"version\":3}", "unknown version: 3"},
                        {"{\"entries\":[]}", "unknown version: 0"},
                        {"not json", "unknown version: 0"}};
  for (const Case& c : cases) {
    CrashLogRecorder reports;
    SyncEntityTree tree;
    EXPECT_TRUE(tree.load(plain(c.json)));
    bool seen = false;
    // Tag and payload must match in the same report, as other reports may be recorded during the
    // load too.
    for (const auto& r : reports.reports()) seen |= r.tag == "SyncEntityTree::load" && r.payload == c.message;
    EXPECT_TRUE(seen) << c.json;
  }
}

TEST_F(CacheTest, MembersReadAsTheFormatSays) {
  // Entry a sets the optional members, and its first file leaves out MIME type and update flag.
  // Entry b has only path and type, plus a null flag, so it shows the defaults.
  const std::string json = doc(
      kRoot + "," +
      "{\"files\":[{\"filename\":\"p.jpg\"},{\"filename\":\"a.vnm\",\"mime\":\"m\",\"update\":true}],"
      "\"has-ifd\":true,\"id\":\"i\",\"path\":\"a\",\"thumbnail\":\"/t/x.png\",\"timestamp\":9223372036854775807,"
      "\"title\":\"T\",\"type\":\"d\",\"users-with-sync-access\":[]}," +
      "{\"path\":\"b\",\"type\":\"f\",\"has-ifd\":null}");
  CrashLogRecorder reports;
  SyncEntityTree tree;
  ASSERT_EQ(tree.load(plain(json)), nullptr);
  std::shared_ptr<SyncEntity> a = tree.find_entry(Path("a"));
  ASSERT_TRUE(a);
  EXPECT_TRUE(a->mHasIFD);
  EXPECT_EQ(a->mId, "i");
  // The largest signed 64-bit value, 2^63 - 1, must come back exactly. A parser that went through
  // a double would round it to 2^63, which no longer fits.
  EXPECT_EQ(a->mTimestamp, INT64_MAX);
  // A thumbnail is taken when the text names one, although a cache saved from the sample does not
  // contain it.
  EXPECT_TRUE(a->mHasThumbnail);
  EXPECT_EQ(a->mThumbnail, Path("/t/x.png"));
  EXPECT_TRUE(a->mUsersWithSyncAccess.empty());
  ASSERT_EQ(a->mFiles.size(), 2u);
  EXPECT_EQ(a->mFiles[0].mMime, "");
  EXPECT_FALSE(a->mFiles[0].mUpdate);
  EXPECT_TRUE(a->mFiles[1].mUpdate);
  // The required members of b are missing: defaults, with the parser's warnings.
  std::shared_ptr<SyncEntity> b = tree.find_entry(Path("b"));
  ASSERT_TRUE(b);
  EXPECT_EQ(b->mId, "");
  EXPECT_EQ(b->mTitle, "");
  EXPECT_EQ(b->mTimestamp, 0);
  EXPECT_FALSE(b->mHasIFD);
  // Without a users member the entry is open to anybody, unlike entry a, whose empty array stays
  // empty.
  EXPECT_EQ(b->mUsersWithSyncAccess, std::vector<std::string>{"anybody"});
  std::set<std::string> tags;
  for (const auto& r : reports.reports()) tags.insert(r.tag);
  // Missing and null members do not refuse the cache, but each leaves a report, so the defaults do
  // not pass unnoticed.
  EXPECT_TRUE(tags.count("warn JsonParser missing required field: id")) << reports.count();
  EXPECT_TRUE(tags.count("null value read for tag: has-ifd"));
}

TEST_F(CacheTest, ReportsOfAnInvalidCacheCarryThePlaceNotTheText) {
  const std::string secret = "Private Garden of Kim";
  // The private text is used as path and title of an entry that is refused for its type. The type
  // is 100 characters long to show that a report repeats at most the first 64 of them.
  const std::string json = doc(kRoot + ",{\"id\":\"\",\"path\":\"" + secret + "\",\"timestamp\":0,\"title\":\"" +
                               secret + "\",\"type\":\"" + std::string(100, 'q') + "\"}");
  CrashLogRecorder reports;
  SyncEntityTree tree;
  ASSERT_TRUE(tree.load(plain(json)));
  ASSERT_TRUE(reports.has_tag("SyncEntityTree::load, unknown type: " + std::string(64, 'q')));
  // Tag, payload and context are all searched, since a text from the cache could slip into a
  // report through each of the three.
  for (const auto& r : reports.reports()) {
    EXPECT_EQ(r.tag.find(secret), std::string::npos) << r.tag;
    EXPECT_EQ(r.payload.find(secret), std::string::npos) << r.payload;
    EXPECT_EQ(r.context.find(secret), std::string::npos) << r.context;
  }
  bool placed = false;
  // Entries are counted from 0: the root is entry 0 and the refused one is entry 1 of 2. This is
  // how a report helps to find the damage without quoting it.
  for (const auto& r : reports.reports()) placed |= r.payload == "entry 1 of 2 entries";
  EXPECT_TRUE(placed);
}

TEST_F(CacheTest, DamagedCompressedCacheIsAParseErrorWithTheDecodersCause) {
  SyncEntityTree tree;
  std::vector<uint8_t> bytes = StoredTextCodec::encode(doc(kRoot), 1).value();
  // Half of the compressed bytes are cut off, so the failure arises in the decoder, before there
  // is any JSON to parse. It must still appear as a parse error, with the decoder's error as its
  // one cause.
  bytes.resize(bytes.size() / 2);
  VNErrorPtr failed = tree.load(bytes);
  ASSERT_TRUE(failed);
  EXPECT_TRUE(dynamic_cast<const VNError_Cloud_CannotParseServerCache*>(failed.get()));
  ASSERT_EQ(failed->causes.size(), 1u);
  // The compressed form of a valid cache loads.
  EXPECT_EQ(tree.load(StoredTextCodec::encode(doc(kRoot), 1).value()), nullptr);
}

TEST_F(CacheTest, ALargeCacheLoadsWithoutAQuadraticStep) {
  // 50,000 entries: 250 folders of 199 bundles each.
  std::string entries = kRoot;
  // The sum behind the size check below: 250 folders and 250 x 199 = 49,750 bundles make 50,000
  // entries, and the root makes 50,001.
  for (int f = 0; f < 250; ++f) {
    const std::string folder = "F" + std::to_string(f);
    entries += "," + e("\"" + folder + "\"");
    for (int b = 0; b < 199; ++b) entries += "," + e("\"" + folder + "/B" + std::to_string(b) + "\"", "d");
  }
  const std::vector<uint8_t> bytes = plain(doc(entries));
  SyncEntityTree tree;
  // Only the load is timed. Building the text comes before it and the link check after it; that
  // check alone compares each bundle with its siblings, about 250 x 199 x 199 = 9.9 million steps.
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(tree.load(bytes), nullptr);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_EQ(tree.get_entries().size(), 50001u);
  expect_links_true(tree);
  EXPECT_EQ(tree.mRoot->mChildren.size(), 250u);
  // Linear work is well below a second even under the sanitizers; a linear
  // search per entity would be 2.5e9 path comparisons.
  EXPECT_LT(seconds, 30.0);
}

TEST_F(CacheTest, LoadingTheFileAndTheDownload) {
  SyncLogRecorder log;
  SyncEntityTree tree;
  fill_sample(tree);
  // No cache on the server: the tree stays as it was.
  VNErrorPtr failed = tree.loadServerTreeCache();
  ASSERT_TRUE(failed);
  // The failed download is the one cause inside the load error. The three entities of the sample
  // are still there, because the tree is emptied only once there are bytes to parse.
  EXPECT_TRUE(dynamic_cast<const VNError_Cloud_CannotLoadServerCache*>(failed.get()));
  ASSERT_EQ(failed->causes.size(), 1u);
  EXPECT_EQ(tree.get_entries().size(), 3u);
  EXPECT_TRUE(log.lines.empty());

  // An invalid cache: a load error whose cause is the parse error; the local copy stays.
  put_on_server(SyncEntityTree::kServerCacheName, plain(doc(e("\"a\""))));
  // The entry "a" has no root above it, so the text is refused. Unlike after a failed download,
  // the tree is now empty: the old entities were dropped before the new text was found to be
  // invalid.
  failed = tree.loadServerTreeCache();
  ASSERT_TRUE(failed);
  EXPECT_TRUE(dynamic_cast<const VNError_Cloud_CannotLoadServerCache*>(failed.get()));
  ASSERT_EQ(failed->causes.size(), 1u);
  EXPECT_TRUE(dynamic_cast<const VNError_Cloud_CannotParseServerCache*>(failed->causes[0].get()));
  EXPECT_TRUE(tree.get_entries().empty());
  EXPECT_TRUE(fs::exists(local(SyncEntityTree::kServerCacheName).to_string()));

  // A valid one: loaded and attached to the log.
  put_on_server(SyncEntityTree::kServerCacheName, plain(doc(kRoot)));
  ASSERT_EQ(tree.loadServerTreeCache(), nullptr);
  EXPECT_TRUE(tree.mRoot);
  // Exactly one line is expected although this is the third load, so the two failed ones attached
  // nothing. The source is the local copy, not the file on the server.
  EXPECT_EQ(log.lines, std::vector<std::string>{"file SyncEntity] server dir cache server-dir.cache"});
  EXPECT_EQ(log.sources, std::vector<std::string>{local(SyncEntityTree::kServerCacheName).to_string()});

  // A local file that cannot be read.
  SyncEntityTree other;
  failed = other.load_server_cache_file(sandbox.cloud_file("absent.cache"));
  ASSERT_TRUE(failed);
  EXPECT_TRUE(dynamic_cast<const VNError_Cloud_CannotLoadServerCache*>(failed.get()));
  EXPECT_EQ(failed->causes.size(), 1u);
}

TEST_F(CacheTest, SavesFailWithTheirOwnErrors) {
  struct Case {
    std::string name;
    bool time_file;
    std::string fault;  // "upload", "local"
  };
  const Case cases[] = {{"cache upload", false, "upload"},
                        {"cache local copy", false, "local"},
                        {"time upload", true, "upload"},
                        {"time local copy", true, "local"}};
  for (const Case& c : cases) {
    counting->uploads.clear();
    // Calls are counted from 1, and 0 switches the scripted failure off.
    counting->fail_upload_at = c.fault == "upload" ? 1 : 0;
    const Path copy = local(c.time_file ? SyncEntityTree::kServerTimeName : SyncEntityTree::kServerCacheName);
    // Removes the local copy, whether file or directory, so a case starts without traces of the
    // one before it.
    fs::remove_all(copy.to_string());
    if (c.fault == "local") {
      // A directory in the way of the local copy.
      fs::create_directories((copy / "in-the-way").to_string());
    }
    SyncEntityTree tree;
    fill_sample(tree);
    VNErrorPtr failed = c.time_file ? SyncEntityTree::save_server_sync_time(get_current_remote_storage(), 42) : tree.save_server_cache();
    ASSERT_TRUE(failed) << c.name;
    if (c.time_file)
      EXPECT_TRUE(dynamic_cast<const VNError_Cloud_CannotSaveServerSyncTime*>(failed.get())) << c.name;
    else
      EXPECT_TRUE(dynamic_cast<const VNError_Cloud_CannotSaveServerCache*>(failed.get())) << c.name;
    // The underlying failure must be kept as the single cause, so that the outer error tells what
    // was being saved and the inner one why it failed.
    EXPECT_EQ(failed->causes.size(), 1u) << c.name;
    // This fixes the order of a save: the local copy is written first, so when that fails no
    // upload is tried. A failed upload is still recorded, hence the 1, and it leaves the finished
    // local copy in place.
    EXPECT_EQ(counting->uploads.size(), c.fault == "upload" ? 1u : 0u) << c.name;
    if (c.fault == "upload") {
      EXPECT_TRUE(fs::is_regular_file(copy.to_string())) << c.name;
    }
    fs::remove_all(copy.to_string());
  }
  // Switches the scripted failure off, so that uploads work again for anything that still uses
  // this storage.
  counting->fail_upload_at = 0;
}

TEST_F(CacheTest, TimeFileIsDigitsAndReadsWhateverDigitsItHolds) {
  counting->uploads.clear();
  ASSERT_EQ(SyncEntityTree::save_server_sync_time(get_current_remote_storage(), 1700000000123ull), nullptr);
  // Only the digits are written, without a newline, which gives the size of 13 checked below.
  EXPECT_EQ(as_text(read_file(on_server(SyncEntityTree::kServerTimeName)).value()), "1700000000123");
  ASSERT_EQ(counting->uploads.size(), 1u);
  EXPECT_EQ(counting->uploads[0].mime_type, "application/vnd.ostrelk.vindral.server-modtime");
  EXPECT_EQ(counting->uploads[0].size, 13);
  EXPECT_TRUE(fs::exists(local(SyncEntityTree::kServerTimeName).to_string()));
  // Zero must be written as the digit 0 and not as an empty file. It also replaces the longer
  // number from before without leaving any of its digits.
  ASSERT_EQ(SyncEntityTree::save_server_sync_time(get_current_remote_storage(), 0), nullptr);
  EXPECT_EQ(as_text(read_file(on_server(SyncEntityTree::kServerTimeName)).value()), "0");

  struct Case {
    std::string bytes;
    int64_t value;
  };
  // Characters that are not digits are skipped, not treated as the end: "12a3" gives 123, and the
  // newline after "00042" changes nothing. The last number is 2^64 + 1, so 1 remains.
  const Case cases[] = {{"00042\n", 42},
                        {"", 0},
                        {"12a3", 123},
                        // More digits than 64 bits hold: the number modulo 2^64.
                        {"18446744073709551617", 1}};
  for (const Case& c : cases) {
    put_on_server(SyncEntityTree::kServerTimeName, std::vector<uint8_t>(c.bytes.begin(), c.bytes.end()));
    // The second value tells whether the file could be fetched. It separates an empty file, which
    // gives 0 and true, from a missing one, which gives 0 and false.
    EXPECT_EQ(SyncEntityTree::load_server_sync_time(get_current_remote_storage()), std::make_pair(c.value, true)) << c.bytes;
    // After a successful read the downloaded copy is deleted again.
    EXPECT_FALSE(fs::exists(local(SyncEntityTree::kServerTimeName).to_string())) << c.bytes;
  }
  // A failed download deletes no local file.
  ASSERT_TRUE(write_with_backup(local(SyncEntityTree::kServerTimeName), {'7'}).ok());
  // With the server's file gone the download fails. The local file holding 7 is neither used as
  // the answer, which is 0, nor deleted.
  fs::remove(on_server(SyncEntityTree::kServerTimeName).to_string());
  EXPECT_EQ(SyncEntityTree::load_server_sync_time(get_current_remote_storage()), std::make_pair(int64_t{0}, false));
  EXPECT_TRUE(fs::exists(local(SyncEntityTree::kServerTimeName).to_string()));
}

TEST_F(CacheTest, ResetDeletesWhatIsThereAndNamesTheFileItCannotDelete) {
  struct Case {
    std::string name;
    bool cache, time;               // present on the server
    // Without a value the real storage answers; -1 scripts a storage that cannot tell whether the
    // file exists.
    std::optional<int> exists;      // the storage's answer, when scripted
    int fail_delete_at;
    std::string error_file;         // "" no error
    std::vector<std::string> deleted;
    bool time_left;
  };
  // The cache is deleted before the time file, and the first failure ends the reset: when the
  // cache cannot be deleted, the time file is not tried and stays. A failed attempt is still
  // listed as deleted. When the storage cannot tell whether a file exists, the deletion is tried
  // anyway; when it says the file is absent, none is.
  const Case cases[] = {
      {"neither", false, false, std::nullopt, 0, "", {}, false},
      {"both", true, true, std::nullopt, 0, "", {"server-dir.cache", "server-dir.time"}, false},
      {"only time", false, true, std::nullopt, 0, "", {"server-dir.time"}, false},
      {"cannot tell", true, true, -1, 0, "", {"server-dir.cache", "server-dir.time"}, false},
      {"cache delete fails", true, true, std::nullopt, 1, "server-dir.cache", {"server-dir.cache"}, true},
      {"time delete fails", true, true, std::nullopt, 2, "server-dir.time", {"server-dir.cache", "server-dir.time"},
       true},
  };
  for (const Case& c : cases) {
    // The failure cases leave files on the server, so both are removed before the case places its
    // own.
    fs::remove(on_server(SyncEntityTree::kServerCacheName).to_string());
    fs::remove(on_server(SyncEntityTree::kServerTimeName).to_string());
    if (c.cache) put_on_server(SyncEntityTree::kServerCacheName, plain(doc(kRoot)));
    if (c.time) put_on_server(SyncEntityTree::kServerTimeName, {'1'});
    counting->deleted_files.clear();
    counting->exists_answer = c.exists;
    counting->fail_delete_file_at = c.fail_delete_at;
    // Runs after the answers have been scripted and the list of deletions cleared, so that what is
    // recorded belongs to this reset alone.
    VNErrorPtr failed = SyncEntityTree::reset_server_cache(get_current_remote_storage());
    std::vector<std::string> deleted;
    for (const Path& p : counting->deleted_files) deleted.push_back(p.to_string());
    EXPECT_EQ(deleted, c.deleted) << c.name;
    if (c.error_file.empty()) {
      EXPECT_EQ(failed, nullptr) << c.name;
    } else {
      ASSERT_TRUE(failed) << c.name;
      auto reset = dynamic_cast<const VNError_Cloud_CannotResetServerCache*>(failed.get());
      ASSERT_TRUE(reset) << c.name;
      // The error must name the file that could not be deleted, since the caller cannot tell from
      // the error type which of the two it was.
      EXPECT_EQ(reset->get_argument(), c.error_file) << c.name;
      EXPECT_EQ(failed->causes.size(), 1u) << c.name;
    }
    // Checked on the disk and not through the storage, whose answers may be scripted in this case.
    EXPECT_EQ(fs::exists(on_server(SyncEntityTree::kServerTimeName).to_string()), c.time_left) << c.name;
  }
  // An empty optional hands the question back to the real storage, and 0 lets deletions succeed
  // again.
  counting->exists_answer.reset();
  counting->fail_delete_file_at = 0;
}

TEST_F(CacheTest, ErrorTextsAreTheBuiltInOnes) {
  struct Case {
    VNErrorPtr error;
    std::string message;
  };
  // Only the reset error takes an argument, the file name, which is put into its message; the
  // other texts are fixed.
  const Case cases[] = {
      {std::make_shared<VNError_Cloud_CannotLoadServerCache>(), "Cannot load the server directory cache."},
      {std::make_shared<VNError_Cloud_CannotSaveServerCache>(), "Cannot save the server directory cache."},
      {std::make_shared<VNError_Cloud_CannotParseServerCache>(), "The server directory cache is damaged."},
      {std::make_shared<VNError_Cloud_CannotSaveServerSyncTime>(), "Cannot save the server modification time."},
      {std::make_shared<VNError_Cloud_CannotResetServerCache>("server-dir.time"),
       "Could not remove server cache file 'server-dir.time'."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.error->get_message(), c.message);
    // These errors have no shorter wording of their own, so both calls must give the same text.
    EXPECT_EQ(c.error->get_short_message(), c.message);
  }
}

}  // namespace SyncEntityTreeCacheTest

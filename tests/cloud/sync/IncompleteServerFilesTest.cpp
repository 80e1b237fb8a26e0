// The list of unfinished uploads against a real folder storage: its file,
// damaged files, and what the start of a run deletes from the server.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "base/core/Digest.h"
#include "cloud/filesystem/RemoteStorage_Filesystem.h"
#include "cloud/filesystem/SyncerServerOptions_Filesystem.h"
#include "cloud/storage/VNError_Cloud_CannotLogin.h"
#include "cloud/storage/CurrentRemoteStorage.h"
#include "cloud/support/CountingFakeStorage.h"
#include "cloud/support/SyncSandbox.h"
#include "cloud/sync/IncompleteServerFiles.h"
#include "support/CrashLogRecorder.h"

namespace IncompleteServerFilesTest {

// The folder name carries the upload prefix because deletion from the server takes only paths
// whose last part starts with it; a plain name would be dropped from the list and left on the
// server. Adding to the list has no such check, which is why "x/tmp/" can be used as an entry
// below.
const std::string kTmp = std::string(kIncompleteUploadPrefix) + "x";

// Builds the expected file name from the md5 of the storage's id on its own, so that a change of
// the naming scheme shows up as a failure. It needs a storage with an identity, as the sandbox's
// own has; the result is dereferenced unchecked.
Path list_file(const SyncSandbox& sandbox) {
  return sandbox.cloud_file("sync-" + md5_hex(*sandbox.storage()->get_storage_id()) + ".incompleteFiles");
}

TEST(IncompleteServerFiles, TheFileOfTheStorageHoldsTheListInOrder) {
  SyncSandbox sandbox;
  EXPECT_EQ(get_current_incomplete_server_files_file(), list_file(sandbox));
  IncompleteServerFiles::open();
  IncompleteServerFiles::add("a/" + kTmp);
  // Each entry is on disk before its folder is made: a run killed now keeps it.
  EXPECT_EQ(fs_read_text(list_file(sandbox)), " {\"entries\":[{\"path\":\"a/" + kTmp + "\"}],\"version\":1}");
  IncompleteServerFiles::add("b/" + kTmp);
  // A path already in the list is added again on purpose: the list keeps duplicates and their
  // order, so the file holds four entries and not three.
  IncompleteServerFiles::add("a/" + kTmp);
  IncompleteServerFiles::add("x/tmp/");
  IncompleteServerFiles::close();
  EXPECT_EQ(fs_read_text(list_file(sandbox)),
            " {\"entries\":[{\"path\":\"a/" + kTmp + "\"},{\"path\":\"b/" + kTmp + "\"},{\"path\":\"a/" + kTmp +
                "\"},{\"path\":\"x/tmp/\"}],\"version\":1}");

  IncompleteServerFiles::open();
  // Reading drops the slash at the end: the file still holds "x/tmp/" as it was added, while the
  // opened list has "x/tmp". Later removals therefore name it without the slash.
  EXPECT_EQ(IncompleteServerFiles::entries_of_open_list(),
            (std::vector<std::string>{"a/" + kTmp, "b/" + kTmp, "a/" + kTmp, "x/tmp"}));
  // One removal takes both entries of this path, the first and the third, so four entries become
  // two.
  IncompleteServerFiles::remove("a/" + kTmp);
  EXPECT_EQ(IncompleteServerFiles::entries_of_open_list(), (std::vector<std::string>{"b/" + kTmp, "x/tmp"}));
  // Written over the longer list of the last close: a run killed now leaves
  // the open list, and nothing of the old one.
  IncompleteServerFiles::add("c/" + kTmp);
  // Reads the file into a separate object while the list is still open, and so sees what a process
  // killed here would leave behind.
  IncompleteServerFiles on_disk;
  ASSERT_EQ(IncompleteServerFiles::read(on_disk), nullptr);
  EXPECT_EQ(on_disk.entries, (std::vector<std::string>{"b/" + kTmp, "x/tmp", "c/" + kTmp}));
  IncompleteServerFiles::remove("b/" + kTmp);
  IncompleteServerFiles::remove("x/tmp");
  IncompleteServerFiles::remove("c/" + kTmp);
  // Closing an empty list deletes its file instead of writing one without entries, and the next
  // open takes the absent file as an empty list.
  IncompleteServerFiles::close();
  EXPECT_FALSE(fs_exists(list_file(sandbox)));
  IncompleteServerFiles::open();
  EXPECT_TRUE(IncompleteServerFiles::entries_of_open_list().empty());
  IncompleteServerFiles::close();
}

TEST(IncompleteServerFiles, AClosedListReportsEachUseAndChangesNothing) {
  SyncSandbox sandbox;
  CrashLogRecorder recorder;
  IncompleteServerFiles::add("a");
  IncompleteServerFiles::remove("a");
  // A null error is expected although nothing was done: use of a closed list shows only in the
  // crash log, not in the return value.
  EXPECT_FALSE(IncompleteServerFiles::delete_all_from_server());
  EXPECT_EQ(recorder.count(), 3u);
  EXPECT_FALSE(fs_exists(list_file(sandbox)));
}

TEST(IncompleteServerFiles, WithoutAStorageIdentityNoFileIsShared) {
  SyncSandbox sandbox;
  set_current_remote_storage(std::make_shared<CountingFakeStorage>(CloudServerType::WebDAV));
  // A file under the name that an empty key would give. Its entry "a" must not turn up in the
  // opened list, and the file must come out unchanged after an add and a close, or storages
  // without an identity would share one list.
  fs_write_text(sandbox.cloud_file("sync-.incompleteFiles"), R"( {"entries":[{"path":"a"}],"version":1})");
  CrashLogRecorder recorder;
  EXPECT_FALSE(get_current_incomplete_server_files_file());
  IncompleteServerFiles::open();
  EXPECT_TRUE(IncompleteServerFiles::entries_of_open_list().empty());
  IncompleteServerFiles::add("b/" + kTmp);
  IncompleteServerFiles::close();
  EXPECT_TRUE(recorder.has_tag("assert get_current_incomplete_server_files_file"));
  EXPECT_EQ(fs_read_text(sandbox.cloud_file("sync-.incompleteFiles")), R"( {"entries":[{"path":"a"}],"version":1})");
}

struct ReadCase {
  const char* name;
  std::string content;
  // Also serves as the verdict: an empty list here means that read must report the file as
  // damaged. A valid file without entries therefore cannot be a row of this table.
  std::vector<std::string> opened;  // the list after open
};

class IncompleteFilesRead : public ::testing::TestWithParam<ReadCase> {};

// One bad entry costs the whole list. In EntryWithoutPath the valid "a" comes first and is still
// discarded, so no half-read list is ever acted upon.
TEST_P(IncompleteFilesRead, AnyProblemGivesAnEmptyList) {
  SyncSandbox sandbox;
  CrashLogRecorder recorder;
  fs_write_text(list_file(sandbox), GetParam().content);
  IncompleteServerFiles list;
  // The error of read is null for a good file. Opening, in contrast, returns nothing to check here
  // and simply starts with an empty list when the file is damaged.
  const bool damaged = IncompleteServerFiles::read(list) != nullptr;
  EXPECT_EQ(damaged, GetParam().opened.empty());
  IncompleteServerFiles::open();
  EXPECT_EQ(IncompleteServerFiles::entries_of_open_list(), GetParam().opened);
  IncompleteServerFiles::close();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IncompleteFilesRead,
    ::testing::Values(ReadCase{"Good", R"( {"entries":[{"path":"a"},{"path":"x/tmp/"}],"version":1})", {"a", "x/tmp"}},
                      ReadCase{"Version2", R"( {"entries":[{"path":"a"}],"version":2})", {}},
                      ReadCase{"NoVersion", R"( {"entries":[{"path":"a"}]})", {}},
                      ReadCase{"EntryWithoutPath", R"( {"entries":[{"path":"a"},{}],"version":1})", {}},
                      ReadCase{"PathNotText", R"( {"entries":[{"path":"a"},{"path":3}],"version":1})", {}},
                      ReadCase{"EntryNotAnObject", R"( {"entries":[{"path":"a"},"b"],"version":1})", {}},
                      ReadCase{"EntriesNotAnArray", R"( {"entries":{"path":"a"},"version":1})", {}},
                      ReadCase{"NotJson", " {\"entries\":[", {}}, ReadCase{"Empty", "", {}},
                      ReadCase{"LeadByte2", "\x02{}", {}}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// A storage that fails to delete one folder and cannot tell about another,
// over a real folder for everything else.
class PartlyFailingStorage : public RemoteStorage_Filesystem {
 public:
  // Fails for one path and passes the others on to the real folder, so that a failed deletion and
  // successful ones occur in the same pass.
  VNErrorPtr delete_folder(const Path& path) override {
    if (path.to_string() == "c/" + kTmp) return std::make_shared<VNError_Cloud_CannotLogin>(0);
    return RemoteStorage_Filesystem::delete_folder(path);
  }
  // An error here means "unknown", which differs from false: an entry known to be absent may be
  // dropped, an unknown one has to stay for a later run.
  VNResult<bool> exists_with_error(const Path& path) override {
    if (path.to_string() == "d/" + kTmp) return VNErrorPtr(std::make_shared<VNError_Cloud_CannotLogin>(0));
    return RemoteStorage_Filesystem::exists_with_error(path);
  }
};

// The four entries cover the four outcomes: a exists and is deleted, b is absent and just leaves
// the list, c exists but its deletion fails, d cannot be checked. The list ends as c and d.
TEST(IncompleteFilesDelete, DeletesWhatExistsKeepsWhatFailsOrCannotBeTold) {
  SyncSandbox sandbox;
  auto storage = std::make_shared<PartlyFailingStorage>();
  auto options = std::make_shared<SyncerServerOptions_Filesystem>();
  options->data_directory = sandbox.server().to_string();
  // The options give the storage its root directory, so they are set before it becomes the current
  // storage and any path is resolved against it.
  storage->set_server_options(SyncModule::TwoWay, options);
  set_current_remote_storage(storage);
  for (const char* folder : {"a", "c", "d"}) {
    fs_mkdir(sandbox.server() / folder);
    fs_mkdir(sandbox.server() / folder / kTmp);
    fs_write_text(sandbox.server() / folder / kTmp / "image.jpg", "x");
  }
  IncompleteServerFiles::open();
  for (const char* folder : {"a", "b", "c", "d"}) IncompleteServerFiles::add(std::string(folder) + "/" + kTmp);
  VNErrorPtr error = IncompleteServerFiles::delete_all_from_server();
  ASSERT_TRUE(error);
  EXPECT_TRUE(dynamic_cast<const VNError_Cloud_CannotLogin*>(error.get()));
  EXPECT_EQ(IncompleteServerFiles::entries_of_open_list(), (std::vector<std::string>{"c/" + kTmp, "d/" + kTmp}));
  EXPECT_FALSE(fs_exists(sandbox.server() / "a" / kTmp));
  // Only the temporary folder goes; the folder that held it belongs to the library's data and
  // stays.
  EXPECT_TRUE(fs_exists(sandbox.server() / "a"));
  EXPECT_TRUE(fs_exists(sandbox.server() / "c" / kTmp / "image.jpg"));
  IncompleteServerFiles::close();
}

struct GuardCase {
  const char* name;
  const char* path;  // as written in the file
};

class IncompleteFilesGuard : public ::testing::TestWithParam<GuardCase> {};

// The list file is read from disk and may hold anything, so the prefix is checked on the last part
// of the path. In "incomplete.upload-a/Project" the prefix stands on a parent only, and the path
// is refused.
TEST_P(IncompleteFilesGuard, OnlyTemporaryUploadFoldersAreEverDeleted) {
  SyncSandbox sandbox;
  fs_mkdir(sandbox.server() / "Project");
  fs_write_text(sandbox.server() / "Project" / "photo.jpg", "keep");
  fs_write_text(sandbox.server() / "top.jpg", "keep");
  nlohmann::json entries = nlohmann::json::array({{{"path", GetParam().path}}});
  // The blank in front is part of the file format, as the texts written by close above show;
  // without it the file would not match that format.
  fs_write_text(list_file(sandbox), " " + nlohmann::json{{"entries", entries}, {"version", 1}}.dump());
  CrashLogRecorder recorder;
  IncompleteServerFiles::open();
  EXPECT_FALSE(IncompleteServerFiles::delete_all_from_server());
  // A refused entry is reported and leaves the list without counting as an error, so it is not
  // tried again, and the close below then deletes the emptied list's file.
  EXPECT_TRUE(IncompleteServerFiles::entries_of_open_list().empty());
  IncompleteServerFiles::close();
  EXPECT_TRUE(recorder.has_tag("assert IncompleteServerFiles"));
  EXPECT_EQ(fs_read_text(sandbox.server() / "Project" / "photo.jpg"), "keep");
  EXPECT_EQ(fs_read_text(sandbox.server() / "top.jpg"), "keep");
  EXPECT_FALSE(fs_exists(list_file(sandbox)));
}

INSTANTIATE_TEST_SUITE_P(Cases, IncompleteFilesGuard,
                         ::testing::Values(GuardCase{"Empty", ""}, GuardCase{"Slash", "/"},
                                           GuardCase{"NoPrefix", "Project"},
                                           GuardCase{"PrefixAbove", "incomplete.upload-a/Project"}),
                         [](const ::testing::TestParamInfo<GuardCase>& info) { return std::string(info.param.name); });

}  // namespace IncompleteServerFilesTest

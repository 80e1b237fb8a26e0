// Every branch of a folder's execution against a scripted storage: the
// upload that creates the folder, and the update of a folder whose server
// path stayed or changed (checked, made anew, renamed, taken over, or
// skipped with its error), with the calls made and the sync state after each.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "cloud/imagesync/ImageSyncActionList.h"
#include "cloud/storage/CurrentRemoteStorage.h"
#include "cloud/storage/VNError_Cloud_CannotListFolderContent.h"
#include "cloud/support/CountingFakeStorage.h"
#include "cloud/support/SyncTreeBuilder.h"
#include "cloud/sync/SyncStateDatabase.h"
#include "cloud/sync/SyncerOptions.h"
#include "base/core/VNError_InternalError.h"
#include "support/FsScratch.h"

namespace ImageSyncActionExecuteTest {

using Lines = std::vector<std::string>;

// Answers exists from a table (1, 0 or -1 for cannot tell; 0 for the
// rest), fails the folder creations and renames it is told to, and records
// every call.
class ScriptedStorage : public CountingFakeStorage {
 public:
  // WebDAV is also the server type that plan() hands to the action list, so the plan and the
  // storage agree on it.
  ScriptedStorage() : CountingFakeStorage(CloudServerType::WebDAV) {}
  VNResult<bool> exists_with_error(const Path& p) override {
    calls.push_back("exists " + p.to_string());
    auto found = answers.find(p.to_string());
    // A path missing from the table counts as surely absent, which is why the rows about a missing
    // folder can leave their answers empty.
    if (found == answers.end()) return false;
    // An error differs from false here: the caller learns that the check itself failed, not that
    // the folder is gone.
    if (found->second < 0) return VNErrorPtr(std::make_shared<VNError_InternalError>("cannot tell"));
    return found->second == 1;
  }
  VNErrorPtr create_folder(const Path& p) override {
    // The call is recorded before the refusal is decided, so refused attempts appear in the
    // expected calls too. The same holds for renames.
    calls.push_back("create " + p.to_string());
    if (refused.count(p.to_string())) return std::make_shared<VNError_InternalError>("create refused");
    return nullptr;
  }
  VNErrorPtr rename_folder(const Path& a, const Path& b) override {
    calls.push_back("rename " + a.to_string() + " " + b.to_string());
    if (refuse_rename) return std::make_shared<VNError_InternalError>("rename refused");
    return nullptr;
  }
  // Keyed by the text of the path. The root's text is empty, so the key "" answers for the parent
  // of "New", and its check is recorded as "exists " with nothing after the blank.
  std::map<std::string, int> answers;
  std::set<std::string> refused;
  // Unlike refused, this holds for every rename, whatever its paths.
  bool refuse_rename = false;
  Lines calls;
};

// An empty local means the item was last seen at its present path. Passing another one makes it a
// moved item: item("New", "Old", "Old") is a folder now called "New" that was "Old" both locally
// and on the server.
SyncStateItem item(const std::string& path, const std::string& remote, const std::string& local = "") {
  SyncStateItem i;
  i.path = Path(path);
  i.local_path = Path(local.empty() ? path : local);
  i.remote_path = Path(remote);
  return i;
}

class FolderExecution : public ::testing::Test {
 public:
  void SetUp() override {
    tree.folder("New", "", 5).bundle("New/x", "x", 5);
    // The current storage is global, so TearDown has to clear it or this fixture's storage would
    // stay set for later tests.
    set_current_remote_storage(storage);
  }
  void TearDown() override { set_current_remote_storage(nullptr); }
  // The plan of the tree against the state, with "New" planned as given.
  ImageSyncActionList plan() {
    ImageSyncActionList list;
    list.add_actions_for_subtree(tree.tree().mRoot, state, CloudServerType::WebDAV, ImageSyncerOptions());
    return list;
  }
  // "path -> remote (from local)" of every item, in order.
  Lines items() const {
    // The order is the one get_items gives, and the tests compare it as well: an item that is
    // listed in another place fails the comparison even if its paths are right.
    Lines out;
    for (const SyncStateItem& i : state->get_items())
      out.push_back(i.path.to_string() + " -> " + i.remote_path.to_string() +
                    (i.local_path == i.path ? "" : " (from " + i.local_path.to_string() + ")"));
    return out;
  }

  // Must stay declared before state: members are initialised in declaration order, so the database
  // can take its path from here, and they are destroyed in reverse, so the database goes before
  // its directory.
  FsScratchDir scratch;
  std::shared_ptr<SyncStateDatabase> state =
      std::make_shared<SyncStateDatabase>("execute-test", (scratch / "state").to_string());
  std::shared_ptr<ScriptedStorage> storage = std::make_shared<ScriptedStorage>();
  SyncTreeBuilder tree;
};

TEST_F(FolderExecution, UploadCreatesTheFolderOrSaysWhyNot) {
  struct Case {
    const char* name;
    std::map<std::string, int> answers;
    bool refused;
    UploadResult want;
    Lines calls;
    bool error;
  };
  // A refused creation leads to a look at the parent. Only a parent known to be missing gives
  // Error_ParentFolderDoesNotExist, with no error stored in the action; a parent that is there or
  // cannot be checked gives Error_Other and one stored error.
  const Case cases[] = {
      {"there already: nothing made", {{"New", 1}}, false, UploadResult::Success, {"exists New"}, false},
      {"missing: made", {}, false, UploadResult::Success, {"exists New", "create New"}, false},
      {"unknown: made", {{"New", -1}}, false, UploadResult::Success, {"exists New", "create New"}, false},
      {"refused, parent missing", {}, true, UploadResult::Error_ParentFolderDoesNotExist,
       {"exists New", "create New", "exists "}, false},
      {"refused, parent there", {{"", 1}}, true, UploadResult::Error_Other, {"exists New", "create New", "exists "},
       true},
      {"refused, parent unknown", {{"", -1}}, true, UploadResult::Error_Other,
       {"exists New", "create New", "exists "}, true},
  };
  for (const Case& c : cases) {
    // One storage serves all rows, so its record and script are replaced each time.
    storage->calls.clear();
    storage->answers = c.answers;
    storage->refused = c.refused ? std::set<std::string>{"New"} : std::set<std::string>{};
    ImageSyncActionList list = plan();
    // Index 1 is the action of "New"; the bundle inside it comes next, at index 2.
    ImageSyncAction& action = list.mActions.at(1);
    // Calls upload directly rather than through execute, so that the result itself can be
    // compared.
    EXPECT_EQ(action.upload(action.mRemoteDesiredPath, ImageExportSpec(), nullptr), c.want) << c.name;
    EXPECT_EQ(storage->calls, c.calls) << c.name;
    EXPECT_EQ(action.mErrors.size(), c.error ? 1u : 0u) << c.name;
  }
}

TEST_F(FolderExecution, ANewFolderThereAlreadyIsRecordedWithoutARequestToMakeIt) {
  storage->answers = {{"New", 1}};
  ImageSyncActionList list = plan();
  ImageSyncAction& action = list.mActions.at(1);
  action.execute(list, ImageSyncerOptions(), nullptr);
  EXPECT_EQ(storage->calls, Lines{"exists New"});
  // Only the folder's action ran, so the bundle has no item yet.
  EXPECT_EQ(items(), Lines{"New -> New"});
  EXPECT_FALSE(action.mLock);
}

TEST_F(FolderExecution, UpdateFollowsTheServer) {
  struct Case {
    const char* name;
    SyncStateItem folder_item;           // the item of "New", older than the folder
    std::map<std::string, int> answers;  // of the storage
    bool refuse_rename;
    Lines calls;
    Lines items;
    bool error;    // one error of the folder
    bool skipped;  // the bundle's action skipped
  };
  // Where "exists New" comes twice, the update first finds the folder gone, then the upload checks
  // again before it creates. The bundle starts at "Old/x.jpg" in every row, even those where the
  // folder never moved, so "New/x.jpg" can only come from the rename. A failed check or rename of
  // a moved folder skips the bundle; a failed check at an unchanged path records an error but lets
  // the bundle go on.
  const Case cases[] = {
      {"same path, there", item("New", "New"), {{"New", 1}}, false, {"exists New"}, {"New -> New", "New/x -> Old/x.jpg"},
       false, false},
      {"same path, gone: made anew", item("New", "New"), {}, false, {"exists New", "exists New", "create New"},
       {"New -> New", "New/x -> Old/x.jpg"}, false, false},
      {"same path, unknown", item("New", "New"), {{"New", -1}}, false, {"exists New"},
       {"New -> New", "New/x -> Old/x.jpg"}, true, false},
      {"moved, old gone: made anew", item("New", "Old", "Old"), {}, false,
       {"exists Old", "exists New", "create New"}, {"New -> New", "New/x -> Old/x.jpg"}, false, false},
      {"moved, old unknown", item("New", "Old", "Old"), {{"Old", -1}}, false, {"exists Old"},
       {"New -> Old (from Old)", "New/x -> Old/x.jpg"}, true, true},
      {"moved: renamed, contents follow", item("New", "Old", "Old"), {{"Old", 1}}, false,
       {"exists Old", "exists New", "rename Old New"}, {"New -> New", "New/x -> New/x.jpg"}, false, false},
      {"moved, rename refused", item("New", "Old", "Old"), {{"Old", 1}}, true,
       {"exists Old", "exists New", "rename Old New"}, {"New -> Old (from Old)", "New/x -> Old/x.jpg"}, true, true},
      {"moved, new path unknown", item("New", "Old", "Old"), {{"Old", 1}, {"New", -1}}, false,
       {"exists Old", "exists New"}, {"New -> Old (from Old)", "New/x -> Old/x.jpg"}, true, true},
      {"moved, new path taken: taken over", item("New", "Old", "Old"), {{"Old", 1}, {"New", 1}}, false,
       {"exists Old", "exists New"}, {"New/x -> Old/x.jpg", "New -> New"}, false, false},
  };
  for (const Case& c : cases) {
    // The database outlives each row, so what the last one recorded must go first.
    state->clear_items();
    state->set_item(c.folder_item);
    state->set_item(item("New/x", "Old/x.jpg"));
    storage->calls.clear();
    storage->answers = c.answers;
    storage->refuse_rename = c.refuse_rename;
    // Planned only after the state is filled, because the actions are derived from those items.
    ImageSyncActionList list = plan();
    ImageSyncAction& folder = list.mActions.at(1);
    // Stops the whole test if the plan is not an update, since the remaining checks would then be
    // about another branch.
    ASSERT_EQ(folder.mAction, SyncAction::PUSH_UPDATE) << c.name;
    folder.execute(list, ImageSyncerOptions(), nullptr);
    EXPECT_EQ(storage->calls, c.calls) << c.name;
    EXPECT_EQ(items(), c.items) << c.name;
    EXPECT_EQ(folder.mErrors.size(), c.error ? 1u : 0u) << c.name;
    // Execution of the folder sets this on the bundle's action, which itself is never run here.
    EXPECT_EQ(list.mActions.at(2).mSkip, c.skipped) << c.name;
    // Errors from a failed existence check must be of this type; the refused rename is left out,
    // as its error starts from the rename and not from a check.
    if (c.error && std::string(c.name).find("refused") == std::string::npos) {
      EXPECT_TRUE(dynamic_cast<const VNError_Cloud_CannotListFolderContent*>(folder.mErrors.at(0).get())) << c.name;
    }
    // After a rename the bundle's action sees its image at the new place.
    if (std::string(c.name) == "moved: renamed, contents follow") {
      // The plan was made while the item still said "Old/x.jpg", so this shows that the entry held
      // by the waiting action follows the rename, not just the database.
      EXPECT_EQ(list.mActions.at(2).mSyncStateEntry->remote_path.to_string(), "New/x.jpg");
    }
  }
}

}  // namespace ImageSyncActionExecuteTest

// Planning a two-way run over trees made by the builders: change states,
// the decision table, pairing, plan order, and the passes that keep a plan
// from deleting what changed, from acting on what the user may not sync and
// from touching entries that could not be read or carry a reserved name.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <tuple>

#include "base/files/StoredTextCodec.h"
#include "cloud/support/CloudTexts.h"
#include "cloud/support/SyncLibrary.h"
#include "cloud/support/SyncSandbox.h"
#include "cloud/support/SyncTreeBuilder.h"
#include "cloud/sync/SyncStateDatabase.h"
#include "cloud/sync/SyncerOptions.h"
#include "cloud/storage/VNError_Cloud_CannotListFolderContent.h"
#include "cloud/twoway/DeletionProof.h"
#include "cloud/twoway/SyncActionPool.h"
#include "cloud/twoway/VNError_Cloud_DeletionAwaitsMove.h"
#include "cloud/twoway/VNError_Cloud_DeletionHeldBack.h"
#include "cloud/twoway/VNError_Cloud_PullHeldBack.h"
#include "cloud/twoway/VNError_Cloud_PushHeldBack.h"
#include "cloud/synctree/SyncEntityTree.h"
#include "cloud/synctree/VNError_Cloud_CannotParseServerCache.h"
#include "cloud/synctree/VNError_Cloud_FolderAtSyncFile.h"
#include "cloud/synctree/VNError_Cloud_FolderInBundle.h"
#include "cloud/synctree/VNError_Cloud_FolderTreeTooDeep.h"
#include "cloud/synctree/VNError_Cloud_ReservedName.h"
#include "cloud/synctree/VNError_Cloud_UnreadableServerFile.h"
#include "cloud/synctree/VNError_Cloud_UnsafeServerName.h"
#include "editcore/document/VNMFile.h"
#include "library/prefs/CompanyAccessSnapshot.h"
#include "library/storage/DataBundle.h"
#include "library/storage/ProjectFolder.h"
#include "support/FsScratch.h"

namespace SyncActionPoolTest {

using C = SyncEntityChange;
using A = SyncAction;
using D = SyncActionDanger;

std::shared_ptr<SyncStateDatabase> state_with(const std::vector<SyncStateItem>& items) {
  auto state = std::make_shared<SyncStateDatabase>("pool-test");
  for (const SyncStateItem& item : items) state->set_item(item);
  return state;
}

// Synced (last-sync) a minute after mod_time unless said otherwise.
SyncStateItem item(const std::string& path, int64_t mod_time, const std::string& remote = "",
                   std::optional<int64_t> last_sync = std::nullopt) {
  SyncStateItem i;
  i.path = Path(path);
  i.local_path = Path(path);
  i.remote_path = Path(remote.empty() ? path : remote);
  i.mod_time = mod_time;
  i.last_sync = last_sync ? *last_sync : mod_time + 60;
  return i;
}

// The record, knowing the id it was synced with.
SyncStateItem of_id(SyncStateItem record, const std::string& id) {
  record.id = id;
  return record;
}

// A record of a photo changed at 5, knowing the id it was synced with.
SyncStateItem item_of_id(const std::string& path, const std::string& id, const std::string& remote = "") {
  return of_id(item(path, 5, remote), id);
}

TwoWaySyncerOptions options(bool delete_local, bool delete_remote) {
  TwoWaySyncerOptions o;
  o.delete_local = delete_local;
  o.delete_remote = delete_remote;
  return o;
}

// "local-path|remote-path|ACTION|DANGER|skip|library follows" of every
// record, in plan order (the last two only when so).
std::vector<std::string> plan_rows(const SyncActionPool& pool) {
  using F = TwoWaySyncAction::Follow;
  std::vector<std::string> rows;
  for (const TwoWaySyncAction& a : pool.get_actions())
    rows.push_back((a.mLocal ? a.mLocal->mPath.to_string() : "-") + "|" +
                   (a.mRemote ? a.mRemote->mPath.to_string() : "-") + "|" + to_string(a.mAction) + "|" +
                   std::to_string(static_cast<int>(a.mDanger)) + (a.mSkip ? "|skip" : "") +
                   (a.mFollow == F::library ? "|library follows" : a.mFollow == F::server ? "|server follows" : ""));
  return rows;
}

// The plan rows of the library tree local makes against the server tree
// remote makes, over the records, with both delete options on.
std::vector<std::string> plan_of(const std::function<void(SyncTreeBuilder&)>& local,
                                 const std::function<void(SyncTreeBuilder&)>& remote,
                                 const std::vector<SyncStateItem>& records) {
  SyncTreeBuilder library, server;
  local(library);
  remote(server);
  SyncActionPool pool;
  pool.create_actions(library.tree(), server.tree(), state_with(records), options(true, true), CompanyAccessSnapshot());
  return plan_rows(pool);
}

// Meets the server error entities of met (path, time) one run after the
// other, each as the tree remote holds it now (a folder that cannot be
// listed as such), those of flipped the other way.
void meet_before(SyncStateDatabase& state, const SyncEntityTree& remote,
                 const std::vector<std::pair<std::string, int64_t>>& met, const std::vector<std::string>& flipped = {}) {
  std::vector<SyncStateDatabase::ErrorEntity> standing;
  for (const auto& [path, time] : met) {
    const std::shared_ptr<SyncEntity> now = remote.find_entry(Path(path));
    const bool dark = now && DeletionProof::is_unlistable(*now);
    standing.emplace_back(Path(path), dark != (std::find(flipped.begin(), flipped.end(), path) != flipped.end()));
    state.meet_error_entities({}, standing, time);
  }
}

TEST(TwoWaySyncAction, ChangeStatesComeFromTheStateEntryOfEitherSide) {
  struct Case {
    std::string name;
    bool local, remote;
    int64_t local_ts, remote_ts;
    std::vector<SyncStateItem> items;
    C want_local, want_remote;
    bool plain_folder = false;  // the server's side is a folder without description (else a photo)
  };
  const Case cases[] = {
      {"no entry, both", true, true, 5, 5, {}, C::NEW, C::NEW},
      {"no entry, local only", true, false, 5, 0, {}, C::NEW, C::NA},
      {"no entry, remote only", false, true, 0, 5, {}, C::NA, C::NEW},
      {"idle", true, true, 10, 10, {item("a", 10)}, C::IDLE, C::IDLE},
      {"modified and older", true, true, 11, 9, {item("a", 10)}, C::MODIFIED, C::NEW},
      {"deleted on the server", true, false, 10, 0, {item("a", 10)}, C::IDLE, C::DELETED},
      {"deleted locally, found by remote path", false, true, 0, 12, {item("x", 10, "a")}, C::DELETED, C::MODIFIED},
      {"local path wins over remote path", true, true, 10, 10, {item("b", 10, "a"), item("a", 3, "z")}, C::MODIFIED,
       C::MODIFIED},
      // An edit stamps a later time than the version it replaces, so when
      // the sync took place says nothing.
      {"synced within the second", true, true, 10, 10, {item("a", 10, "", 10)}, C::IDLE, C::IDLE},
      {"synced within the second, deleted on the server", true, false, 10, 0, {item("a", 10, "", 10)}, C::IDLE,
       C::DELETED},
      {"reset", true, true, 0, 0, {item("a", 0, "", 0)}, C::IDLE, C::IDLE},
      // The record knows the id it synced: another photo at its place, the
      // recorded one gone from the other side, is new, not deleted with it.
      {"deleted locally, another photo at its server place", false, true, 0, 10, {of_id(item("a", 10), "x")},
       C::DELETED, C::NEW},
      {"deleted on the server, another photo at its library place", true, false, 10, 0, {of_id(item("a", 10), "x")},
       C::NEW, C::DELETED},
      {"deleted locally, the recorded photo at its server place", false, true, 0, 10, {of_id(item("a", 10), "id")},
       C::DELETED, C::IDLE},
      {"another photo on both sides", true, true, 10, 10, {of_id(item("a", 10), "x")}, C::IDLE, C::IDLE},
      // Moved on both sides since: the record of the id tells, of several the
      // one of the latest version both sides held.
      {"moved on both sides, edited in the library", true, true, 11, 10, {of_id(item("b", 10, "c"), "id")},
       C::MODIFIED, C::IDLE},
      {"moved on both sides, edited on the server", true, true, 10, 12, {of_id(item("b", 10, "c"), "id")}, C::IDLE,
       C::MODIFIED},
      {"moved on both sides, two records of the id", true, true, 11, 10,
       {of_id(item("b", 8, "c"), "id"), of_id(item("d", 10, "e"), "id")}, C::MODIFIED, C::IDLE},
      {"moved on both sides, two records of the id, both later than a side", true, true, 11, 10,
       {of_id(item("b", 12, "c"), "id"), of_id(item("d", 13, "e"), "id")}, C::NEW, C::NEW},
      {"moved on both sides, a record of another id", true, true, 11, 10, {of_id(item("b", 10, "c"), "x")}, C::NEW,
       C::NEW},
      // A record left at the library place by an earlier version names
      // another server place: the later record of the id at the pair's
      // server place holds the version both sides agreed on.
      {"an older record at the library place, a later one at the server place", true, true, 10, 10,
       {of_id(item("a", 8, "z", 20), "id"), of_id(item("b", 10, "a", 30), "id")}, C::IDLE, C::IDLE},
      {"the later record at the library place", true, true, 10, 10,
       {of_id(item("a", 8, "z", 30), "id"), of_id(item("b", 10, "a", 20), "id")}, C::MODIFIED, C::MODIFIED},
      {"an older record at the library place, one of another id at the server place", true, true, 10, 10,
       {of_id(item("a", 8, "z", 20), "id"), of_id(item("b", 10, "a", 30), "x")}, C::MODIFIED, C::MODIFIED},
      // Another system took the recorded folder's description: no edit.
      {"deleted locally, the recorded folder at its server place without description", false, true, 0, 0,
       {of_id(item("a", 10), "id")}, C::DELETED, C::IDLE, true},
      {"deleted locally, a folder without description where a record without id stands", false, true, 0, 0,
       {item("a", 10)}, C::DELETED, C::NEW, true},
  };
  for (const Case& c : cases) {
    SyncTreeBuilder local, remote;
    local.bundle("a", "id", c.local_ts);
    if (c.plain_folder) remote.folder("a", "", c.remote_ts);
    else remote.bundle("a", "id", c.remote_ts);
    TwoWaySyncAction action(c.local ? local.at("a") : nullptr, c.remote ? remote.at("a") : nullptr,
                            state_with(c.items));
    EXPECT_EQ(action.mLocalChange, c.want_local) << c.name;
    EXPECT_EQ(action.mRemoteChange, c.want_remote) << c.name;
    EXPECT_EQ(action.mAction, A::NOP) << c.name;
    EXPECT_EQ(action.mDanger, D::UPDATE) << c.name;
    EXPECT_FALSE(action.mSkip) << c.name;
  }
}

TEST(TwoWaySyncAction, TheDecisionTable) {
  struct Case {
    C local, remote;
    int64_t local_ts, remote_ts;
    bool roots;
    A action;
    D danger;
    bool skip_keep, skip_delete;  // mSkip with the delete options off, and on
    bool other_titles = false;    // the two sides' photos carry titles of their own
  };
  const Case cases[] = {
      {C::NA, C::NA, 0, 0, false, A::NOP, D::SAFE, false, false},
      {C::NA, C::IDLE, 0, 1, false, A::PULL_NEW, D::SAFE, false, false},
      {C::NA, C::MODIFIED, 0, 1, false, A::PULL_NEW, D::SAFE, false, false},
      {C::NA, C::NEW, 0, 1, false, A::PULL_NEW, D::SAFE, false, false},
      {C::DELETED, C::IDLE, 0, 1, false, A::DELETE_REMOTE, D::UPDATE, true, false},
      // An edit on the server outweighs a local delete.
      {C::DELETED, C::MODIFIED, 0, 1, false, A::PULL_NEW, D::CONFLICT, false, false},
      {C::DELETED, C::NEW, 0, 1, false, A::PULL_NEW, D::CONFLICT, false, false},
      {C::IDLE, C::NA, 1, 0, false, A::PUSH_NEW, D::SAFE, false, false},
      {C::NEW, C::NA, 1, 0, false, A::PUSH_NEW, D::SAFE, false, false},
      {C::IDLE, C::DELETED, 1, 0, false, A::DELETE_LOCAL, D::UPDATE, true, false},
      {C::MODIFIED, C::DELETED, 1, 0, false, A::PUSH_NEW, D::CONFLICT, false, false},
      {C::NEW, C::DELETED, 1, 0, false, A::PUSH_NEW, D::CONFLICT, false, false},
      {C::IDLE, C::IDLE, 1, 1, false, A::NOP, D::NO, false, false},
      {C::IDLE, C::MODIFIED, 1, 2, false, A::PULL_UPDATE, D::UPDATE, false, false},
      {C::IDLE, C::NEW, 1, 2, false, A::PULL_UPDATE, D::CONFLICT, false, false},
      {C::MODIFIED, C::IDLE, 2, 1, false, A::PUSH_UPDATE, D::UPDATE, false, false},
      {C::NEW, C::IDLE, 2, 1, false, A::PUSH_UPDATE, D::CONFLICT, false, false},
      {C::MODIFIED, C::MODIFIED, 3, 2, false, A::PUSH_UPDATE, D::CONFLICT, false, false},
      {C::NEW, C::MODIFIED, 2, 3, false, A::PULL_UPDATE, D::CONFLICT, false, false},
      {C::NEW, C::NEW, 2, 2, false, A::NOP, D::SAFE, false, false},
      // Two edits within one second: the server's is taken, the local one kept as a copy.
      {C::MODIFIED, C::MODIFIED, 2, 2, false, A::PULL_UPDATE, D::CONFLICT, false, false},
      {C::MODIFIED, C::NEW, 3, 2, true, A::PUSH_UPDATE, D::UPDATE, false, false},
      {C::NEW, C::NEW, 2, 2, true, A::NOP, D::UPDATE, false, false},
      // One time under two titles is two edits within that second, as above.
      {C::NEW, C::NEW, 2, 2, false, A::PULL_UPDATE, D::CONFLICT, false, false, true},
      {C::NEW, C::MODIFIED, 2, 2, false, A::PULL_UPDATE, D::CONFLICT, false, false, true},
      {C::NEW, C::NEW, 3, 2, false, A::PUSH_UPDATE, D::CONFLICT, false, false, true},
  };
  for (const Case& c : cases) {
    for (bool delete_on : {false, true}) {
      SyncTreeBuilder local, remote;
      local.bundle("a", "id", c.local_ts);
      remote.bundle("a", "id", c.remote_ts);
      const std::string path = c.roots ? "" : "a";
      local.at(path)->mTimestamp = c.local_ts;
      remote.at(path)->mTimestamp = c.remote_ts;
      local.at(path)->mTitle = "South";
      remote.at(path)->mTitle = c.other_titles ? "T6" : "South";
      TwoWaySyncAction action(c.local == C::NA || c.local == C::DELETED ? nullptr : local.at(path),
                              c.remote == C::NA || c.remote == C::DELETED ? nullptr : remote.at(path), nullptr);
      action.mLocalChange = c.local;
      action.mRemoteChange = c.remote;
      action.decide(options(delete_on, delete_on));
      const std::string name = std::to_string(static_cast<int>(c.local)) + "/" +
                               std::to_string(static_cast<int>(c.remote)) + (c.roots ? " roots" : "") +
                               (c.other_titles ? " other titles" : "") + (delete_on ? " delete on" : "");
      EXPECT_EQ(action.mAction, c.action) << name;
      EXPECT_EQ(action.mDanger, c.danger) << name;
      EXPECT_EQ(action.mSkip, delete_on ? c.skip_delete : c.skip_keep) << name;
    }
  }
}

TEST(TwoWaySyncAction, TheSubjectIsTheSideReadFromOrDeleted) {
  SyncTreeBuilder local, remote;
  local.folder("f", "fid").bundle("f/a", "id", 1);
  remote.bundle("a", "id", 1);
  struct Case {
    A action;
    bool local_subject;
    bool root;
  };
  const Case cases[] = {{A::PUSH_NEW, true, false},      {A::PUSH_UPDATE, true, false}, {A::DELETE_LOCAL, true, false},
                        {A::PULL_NEW, false, false},     {A::PULL_UPDATE, false, false},
                        {A::DELETE_REMOTE, false, false}, {A::NOP, true, false}};
  for (const Case& c : cases) {
    TwoWaySyncAction action(local.at("f/a"), remote.at("a"), nullptr);
    action.mAction = c.action;
    EXPECT_EQ(action.get_subject_entity(), c.local_subject ? local.at("f/a") : remote.at("a")) << to_string(c.action);
    EXPECT_FALSE(action.is_root());
  }
  TwoWaySyncAction remote_only(nullptr, remote.at(""), nullptr);
  EXPECT_EQ(remote_only.get_subject_entity(), remote.at(""));
  EXPECT_TRUE(remote_only.is_root());
}

TEST(SyncActionPool, PairingRules) {
  struct Case {
    std::string name;
    std::function<void(SyncTreeBuilder&)> local, remote;
    std::vector<std::string> pairs;  // "local|remote" of the children, in order
    std::vector<SyncStateItem> state = {};
  };
  const auto lost_annotation = [](SyncTreeBuilder& t) { t.folder("North"); };
  const Case cases[] = {
      {"a renamed bundle pairs by id",
       [](SyncTreeBuilder& t) { t.bundle("old name", "b1", 1); },
       [](SyncTreeBuilder& t) { t.bundle("new name", "b1", 1); },
       {"old name|new name"}},
      {"a folder and a bundle of one name never pair",
       [](SyncTreeBuilder& t) { t.folder("x", "same"); },
       [](SyncTreeBuilder& t) { t.bundle("x", "same", 1); },
       {"x|-", "-|x"}},
      {"two folders of one name and other ids pair by name",
       [](SyncTreeBuilder& t) { t.folder("Site", "f1"); },
       [](SyncTreeBuilder& t) { t.folder("Site", "f2"); },
       {"Site|Site"}},
      // Two images that only share a name stay two images.
      {"two bundles of one name and other ids stay apart",
       [](SyncTreeBuilder& t) { t.bundle("Photo", "b1", 1); },
       [](SyncTreeBuilder& t) { t.bundle("Photo", "b2", 1); },
       {"Photo|-", "-|Photo"}},
      {"a bundle without id pairs by name",
       [](SyncTreeBuilder& t) { t.bundle("Photo", "", 1); },
       [](SyncTreeBuilder& t) { t.bundle("Photo", "b2", 1); },
       {"Photo|Photo"}},
      // Two plain folders are no evidence of being one folder.
      {"two plain folders of other names stay apart",
       [](SyncTreeBuilder& t) { t.folder("A"); },
       [](SyncTreeBuilder& t) { t.folder("C"); },
       {"A|-", "-|C"}},
      {"two plain folders of one name pair",
       [](SyncTreeBuilder& t) { t.folder("A"); },
       [](SyncTreeBuilder& t) { t.folder("A"); },
       {"A|A"}},
      {"the first local child takes the first partner",
       [](SyncTreeBuilder& t) { t.bundle("one", "b1", 1).bundle("two", "b1", 1); },
       [](SyncTreeBuilder& t) { t.bundle("three", "b1", 1); },
       {"one|three", "two|-"}},
      {"id and name beat id alone",
       [](SyncTreeBuilder& t) { t.bundle("one", "b1", 1).bundle("two", "b1", 1); },
       [](SyncTreeBuilder& t) { t.bundle("x", "b1", 1).bundle("two", "b1", 1); },
       {"two|two", "one|x"}},
      {"an unreadable entry pairs with its namesake of either kind",
       [](SyncTreeBuilder& t) { t.folder("Broken").unreadable("Broken"); },
       [](SyncTreeBuilder& t) { t.bundle("Broken", "b1", 1); },
       {"Broken|Broken"}},
      // Its server directory without the annotation lists as a plain folder:
      // the two pair, so that neither is taken for missing.
      {"a synced bundle pairs with its server directory that lost the annotation",
       [](SyncTreeBuilder& t) { t.bundle("North", "b1", 10); }, lost_annotation, {"North|North"}, {item("North", 10)}},
      {"a bundle never synced there pairs with a plain folder of its name",
       [](SyncTreeBuilder& t) { t.bundle("North", "b1", 10); }, lost_annotation, {"North|North"},
       {item("North", 10, "Other/North")}},
      {"a synced bundle pairs with a plain folder of its name with content",
       [](SyncTreeBuilder& t) { t.bundle("North", "b1", 10); },
       [](SyncTreeBuilder& t) { t.folder("North").bundle("North/x", "bx", 10); }, {"North|North"},
       {item("North", 10)}},
      {"a bundle pairs with its namesake plain folder only when that has no description",
       [](SyncTreeBuilder& t) { t.bundle("Lost", "b1", 1).bundle("Kept", "b2", 1); },
       [](SyncTreeBuilder& t) { t.folder("Lost").folder("Kept", "f2", 1); },
       {"Lost|Lost", "Kept|-", "-|Kept"}},
      // Renamed on two devices while its description on the server could
      // not be read: the folder pushed under the other name carries its id.
      {"an unreadable entry pairs with what its record names before another of its id",
       [](SyncTreeBuilder& t) { t.folder("F2", "f1", 1); },
       [](SyncTreeBuilder& t) { t.folder("F2").unreadable("F2").folder("F3", "f1", 1); }, {"F2|F2", "-|F3"},
       {item("F2", 1)}},
  };
  for (const Case& c : cases) {
    SyncTreeBuilder local, remote;
    c.local(local);
    c.remote(remote);
    std::vector<std::shared_ptr<SyncEntity>> l, r;
    for (const auto& child : local.at("")->mChildren) l.push_back(child.lock());
    for (const auto& child : remote.at("")->mChildren) r.push_back(child.lock());
    std::vector<std::string> pairs;
    for (const TwoWaySyncAction& a : SyncActionPool::matchChilds(l, r, state_with(c.state)))
      pairs.push_back((a.mLocal ? a.mLocal->mPath.to_string() : "-") + "|" +
                      (a.mRemote ? a.mRemote->mPath.to_string() : "-"));
    EXPECT_EQ(pairs, c.pairs) << c.name;
  }
}

// Whatever the change states say, the library's bundle is the one whole
// form of it: it is pushed back into the directory, never pulled from it.
TEST(SyncActionPool, ABundleGoesBackIntoItsServerDirectoryThatLostTheAnnotation) {
  struct Case {
    std::string name;
    int64_t local_time;
    std::string want;
    bool management = false;  // user management on, for a user the directory names nowhere
  };
  const Case cases[] = {
      {"unchanged in the library", 10, "North|North|PUSH_UPDATE|1"},
      {"edited in the library", 20, "North|North|PUSH_UPDATE|1"},
      // The directory is no folder the access lists could name.
      {"with user management on", 10, "North|North|PUSH_UPDATE|1", true},
  };
  for (const Case& c : cases) {
    SyncTreeBuilder local, remote;
    local.bundle("North", "b1", c.local_time);
    remote.folder("North");
    remote.at("North")->mUsersWithSyncAccess.clear();  // as the scan lists a folder without description
    SyncActionPool pool;
    CompanyAccessSnapshot access;
    access.user_management_enabled = c.management;
    access.active_user = "lee";
    pool.create_actions(local.tree(), remote.tree(), state_with({item("North", 10)}), options(true, true), access);
    const std::vector<std::string> rows = plan_rows(pool);
    ASSERT_EQ(rows.size(), 2u) << c.name;
    EXPECT_EQ(rows[1], c.want) << c.name;
  }
}

// Another library renamed the folder A as B and moved A/North into a new
// folder A: the server's A/North pairs with nothing here, while the record's
// bundle stands in this library's A, paired with B, which takes the server's
// name first. It is pulled with its folder, never deleted; a bundle of
// another id at the record's place, or none, leaves the delete.
TEST(SyncActionPool, AServerEntryWhoseRecordsBundleTheLibraryHoldsIsPulledNotDeleted) {
  struct Case {
    std::string name;
    std::string local_id;  // of the library's A/North, none: no bundle there
    std::vector<std::string> want;
    bool moved_on_server = false;  // the server holds the library's A/North at B/North too
  };
  const Case cases[] = {
      {"the record's bundle in the library",
       "n",
       {"||NOP|2", "A|B|NOP|0|library follows", "A/North|-|DELETE_LOCAL|2", "-|A|PULL_NEW|3", "-|A/North|PULL_NEW|3"}},
      {"another bundle at the record's place",
       "m",
       {"||NOP|2", "A|B|NOP|0|library follows", "A/North|-|PUSH_NEW|3", "-|A|DELETE_REMOTE|2", "-|A/North|DELETE_REMOTE|2"}},
      {"nothing at the record's place",
       "",
       {"||NOP|2", "A|B|NOP|0|library follows", "-|A|DELETE_REMOTE|2", "-|A/North|DELETE_REMOTE|2"}},
      // Another system moved the record's bundle away with its folder, and
      // another device put a photo of its own there since, within the second
      // of the record: the library deleted nothing.
      {"the record's bundle in the library, moved on the server, another at its old place",
       "m",
       {"||NOP|2", "A|B|NOP|0|library follows", "A/North|B/North|NOP|0", "-|A|PULL_NEW|1", "-|A/North|PULL_NEW|1"},
       true},
  };
  for (const Case& c : cases) {
    SyncTreeBuilder local, remote;
    local.folder("A", "fa", 10);
    if (!c.local_id.empty()) local.bundle("A/North", c.local_id, c.local_id == "n" || c.moved_on_server ? 10 : 20);
    remote.folder("B", "fa", 10).folder("A", "fa2", 10).bundle("A/North", "n", 10);
    if (c.moved_on_server) remote.bundle("B/North", c.local_id, 10);
    SyncActionPool pool;
    pool.create_actions(local.tree(), remote.tree(), state_with({item("A", 10), item("A/North", 10)}),
                        options(true, true), CompanyAccessSnapshot());
    EXPECT_EQ(plan_rows(pool), c.want) << c.name;
  }
}

// The user deleted an entry of A here while another system renamed A to B
// on the server: the server's entry, alone in the folder pair, is the
// deleted one when the record at its library place holds its id. Its
// deletion goes to the server, and the records follow it there.
TEST(SyncActionPool, ADeletionHereFollowsItsEntryMovedOnTheServer) {
  struct Case {
    std::string name;
    bool folder;            // the entry is a folder (else a photo)
    bool deleted_here;      // the library's entry at the record's place is among the deleted entries (else gone for good)
    std::string server_id;  // of the server's entry in B
    int64_t server_time;    // its time there; the record's is 10
    std::string want;       // the plan row of the server's entry: action and danger
    std::string moved_to = {};  // the library folder the user moved A into here; empty: none
    std::vector<std::string> inside = {};  // the plan rows below the server's folder, which holds Old and New
    // The library's name of the entry, pulled again beside an older version
    // of it among the deleted entries: this one the user then deleted for
    // good. Empty: the entry stood at the place.
    std::string pulled_as = {};
    // The server's name of the entry, a free one another device's pull gave
    // it beside its own deleted entry before it pushed the folder anew.
    // Empty: the library's name.
    std::string server_as = {};
  };
  const Case cases[] = {
      {"a photo deleted here", false, true, "n", 10, "DELETE_REMOTE|2"},
      {"a folder deleted here", true, true, "n", 10, "DELETE_REMOTE|2"},
      // The records stand under A's recorded path until a run.
      {"a photo deleted here in A moved here too", false, true, "n", 10, "DELETE_REMOTE|2", "C"},
      {"a folder deleted here in A moved here too", true, true, "n", 10, "DELETE_REMOTE|2", "C"},
      // An edit on the server outweighs the deletion, as at its old place.
      {"a photo deleted here, edited there since", false, true, "n", 20, "PULL_NEW|3"},
      {"a photo deleted here, another photo there", false, true, "m", 10, "PULL_NEW|1"},
      {"a photo deleted here for good", false, false, "n", 10, "DELETE_REMOTE|2"},
      {"a folder deleted here for good", true, false, "n", 10, "DELETE_REMOTE|2"},
      // Deleted, it would take New along, which another device made there
      // since: the folder comes back for it, and Old goes by its record.
      {"a folder deleted here, a photo new inside there", true, true, "n", 10, "PULL_NEW|3", "",
       {"-|B/Sub/Old|DELETE_REMOTE|2", "-|B/Sub/New|PULL_NEW|1"}},
      {"a photo pulled beside its deleted entry, deleted here for good", false, true, "n", 10, "DELETE_REMOTE|2", "", {},
       "North-2"},
      {"the same, edited there since", false, true, "n", 20, "PULL_NEW|3", "", {}, "North-2"},
      {"a photo deleted here for good, under a free name there", false, false, "n", 10, "DELETE_REMOTE|2", "", {}, "",
       "North-2"},
      {"the same, edited there since", false, false, "n", 20, "PULL_NEW|3", "", {}, "", "North-2"},
      {"the same, another photo there", false, false, "m", 10, "PULL_NEW|1", "", {}, "", "North-2"},
  };
  for (const Case& c : cases) {
    SyncLibrary library;
    const std::string at = c.moved_to.empty() ? "A" : c.moved_to + "/A";
    if (!c.moved_to.empty()) ASSERT_TRUE(library.make_folder(c.moved_to, c.moved_to)) << c.name;
    const std::shared_ptr<ProjectFolder> a = library.make_folder(at, "A");
    std::shared_ptr<DataEntity> entry = library.make_folder(at + "/Sub", "Sub");
    if (!c.folder) entry = library.import_photo(a, "North");
    ASSERT_TRUE(entry) << c.name;
    const std::string name = entry->get_path().get_last_part();
    const std::string there = "B/" + (c.server_as.empty() ? name : c.server_as);
    if (c.deleted_here) ASSERT_FALSE(entry->set_deletion_timestamp(1700000000)) << c.name;
    else std::filesystem::remove_all(entry->get_path().to_string());
    SyncTreeBuilder local, remote;
    if (!c.moved_to.empty()) local.folder(c.moved_to, "fc", 5);
    local.folder(at, "fa", 10);
    remote.folder("B", "fa", 10);
    if (c.folder) remote.folder(there, c.server_id, c.server_time);
    else remote.bundle(there, c.server_id, c.server_time);
    std::vector<SyncStateItem> items = {of_id(item("A", 10), "fa"), of_id(item("A/" + name, 10), "n")};
    if (!c.pulled_as.empty())
      items = {of_id(item("A", 10), "fa"), of_id(item("A/" + c.pulled_as, 10, "A/" + name), "n")};
    if (!c.inside.empty()) {
      remote.bundle("B/" + name + "/Old", "o", 10).bundle("B/" + name + "/New", "w", 30);
      items.push_back(of_id(item("A/" + name + "/Old", 10), "o"));
    }
    auto state = state_with(items);
    SyncActionPool pool;
    pool.set_library_root(library.root());
    pool.create_actions(local.tree(), remote.tree(), state, options(true, true), CompanyAccessSnapshot());
    std::vector<std::string> want = {"||NOP|2", at + "|B|NOP|0|library follows", "-|" + there + "|" + c.want};
    want.insert(want.end(), c.inside.begin(), c.inside.end());
    if (!c.moved_to.empty()) want = {"||NOP|2", c.moved_to + "|-|PUSH_NEW|1", at + "|B|NOP|1|library follows",
                                     "-|" + there + "|" + c.want};
    EXPECT_EQ(plan_rows(pool), want) << c.name;
    const std::optional<SyncStateItem> followed = state->find_item_by_remote_path(Path(there));
    EXPECT_EQ(followed.has_value(), c.server_id == "n") << c.name;
  }
}

// The mirror: the user here renamed A to B, or moved it into C, while
// another device deleted an entry of A on the server. The library's entry,
// alone in the folder pair, is the deleted one when the record of its
// server place holds its id and its library place is empty: the record
// follows it here, and the deletion comes here.
TEST(SyncActionPool, ADeletionOnTheServerFollowsItsEntryInAFolderTheLibraryMoved) {
  struct Case {
    std::string name;
    std::string at;                 // the library's folder of A's id
    bool folder;                    // the entry is a folder holding the photo South (else the photo North)
    int64_t local_time;             // the library entry's time; the record's is 10
    std::string local_id;           // of the library's entry
    std::vector<std::string> want;  // the plan rows of the library's entries below the folder pair
    std::string server_at = "A";    // the server's folder of A's id (another device renamed it there too), if any
    bool server_described = true;   // else another system took its description there (it reads without id)
    bool damaged_there = false;     // its description damaged there, the server's folder holds the photo too
    std::string server_name = "North";  // the photo's name on the server, as its record has it
  };
  const Case cases[] = {
      {"a photo, its folder renamed here", "B", false, 10, "n", {"B/North|-|DELETE_LOCAL|2"}},
      {"a photo, its folder renamed here and on the server", "B", false, 10, "n", {"B/North|-|DELETE_LOCAL|2"}, "S"},
      {"a photo, its folder moved here", "C/A", false, 10, "n", {"C/A/North|-|DELETE_LOCAL|2"}},
      {"a folder, its folder renamed here", "B", true, 10, "n",
       {"B/North|-|DELETE_LOCAL|2", "B/North/South|-|DELETE_LOCAL|2"}},
      // An edit here outweighs the deletion, as at its old place.
      {"a photo edited here since", "B", false, 20, "n", {"B/North|-|PUSH_NEW|3"}},
      {"another photo at the place here", "B", false, 10, "m", {"B/North|-|PUSH_NEW|1"}},
      // Nothing pairs with the folder renamed here, which goes up anew.
      {"a photo, its folder renamed here while another system moved the server's and took its description", "B",
       false, 10, "n", {"B/North|-|DELETE_LOCAL|2"}, "M", false},
      {"the same, the photo edited here since", "B", false, 20, "n", {"B/North|-|PUSH_NEW|3"}, "M", false},
      {"the same, the photo there too, in that folder damaged", "B", false, 10, "n", {"B/North|-|PUSH_NEW|1|skip"}, "M",
       false, true},
      // Or another system only took its description there.
      {"a photo, its folder renamed here while another system took the server's description", "B", false, 10, "n",
       {"B/North|-|DELETE_LOCAL|2"}, "A", false},
      // Gone with all it held (deleted there): the folder comes back whole.
      {"a photo, its folder renamed here while the server's went with what it held", "B", false, 10, "n",
       {"B/North|-|PUSH_NEW|1"}, ""},
      // The server spells the photo's name its own way (North_copy for North copy).
      {"a photo of another name on the server, its folder renamed here", "B", false, 10, "n",
       {"B/North|-|DELETE_LOCAL|2"}, "A", true, false, "North_2"},
  };
  for (const Case& c : cases) {
    SyncTreeBuilder local, remote;
    if (c.at == "C/A") local.folder("C", "fc", 10);
    local.folder(c.at, "fa", 10);
    if (c.folder) local.folder(c.at + "/North", c.local_id, c.local_time).bundle(c.at + "/North/South", "s", 10);
    else local.bundle(c.at + "/North", c.local_id, c.local_time);
    local.bundle(c.at + "/Hut", "h", 10);
    if (!c.server_at.empty()) {
      if (c.server_described) remote.folder(c.server_at, "fa", 10);
      else remote.folder(c.server_at);
      remote.bundle(c.server_at + "/Hut", "h", 10);
      if (c.damaged_there) remote.bundle(c.server_at + "/North", "n", 10).unreadable(c.server_at);
    }
    if (c.at == "C/A") remote.folder("C", "fc", 10);
    std::vector<SyncStateItem> items = {of_id(item("A", 10), "fa"), of_id(item("A/Hut", 10), "h"),
                                        of_id(item("A/North", 10, "A/" + c.server_name), "n")};
    if (c.folder) items.push_back(of_id(item("A/North/South", 10), "s"));
    if (c.at == "C/A") items.push_back(of_id(item("C", 10), "fc"));
    SyncActionPool pool;
    pool.create_actions(local.tree(), remote.tree(), state_with(items), options(true, true), CompanyAccessSnapshot());
    std::vector<std::string> rows;
    for (const std::string& row : plan_rows(pool))
      if (row.rfind(c.at + "/North", 0) == 0) rows.push_back(row);
    EXPECT_EQ(rows, c.want) << c.name << "\n" << ::testing::PrintToString(plan_rows(pool));
  }
}

// A folder gone from one side goes as gone, but only after its inner folder
// has followed the other side's into the new place: deleted first, it would
// take that folder along.
TEST(SyncActionPool, AFolderDeletedAsGoneGoesAfterWhatMovesOutOfIt) {
  using Build = std::function<void(SyncTreeBuilder&)>;
  struct Case {
    std::string name;
    Build local, remote;
    std::vector<SyncStateItem> items;
    std::string last;                // the plan's last row
    std::vector<std::string> holds;  // rows the plan holds once each
  };
  const Case cases[] = {
      // The server renamed Site and it lost its description there, while the
      // folder inside kept its own.
      {"renamed on the server without its description",
       [](SyncTreeBuilder& t) {
         t.folder("Site", "fs", 10).folder("Site/Inner", "fi", 10).bundle("Site/Inner/P4", "p4", 10);
         t.bundle("Site/North", "n", 10);
       },
       [](SyncTreeBuilder& t) { t.folder("F1", "", 0).folder("F1/Inner", "fi", 10).bundle("F1/Inner/P4", "p4", 10); },
       {item("Site", 10), item("Site/Inner", 10), item("Site/Inner/P4", 10), item("Site/North", 10)},
       "Site|-|DELETE_LOCAL|2",
       {"Site/Inner|F1/Inner|NOP|0|library follows", "Site/North|-|DELETE_LOCAL|2"}},
      // A folder inside that the library cannot list (another's move left it
      // too deep here) follows the move out with the rest.
      {"moved on the server with a folder inside that the library cannot list",
       [](SyncTreeBuilder& t) {
         t.folder("Site", "fs", 10).folder("Site/Inner", "fi", 10).folder("Site/Inner/Deep", "fd", 10);
         t.unreadable("Site/Inner/Deep");
       },
       [](SyncTreeBuilder& t) { t.folder("F1", "f1", 10).folder("F1/Inner", "fi", 10).folder("F1/Inner/Deep", "fd", 10); },
       {item("Site", 10), item("Site/Inner", 10), item("Site/Inner/Deep", 10)},
       "Site|-|DELETE_LOCAL|2",
       {"Site/Inner|F1/Inner|NOP|0|library follows"}},
      // The library made a copy in the folder inside, which takes it along
      // as it follows the move out.
      {"moved on the server with a folder inside that holds a copy the library made",
       [](SyncTreeBuilder& t) {
         t.folder("Site", "fs", 10).folder("Site/Inner", "fi", 10).bundle("Site/Inner/P4", "p4", 10);
         t.bundle("Site/Inner/P4 copy", "c", 20);
       },
       [](SyncTreeBuilder& t) { t.folder("F1", "f1", 10).folder("F1/Inner", "fi", 10).bundle("F1/Inner/P4", "p4", 10); },
       {item("Site", 10), item("Site/Inner", 10), item("Site/Inner/P4", 10)},
       "Site|-|DELETE_LOCAL|2",
       {"Site/Inner|F1/Inner|NOP|0|library follows"}},
      // The mirror: the library's user moved Inner out and deleted Site,
      // while another library added a photo in Inner, which the server's
      // move of Inner takes along.
      {"deleted in the library after a folder inside moved out, the server added in that one",
       [](SyncTreeBuilder& t) {
         t.folder("Other", "fo", 10).folder("Other/Inner", "fi", 10).bundle("Other/Inner/P4", "p4", 10);
       },
       [](SyncTreeBuilder& t) {
         t.folder("Other", "fo", 10).folder("Site", "fs", 10).folder("Site/Inner", "fi", 10);
         t.bundle("Site/Inner/P4", "p4", 10).bundle("Site/Inner/New", "n", 20);
       },
       {item("Other", 10), item("Site", 10), item("Site/Inner", 10), item("Site/Inner/P4", 10)},
       "-|Site|DELETE_REMOTE|2",
       {"Other/Inner|Site/Inner|NOP|0|server follows"}},
      // The library renamed Site as F1 while the server's could not be read,
      // and F1 went up as a folder of its own, of Site's id.
      {"renamed in the library, the new name pushed beside the old",
       [](SyncTreeBuilder& t) {
         t.folder("F1", "fs", 10).folder("F1/Inner", "fi", 10).bundle("F1/Inner/P4", "p4", 10);
       },
       [](SyncTreeBuilder& t) {
         t.folder("F1", "fs", 10).folder("Site", "fs", 10).folder("Site/Inner", "fi", 10).bundle("Site/Inner/P4", "p4", 10);
       },
       {item("F1", 10), item("Site", 10), item("Site/Inner", 10), item("Site/Inner/P4", 10)},
       "-|Site|DELETE_REMOTE|2",
       {"F1/Inner|Site/Inner|NOP|0|server follows"}},
  };
  for (const Case& c : cases) {
    SyncTreeBuilder local, remote;
    c.local(local);
    c.remote(remote);
    SyncActionPool pool;
    pool.create_actions(local.tree(), remote.tree(), state_with(c.items), options(true, true), CompanyAccessSnapshot());
    const std::vector<std::string> rows = plan_rows(pool);
    ASSERT_FALSE(rows.empty()) << c.name;
    EXPECT_EQ(rows.back(), c.last) << c.name << ": " << ::testing::PrintToString(rows);
    for (const std::string& row : c.holds)
      EXPECT_EQ(std::count(rows.begin(), rows.end(), row), 1) << c.name << ": " << row << " in " << ::testing::PrintToString(rows);
  }
}

TEST(SyncActionPool, ThePlanIsInPreOrderWithTheRootsFirst) {
  SyncTreeBuilder local, remote;
  local.folder("A", "fa", 1).bundle("A/x", "bx", 1).folder("B", "fb", 1);
  remote.folder("A", "fa", 1).bundle("A/y", "by", 1).folder("C", "fc", 1).bundle("C/z", "bz", 1);
  local.at("A")->mChildren.push_back(std::weak_ptr<SyncEntity>());  // an expired child is left out
  SyncActionPool pool;
  pool.create_actions(local.tree(), remote.tree(), state_with({}), options(false, true), CompanyAccessSnapshot());
  EXPECT_EQ(plan_rows(pool), (std::vector<std::string>{
                                 "||NOP|2",  // the roots' pair, both NEW at time 0: UPDATE
                                 "A|A|NOP|1",
                                 "A/x|-|PUSH_NEW|1",
                                 "-|A/y|PULL_NEW|1",
                                 "B|-|PUSH_NEW|1",
                                 "-|C|PULL_NEW|1",
                                 "-|C/z|PULL_NEW|1",
                             }));
}

TEST(SyncActionPool, AFolderDeleteNeverTakesWhatTheOtherSideChangedInside) {
  struct Case {
    std::string name;
    bool remote_side_deleted;  // deleted on the server (else in the library)
    bool changed_inside;
    std::vector<std::string> want;
    // What stands at the folder's place in the library directory: "" nothing,
    // "unlisted" a directory without description, "described" one with it
    // (as in the deleted entries), "plain server" unlisted, and the server's
    // folder has no description either; "nested" unlisted with a directory
    // without description holding a bundle inside, "own" unlisted with a
    // file of the user's own deep inside.
    std::string on_disk = "";
  };
  const Case cases[] = {
      {"server folder, unchanged inside", true, false,
       {"||NOP|2", "F|-|DELETE_LOCAL|2", "F/a|-|DELETE_LOCAL|2", "F/b|-|DELETE_LOCAL|2"}},
      {"server folder, edited inside", true, true,
       {"||NOP|2", "F|-|PUSH_NEW|3", "F/a|-|PUSH_NEW|3", "F/b|-|DELETE_LOCAL|2"}},
      {"library folder, unchanged inside", false, false,
       {"||NOP|2", "-|F|DELETE_REMOTE|2", "-|F/a|DELETE_REMOTE|2", "-|F/b|DELETE_REMOTE|2"}},
      {"library folder, edited inside", false, true,
       {"||NOP|2", "-|F|PULL_NEW|3", "-|F/a|PULL_NEW|3", "-|F/b|DELETE_REMOTE|2"}},
      // The scan passes over a directory without description and all in
      // it: not deleted, it is completed, and the next run syncs its content.
      {"library folder, its directory without description", false, false,
       {"||NOP|2", "-|F|PULL_NEW|1", "-|F/a|NOP|2|skip", "-|F/b|NOP|2|skip"}, "unlisted"},
      {"library folder, edited inside, its directory without description", false, true,
       {"||NOP|2", "-|F|PULL_NEW|1", "-|F/a|NOP|3|skip", "-|F/b|NOP|2|skip"}, "unlisted"},
      {"library folder, its directory without description, the server's plain", false, false,
       {"||NOP|2", "-|F|NOP|1|skip", "-|F/a|NOP|2|skip", "-|F/b|NOP|2|skip"}, "plain server"},
      {"library folder in the deleted entries", false, false,
       {"||NOP|2", "-|F|DELETE_REMOTE|2", "-|F/a|DELETE_REMOTE|2", "-|F/b|DELETE_REMOTE|2"}, "described"},
      {"library folder, its directory without description, one inside too", false, false,
       {"||NOP|2", "-|F|PULL_NEW|1", "-|F/a|NOP|2|skip", "-|F/b|NOP|2|skip"}, "nested"},
      // The user's own directory at the folder's place: the folder left it,
      // and the server's comes as new, beside it.
      {"library folder, a directory of the user's own at its place", false, false,
       {"||NOP|2", "-|F|PULL_NEW|1", "-|F/a|PULL_NEW|1", "-|F/b|PULL_NEW|1"}, "own"},
  };
  for (const Case& c : cases) {
    FsScratchDir library;
    if (!c.on_disk.empty()) {
      ASSERT_TRUE(std::filesystem::create_directories((library / "F/a").to_string())) << c.name;
      fs_write_text(library / "F/a/annotation.vnm", "{}");
      if (c.on_disk == "described") fs_write_text(library / "F/project.ifd", "");
      if (c.on_disk == "nested" || c.on_disk == "own") {
        ASSERT_TRUE(std::filesystem::create_directories((library / "F/s/x").to_string())) << c.name;
        fs_write_text(library / "F/s/x/annotation.vnm", "{}");
      }
      if (c.on_disk == "own") fs_write_text(library / "F/s/notes.txt", "mine");
    }
    SyncTreeBuilder kept, gone;
    kept.folder("F", "f", 10).bundle("F/a", "a", c.changed_inside ? 20 : 10).bundle("F/b", "b", 10);
    if (c.on_disk == "plain server") {
      kept.at("F")->mHasIFD = false;
      kept.at("F")->mFiles.clear();
    }
    SyncTreeBuilder& local = c.remote_side_deleted ? kept : gone;
    SyncTreeBuilder& remote = c.remote_side_deleted ? gone : kept;
    SyncActionPool pool;
    pool.set_library_root(library.path());
    pool.create_actions(local.tree(), remote.tree(), state_with({item("F", 10), item("F/a", 10), item("F/b", 10)}),
                        options(true, true), CompanyAccessSnapshot());
    EXPECT_EQ(plan_rows(pool), c.want) << c.name;
  }
}

// A folder description is only ever replaced by another one: the side
// without one, or with only the default the program wrote by itself, takes
// the existing one, whichever side is newer, and two descriptions of one
// second are a conflict the server's side wins.
TEST(SyncActionPool, AFolderWithoutDescriptionTakesTheOtherSidesOne) {
  struct Case {
    std::string name;
    std::string local_id, remote_id;  // "" no description, "~..." an untouched default
    int64_t local_time, remote_time;
    std::vector<SyncStateItem> state;
    std::string want;  // the folder's record
  };
  const Case cases[] = {
      {"library without, newer", "", "fs", 50, 10, {}, "F|F|PULL_UPDATE|1"},
      {"library without, older", "", "fs", 5, 10, {}, "F|F|PULL_UPDATE|1"},
      {"server without, newer", "fl", "", 5, 50, {}, "F|F|PUSH_UPDATE|1"},
      {"server without, synced before", "fl", "", 10, 0, {item("F", 10)}, "F|F|PUSH_UPDATE|1"},
      {"library without, synced before", "", "fs", 30, 10, {item("F", 10)}, "F|F|PULL_UPDATE|1"},
      {"neither has one", "", "", 50, 10, {}, "F|F|PUSH_UPDATE|3"},
      {"both, library newer", "fl", "fs", 50, 10, {}, "F|F|PUSH_UPDATE|3"},
      {"both, server newer", "fl", "fs", 10, 50, {}, "F|F|PULL_UPDATE|3"},
      {"both, one second, two ids", "fl", "fs", 10, 10, {}, "F|F|PULL_UPDATE|3"},
      {"both, one second, one id", "f", "f", 10, 10, {}, "F|F|NOP|1"},
      {"library default, newer", "~fl", "fs", 50, 10, {}, "F|F|PULL_UPDATE|1"},
      {"library default, older", "~fl", "fs", 5, 10, {}, "F|F|PULL_UPDATE|1"},
      {"library default, one second", "~fl", "fs", 10, 10, {}, "F|F|PULL_UPDATE|1"},
      {"server default, newer", "fl", "~fs", 5, 50, {}, "F|F|PUSH_UPDATE|1"},
      {"server default, older", "fl", "~fs", 50, 10, {}, "F|F|PUSH_UPDATE|1"},
      {"server default, synced before", "fl", "~fs", 10, 30, {item("F", 10)}, "F|F|PUSH_UPDATE|1"},
      {"both default, library newer", "~fl", "~fs", 50, 10, {}, "F|F|PULL_UPDATE|1"},
      {"both default, server newer", "~fl", "~fs", 10, 50, {}, "F|F|PULL_UPDATE|1"},
      {"both default, one id", "~f", "~f", 10, 10, {}, "F|F|NOP|1"},
      {"library default, server without, older", "~fl", "", 5, 50, {}, "F|F|PUSH_UPDATE|1"},
      {"server default, library without, older", "", "~fs", 50, 5, {}, "F|F|PULL_UPDATE|1"},
      // One id: two versions of one description follow their change states,
      // whatever they look like (a folder renamed within a second of being
      // made reads as a default).
      {"synced default, changed on the server", "~f", "f", 10, 30, {item("F", 10)}, "F|F|PULL_UPDATE|2"},
      {"synced default, changed in the library", "f", "~f", 30, 10, {item("F", 10)}, "F|F|PUSH_UPDATE|2"},
      {"one id, renamed in the library", "~f", "f", 12, 10, {item("F", 10)}, "F|F|PUSH_UPDATE|2"},
      {"one id, renamed on the server", "f", "~f", 10, 12, {item("F", 10)}, "F|F|PULL_UPDATE|2"},
  };
  for (const Case& c : cases) {
    for (bool root : {false, true}) {
      SyncTreeBuilder local, remote;
      auto untouched = [](const std::string& id) { return !id.empty() && id[0] == '~'; };
      const std::string local_id = untouched(c.local_id) ? c.local_id.substr(1) : c.local_id;
      const std::string remote_id = untouched(c.remote_id) ? c.remote_id.substr(1) : c.remote_id;
      local.folder("F", local_id, c.local_time);
      remote.folder("F", remote_id, c.remote_time);
      local.at("F")->mUntouchedDescription = untouched(c.local_id);
      remote.at("F")->mUntouchedDescription = untouched(c.remote_id);
      if (root) {
        // The roots pair whatever they hold; their conflicts are shown as updates.
        for (auto [side, id, time] : {std::make_tuple(local.at(""), c.local_id, c.local_time),
                                      std::make_tuple(remote.at(""), c.remote_id, c.remote_time)}) {
          side->mUntouchedDescription = untouched(id);
          side->mId = untouched(id) ? id.substr(1) : id;
          side->mTimestamp = time;
          side->mHasIFD = !id.empty();
        }
      }
      std::vector<SyncStateItem> state = c.state;
      if (root)
        for (SyncStateItem& i : state) i.path = i.local_path = i.remote_path = Path();
      SyncActionPool pool;
      pool.create_actions(local.tree(), remote.tree(), state_with(state), options(true, true),
                          CompanyAccessSnapshot());
      const std::vector<std::string> rows = plan_rows(pool);
      std::string want = c.want;
      if (root) {
        want = "||" + want.substr(4);
        // Both sides changed: UPDATE for the roots, as the decision table says.
        if (want.back() == '3' || want == "||NOP|1") want.back() = '2';
      }
      ASSERT_GE(rows.size(), 2u) << c.name;
      EXPECT_EQ(rows[root ? 0 : 1], want) << c.name << (root ? " (roots)" : "");
    }
  }
}

// A library folder renamed F8 while the server's Work lost its description
// was pushed anew with Work's id, and Work pulled here under a default
// description; then Work's description came back, and another device gave
// the server's F8 an id of its own. F8's id stands at the server's Work,
// but that pairs with the library's Work by its record: each folder pairs
// with its namesake, none is taken for moved.
TEST(SyncActionPool, AFolderWhoseIdThePairOfAnotherCarriesPairsWithItsNamesake) {
  using Build = std::function<void(SyncTreeBuilder&)>;
  const struct {
    std::string name;
    Build local, remote;
    std::vector<SyncStateItem> records;
    std::vector<std::string> want;  // "library|server" of each pair
  } rows[] = {
      // The pull described Work here; the server's F8 was renewed.
      {"a folder the pull described holds the id's record",
       [](SyncTreeBuilder& t) {
         t.folder("F8", "w", 10).bundle("F8/Hut", "bh", 10).folder("Work", "d", 5);
         t.at("Work")->mUntouchedDescription = true;
       },
       [](SyncTreeBuilder& t) { t.folder("F8", "w2", 20).bundle("F8/Hut", "bh", 10).folder("Work", "w", 10); },
       {of_id(item("F8", 10), "w"), of_id(item("F8/Hut", 10), "bh"), of_id(item("Work", 5), "d")},
       {"|", "Work|Work", "F8|F8", "F8/Hut|F8/Hut"}},
      // Another system moved Site into Scans and took its description away;
      // the pull described it here, another device pushed Site anew, and the
      // description came back with Site's id; the copy pass renewed Site.
      {"the same, the folder the pull described inside another folder",
       [](SyncTreeBuilder& t) {
         t.folder("Site", "s", 10).bundle("Site/Copy", "bc", 10).folder("Scans", "c", 5);
         t.folder("Scans/Moved", "d", 5);
         t.at("Scans/Moved")->mUntouchedDescription = true;
       },
       [](SyncTreeBuilder& t) {
         t.folder("Site", "s2", 20).bundle("Site/Copy", "bc", 10).folder("Scans", "c", 5);
         t.folder("Scans/Moved", "s", 20);
       },
       {of_id(item("Site", 10), "s"), of_id(item("Site/Copy", 10), "bc"), of_id(item("Scans", 5), "c"),
        item("Scans/Moved", 5)},
       {"|", "Scans|Scans", "Scans/Moved|Scans/Moved", "Site|Site", "Site/Copy|Site/Copy"}},
      // The library held the folder twice, one pulled where another device
      // made it again; the server's copy pass renewed the other.
      {"the id's server folder recorded for another folder the user deleted here",
       [](SyncTreeBuilder& t) { t.folder("F2", "w", 10); },
       [](SyncTreeBuilder& t) { t.folder("F2", "x", 20).folder("Work", "w", 10); },
       {of_id(item("F2", 10), "w"), of_id(item("Work", 10), "w")}, {"|", "F2|F2", "-|Work"}},
      {"the same, both folders still here",
       [](SyncTreeBuilder& t) { t.folder("F2", "w", 10).folder("Work", "w", 10); },
       [](SyncTreeBuilder& t) { t.folder("F2", "x", 20).folder("Work", "w", 10); },
       {of_id(item("F2", 10), "w"), of_id(item("Work", 10), "w")}, {"|", "Work|Work", "F2|F2"}},
      // The user renamed Work to F2, and a move made a new Work: F2 is the
      // server's Work, the new one goes up.
      {"the record's folder renamed here, a folder the library made in its place",
       [](SyncTreeBuilder& t) {
         t.folder("F2", "w", 10).bundle("F2/Hut", "bh", 10).folder("Work", "n", 20).bundle("Work/P", "bp", 20);
         t.at("Work")->mUntouchedDescription = true;
       },
       [](SyncTreeBuilder& t) { t.folder("Work", "w", 10).bundle("Work/Hut", "bh", 10); },
       {of_id(item("Work", 10), "w"), of_id(item("Work/Hut", 10), "bh")},
       {"|", "F2|Work", "F2/Hut|Work/Hut", "Work|-", "Work/P|-"}},
  };
  for (const auto& row : rows) {
    const std::vector<std::string> plan = plan_of(row.local, row.remote, row.records);
    std::vector<std::string> pairs;
    for (const std::string& r : plan) pairs.push_back(r.substr(0, r.find('|', r.find('|') + 1)));
    EXPECT_EQ(pairs, row.want) << row.name << ": " << ::testing::PrintToString(plan);
  }
}

// Server trees as the directory cache gives them, planned against a fixed
// library: whatever the cache reader accepts, no record deletes on a side
// what changed on that side, nor an entry inside which that side changed.
TEST(SyncActionPool, NoPlanOverAnAcceptedServerCacheDeletesAChange) {
  struct Case {
    std::string name;
    std::string cache;  // the cache text, as stored
    bool accepted;
    std::vector<std::string> want;  // the plan with both delete options on
  };
  const auto doc = [](const std::string& entries) { return " {\"entries\":[" + entries + "],\"version\":2}"; };
  const Case cases[] = {
      // Found by fuzzing: a data bundle listed with an entry below it.
      {"bundle with a bundle below it",
       R"( {"entries":[{"type":"f"},{"path":"c","timestamp":10,"type":"d"},{"path":"c/w","type":"d"}],"version":2})",
       false, {}},
      {"bundle with a folder listed before it",
       R"x( {"entries":[{"type":"f"},{"path":"a/)","type":"f"},{"path":"a","timestamp":10,"type":"d"}],"version":2})x",
       false, {}},
      {"folder with a new bundle below it",
       doc(R"({"type":"f"},{"path":"c","timestamp":10,"type":"f"},{"path":"c/w","type":"d"})"), true,
       {"||NOP|2", "a|-|PUSH_NEW|3", "a/x|-|DELETE_LOCAL|2", "a/y|-|PUSH_NEW|3", "-|c|PULL_NEW|3",
        "-|c/w|PULL_NEW|3"}},
      {"bundle in place of an edited folder",
       doc(R"({"type":"f"},{"path":"a","timestamp":10,"type":"d","id":"fa"})"), true,
       // A bundle of the folder's own id is no other entry: neither side changes.
       {"||NOP|2", "a|-|PUSH_NEW|3|skip", "a/x|-|NOP|2|skip", "a/y|-|NOP|3|skip", "-|a|NOP|2|skip"}},
  };
  for (const Case& c : cases) {
    SyncEntityTree remote;
    const VNErrorPtr refused = remote.load(std::vector<uint8_t>(c.cache.begin(), c.cache.end()));
    ASSERT_EQ(!refused, c.accepted) << c.name;
    if (!c.accepted) {
      EXPECT_TRUE(dynamic_cast<const VNError_Cloud_CannotParseServerCache*>(refused.get())) << c.name;
      continue;
    }
    SyncTreeBuilder local;
    local.folder("a", "fa", 10).bundle("a/x", "bx", 10).bundle("a/y", "by", 20);
    const auto state = state_with({item("a", 10), item("a/x", 10), item("a/y", 10), item("c", 10), item("c/w", 10)});
    for (bool deletes : {false, true}) {
      SyncActionPool pool;
      pool.create_actions(local.tree(), remote, state, options(deletes, deletes), CompanyAccessSnapshot());
      if (deletes) {
        EXPECT_EQ(plan_rows(pool), c.want) << c.name;
      }
      for (const TwoWaySyncAction& a : pool.get_actions()) {
        const bool local_delete = a.mAction == A::DELETE_LOCAL, remote_delete = a.mAction == A::DELETE_REMOTE;
        if (a.mSkip || (!local_delete && !remote_delete)) continue;
        const auto side = local_delete ? &TwoWaySyncAction::mLocal : &TwoWaySyncAction::mRemote;
        const auto change = local_delete ? &TwoWaySyncAction::mLocalChange : &TwoWaySyncAction::mRemoteChange;
        for (const TwoWaySyncAction& b : pool.get_actions()) {
          const bool at_or_below = b.*side && (b.*side)->mPath.is_below_or_equal((a.*side)->mPath);
          EXPECT_FALSE(at_or_below && (b.*change == C::MODIFIED || b.*change == C::NEW))
              << c.name << ": " << (a.*side)->mPath.to_string() << " deleted over " << (b.*side)->mPath.to_string();
        }
      }
    }
  }
}

// An entry synced before (last synced at 70) and now absent on one side is
// deleted on the other only when nothing on that side that could not be
// read may be it renamed or moved: of a kind it could have become, met
// first after it was last synced, holding its photo (a bundle) or a
// subfolder of a child's name (a folder), or a folder that cannot be listed.
TEST(SyncActionPool, ADeletionOnlyOnProof) {
  using Build = std::function<void(SyncTreeBuilder&)>;
  struct Case {
    std::string name;
    Build local, remote;
    std::vector<std::pair<std::string, int64_t>> met_before;  // server error entities a run met before, and when
    std::vector<std::string> want;                            // the plan with both delete options on
    std::string holder;                                       // what holds the first held-back deletion
    std::vector<SyncStateItem> more = {};                     // records besides those of Site
    std::vector<std::string> server_files = {};               // what a listing of the server shows
    std::optional<std::vector<std::string>> named = std::nullopt;  // the records whose errors the run names
    std::vector<std::string> flipped = {};  // of met_before, those met then listable where dark now, or back
    std::vector<std::pair<std::string, std::string>> server_annotations = {};  // server annotations and their ids
    // The library's Site holds a photo among its deleted entries, which the
    // server's Moved lists a folder of.
    bool deleted_child = false;
  };
  const Build site = [](SyncTreeBuilder& t) { t.folder("Site", "fs", 10).bundle("Site/One", "b1", 10); };
  // Site/One, and a folder Keep on both sides.
  const auto with_keep = [](int64_t one_time, const std::string& one_at) {
    return [one_time, one_at](SyncTreeBuilder& t) {
      t.folder("Keep", "fk", 10).folder("Site", "fs", 10).bundle(one_at, "b1", one_time);
    };
  };
  // Site, and One moved into a new folder of the library's own, or into one inside that.
  const auto with_new = [](int64_t one_time, bool deeper) {
    return [one_time, deeper](SyncTreeBuilder& t) {
      t.folder("Site", "fs", 10).folder("New", "fn", 40);
      if (deeper) t.folder("New/Sub", "fu", 40);
      t.bundle(deeper ? "New/Sub/One" : "New/One", "b1", one_time);
    };
  };
  // Site/One, and a folder Work of its own.
  const Build with_work = [](SyncTreeBuilder& t) {
    t.folder("Site", "fs", 10).bundle("Site/One", "b1", 10).folder("Work", "fw", 10).bundle("Work/Hut", "bh", 10);
  };
  // The same, Work moved into a folder Keep as Keep/Moved.
  const Build work_in_keep = [](SyncTreeBuilder& t) {
    t.folder("Site", "fs", 10).bundle("Site/One", "b1", 10).folder("Keep", "fk", 10).folder("Keep/Moved", "fw", 10);
    t.bundle("Keep/Moved/Hut", "bh", 10);
  };
  // Keep, and Site/One; Site's description a default nobody changed, when untouched.
  const auto keep_and_site = [](bool untouched) {
    return [untouched](SyncTreeBuilder& t) {
      t.folder("Keep", "fk", 10).folder("Site", "fs", 10).bundle("Site/One", "b1", 10);
      t.at("Site")->mUntouchedDescription = untouched;
    };
  };
  // The same, Site moved into Keep, and a new folder Site of another id.
  const Build site_in_keep_and_new_site = [](SyncTreeBuilder& t) {
    t.folder("Keep", "fk", 10).folder("Keep/Site", "fs", 10).bundle("Keep/Site/One", "b1", 10);
    t.folder("Site", "fn", 20).bundle("Site/Two", "b2", 20);
  };
  const Build moved = [](SyncTreeBuilder& t) { t.folder("Site", "fs", 10).bundle("Moved", "", 0).unreadable("Moved"); };
  // Site, and a bundle of its own in it into which another system moved a photo One.
  const Build holder_of_one = [](SyncTreeBuilder& t) {
    t.folder("Site", "fs", 10).bundle("Site/Holder", "b2", 10);
    t.at("Site/Holder")->mListError = std::make_shared<VNError_Cloud_FolderInBundle>("Site/Holder", "Site/Holder/One");
    t.at("Site/Holder")->mFiles[0].mFilename = "other.jpg";
  };
  // Site, and a bundle of its own in it that cannot be read, with a subfolder Moved.
  const Build failed_holder = [](SyncTreeBuilder& t) {
    t.folder("Site", "fs", 10).bundle("Site/Holder", "b2", 10).unreadable("Site/Holder");
    t.at("Site/Holder")->mFiles[0].mFilename = "other.jpg";
    t.at("Site/Holder")->mSubfolders = {Path("Site/Holder/Moved")};
  };
  // Site and a readable bundle Holder in it, on both sides; on the server
  // Holder has a subfolder Moved with a picture in it.
  const auto pictured_holder = [](bool server) {
    return [server](SyncTreeBuilder& t) {
      t.folder("Site", "fs", 10).bundle("Site/Holder", "b2", 10);
      t.at("Site/Holder")->mFiles[0].mFilename = "other.jpg";
      if (server) t.at("Site/Holder")->mSubfolders = {Path("Site/Holder/Moved")};
      else t.bundle("Site/One", "b1", 10);
    };
  };
  const Build dark = [](SyncTreeBuilder& t) {
    t.folder("Site", "fs", 10).folder("Dark");
    t.at("Dark")->mListError = std::make_shared<VNError_Cloud_CannotListFolderContent>("Dark");
  };
  const Case cases[] = {
      {"renamed on the server and damaged", site, moved, {},
       {"||NOP|2", "Site|Site|NOP|0", "Site/One|-|NOP|2|skip", "-|Moved|PULL_NEW|1|skip"}, "Moved"},
      {"damaged, holding another photo", site,
       [](SyncTreeBuilder& t) {
         t.folder("Site", "fs", 10).bundle("Moved", "", 0).unreadable("Moved");
         t.at("Moved")->mFiles[0].mFilename = "other.jpg";
       },
       {}, {"||NOP|2", "Site|Site|NOP|0", "Site/One|-|DELETE_LOCAL|2", "-|Moved|PULL_NEW|1|skip"}, ""},
      {"an error standing when the entry was last synced", site, moved, {{"Moved", 70}},
       {"||NOP|2", "Site|Site|NOP|0", "Site/One|-|DELETE_LOCAL|2", "-|Moved|PULL_NEW|1|skip"}, ""},
      {"an error met after it was last synced", site, moved, {{"Moved", 71}},
       {"||NOP|2", "Site|Site|NOP|0", "Site/One|-|NOP|2|skip", "-|Moved|PULL_NEW|1|skip"}, "Moved"},
      // Another photo of an id of its own at its place: the entry may have
      // been moved into what cannot be read, and the newcomer waits with it,
      // of the record's time too.
      {"another photo at its place, while a damaged entry holds its picture", site,
       [](SyncTreeBuilder& t) {
         t.folder("Site", "fs", 10).bundle("Site/One", "b9", 80).bundle("Moved", "", 0).unreadable("Moved");
       },
       {}, {"||NOP|2", "Site|Site|NOP|0", "Site/One|-|NOP|2|skip", "-|Site/One|PULL_NEW|3|skip", "-|Moved|PULL_NEW|1|skip"},
       "Moved"},
      {"another photo of the record's time at its place, while a damaged entry holds its picture", site,
       [](SyncTreeBuilder& t) {
         t.folder("Site", "fs", 10).bundle("Site/One", "b9", 10).bundle("Moved", "", 0).unreadable("Moved");
       },
       {},
       {"||NOP|2", "Site|Site|NOP|0", "Site/One|-|NOP|2|skip", "-|Site/One|PULL_NEW|1|skip",
        "-|Moved|PULL_NEW|1|skip"},
       "Moved"},
      {"a folder that cannot be listed could hold it", site,
       [](SyncTreeBuilder& t) {
         t.folder("Site", "fs", 10).folder("Dark");
         t.at("Dark")->mListError = std::make_shared<VNError_Cloud_CannotListFolderContent>("Dark");
       },
       {}, {"||NOP|2", "Site|Site|NOP|0", "Site/One|-|NOP|2|skip", "-|Dark|PULL_NEW|1|skip"}, "Dark"},
      // Dark since before the entry was last synced: a folder of another
      // system's (lost+found) holds nothing back, one this device synced
      // may have taken it in since (moved there by another system).
      {"a folder that cannot be listed since before it was last synced", site, dark, {{"Dark", 70}},
       {"||NOP|2", "Site|Site|NOP|0", "Site/One|-|DELETE_LOCAL|2", "-|Dark|PULL_NEW|1|skip"}, ""},
      // A folder read in part then, which went dark since (or back), is
      // another entry than the one that stood then: what it holds was not
      // known then.
      {"a folder read in part before it was last synced, dark since", site, dark, {{"Dark", 70}},
       {"||NOP|2", "Site|Site|NOP|0", "Site/One|-|NOP|2|skip", "-|Dark|PULL_NEW|1|skip"}, "Dark", {}, {}, std::nullopt, {"Dark"}},
      {"a folder dark before it was last synced, read in part since, holding it", site,
       [](SyncTreeBuilder& t) { t.folder("Site", "fs", 10).folder("Moved").bundle("Moved/One", "b1", 10).unreadable("Moved"); },
       {{"Moved", 70}},
       {"||NOP|2", "Site|Site|NOP|0", "Site/One|-|NOP|2|skip", "-|Moved|PULL_NEW|1|skip", "-|Moved/One|PULL_NEW|1|skip"},
       "Moved", {}, {}, std::nullopt, {"Moved"}},
      // However long it failed, a folder that holds the entry under its own
      // id was moved with it inside.
      {"a folder failed since before it was last synced, holding it", site,
       [](SyncTreeBuilder& t) { t.folder("Site", "fs", 10).folder("Moved").bundle("Moved/One", "b1", 10).unreadable("Moved"); },
       {{"Moved", 70}},
       {"||NOP|2", "Site|Site|NOP|0", "Site/One|-|NOP|2|skip", "-|Moved|PULL_NEW|1|skip", "-|Moved/One|PULL_NEW|1|skip"},
       "Moved"},
      {"a synced folder that cannot be listed since before it was last synced could hold it",
       [](SyncTreeBuilder& t) { t.folder("Site", "fs", 10).bundle("Site/One", "b1", 10).folder("Dark", "fd", 10); },
       dark, {{"Dark", 70}}, {"||NOP|2", "Site|Site|NOP|0", "Site/One|-|NOP|2|skip", "Dark|Dark|PUSH_UPDATE|1|skip"},
       "Dark", {item("Dark", 10)}},
      // Dark since after a synced folder gone from the server was last
      // synced, it may be that folder renamed, and then it may have taken in
      // anything since, as one this device synced.
      {"a folder that cannot be listed since a synced folder went could be that one and hold it",
       [](SyncTreeBuilder& t) { t.folder("Site", "fs", 10).bundle("Site/One", "b1", 10).folder("Gone", "fg", 5); },
       dark, {{"Dark", 70}}, {"||NOP|2", "Site|Site|NOP|0", "Site/One|-|NOP|2|skip", "Gone|-|NOP|2|skip", "-|Dark|PULL_NEW|1|skip"},
       "Dark", {item("Gone", 5)}},
      // The scan never walks a server folder of a name the sync keeps: a
      // photo moved into it since, its picture's name in a subfolder there,
      // is out of sight, not gone.
      {"moved into a folder of a name the sync keeps, met since", site,
       [](SyncTreeBuilder& t) {
         t.folder("Site", "fs", 10).folder("Site/incomplete.upload-x").folder("Site/incomplete.upload-x/Moved");
         t.at("Site/incomplete.upload-x")->mListError = std::make_shared<VNError_Cloud_ReservedName>("incomplete.upload-x");
         t.at("Site/incomplete.upload-x/Moved")->mFiles = {{"image.jpg", "image/jpeg", false, {}}};
       },
       {}, {"||NOP|2", "Site|Site|NOP|0", "Site/One|-|NOP|2|skip", "-|Site/incomplete.upload-x|PULL_NEW|1|skip",
            "-|Site/incomplete.upload-x/Moved|PULL_NEW|1|skip"},
       "Site/incomplete.upload-x"},
      // Edited here since, it is not pushed again on an absence without
      // proof either: the server may hold it moved, and it would stand twice.
      {"edited, while a folder that cannot be listed could hold it",
       [](SyncTreeBuilder& t) { t.folder("Site", "fs", 10).bundle("Site/One", "b1", 20); },
       [](SyncTreeBuilder& t) {
         t.folder("Site", "fs", 10).folder("Dark");
         t.at("Dark")->mListError = std::make_shared<VNError_Cloud_CannotListFolderContent>("Dark");
       },
       {}, {"||NOP|2", "Site|Site|NOP|0", "Site/One|-|NOP|3|skip", "-|Dark|PULL_NEW|1|skip"}, "Dark"},
      // The folder, made again on the server for nothing but the photo, waits with it.
      {"its folder gone, edited, while a folder that cannot be listed could hold it",
       [](SyncTreeBuilder& t) { t.folder("Site", "fs", 10).bundle("Site/One", "b1", 20); },
       [](SyncTreeBuilder& t) {
         t.folder("Dark");
         t.at("Dark")->mListError = std::make_shared<VNError_Cloud_CannotListFolderContent>("Dark");
       },
       {}, {"||NOP|2", "Site|-|PUSH_NEW|3|skip", "Site/One|-|NOP|3|skip", "-|Dark|PULL_NEW|1|skip"}, "Dark"},
      {"its folder gone, edited, a new photo beside it",
       [](SyncTreeBuilder& t) { t.folder("Site", "fs", 10).bundle("Site/One", "b1", 20).bundle("Site/Two", "b2", 30); },
       [](SyncTreeBuilder& t) {
         t.folder("Dark");
         t.at("Dark")->mListError = std::make_shared<VNError_Cloud_CannotListFolderContent>("Dark");
       },
       {}, {"||NOP|2", "Site|-|PUSH_NEW|3", "Site/One|-|NOP|3|skip", "Site/Two|-|PUSH_NEW|1", "-|Dark|PULL_NEW|1|skip"},
       "Dark"},
      {"folder renamed, its description damaged",
       [](SyncTreeBuilder& t) { t.folder("Site", "fs", 10).bundle("Site/One", "b1", 10); },
       [](SyncTreeBuilder& t) { t.folder("Site2", "", 0).bundle("Site2/One", "b1", 10).unreadable("Site2"); }, {},
       {"||NOP|2", "Site|-|NOP|2|skip", "Site/One|-|DELETE_LOCAL|2|skip", "-|Site2|PULL_NEW|1|skip",
        "-|Site2/One|PULL_NEW|1|skip"},
       "Site2"},
      // Its folder moved into one that cannot be read (another system's
      // move in progress), and a folder of the old name made again.
      {"below a damaged folder under its own id", site,
       [](SyncTreeBuilder& t) {
         t.folder("Site", "fs", 10).folder("Moved").folder("Moved/Sub").bundle("Moved/Sub/One", "b1", 10).unreadable("Moved");
       },
       {}, {"||NOP|2", "Site|Site|NOP|0", "Site/One|-|NOP|2|skip", "-|Moved|PULL_NEW|1|skip", "-|Moved/Sub|PULL_NEW|1|skip",
            "-|Moved/Sub/One|PULL_NEW|1|skip"},
       "Moved"},
      {"below a damaged folder, another photo",  site,
       [](SyncTreeBuilder& t) {
         t.folder("Site", "fs", 10).folder("Moved").folder("Moved/Sub").bundle("Moved/Sub/One", "b2", 10).unreadable("Moved");
       },
       {}, {"||NOP|2", "Site|Site|NOP|0", "Site/One|-|DELETE_LOCAL|2", "-|Moved|PULL_NEW|1|skip", "-|Moved/Sub|PULL_NEW|1|skip",
            "-|Moved/Sub/One|PULL_NEW|1|skip"},
       ""},
      // Moved and renamed on the server into a folder that failed long
      // before, or renamed there with its description damaged: a photo of it
      // read below under its own id tells, whatever the folder's age. Edited
      // here, that photo waits for its push, and the folder waits with it
      // even beside a photo of it that would go.
      {"its folder renamed on the server, damaged, a photo of it edited here below under its own id",
       [](SyncTreeBuilder& t) {
         t.folder("Site", "fs", 10).bundle("Site/One", "b1", 10).folder("Work", "fw", 10);
         t.bundle("Work/Hut", "bh", 10).bundle("Work/P1", "bp", 20);
       },
       [](SyncTreeBuilder& t) {
         t.folder("Site", "fs", 10).bundle("Site/One", "b1", 10).folder("Moved").bundle("Moved/P2", "bp", 10);
         t.unreadable("Moved");
       },
       {{"Moved", 60}},
       {"||NOP|2", "Site|Site|NOP|0", "Site/One|Site/One|NOP|0", "Work|-|NOP|2|skip", "Work/Hut|-|DELETE_LOCAL|2|skip",
        "Work/P1|-|PUSH_NEW|3|skip", "-|Moved|PULL_NEW|1|skip", "-|Moved/P2|PULL_NEW|1|skip"},
       "Moved", {item("Work", 10), item("Work/Hut", 10), item("Work/P1", 10)}},
      // A folder gone from the server is proven gone only with every entry
      // in it: renamed there without its description, its photo without an
      // annotation, it waits with its photos (one paired with the server's
      // readable one at the new place waits there too), and the folder that
      // would hold nothing else is not pulled.
      {"renamed without its description, a photo in it damaged",
       [](SyncTreeBuilder& t) { t.folder("Site", "fs", 10).bundle("Site/One", "b1", 10).bundle("Site/Two", "b2", 10); },
       [](SyncTreeBuilder& t) {
         t.folder("Renamed").bundle("Renamed/One", "", 0).unreadable("Renamed/One").bundle("Renamed/Two", "b2", 10);
       },
       {}, {"||NOP|2", "Site|-|NOP|2|skip", "Site/One|-|DELETE_LOCAL|2|skip", "-|Renamed|PULL_NEW|1|skip",
            "-|Renamed/One|PULL_NEW|1|skip", "Site/Two|Renamed/Two|NOP|0|skip|library follows"},
       "Renamed/One", {item("Site/Two", 10)}},
      // Its folder moved on the server where this run cannot follow it: into
      // a folder that failed before the photo was last synced, or into one
      // the library renamed to a name the sync keeps. The photo pairs with
      // the server's one of its id there, and its old folder waits for it.
      {"its folder moved on the server into a folder that failed before",
       [](SyncTreeBuilder& t) {
         t.folder("Site", "fs", 10).folder("Site/Sub", "fb", 10).bundle("Site/Sub/Two", "b2", 10);
         t.folder("Work", "fw", 10);
       },
       [](SyncTreeBuilder& t) {
         t.folder("Site", "fs", 10).folder("Work").folder("Work/Moved").bundle("Work/Moved/Two", "b2", 10);
         t.unreadable("Work");
       },
       {{"Work", 60}},
       {"||NOP|2", "Site|Site|NOP|0", "Site/Sub|-|NOP|2|skip", "Work|Work|PUSH_UPDATE|1|skip",
        "-|Work/Moved|PULL_NEW|1|skip", "Site/Sub/Two|Work/Moved/Two|NOP|0|skip|library follows"},
       "Work/Moved/Two", {item("Site/Sub/Two", 10), item("Work", 10)}},
      {"its folder moved on the server into a folder the library renamed to a reserved name",
       [](SyncTreeBuilder& t) {
         t.folder("server-dir.time", "fs", 10).folder("Work", "fw", 10).bundle("Work/Hut", "bh", 10);
       },
       [](SyncTreeBuilder& t) {
         t.folder("Site", "fs", 10).folder("Site/Moved").bundle("Site/Moved/Hut", "bh", 10);
       },
       {},
       {"||NOP|2", "server-dir.time|Site|NOP|0|skip|server follows", "-|Site/Moved|PULL_NEW|1|skip",
        "Work|-|NOP|2|skip", "Work/Hut|Site/Moved/Hut|NOP|0|skip|library follows"},
       "Site/Moved/Hut", {item("Work", 10), item("Work/Hut", 10)}},
      // The same from the library's side: the library moved the photo into
      // a folder whose server side cannot be read, then deleted its old
      // folder. The server's folder, which still holds the photo, waits for
      // the move; deleted, it would take the photo off every other device.
      {"moved in the library out of a folder it deleted, into one the server cannot read",
       [](SyncTreeBuilder& t) { t.folder("Site", "fs", 10).bundle("Site/One", "b1", 10).bundle("Site/Hut", "bh", 10); },
       [](SyncTreeBuilder& t) {
         t.folder("Site").bundle("Site/One", "b1", 10).unreadable("Site");
         t.folder("Work", "fw", 10).bundle("Work/Hut", "bh", 10);
       },
       {},
       {"||NOP|2", "Site|Site|PUSH_UPDATE|1|skip", "Site/One|Site/One|NOP|0|skip", "Site/Hut|-|PUSH_NEW|1|skip",
        "-|Work|NOP|2|skip", "-|Work/Hut|DELETE_REMOTE|2|skip"},
       "Site/Hut", {item("Work", 10), item("Work/Hut", 10)}},
      // The scan never walks a folder at a name the sync keeps: a photo moved
      // into it with a folder of its own, damaged there, is found by listing.
      {"moved into a folder at the time file's place, damaged there", site,
       [](SyncTreeBuilder& t) {
         t.folder("Site", "fs", 10).folder("server-dir.time");
         t.at("server-dir.time")->mListError = std::make_shared<VNError_Cloud_FolderAtSyncFile>("server-dir.time", false);
       },
       {}, {"||NOP|2", "Site|Site|NOP|0", "Site/One|-|NOP|2|skip", "-|server-dir.time|PULL_NEW|1|skip"},
       "server-dir.time", {}, {"server-dir.time/Moved/Deeper/image.jpg", "server-dir.time/Moved/Deeper/annotation.vnm"}},
      // Its folder renamed in another library and pushed under the new name
      // while the server's old folder cannot be read: the library's folder
      // stays with the old one its record names, whichever comes first, and
      // the photo, still there under its own id, is not gone.
      {"its folder renamed elsewhere while the server's old one cannot be read", site,
       [](SyncTreeBuilder& t) {
         t.folder("F3", "fs", 20).folder("Site").bundle("Site/One", "b1", 10).unreadable("Site");
       },
       {}, {"||NOP|2", "Site|Site|PUSH_UPDATE|1|skip", "Site/One|Site/One|NOP|0|skip", "-|F3|PULL_NEW|1"}, ""},
      // Entries below a proven folder follow it.
      {"a damaged folder without a child of the name",
       [](SyncTreeBuilder& t) { t.folder("Site", "fs", 10).bundle("Site/One", "b1", 10); },
       [](SyncTreeBuilder& t) { t.folder("Other", "", 0).bundle("Other/Two", "b2", 10).unreadable("Other"); }, {},
       {"||NOP|2", "Site|-|DELETE_LOCAL|2", "Site/One|-|DELETE_LOCAL|2", "-|Other|PULL_NEW|1|skip",
        "-|Other/Two|PULL_NEW|1|skip"},
       ""},
      // What the plan leaves out below a proven folder goes with it, unnamed:
      // a folder nested too deep in the library, or on the server where the
      // library deleted the folder.
      {"gone from the server, a folder nested too deep in it",
       [](SyncTreeBuilder& t) {
         t.folder("Site", "fs", 10).bundle("Site/One", "b1", 10).folder("Site/Sub", "fb", 10);
         t.at("Site/Sub")->mListError = std::make_shared<VNError_Cloud_FolderTreeTooDeep>("Site/Sub", "d");
       },
       [](SyncTreeBuilder&) {}, {},
       {"||NOP|2", "Site|-|DELETE_LOCAL|2", "Site/One|-|DELETE_LOCAL|2", "Site/Sub|-|DELETE_LOCAL|2|skip"}, "", {}, {},
       std::vector<std::string>{}},
      {"deleted in the library, a folder nested too deep in it on the server", [](SyncTreeBuilder&) {},
       [](SyncTreeBuilder& t) {
         t.folder("Site", "fs", 10).bundle("Site/One", "b1", 10).folder("Site/Sub", "fb", 10);
         t.at("Site/Sub")->mListError = std::make_shared<VNError_Cloud_FolderTreeTooDeep>("Site/Sub", "d");
       },
       {}, {"||NOP|2", "-|Site|DELETE_REMOTE|2", "-|Site/One|DELETE_REMOTE|2", "-|Site/Sub|DELETE_REMOTE|2|skip"},
       "", {}, {}, std::vector<std::string>{}},
      {"its folder kept, a folder nested too deep beside it",
       [](SyncTreeBuilder& t) {
         t.folder("Site", "fs", 10).folder("Site/Sub", "fb", 10);
         t.at("Site/Sub")->mListError = std::make_shared<VNError_Cloud_FolderTreeTooDeep>("Site/Sub", "d");
       },
       site, {}, {"||NOP|2", "Site|Site|NOP|0", "Site/Sub|-|DELETE_LOCAL|2|skip", "-|Site/One|DELETE_REMOTE|2"}, "", {},
       {}, std::vector<std::string>{"Site/Sub|-"}},
      // The scan never lists a folder of a name the sync keeps.
      {"a folder of an unfinished upload's name could hold it", site,
       [](SyncTreeBuilder& t) {
         t.folder("Site", "fs", 10).folder("incomplete.upload-x3");
         t.at("incomplete.upload-x3")->mListError = std::make_shared<VNError_Cloud_ReservedName>("incomplete.upload-x3");
       },
       {}, {"||NOP|2", "Site|Site|NOP|0", "Site/One|-|NOP|2|skip", "-|incomplete.upload-x3|PULL_NEW|1|skip"},
       "incomplete.upload-x3"},
      {"a folder of an unfinished upload's name holding its picture deeper", site,
       [](SyncTreeBuilder& t) {
         t.folder("Site", "fs", 10).folder("incomplete.upload-x3");
         t.at("incomplete.upload-x3")->mListError = std::make_shared<VNError_Cloud_ReservedName>("incomplete.upload-x3");
       },
       {}, {"||NOP|2", "Site|Site|NOP|0", "Site/One|-|NOP|2|skip", "-|incomplete.upload-x3|PULL_NEW|1|skip"},
       "incomplete.upload-x3", {}, {"Site/project.ifd", "incomplete.upload-x3/Moved/One/image.jpg"}},
      // Standing there since before the photo was last synced, such a folder
      // may have taken it in since all the same: no scan looked inside.
      {"a folder of an unfinished upload's name standing before, holding its picture deeper", site,
       [](SyncTreeBuilder& t) {
         t.folder("Site", "fs", 10).folder("incomplete.upload-x3");
         t.at("incomplete.upload-x3")->mListError = std::make_shared<VNError_Cloud_ReservedName>("incomplete.upload-x3");
       },
       {{"incomplete.upload-x3", 70}},
       {"||NOP|2", "Site|Site|NOP|0", "Site/One|-|NOP|2|skip", "-|incomplete.upload-x3|PULL_NEW|1|skip"},
       "incomplete.upload-x3", {}, {"incomplete.upload-x3/data", "incomplete.upload-x3/Moved11/image.jpg"}},
      // Renamed on two devices while its description on the server could
      // not be read: the folder pushed under the other name, empty, carries
      // its id, and the record still names the unreadable one.
      {"a folder of an unreadable one's id elsewhere",
       [](SyncTreeBuilder& t) { t.folder("Site", "fs", 10).bundle("Site/One", "b1", 10); },
       [](SyncTreeBuilder& t) {
         t.folder("Site").bundle("Site/One", "b1", 10).unreadable("Site").folder("F3", "fs", 20);
       },
       {}, {"||NOP|2", "Site|Site|PUSH_UPDATE|1|skip", "Site/One|Site/One|NOP|0|skip", "-|F3|PULL_NEW|1"}, ""},
      {"a bundle that cannot be read is no folder",
       [](SyncTreeBuilder& t) { t.folder("Site", "fs", 10).folder("Site/Sub", "fb", 10); },
       [](SyncTreeBuilder& t) { t.bundle("Moved", "", 0).unreadable("Moved"); }, {},
       {"||NOP|2", "Site|-|DELETE_LOCAL|2", "Site/Sub|-|DELETE_LOCAL|2", "-|Moved|PULL_NEW|1|skip"}, ""},
      // A server folder that read as one while its photo's annotation was
      // away reads as that photo again: listed without the subfolder, it
      // holds the entry no more than any folder listed without it. A
      // subfolder of that name it holds unread still could.
      {"a folder above it reads as a photo again, without it",
       [](SyncTreeBuilder& t) { t.folder("Site", "fs", 10).folder("Site/Sub", "fb", 10); },
       [](SyncTreeBuilder& t) { t.bundle("Site", "b2", 20); }, {},
       {"||NOP|2", "Site|-|DELETE_LOCAL|2", "Site/Sub|-|DELETE_LOCAL|2", "-|Site|PULL_NEW|3"}, "", {},
       {"Site/annotation.vnm", "Site/image.jpg"}},
      // Within the record's second, the photo there carries the record's time
      // as the library's folder does: it is no less a newcomer.
      {"a folder above it reads as a photo again, without it, within the record's second",
       [](SyncTreeBuilder& t) { t.folder("Site", "fs", 10).folder("Site/Sub", "fb", 10); },
       [](SyncTreeBuilder& t) { t.bundle("Site", "b2", 10); }, {},
       {"||NOP|2", "Site|-|DELETE_LOCAL|2", "Site/Sub|-|DELETE_LOCAL|2", "-|Site|PULL_NEW|1"}, "", {},
       {"Site/annotation.vnm", "Site/image.jpg"}},
      {"another photo at its place within the record's second",
       site,
       [](SyncTreeBuilder& t) { t.folder("Site", "fs", 10).bundle("Site/One", "b9", 10); }, {},
       {"||NOP|2", "Site|Site|NOP|0", "Site/One|-|DELETE_LOCAL|2", "-|Site/One|PULL_NEW|1"}, ""},
      {"a folder above it reads as a photo again, with a subfolder of its name",
       [](SyncTreeBuilder& t) { t.folder("Site", "fs", 10).folder("Site/Sub", "fb", 10); },
       [](SyncTreeBuilder& t) { t.bundle("Site", "b2", 20); }, {},
       {"||NOP|2", "Site|-|NOP|2|skip", "Site/Sub|-|DELETE_LOCAL|2|skip", "-|Site|PULL_NEW|3"}, "Site", {},
       {"Site/annotation.vnm", "Site/image.jpg", "Site/Sub/thumb.jpg"}},
      {"a bundle another folder was moved into could hold it",
       [](SyncTreeBuilder& t) { t.folder("Site", "fs", 10).folder("Site/Sub", "fb", 10); },
       [](SyncTreeBuilder& t) {
         t.bundle("Holder", "b2", 10);
         t.at("Holder")->mListError = std::make_shared<VNError_Cloud_FolderInBundle>("Holder", "Holder/Site");
       },
       {}, {"||NOP|2", "Site|-|NOP|2|skip", "Site/Sub|-|DELETE_LOCAL|2|skip", "-|Holder|PULL_NEW|1|skip"}, "Holder"},
      {"a bundle another photo was moved into could hold it", site,
       [](SyncTreeBuilder& t) {
         t.folder("Site", "fs", 10).bundle("Site/Holder", "b2", 10);
         t.at("Site/Holder")->mListError = std::make_shared<VNError_Cloud_FolderInBundle>("Site/Holder", "Site/Holder/One");
         t.at("Site/Holder")->mFiles[0].mFilename = "other.jpg";
       },
       {}, {"||NOP|2", "Site|Site|NOP|0", "Site/One|-|NOP|2|skip", "-|Site/Holder|PULL_NEW|1|skip"}, "Site/Holder"},
      // A bundle that failed long before may take in a moved photo since:
      // what was moved in tells when.
      {"a bundle that failed before, another photo moved into it since", site, holder_of_one,
       {{"Site/Holder", 70}},
       {"||NOP|2", "Site|Site|NOP|0", "Site/One|-|NOP|2|skip", "-|Site/Holder|PULL_NEW|1|skip"}, "Site/Holder"},
      {"a bundle another photo was moved into before it was last synced", site, holder_of_one,
       {{"Site/Holder", 60}, {"Site/Holder/One", 70}},
       {"||NOP|2", "Site|Site|NOP|0", "Site/One|-|DELETE_LOCAL|2", "-|Site/Holder|PULL_NEW|1|skip"}, ""},
      // Whatever else keeps such a bundle from being read, a subfolder new
      // since that holds what a move keeps tells: the photo's picture (its
      // annotation gone too), a child's name, an annotation or a description.
      {"a bundle that failed before, a photo without its annotation moved into it since", site, failed_holder,
       {{"Site/Holder", 70}},
       {"||NOP|2", "Site|Site|NOP|0", "Site/One|-|NOP|2|skip", "-|Site/Holder|PULL_NEW|1|skip"}, "Site/Holder", {},
       {"Site/Holder/Moved/image.jpg"}},
      {"a bundle that failed before, a folder without its description moved into it since", site,
       [](SyncTreeBuilder& t) {
         t.bundle("Holder", "b2", 10).unreadable("Holder");
         t.at("Holder")->mSubfolders = {Path("Holder/Moved")};
       },
       {{"Holder", 70}}, {"||NOP|2", "Site|-|NOP|2|skip", "Site/One|-|DELETE_LOCAL|2|skip", "-|Holder|PULL_NEW|1|skip"},
       "Holder", {}, {"Holder/Moved/One/image.jpg"}},
      {"a bundle that failed before, a folder moved into it since, the photo deeper", site, failed_holder,
       {{"Site/Holder", 70}},
       {"||NOP|2", "Site|Site|NOP|0", "Site/One|-|NOP|2|skip", "-|Site/Holder|PULL_NEW|1|skip"}, "Site/Holder", {},
       {"Site/Holder/Moved/project.ifd", "Site/Holder/Moved/Inner/One/image.jpg"}},
      {"a bundle that failed before, a subfolder new since holding nothing of the photo", site, failed_holder,
       {{"Site/Holder", 70}},
       {"||NOP|2", "Site|Site|NOP|0", "Site/One|-|DELETE_LOCAL|2", "-|Site/Holder|PULL_NEW|1|skip"}, "", {},
       {"Site/Holder/Moved/thumb.jpg"}},
      // A subfolder that stood there when the photo was last synced is
      // never walked either: another system may have moved the photo into
      // it since, with a folder above it, which keeps the photo's name.
      {"a bundle that failed before, the photo moved deep into a subfolder standing then", site, failed_holder,
       {{"Site/Holder", 60}, {"Site/Holder/Moved", 60}},
       {"||NOP|2", "Site|Site|NOP|0", "Site/One|-|NOP|2|skip", "-|Site/Holder|PULL_NEW|1|skip"}, "Site/Holder", {},
       {"Site/Holder/Moved/project.ifd", "Site/Holder/Moved/Inner/One/image.jpg"}},
      {"a bundle that failed before, a subfolder standing then holding another photo deep down", site, failed_holder,
       {{"Site/Holder", 60}, {"Site/Holder/Moved", 60}},
       {"||NOP|2", "Site|Site|NOP|0", "Site/One|-|DELETE_LOCAL|2", "-|Site/Holder|PULL_NEW|1|skip"}, "", {},
       {"Site/Holder/Moved/project.ifd", "Site/Holder/Moved/Inner/Two/image.jpg"}},
      // Moved there and renamed at once, it keeps only its id: its annotation
      // read below tells, of the photo's own id alone.
      {"a bundle that failed before, the photo moved and renamed deep into a subfolder standing then", site,
       failed_holder, {{"Site/Holder", 60}, {"Site/Holder/Moved", 60}},
       {"||NOP|2", "Site|Site|NOP|0", "Site/One|-|NOP|2|skip", "-|Site/Holder|PULL_NEW|1|skip"}, "Site/Holder", {},
       {"Site/Holder/Moved/Inner/Moved11/image.jpg"}, std::nullopt, {},
       {{"Site/Holder/Moved/Inner/Moved11/annotation.vnm", "b1"}}},
      // Its annotation damaged there too, it shows no id: the picture beside it may be the photo's.
      {"a bundle that failed before, the photo moved, renamed and damaged deep into a subfolder standing then", site,
       failed_holder, {{"Site/Holder", 60}, {"Site/Holder/Moved", 60}},
       {"||NOP|2", "Site|Site|NOP|0", "Site/One|-|NOP|2|skip", "-|Site/Holder|PULL_NEW|1|skip"}, "Site/Holder", {},
       {"Site/Holder/Moved/Inner/Moved11/image.jpg", "Site/Holder/Moved/Inner/Moved11/annotation.vnm"}},
      {"a bundle that failed before, a damaged photo of another picture deep in a subfolder standing then", site,
       failed_holder, {{"Site/Holder", 60}, {"Site/Holder/Moved", 60}},
       {"||NOP|2", "Site|Site|NOP|0", "Site/One|-|DELETE_LOCAL|2", "-|Site/Holder|PULL_NEW|1|skip"}, "", {},
       {"Site/Holder/Moved/Inner/Moved11/scan.jpg", "Site/Holder/Moved/Inner/Moved11/annotation.vnm"}},
      {"a bundle that failed before, another photo renamed deep into a subfolder standing then", site, failed_holder,
       {{"Site/Holder", 60}, {"Site/Holder/Moved", 60}},
       {"||NOP|2", "Site|Site|NOP|0", "Site/One|-|DELETE_LOCAL|2", "-|Site/Holder|PULL_NEW|1|skip"}, "", {},
       {"Site/Holder/Moved/Inner/Moved11/image.jpg"}, std::nullopt, {},
       {{"Site/Holder/Moved/Inner/Moved11/annotation.vnm", "b9"}}},
      // Into a bundle that reads, a photo moved without its annotation is a
      // subfolder with a picture, which the bundle's sync leaves alone as
      // litter: one new since that holds the photo's picture tells.
      {"a readable bundle, a photo without its annotation moved into it since", pictured_holder(false),
       pictured_holder(true), {}, {"||NOP|2", "Site|Site|NOP|0", "Site/Holder|Site/Holder|NOP|0", "Site/One|-|NOP|2|skip"}, "Site/Holder/Moved", {item("Site/Holder", 10)},
       {"Site/Holder/Moved/image.jpg"}},
      {"a readable bundle, a subfolder standing then with the photo's picture", pictured_holder(false),
       pictured_holder(true), {{"Site/Holder/Moved", 60}}, {"||NOP|2", "Site|Site|NOP|0", "Site/Holder|Site/Holder|NOP|0", "Site/One|-|DELETE_LOCAL|2"}, "", {item("Site/Holder", 10)},
       {"Site/Holder/Moved/image.jpg"}},
      {"a readable bundle, a subfolder new since holding nothing of the photo", pictured_holder(false),
       pictured_holder(true), {}, {"||NOP|2", "Site|Site|NOP|0", "Site/Holder|Site/Holder|NOP|0", "Site/One|-|DELETE_LOCAL|2"}, "", {item("Site/Holder", 10)}, {"Site/Holder/Moved/thumb.jpg"}},
      // Deleted in the library, such a bundle would take the photo along on
      // the server: it stays there until the photo is moved out.
      {"a readable bundle the library deleted, a photo without its annotation moved into it since", site,
       pictured_holder(true), {},
       {"||NOP|2", "Site|Site|NOP|0", "Site/One|-|NOP|2|skip", "-|Site/Holder|NOP|2|skip"}, "Site/Holder/Moved",
       {item("Site/Holder", 10)}, {"Site/Holder/Moved/image.jpg"}},
      {"a readable bundle the library deleted, a subfolder new since holding nothing of the photo", site,
       pictured_holder(true), {},
       {"||NOP|2", "Site|Site|NOP|0", "Site/One|-|DELETE_LOCAL|2", "-|Site/Holder|DELETE_REMOTE|2"}, "",
       {item("Site/Holder", 10)}, {"Site/Holder/Moved/thumb.jpg"}},
      // A change of kind at one place is a deletion only with another id.
      {"a folder of the bundle's own id at its place", site,
       [](SyncTreeBuilder& t) { t.folder("Site", "fs", 10).folder("Site/One", "b1", 20); }, {},
       {"||NOP|2", "Site|Site|NOP|0", "Site/One|-|NOP|2|skip", "-|Site/One|PULL_NEW|3|skip"}, "Site/One"},
      {"a folder of another id at its place", site,
       [](SyncTreeBuilder& t) { t.folder("Site", "fs", 10).folder("Site/One", "f1", 20); }, {},
       {"||NOP|2", "Site|Site|NOP|0", "Site/One|-|DELETE_LOCAL|2", "-|Site/One|PULL_NEW|3"}, ""},
      // The server directory of the folder's name reads with the id of another
      // folder of the library, which takes it: the photo inside, paired
      // there, goes with it, not into the deleted entries with the folder,
      // which goes once the photo has left it.
      {"the server directory of its name another library folder's, a photo paired inside",
       [](SyncTreeBuilder& t) { t.folder("Site", "fs", 10).bundle("Site/One", "b1", 10).folder("Work", "fw", 10); },
       [](SyncTreeBuilder& t) { t.folder("Site", "fw", 10).bundle("Site/One", "b1", 10); }, {},
       {"||NOP|2", "Work|Site|NOP|0|library follows", "Site/One|Site/One|NOP|0|library follows", "Site|-|DELETE_LOCAL|2"},
       "", {item("Work", 10)}},
      // The same on the library's side.
      {"renamed in the library and damaged", moved, site, {},
       {"||NOP|2", "Site|Site|NOP|0", "-|Site/One|NOP|2|skip", "Moved|-|PUSH_NEW|1|skip"}, "Moved"},
      // Readable at its new place, the entry is one pair: a move meeting an
      // edit keeps both, and the place pushed first stands.
      {"moved on the server: the library follows", with_keep(10, "Site/One"), with_keep(10, "Keep/One"), {},
       {"||NOP|2", "Keep|Keep|NOP|1", "Site|Site|NOP|0", "Site/One|Keep/One|NOP|0|library follows"}, ""},
      {"moved on the server, edited in the library", with_keep(20, "Site/One"), with_keep(10, "Keep/One"), {},
       {"||NOP|2", "Keep|Keep|NOP|1", "Site|Site|NOP|0", "Site/One|Keep/One|PUSH_UPDATE|2|library follows"}, ""},
      {"moved in the library, edited on the server", with_keep(10, "Keep/One"), with_keep(20, "Site/One"), {},
       {"||NOP|2", "Keep|Keep|NOP|1", "Site|Site|NOP|0", "Keep/One|Site/One|PULL_UPDATE|2|server follows"}, ""},
      {"moved in the library alone", with_keep(10, "Keep/One"), with_keep(10, "Site/One"), {},
       {"||NOP|2", "Keep|Keep|NOP|1", "Site|Site|NOP|0", "Keep/One|Site/One|PUSH_UPDATE|1|server follows"}, ""},
      // Paired elsewhere by its id, the record's photo leaves its old place to
      // a photo of another id there, of the record's time too: that one is
      // new, and comes once the moved one has left the place.
      {"moved on the server, another photo at its old place", site,
       [](SyncTreeBuilder& t) { t.folder("Site", "fs", 10).bundle("Site/One", "b9", 10).bundle("Zed", "b1", 10); }, {},
       {"||NOP|2", "Site|Site|NOP|0", "Site/One|Zed|NOP|0|library follows", "-|Site/One|PULL_NEW|1"}, ""},
      {"moved in the library, another photo at its old place",
       [](SyncTreeBuilder& t) { t.folder("Site", "fs", 10).bundle("Site/One", "b9", 10).bundle("Zed", "b1", 10); }, site,
       {}, {"||NOP|2", "Site|Site|NOP|0", "Zed|Site/One|PUSH_UPDATE|1|server follows", "Site/One|-|PUSH_NEW|1"}, ""},
      {"moved on both sides: the server's place stands",
       [](SyncTreeBuilder& t) { t.folder("Keep", "fk", 10).folder("Site", "fs", 10).folder("Far", "ff", 10).bundle("Keep/One", "b1", 10); },
       [](SyncTreeBuilder& t) { t.folder("Keep", "fk", 10).folder("Site", "fs", 10).folder("Far", "ff", 10).bundle("Far/One", "b1", 10); },
       {}, {"||NOP|2", "Keep|Keep|NOP|1", "Site|Site|NOP|0", "Far|Far|NOP|1", "Keep/One|Far/One|NOP|1|library follows"}, ""},
      // Another library moved Site into Keep and made a new Site of its
      // own: the library follows the move, and the new one comes beside it.
      // Paired by name, Site would keep its old place, and what it holds
      // would stand at both.
      {"moved on the server, a new folder of another id at its old name", keep_and_site(false),
       site_in_keep_and_new_site, {},
       {"||NOP|2", "Keep|Keep|NOP|0", "Site|Keep/Site|NOP|0|library follows", "Site/One|Keep/Site/One|NOP|0",
        "-|Site|PULL_NEW|3", "-|Site/Two|PULL_NEW|1"},
       "", {item("Keep", 10)}},
      // The same with Site's description a default nobody changed, which
      // its record pairs otherwise: the server holds its id, moved.
      {"moved on the server, a new folder of another id at its old name, the library's description a default",
       keep_and_site(true), site_in_keep_and_new_site, {},
       {"||NOP|2", "Keep|Keep|NOP|0", "Site|Keep/Site|NOP|0|library follows", "Site/One|Keep/Site/One|NOP|0",
        "-|Site|PULL_NEW|3", "-|Site/Two|PULL_NEW|1"},
       "", {item("Keep", 10)}},
      // Site moved into Work in the library while the server had Work moved
      // into Site: neither can follow the other, so the server's moves, pushed
      // first, stand, and no server folder is deleted with the other inside.
      {"two folders moved into each other: the server's moves stand",
       [](SyncTreeBuilder& t) {
         t.folder("Work", "fw", 10).folder("Work/Site", "fs", 10).bundle("Work/Site/One", "b1", 10);
         t.bundle("Work/Hut", "bh", 10);
       },
       [](SyncTreeBuilder& t) {
         t.folder("Site", "fs", 10).bundle("Site/One", "b1", 10).folder("Site/Moved", "fw", 10);
         t.bundle("Site/Moved/Hut", "bh", 10);
       },
       {},
       {"||NOP|2", "Work/Site|Site|NOP|0|library follows", "Work/Site/One|Site/One|NOP|0",
        "Work|Site/Moved|NOP|0|library follows", "Work/Hut|Site/Moved/Hut|NOP|0"},
       "", {item("Work", 10), item("Work/Hut", 10)}},
      // Renamed in its folder, the entry takes the name on the other side
      // too: a file manager's rename changes no time, and no push renames it.
      {"renamed on the server in its folder: the library follows", site,
       [](SyncTreeBuilder& t) { t.folder("Site", "fs", 10).bundle("Site/Two", "b1", 10); }, {},
       {"||NOP|2", "Site|Site|NOP|0", "Site/One|Site/Two|NOP|0|library follows"}, ""},
      {"renamed in the library in its folder: the server follows",
       [](SyncTreeBuilder& t) { t.folder("Site", "fs", 10).bundle("Site/Two", "b1", 10); }, site, {},
       {"||NOP|2", "Site|Site|NOP|0", "Site/Two|Site/One|NOP|0|server follows"}, ""},
      {"renamed on the server in a folder the library renamed: the library follows",
       [](SyncTreeBuilder& t) { t.folder("F13", "fs", 20).bundle("F13/One", "b1", 10); },
       [](SyncTreeBuilder& t) { t.folder("Site", "fs", 10).bundle("Site/Two", "b1", 10); }, {},
       {"||NOP|2", "F13|Site|PUSH_UPDATE|2", "F13/One|Site/Two|NOP|1|library follows"}, ""},
      // Its new name taken on the server by another folder, renamed there
      // too: the push would keep the old server name for good, so the server
      // moves first, to a free name of the library's.
      {"renamed in the library onto a name another folder took on the server: the server follows",
       [](SyncTreeBuilder& t) { t.folder("F1", "fs", 20).bundle("F1/One", "b1", 10).folder("Work", "fw", 10); },
       [](SyncTreeBuilder& t) { t.folder("Site", "fs", 10).bundle("Site/One", "b1", 10).folder("F1", "fw", 20); }, {},
       {"||NOP|2", "F1|Site|PUSH_UPDATE|2|server follows", "F1/One|Site/One|NOP|0", "Work|F1|PULL_UPDATE|2|library follows"},
       "", {item("Work", 10)}},
      // In one folder too: renamed on both sides (neither place recorded),
      // the server's name stands, unless it is the library's as a push spells
      // it. A folder renamed in the library and a photo in it renamed on the
      // server: each rename reaches the other side.
      {"renamed on both sides: the server's name stands",
       [](SyncTreeBuilder& t) { t.folder("Site", "fs", 10).bundle("Site/Mine", "b1", 10); },
       [](SyncTreeBuilder& t) { t.folder("Site", "fs", 10).bundle("Site/Theirs", "b1", 10); }, {},
       {"||NOP|2", "Site|Site|NOP|0", "Site/Mine|Site/Theirs|NOP|1|library follows"}, ""},
      {"its folder renamed in the library, the photo renamed on the server: both renames reach the other side",
       [](SyncTreeBuilder& t) { t.folder("F2", "fs", 10).bundle("F2/One", "b1", 10); },
       [](SyncTreeBuilder& t) { t.folder("Site", "fs", 10).bundle("Site/Two", "b1", 10); }, {},
       {"||NOP|2", "F2|Site|NOP|0|server follows", "F2/One|Site/Two|NOP|1|library follows"}, ""},
      // The photo's record kept its old library place while its folder's
      // record went on to the new one (held back while the folder moved),
      // and names the server place of its name: the server renamed it.
      {"a record left at the old library place names the server place of its name: the library follows",
       [](SyncTreeBuilder& t) { t.folder("F2", "fs", 10).bundle("F2/One", "b1", 10); },
       [](SyncTreeBuilder& t) { t.folder("F2", "fs", 10).bundle("F2/Two", "b1", 10); }, {},
       {"||NOP|2", "F2|F2|NOP|0", "F2/One|F2/Two|NOP|1|library follows"}, "",
       {item("F2", 10), item("Site/One", 10, "F2/One")}},
      // The user restored Two from the deleted entries beside the server's
      // Two pulled under a free name; another device renamed the restored
      // one on the server. The record at Two's server place is the other's.
      {"restored beside a namesake pulled under a free name, renamed on the server: the server's name stands",
       [](SyncTreeBuilder& t) { t.folder("Site", "fs", 10).bundle("Site/One", "b1", 10).bundle("Site/Two", "b2", 10).bundle("Site/Two-2", "b3", 10); },
       [](SyncTreeBuilder& t) { t.folder("Site", "fs", 10).bundle("Site/One", "b1", 10).bundle("Site/Two", "b3", 10).bundle("Site/Moved", "b2", 20); }, {},
       {"||NOP|2", "Site|Site|NOP|0", "Site/One|Site/One|NOP|0", "Site/Two|Site/Moved|PULL_UPDATE|3|library follows", "Site/Two-2|Site/Two|NOP|0"}, "",
       {of_id(item("Site/Two-2", 10, "Site/Two"), "b3")}},
      {"a name the push spells otherwise, never recorded",
       [](SyncTreeBuilder& t) { t.folder("Site", "fs", 10).bundle("Site/One", "b1", 10).bundle("Site/One copy", "c1", 10); },
       [](SyncTreeBuilder& t) { t.folder("Site", "fs", 10).bundle("Site/One", "b1", 10).bundle("Site/One_copy", "c1", 10); }, {},
       {"||NOP|2", "Site|Site|NOP|0", "Site/One|Site/One|NOP|0", "Site/One copy|Site/One_copy|NOP|1"}, ""},
      // A folder deleted on one side comes back for what was moved into it
      // on the other: a place there too. Pushed as new beside it, the edit
      // would go to a copy of its own and the photo stand twice.
      {"moved on the server into a folder the library deleted, edited in the library",
       [](SyncTreeBuilder& t) { t.folder("Site", "fs", 10).bundle("Site/One", "b1", 20); }, with_keep(10, "Keep/One"), {},
       {"||NOP|2", "Site|Site|NOP|0", "-|Keep|PULL_NEW|3", "Site/One|Keep/One|PUSH_UPDATE|2|library follows"}, "",
       {item("Keep", 10)}},
      {"moved in the library into a folder the server deleted, edited on the server", with_keep(10, "Keep/One"),
       [](SyncTreeBuilder& t) { t.folder("Site", "fs", 10).bundle("Site/One", "b1", 20); }, {},
       {"||NOP|2", "Site|Site|NOP|0", "Keep|-|PUSH_NEW|3", "Keep/One|Site/One|PULL_UPDATE|2|server follows"}, "",
       {item("Keep", 10)}},
      // A folder moved there, unchanged, takes it along in the same way.
      {"a folder moved on the server into a folder the library deleted", with_work, work_in_keep, {},
       {"||NOP|2", "Site|Site|NOP|0", "Site/One|Site/One|NOP|0", "-|Keep|PULL_NEW|3",
        "Work|Keep/Moved|NOP|0|library follows", "Work/Hut|Keep/Moved/Hut|NOP|0"},
       "", {item("Keep", 10), item("Work", 10), item("Work/Hut", 10)}},
      {"a folder moved in the library into a folder the server deleted", work_in_keep, with_work, {},
       {"||NOP|2", "Site|Site|NOP|0", "Site/One|Site/One|NOP|0", "Keep|-|PUSH_NEW|3", "Keep/Moved|Work|NOP|0|server follows",
        "Keep/Moved/Hut|Work/Hut|NOP|0"},
       "", {item("Keep", 10), item("Work", 10), item("Work/Hut", 10)}},
      // Its folder moved into another on the server and lost its description
      // there: the library's folder goes as gone, after the photo, edited
      // here, has followed the server's into the new place.
      {"its folder moved on the server without its description, edited in the library", with_keep(20, "Site/One"),
       [](SyncTreeBuilder& t) { t.folder("Keep", "fk", 10).folder("Keep/Moved").bundle("Keep/Moved/One", "b1", 10); },
       {},
       {"||NOP|2", "Keep|Keep|NOP|1", "-|Keep/Moved|PULL_NEW|1", "Site/One|Keep/Moved/One|PUSH_UPDATE|2|library follows",
        "Site|-|DELETE_LOCAL|2"},
       ""},
      // A folder the library made (or renamed) that this run pushes is a
      // place for the server's entry too, at any depth; pulled as new beside
      // it, an edit on the server would leave the photo twice everywhere.
      {"moved in the library into a new folder", with_new(10, false), site, {},
       {"||NOP|2", "Site|Site|NOP|0", "New|-|PUSH_NEW|1", "New/One|Site/One|PUSH_UPDATE|1|server follows"}, ""},
      {"moved in the library into a new folder, edited on both sides", with_new(20, false),
       [](SyncTreeBuilder& t) { t.folder("Site", "fs", 10).bundle("Site/One", "b1", 30); }, {},
       {"||NOP|2", "Site|Site|NOP|0", "New|-|PUSH_NEW|1", "New/One|Site/One|PULL_UPDATE|3|server follows"}, ""},
      {"moved in the library into new folders", with_new(10, true), site, {},
       {"||NOP|2", "Site|Site|NOP|0", "New|-|PUSH_NEW|1", "New/Sub|-|PUSH_NEW|1",
        "New/Sub/One|Site/One|PUSH_UPDATE|1|server follows"},
       ""},
      // The record pairs whatever the names: a conflict copy the server
      // spells otherwise goes back into its directory that lost the annotation.
      {"a record naming a server directory of another name that lost the annotation",
       [](SyncTreeBuilder& t) { t.folder("Site", "fs", 10).bundle("Site/One", "b1", 10).bundle("Site/One copy", "c1", 10); },
       [](SyncTreeBuilder& t) { t.folder("Site", "fs", 10).bundle("Site/One", "b1", 10).folder("Site/One_copy"); }, {},
       {"||NOP|2", "Site|Site|NOP|0", "Site/One|Site/One|NOP|0", "Site/One copy|Site/One_copy|PUSH_UPDATE|1"}, "",
       {item("Site/One copy", 10, "Site/One_copy")}},
      // A folder the pull made for a server folder without description has
      // a default id of this library's own: the record pairs it. Another
      // system renamed Site onto that server folder's name and its
      // description came back: Site's photos follow theirs into New, and
      // the copy in New stays where it is.
      {"renamed on the server onto a folder the library made for it without a description",
       [](SyncTreeBuilder& t) {
         t.folder("Site", "fs", 10).bundle("Site/One", "b1", 10).folder("New", "fx", 10).bundle("New/Copy", "c1", 10);
         t.at("New")->mUntouchedDescription = true;
       },
       [](SyncTreeBuilder& t) { t.folder("New", "fs", 10).bundle("New/One", "b1", 10).bundle("New/Copy", "c1", 10); }, {},
       {"||NOP|2", "New|New|PULL_UPDATE|1", "New/Copy|New/Copy|NOP|0", "Site/One|New/One|NOP|0|library follows",
        "Site|-|DELETE_LOCAL|2"},
       "", {item("New", 10), item("New/Copy", 10)}},
      // The user deleted the photo in Site, and another system moved the
      // server's Site into Moved, whose description cannot be read: Moved
      // lists the deleted photo's folder, so it may be Site.
      {"a folder whose only photo is among the deleted entries, moved into one that cannot be read",
       [](SyncTreeBuilder& t) { t.folder("Site", "fs", 10); },
       [](SyncTreeBuilder& t) { t.folder("Moved", "", 0).unreadable("Moved"); }, {},
       {"||NOP|2", "Site|-|NOP|2|skip", "-|Moved|PULL_NEW|1|skip"}, "Moved", {}, {}, std::nullopt, {}, {}, true},
      {"the same, nothing of Site's in the folder that cannot be read",
       [](SyncTreeBuilder& t) { t.folder("Site", "fs", 10); },
       [](SyncTreeBuilder& t) { t.folder("Moved", "", 0).unreadable("Moved"); }, {},
       {"||NOP|2", "Site|-|DELETE_LOCAL|2", "-|Moved|PULL_NEW|1|skip"}, "", {}, {"Moved/Other/image.jpg"}},
  };
  for (const Case& c : cases) {
    // A file-system storage over the server files, for the listings the proof makes.
    std::optional<SyncSandbox> sandbox;
    if (!c.server_files.empty() || c.deleted_child) sandbox.emplace();
    for (const std::string& file : c.server_files) write_text_file(sandbox->server() / file, "x");
    std::optional<SyncLibrary> library;
    if (c.deleted_child) {
      library.emplace();
      const std::shared_ptr<DataBundle> one = library->import_photo(library->make_folder("Site", "Site"), "One");
      ASSERT_TRUE(one) << c.name;
      ASSERT_FALSE(one->set_deletion_timestamp(1700000000)) << c.name;
      write_text_file(sandbox->server() / "Moved" / one->get_path().get_last_part() / "image.jpg", "x");
    }
    for (const auto& [file, id] : c.server_annotations) {
      VNMFile annotation;
      annotation.id = id;
      annotation.mark_modified();
      const std::vector<uint8_t> stored = StoredTextCodec::encode(annotation.toJsonString(), 0).value();
      write_text_file(sandbox->server() / file, std::string(stored.begin(), stored.end()));
    }
    SyncTreeBuilder local, remote;
    c.local(local);
    c.remote(remote);
    auto state = state_with({item("Site", 10), item("Site/One", 10), item("Site/Sub", 10)});
    for (const SyncStateItem& more : c.more) state->set_item(more);
    meet_before(*state, remote.tree(), c.met_before, c.flipped);
    SyncActionPool pool;
    if (library) pool.set_library_root(library->root());
    pool.set_run_time(1000);
    pool.create_actions(local.tree(), remote.tree(), state, options(true, true), CompanyAccessSnapshot());
    EXPECT_EQ(plan_rows(pool), c.want) << c.name;
    const VNError_Cloud_DeletionHeldBack* held = nullptr;
    for (const TwoWaySyncAction& a : pool.get_actions())
      for (const VNErrorPtr& e : a.mErrors)
        if (!held) held = dynamic_cast<const VNError_Cloud_DeletionHeldBack*>(e.get());
    EXPECT_EQ(held ? held->get_holder() : "", c.holder) << c.name;
    if (c.named) {
      std::vector<std::string> named;
      for (const TwoWaySyncAction& a : pool.get_actions())
        if (!a.mErrors.empty())
          named.push_back((a.mLocal ? a.mLocal->mPath.to_string() : "-") + "|" +
                          (a.mRemote ? a.mRemote->mPath.to_string() : "-"));
      EXPECT_EQ(named, *c.named) << c.name;
    }
    // A held-back deletion leaves the entry's last sync as it was.
    EXPECT_EQ(state->find_item_by_path(Path("Site/One"))->last_sync, 70) << c.name;
  }
}

// A held-back deletion is named with the entry that holds it, in the
// words of the side it went from.
TEST(SyncActionPool, AHeldBackDeletionNamesTheEntryThatHoldsIt) {
  ScopedCloudTexts texts;
  EXPECT_EQ(VNError_Cloud_DeletionHeldBack("Site/One", "Site/Moved", true, false).get_message(),
            "'Site/One' is no longer where it was on the server, but the server holds 'Site/Moved', which cannot be "
            "read; 'Site/One' is kept until it can be read.");
  EXPECT_EQ(VNError_Cloud_DeletionHeldBack("Site/One", "Moved", false, false).get_message(),
            "'Site/One' is no longer where it was in the library, but the library holds 'Moved', which cannot be "
            "read; 'Site/One' is kept until it can be read.");
  EXPECT_EQ(VNError_Cloud_DeletionAwaitsMove("Site", "Work/Moved/One", true).get_message(),
            "'Site' is no longer where it was on the server, but a photo in it now stands on the server at "
            "'Work/Moved/One', which is not synced; 'Site' is kept until the photo can be moved there.");
  EXPECT_EQ(VNError_Cloud_DeletionAwaitsMove("Work", "Site/Hut", false).get_message(),
            "'Work' is no longer where it was in the library, but a photo in it now stands in the library at "
            "'Site/Hut', which is not synced; 'Work' is kept until the photo can be moved there.");
}

TEST(SyncActionPool, FoldersTheUserMayNotSyncAreLeftAlone) {
  struct Case {
    std::string name;
    bool management, delete_local, paired;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"off", false, false, true, {"||NOP|2", "P|P|NOP|0", "P/a|P/a|NOP|0", "-|Q|PULL_NEW|1", "-|Q/s|PULL_NEW|1"}},
      {"on, keep", true, false, true,
       {"||NOP|2", "P|P|NOP|0|skip", "P/a|P/a|NOP|0|skip", "-|Q|PULL_NEW|1|skip", "-|Q/s|PULL_NEW|1|skip"}},
      {"on, delete-local", true, true, true,
       {"||NOP|2", "P|P|DELETE_LOCAL|0", "P/a|P/a|NOP|0|skip", "-|Q|PULL_NEW|1|skip", "-|Q/s|PULL_NEW|1|skip"}},
  };
  for (const Case& c : cases) {
    SyncTreeBuilder local, remote;
    local.folder("P", "p", 5).bundle("P/a", "a", 5);
    remote.folder("P", "p", 5).bundle("P/a", "a", 5).users("P", {"kim"});
    remote.folder("Q", "q", 5).folder("Q/s", "s", 5).users("Q", {"kim"});
    CompanyAccessSnapshot access;
    access.user_management_enabled = c.management;
    access.active_user = "lee";
    SyncActionPool pool;
    pool.create_actions(local.tree(), remote.tree(), state_with({item("P", 5), item("P/a", 5)}),
                        options(c.delete_local, true), access);
    EXPECT_EQ(plan_rows(pool), c.want) << c.name;
  }
}

TEST(SyncActionPool, UnreadableAndReservedEntriesAreSkippedWithTheirErrors) {
  SyncTreeBuilder local, remote;
  local.folder("Broken", "b", 5).bundle("Broken/x", "x", 9).unreadable("Broken");
  local.folder("incomplete.upload-x", "i", 5).bundle("incomplete.upload-x/y", "y", 5);
  remote.folder("Damaged", "d", 5).bundle("Damaged/z", "z", 5).unreadable("Damaged/z");
  remote.bundle("Good", "g", 5);
  // The other names the sync keeps, each only where it keeps it.
  local.folder(".vindral-deleted", "m", 5).bundle(".vindral-deleted/p", "p", 5);
  local.folder("server-dir.cache", "c", 5).bundle("server-dir.cache/q", "q", 5);
  local.folder("server-dir.time", "t", 5);
  local.folder("Site", "s", 5).folder("Site/server-dir.cache", "n", 5);
  SyncActionPool pool;
  pool.create_actions(local.tree(), remote.tree(), state_with({}), options(true, true), CompanyAccessSnapshot());
  EXPECT_EQ(plan_rows(pool), (std::vector<std::string>{
                                 "||NOP|2",
                                 "Broken|-|PUSH_NEW|1|skip",
                                 "Broken/x|-|PUSH_NEW|1|skip",
                                 "incomplete.upload-x|-|PUSH_NEW|1|skip",
                                 "incomplete.upload-x/y|-|PUSH_NEW|1|skip",
                                 ".vindral-deleted|-|PUSH_NEW|1|skip",
                                 ".vindral-deleted/p|-|PUSH_NEW|1|skip",
                                 "server-dir.cache|-|PUSH_NEW|1|skip",
                                 "server-dir.cache/q|-|PUSH_NEW|1|skip",
                                 "server-dir.time|-|PUSH_NEW|1|skip",
                                 "Site|-|PUSH_NEW|1",
                                 "Site/server-dir.cache|-|PUSH_NEW|1",
                                 "-|Damaged|PULL_NEW|1",
                                 "-|Damaged/z|PULL_NEW|1|skip",
                                 "-|Good|PULL_NEW|1",
                             }));
  const std::vector<TwoWaySyncAction>& actions = pool.get_actions();
  ASSERT_EQ(actions[1].mErrors.size(), 1u);
  EXPECT_EQ(actions[1].mErrors[0], local.at("Broken")->mListError);
  EXPECT_TRUE(actions[2].mErrors.empty());
  ASSERT_EQ(actions[3].mErrors.size(), 1u);
  auto reserved = dynamic_cast<const VNError_Cloud_ReservedName*>(actions[3].mErrors[0].get());
  ASSERT_TRUE(reserved);
  EXPECT_EQ(reserved->get_argument(), "incomplete.upload-x");
  for (size_t i : {5u, 7u, 9u}) {
    ASSERT_EQ(actions[i].mErrors.size(), 1u) << i;
    reserved = dynamic_cast<const VNError_Cloud_ReservedName*>(actions[i].mErrors[0].get());
    ASSERT_TRUE(reserved) << i;
    EXPECT_EQ(reserved->get_argument(), actions[i].mLocal->mPath.to_string());
  }
  for (size_t i : {6u, 8u, 10u, 11u}) EXPECT_TRUE(actions[i].mErrors.empty()) << i;
  ASSERT_EQ(actions[13].mErrors.size(), 1u);
  EXPECT_EQ(actions[13].mErrors[0], remote.at("Damaged/z")->mListError);
}

// Renamed here onto a name the sync keeps, a folder waits with its record at
// its old place, where the user then made a new folder: pushed, that one
// would write its record over the waiting one's, which moves to the
// waiting folder's place first.
TEST(SyncActionPool, AHeldFolderKeepsItsRecordFromANewFolderAtItsOldPlace) {
  SyncTreeBuilder local, remote;
  local.folder("server-dir.cache", "fw", 5).bundle("server-dir.cache/Hut", "bh", 5);
  local.folder("Work", "fn", 9).bundle("Work/P5", "b5", 9);
  remote.folder("Work", "fw", 5).bundle("Work/Hut", "bh", 5);
  auto state = state_with({of_id(item("Work", 5), "fw"), item_of_id("Work/Hut", "bh")});
  SyncActionPool pool;
  pool.create_actions(local.tree(), remote.tree(), state, options(true, true), CompanyAccessSnapshot());
  EXPECT_EQ(plan_rows(pool), (std::vector<std::string>{"||NOP|2", "server-dir.cache|Work|NOP|0|skip|server follows",
                                                       "server-dir.cache/Hut|Work/Hut|NOP|0|skip", "Work|-|PUSH_NEW|3",
                                                       "Work/P5|-|PUSH_NEW|1"}));
  const std::optional<SyncStateItem> held = state->find_item_by_path(Path("server-dir.cache"));
  ASSERT_TRUE(held);
  EXPECT_EQ(held->id, "fw");
  EXPECT_EQ(held->remote_path, Path("Work"));
  EXPECT_FALSE(state->find_item_by_path(Path("Work")));
}

// A photo at its recorded place on both sides whose folders no longer
// pair: the side whose folder there is no longer the one it was recorded
// in moved it, and the other follows. Here the user renamed Work to Kept
// and moved Hut into a new Work; on the server another system did the same.
TEST(SyncActionPool, APhotoBetweenFoldersThatNoLongerPairFollowsTheSideThatMovedIt) {
  using Build = std::function<void(SyncTreeBuilder&)>;
  const Build kept_and_new_work = [](SyncTreeBuilder& t) {
    t.folder("Kept", "fw", 5).folder("Work", "fn", 9).bundle("Work/Hut", "bh", 5);
  };
  const Build work = [](SyncTreeBuilder& t) { t.folder("Work", "fw", 5).bundle("Work/Hut", "bh", 5); };
  // As the library's change listener leaves it: moved, recorded at Work.
  SyncStateItem renamed = of_id(item("Kept", 5, "Work"), "fw");
  renamed.local_path = Path("Work");
  const struct {
    std::string name;
    Build local, remote;
    std::vector<SyncStateItem> records;
    std::string want;  // Hut's row of the plan
  } rows[] = {
      {"moved in the library", kept_and_new_work, work,
       {renamed, item_of_id("Work/Hut", "bh")}, "Work/Hut|Work/Hut|PUSH_UPDATE|1|server follows"},
      {"moved on the server", work, kept_and_new_work,
       {of_id(item("Work", 5), "fw"), item_of_id("Work/Hut", "bh")}, "Work/Hut|Work/Hut|NOP|0|library follows"},
  };
  for (const auto& row : rows) {
    const std::vector<std::string> plan = plan_of(row.local, row.remote, row.records);
    const auto hut =
        std::find_if(plan.begin(), plan.end(), [](const std::string& r) { return r.find("Hut") != std::string::npos; });
    ASSERT_NE(hut, plan.end()) << row.name;
    EXPECT_EQ(*hut, row.want) << row.name << ": " << ::testing::PrintToString(plan);
  }
}

// A library bundle pushed as new while the server holds a bundle of its id
// that the run leaves out would stand twice there: it waits, named.
TEST(SyncActionPool, APushWaitsWhileTheServerHoldsItsIdWhereTheRunDoesNotSync) {
  using Build = std::function<void(SyncTreeBuilder&)>;
  const Build none = [](SyncTreeBuilder&) {};
  const Build unlistable_site = [](SyncTreeBuilder& t) {
    t.folder("Site", "s", 5);
    t.at("Site")->mListError = std::make_shared<VNError_Cloud_CannotListFolderContent>("Site");
  };
  const Build recorded_unreadable = [](SyncTreeBuilder& t) { t.folder("Site", "s", 5).bundle("Site/North", "", 0).unreadable("Site/North"); };
  // Site gone from the server, and a folder there that the run cannot read.
  const Build dark_moved3 = [](SyncTreeBuilder& t) {
    t.folder("Moved3");
    t.at("Moved3")->mListError = std::make_shared<VNError_Cloud_CannotListFolderContent>("Moved3");
  };
  // Another photo of the name (another device's copy) at its old server
  // place, and a synced folder that cannot be listed now.
  const Build other_there_dark_work2 = [](SyncTreeBuilder& t) {
    t.folder("Site", "s", 5).bundle("Site/North", "x", 5).folder("Work2", "w2", 5);
    t.at("Work2")->mListError = std::make_shared<VNError_Cloud_CannotListFolderContent>("Work2");
  };
  // Its server directory without its annotation (another system took it
  // away): a bare folder with the picture.
  const Build bare_north = [](SyncTreeBuilder& t) {
    t.folder("Site", "s", 5).folder("Site/North");
    t.at("Site/North")->mFiles = {{"image.jpg", "image/jpeg", false, {}}};
  };
  const struct {
    std::string name;
    Build remote;
    std::vector<SyncStateItem> records;
    Build more_local;
    std::string holder;  // empty: pushed
    std::vector<std::string> server_files = {};  // what a listing of the server shows
    std::vector<std::pair<std::string, int64_t>> met_before = {};  // server error entities met before, and when
    // The title of a photo in Work deleted here, recorded, of the pushed one's id
    // (a file manager's copy of it is pushed) or of one of its own.
    std::string trashed = "";
    bool trashed_shares_id = true;
  } rows[] = {
      {"below a folder that cannot be read",
       [](SyncTreeBuilder& t) { t.folder("Moved", "m", 5).bundle("Moved/North", "n", 5).unreadable("Moved"); }, {}, none,
       "Moved/North"},
      {"another id there",
       [](SyncTreeBuilder& t) { t.folder("Moved", "m", 5).bundle("Moved/Hut", "h", 5).unreadable("Moved"); }, {}, none, ""},
      {"where the run pulls it", [](SyncTreeBuilder& t) { t.folder("Moved", "m", 5).bundle("Moved/North", "n", 5); }, {},
       none, ""},
      // Read, but left out for a name of the sync's own it holds: its id is known.
      {"a bundle of its id left out for a name it holds",
       [](SyncTreeBuilder& t) {
         t.folder("Moved", "m", 5).bundle("Moved/North", "n", 5);
         t.at("Moved/North")->mListError =
             std::make_shared<VNError_Cloud_UnsafeServerName>("Moved/North", "Moved/North/.vindral-deleted");
       },
       {}, none, "Moved/North"},
      // Moved in the library while the server's copy cannot be read: no id to tell, but its picture's name.
      {"moved in the library while its server entry cannot be read", recorded_unreadable,
       {item("Site", 5), item("Site/North", 5)}, [](SyncTreeBuilder& t) { t.folder("Site", "s", 5); }, "Site/North"},
      {"moved in the library while its server folder was renamed and its entry cannot be read",
       [](SyncTreeBuilder& t) { t.folder("Site2", "s", 5).bundle("Site2/North", "", 0).unreadable("Site2/North"); },
       {item("Site", 5), item("Site/North", 5)}, [](SyncTreeBuilder& t) { t.folder("Site", "s", 5); }, "Site2/North"},
      {"moved in the library while its server directory lacks its annotation", bare_north,
       {item("Site", 5), item_of_id("Site/North", "n")}, [](SyncTreeBuilder& t) { t.folder("Site", "s", 5); },
       "Site/North"},
      {"the same, the server directory another photo's", bare_north,
       {item("Site", 5), item_of_id("Site/North", "z")}, [](SyncTreeBuilder& t) { t.folder("Site", "s", 5); }, ""},
      // Another photo took its server place since, which the library holds
      // elsewhere, while a folder the run cannot list appeared: the photo
      // comes as a newcomer, and may be in there.
      {"a newcomer at its record's place while a folder that cannot be listed appeared",
       [](SyncTreeBuilder& t) {
         t.folder("Site", "s", 5).bundle("Site/North", "z", 5).folder("Moved3");
         t.at("Moved3")->mListError = std::make_shared<VNError_Cloud_CannotListFolderContent>("Moved3");
       },
       {item("Site", 5), item_of_id("Site/North", "z"), item_of_id("Work/North", "n", "Site/North")},
       [](SyncTreeBuilder& t) { t.folder("Site", "s", 5).bundle("Site/North", "z", 5); }, "Moved3"},
      {"the same, the folder dark since before it was last synced",
       [](SyncTreeBuilder& t) {
         t.folder("Site", "s", 5).bundle("Site/North", "z", 5).folder("Moved3");
         t.at("Moved3")->mListError = std::make_shared<VNError_Cloud_CannotListFolderContent>("Moved3");
       },
       {item("Site", 5), item_of_id("Site/North", "z"), item_of_id("Work/North", "n", "Site/North")},
       [](SyncTreeBuilder& t) { t.folder("Site", "s", 5).bundle("Site/North", "z", 5); }, "", {}, {{"Moved3", 1}}},
      {"the recorded entry still in the library", recorded_unreadable, {item("Site", 5), item("Site/North", 5)},
       [](SyncTreeBuilder& t) { t.folder("Site", "s", 5).bundle("Site/North", "n2", 5); }, ""},
      {"no record of the unreadable entry", recorded_unreadable, {item("Site", 5)},
       [](SyncTreeBuilder& t) { t.folder("Site", "s", 5); }, ""},
      // Nothing of a folder that cannot be listed is known; a move keeps the bundle's name.
      {"moved in the library from a folder the server cannot list",
       unlistable_site, {item("Site", 5), item("Site/North", 5)},
       none, "Site/North"},
      {"another name from a folder the server cannot list",
       unlistable_site, {item("Site", 5), item("Site/South", 5)},
       none, ""},
      {"moved in the library while its own server directory cannot be listed",
       [](SyncTreeBuilder& t) {
         t.folder("Site", "s", 5).folder("Site/North");
         t.at("Site/North")->mListError = std::make_shared<VNError_Cloud_CannotListFolderContent>("Site/North");
       },
       {item("Site", 5), item("Site/North", 5)}, [](SyncTreeBuilder& t) { t.folder("Site", "s", 5); }, "Site/North"},
      // Moved in the library while another system moved it into a bundle that
      // cannot be read: gone from both places, it is what a new subfolder
      // there holds.
      {"moved in the library while the server moved it into a bundle that cannot be read",
       [](SyncTreeBuilder& t) {
         t.folder("Site", "s", 5).bundle("Site/Holder", "h", 5).unreadable("Site/Holder");
         t.at("Site/Holder")->mFiles[0].mFilename = "other.jpg";
         t.at("Site/Holder")->mSubfolders = {Path("Site/Holder/Moved")};
       },
       {item("Site", 5), item("Site/North", 5)}, [](SyncTreeBuilder& t) { t.folder("Site", "s", 5); }, "Site/Holder",
       {"Site/Holder/Moved/image.jpg"}},
      // A file manager's copy, its source deleted here since: the photo moved
      // under another name, while the server moved it into that bundle.
      {"a copy of a photo deleted here while the server moved it into a bundle that cannot be read",
       [](SyncTreeBuilder& t) {
         t.folder("Site", "s", 5).bundle("Site/Holder", "h", 5).unreadable("Site/Holder");
         t.at("Site/Holder")->mFiles[0].mFilename = "other.jpg";
         t.at("Site/Holder")->mSubfolders = {Path("Site/Holder/Moved")};
       },
       {item("Site", 5)}, none, "Site/Holder", {"Site/Holder/Moved/image.jpg"}, {}, "Hut"},
      {"beside a photo of another id deleted here while the server moved that one into a bundle that cannot be read",
       [](SyncTreeBuilder& t) {
         t.folder("Site", "s", 5).bundle("Site/Holder", "h", 5).unreadable("Site/Holder");
         t.at("Site/Holder")->mFiles[0].mFilename = "other.jpg";
         t.at("Site/Holder")->mSubfolders = {Path("Site/Holder/Moved")};
       },
       {item("Site", 5)}, none, "", {"Site/Holder/Moved/image.jpg"}, {}, "Hut", false},
      // Into a subfolder that stood there when it was last synced, with a
      // folder above it: deep below, its directory keeps its name.
      {"moved in the library while the server moved it deep into an old subfolder of a bundle that cannot be read",
       [](SyncTreeBuilder& t) {
         t.folder("Site", "s", 5).bundle("Site/Holder", "h", 5).unreadable("Site/Holder");
         t.at("Site/Holder")->mFiles[0].mFilename = "other.jpg";
         t.at("Site/Holder")->mSubfolders = {Path("Site/Holder/Moved")};
       },
       {item("Site", 5), item("Site/North", 5)}, [](SyncTreeBuilder& t) { t.folder("Site", "s", 5); }, "Site/Holder",
       {"Site/Holder/Moved/Q5/image.jpg", "Site/Holder/Moved/Old/North/image.jpg"},
       {{"Site/Holder", 60}, {"Site/Holder/Moved", 60}}},
      // Moved (or its folder renamed) in the library while another system
      // moved its server folder into one the run cannot read: the old
      // place is gone without proof, and the photo may be in there.
      {"moved in the library while its server folder went into one that cannot be listed", dark_moved3,
       {item("Site", 5), item("Site/North", 5)}, none, "Moved3"},
      {"moved in the library, a folder that cannot be listed since before it was last synced", dark_moved3,
       {item("Site", 5), item("Site/North", 5)}, none, "", {}, {{"Moved3", 60}}},
      // Moved in a file manager, its record left behind: only the id the
      // record keeps tells the photo now at its place, or at its server
      // place, from the one recorded.
      {"moved in the library while another photo took its server place", other_there_dark_work2,
       {item("Site", 5), item_of_id("Site/North", "n"), item("Work2", 5)}, none, "Work2"},
      {"the same, the record made before ids were kept", other_there_dark_work2,
       {item("Site", 5), item("Site/North", 5), item("Work2", 5)}, none, ""},
      {"moved and renamed in the library while another photo took its server place", other_there_dark_work2,
       {item("Site", 5), item_of_id("Site/South", "n", "Site/North"), item("Work2", 5)}, none, "Work2"},
      {"moved in the library, a copy of another in its place, its server folder unlistable", unlistable_site,
       {item("Site", 5), item_of_id("Site/North", "n")},
       [](SyncTreeBuilder& t) { t.folder("Site", "s", 5).bundle("Site/North", "z", 5); }, "Site"},
      {"the same, the record of the photo at its place", unlistable_site,
       {item("Site", 5), item_of_id("Site/North", "z")},
       [](SyncTreeBuilder& t) { t.folder("Site", "s", 5).bundle("Site/North", "z", 5); }, ""},
      // Its server bundle lost its annotation and took in a described folder:
      // it reads as a folder, its picture loose in it.
      {"moved in the library while its server bundle reads as a folder with its picture loose",
       [](SyncTreeBuilder& t) {
         t.folder("Site", "s", 5).folder("Site/North").folder("Site/North/Moved", "m", 5);
         t.bundle("Site/North/image.jpg", "", 0).unreadable("Site/North/image.jpg");
         t.at("Site/North/image.jpg")->mLooseFile = true;
         t.at("Site/North/image.jpg")->mFiles.resize(1);
       },
       {item("Site", 5), item("Site/North", 5)}, [](SyncTreeBuilder& t) { t.folder("Site", "s", 5); }, "Site/North"},
      {"the same, pulled here as a plain folder while it read so",
       [](SyncTreeBuilder& t) {
         t.folder("Site", "s", 5).folder("Site/North").folder("Site/North/Moved", "m", 5);
         t.bundle("Site/North/image.jpg", "", 0).unreadable("Site/North/image.jpg");
         t.at("Site/North/image.jpg")->mLooseFile = true;
         t.at("Site/North/image.jpg")->mFiles.resize(1);
       },
       {item("Site", 5), item("Site/North", 5)},
       [](SyncTreeBuilder& t) { t.folder("Site", "s", 5).folder("Site/North"); }, "Site/North"},
      {"another name loose in the folder its server bundle became",
       [](SyncTreeBuilder& t) {
         t.folder("Site", "s", 5).folder("Site/North").folder("Site/North/Moved", "m", 5);
         t.bundle("Site/North/other.jpg", "", 0).unreadable("Site/North/other.jpg");
         t.at("Site/North/other.jpg")->mLooseFile = true;
         t.at("Site/North/other.jpg")->mFiles = {{"other.jpg", "image/jpeg", false, {}}};
       },
       {item("Site", 5), item("Site/North", 5)}, [](SyncTreeBuilder& t) { t.folder("Site", "s", 5); }, ""},
  };
  for (const auto& row : rows) {
    std::optional<SyncSandbox> sandbox;
    if (!row.server_files.empty()) sandbox.emplace();
    for (const std::string& file : row.server_files) write_text_file(sandbox->server() / file, "x");
    // After the sandbox, whose own texts go with it at the end of the row.
    ScopedCloudTexts texts;
    SyncTreeBuilder local, remote;
    local.folder("Work", "w", 5).bundle("Work/North", "n", 9);
    row.more_local(local);
    row.remote(remote);
    std::vector<SyncStateItem> records = row.records;
    std::optional<SyncLibrary> library;
    if (!row.trashed.empty()) {
      library.emplace();
      const std::shared_ptr<DataBundle> original = library->import_photo(library->make_folder("Work", "Work"), row.trashed);
      ASSERT_TRUE(original) << row.name;
      ASSERT_FALSE(original->set_deletion_timestamp(1700000000)) << row.name;
      if (row.trashed_shares_id) local.at("Work/North")->mId = original->get_vnm_file()->id;
      records.push_back(item(original->get_path().get_path_below(library->root(), "pool-test").to_string(), 5));
    }
    const std::shared_ptr<SyncStateDatabase> state = state_with(records);
    meet_before(*state, remote.tree(), row.met_before);
    SyncActionPool pool;
    if (library) pool.set_library_root(library->root());
    pool.set_run_time(1000);
    pool.create_actions(local.tree(), remote.tree(), state, options(true, true), CompanyAccessSnapshot());
    const TwoWaySyncAction* push = nullptr;
    const TwoWaySyncAction* folder = nullptr;
    for (const TwoWaySyncAction& a : pool.get_actions()) {
      if (a.mLocal && a.mLocal->mPath == Path("Work/North")) push = &a;
      if (a.mLocal && a.mLocal->mPath == Path("Work")) folder = &a;
    }
    ASSERT_TRUE(push && folder) << row.name;
    EXPECT_EQ(push->mSkip, !row.holder.empty()) << row.name;
    // Its new folder, which would hold nothing else, waits with it.
    EXPECT_EQ(folder->mSkip, !row.holder.empty()) << row.name;
    const VNError_Cloud_PushHeldBack* held =
        push->mErrors.empty() ? nullptr : dynamic_cast<const VNError_Cloud_PushHeldBack*>(push->mErrors[0].get());
    EXPECT_EQ(held ? held->get_message() : "",
              row.holder.empty() ? "" : "'Work/North' is not pushed: the server holds the same photo at '" + row.holder +
                                            "', which is not synced; 'Work/North' is kept here until then.")
        << row.name;
  }
}

TEST(SyncActionPool, APullWaitsWhileTheLibraryHoldsItsIdPairedWithWhatCannotBeRead) {
  // The library's Work/Hut copy (id c) is recorded at the server's Work/Hut_copy;
  // the server's photo of id c stands at Work/Renamed (another system renamed it).
  struct Row {
    std::string name;
    std::function<void(SyncTreeBuilder&)> remote;  // after Work and Work/Renamed
    std::string held;                              // the pull that waits; empty: none
  };
  const std::vector<Row> rows = {
      {"a newcomer at the record's place cannot be read",
       [](SyncTreeBuilder& t) { t.bundle("Work/Hut_copy", "", 0).unreadable("Work/Hut_copy"); }, "Work/Renamed"},
      {"the same, the photo in a folder new on the server, which waits with it",
       [](SyncTreeBuilder& t) {
         t.bundle("Work/Hut_copy", "", 0).unreadable("Work/Hut_copy");
         t.folder("Work/New", "nf", 5).bundle("Work/New/Hut", "c", 9);
       },
       "Work/New/Hut"},
      // Read, the newcomer's other id tells the two apart: the photo pairs as moved.
      {"the newcomer reads", [](SyncTreeBuilder& t) { t.bundle("Work/Hut_copy", "b", 9); }, ""},
      // Another device moved the folder's copy elsewhere; what stands at
      // the record's place lies in a folder that cannot be read.
      {"the record's place is left out below a folder that cannot be read",
       [](SyncTreeBuilder& t) {
         t.unreadable("Work").folder("Work/Hut_copy");
         t.folder("Moved", "m", 5).bundle("Moved/Hut", "c", 9);
       },
       "Moved/Hut"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ScopedCloudTexts texts;
    SyncTreeBuilder local, remote;
    local.folder("Work", "w", 5).bundle("Work/Hut copy", "c", 9);
    remote.folder("Work", "w", 5);
    row.remote(remote);
    const bool renamed = row.held.empty() || row.held == "Work/Renamed";
    if (renamed) remote.bundle("Work/Renamed", "c", 9);
    const std::shared_ptr<SyncStateDatabase> state =
        state_with({item("Work", 5), item("Work/Hut copy", 9, "Work/Hut_copy")});
    SyncActionPool pool;
    pool.set_run_time(1000);
    pool.create_actions(local.tree(), remote.tree(), state, options(true, true), CompanyAccessSnapshot());
    std::vector<std::string> held, pulled;
    for (const TwoWaySyncAction& a : pool.get_actions()) {
      if (a.mLocal || !a.mRemote) continue;
      for (const VNErrorPtr& error : a.mErrors)
        if (dynamic_cast<const VNError_Cloud_PullHeldBack*>(error.get()))
          held.push_back(a.mRemote->mPath.to_string() + ": " + error->get_message());
      if (!a.mSkip && a.mAction == A::PULL_NEW && a.mRemote->mId == "c") pulled.push_back(a.mRemote->mPath.to_string());
    }
    EXPECT_TRUE(pulled.empty()) << pulled[0];
    std::vector<std::string> want;
    if (!row.held.empty())
      want.push_back(row.held + ": '" + row.held +
                     "' on the server is not pulled: this library holds the same photo at 'Work/Hut copy', which is "
                     "not synced; '" + row.held + "' stays on the server until then.");
    // Its folder, new on the server, would be pulled empty: it waits with it.
    if (!renamed)
      want.push_back(Path(row.held).get_parent().to_string() + ": '" + row.held +
                     "' on the server is not pulled: this library holds the same photo at 'Work/Hut copy', which is "
                     "not synced; '" + row.held + "' stays on the server until then.");
    std::sort(held.begin(), held.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(held, want);
  }
}

TEST(SyncActionPool, ABundleWhoseServerDirectoryLostItsAnnotationIsLeftAlone) {
  // The server lists such a directory, which still holds the photo, as a
  // plain folder: neither the bundle nor that directory is deleted, and no
  // description is written into it; a bundle synced there goes back in.
  struct Case {
    std::string name;
    std::function<void(SyncTreeBuilder&)> local, remote;
    std::vector<std::string> want;  // the plan with both delete options on
    std::string error;              // the argument of the first record's error below the root
    std::vector<SyncStateItem> records = {item("F", 10), item("F/P", 10), item("P", 10)};
  };
  // Moved into G in the library while its server directory lost its
  // annotation and took a folder with content of its own; the record of
  // the photo waits at its old place for the move to be pushed.
  const auto moved_to_g = [](SyncTreeBuilder& t) {
    t.folder("F", "ff", 10).folder("G", "gg", 10).bundle("G/P", "bp", 10);
  };
  const auto bare_with_sub = [](SyncTreeBuilder& t) {
    t.folder("F", "ff", 10).folder("G", "gg", 10).folder("F/P").folder("F/P/sub", "fs", 10);
    t.at("F/P")->mFiles = {{"image.jpg", "image/jpeg", false, {}}};
  };
  const std::vector<SyncStateItem> moved_records = {item("F", 10), item("G", 10), of_id(item("F/P", 10), "bp")};
  const Case cases[] = {
      // Where this library synced it, the bundle goes back in.
      {"synced bundle", [](SyncTreeBuilder& t) { t.bundle("P", "bp", 10); },
       [](SyncTreeBuilder& t) { t.folder("P"); }, {"||NOP|2", "P|P|PUSH_UPDATE|1"}, ""},
      {"a bundle this library never synced", [](SyncTreeBuilder& t) { t.bundle("Q", "bq", 10); },
       [](SyncTreeBuilder& t) { t.folder("Q"); }, {"||NOP|2", "Q|Q|PUSH_UPDATE|3|skip"}, "Q/annotation.vnm"},
      {"in a folder, with a folder below it on the server",
       [](SyncTreeBuilder& t) { t.folder("F", "ff", 10).bundle("F/P", "bp", 10); },
       [](SyncTreeBuilder& t) { t.folder("F", "ff", 10).folder("F/P").folder("F/P/sub", "fs", 10); },
       {"||NOP|2", "F|F|NOP|0", "F/P|F/P|PULL_UPDATE|3|skip", "-|F/P/sub|PULL_NEW|1|skip"}, "F/P/annotation.vnm"},
      // A described folder is one: the change of kind stands.
      {"described folder", [](SyncTreeBuilder& t) { t.bundle("P", "bp", 10); },
       [](SyncTreeBuilder& t) { t.folder("P", "fp", 20); }, {"||NOP|2", "P|-|DELETE_LOCAL|2", "-|P|PULL_NEW|3"}, ""},
      {"moved in the library, with a folder below it on the server", moved_to_g, bare_with_sub,
       {"||NOP|2", "F|F|NOP|0", "-|F/P|PULL_NEW|3|skip", "-|F/P/sub|PULL_NEW|1|skip", "G|G|NOP|0",
        "G/P|-|PUSH_NEW|1|skip"},
       "F/P/annotation.vnm", moved_records},
      {"the same, the record's id another's", moved_to_g, bare_with_sub,
       {"||NOP|2", "F|F|NOP|0", "-|F/P|PULL_NEW|3", "-|F/P/sub|PULL_NEW|1", "G|G|NOP|0", "G/P|-|PUSH_NEW|1"}, "",
       {item("F", 10), item("G", 10), of_id(item("F/P", 10), "zz")}},
      {"the same, a described folder there", moved_to_g,
       [](SyncTreeBuilder& t) { t.folder("F", "ff", 10).folder("G", "gg", 10).folder("F/P", "fp", 20); },
       {"||NOP|2", "F|F|NOP|0", "-|F/P|PULL_NEW|3", "G|G|NOP|0", "G/P|-|PUSH_NEW|1"}, "", moved_records},
  };
  for (const Case& c : cases) {
    SyncTreeBuilder local, remote;
    c.local(local);
    c.remote(remote);
    const auto state = state_with(c.records);
    SyncActionPool pool;
    pool.create_actions(local.tree(), remote.tree(), state, options(true, true), CompanyAccessSnapshot());
    EXPECT_EQ(plan_rows(pool), c.want) << c.name;
    if (c.error.empty()) continue;
    for (const TwoWaySyncAction& a : pool.get_actions()) {
      if (a.mErrors.empty()) continue;
      auto unreadable = dynamic_cast<const VNError_Cloud_UnreadableServerFile*>(a.mErrors[0].get());
      ASSERT_TRUE(unreadable) << c.name;
      EXPECT_EQ(unreadable->get_argument(), c.error) << c.name;
      break;
    }
  }
}

TEST(SyncActionPool, SkipsBelowAPathLeaveThePathItself) {
  struct Case {
    std::string path;
    bool remote;
    std::vector<bool> skipped;  // per record
  };
  const Case cases[] = {{"A", true, {false, false, true, false}},
                        {"A", false, {false, false, true, false}},
                        {"", true, {false, true, true, true}},
                        {"A/x", true, {false, false, false, false}}};
  for (const Case& c : cases) {
    SyncTreeBuilder local, remote;
    local.folder("A", "a", 1).bundle("A/x", "x", 1).folder("AB", "ab", 1);
    remote.folder("A", "a", 1).bundle("A/x", "x", 1).folder("AB", "ab", 1);
    SyncActionPool pool;
    pool.create_actions(local.tree(), remote.tree(), state_with({}), options(false, false), CompanyAccessSnapshot());
    if (c.remote)
      pool.skip_below_remote_path(Path(c.path));
    else
      pool.skip_below_local_path(Path(c.path));
    std::vector<bool> skipped;
    for (const TwoWaySyncAction& a : pool.get_actions()) skipped.push_back(a.mSkip);
    EXPECT_EQ(skipped, c.skipped) << c.path << c.remote;
  }
}

}  // namespace SyncActionPoolTest

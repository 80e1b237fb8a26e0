// Planning an image upload over trees made by the builder: the change of
// each entity against its sync state item, the server names (valid for the
// server, and distinct among siblings however the server compares names),
// the five log lines of an action, and the list operations of the run.
#include <gtest/gtest.h>

#include <QString>

#include "base/core/VNError_InternalError.h"
#include "base/locks/VNLock.h"
#include "cloud/imagesync/ImageSyncActionList.h"
#include "cloud/support/SyncTreeBuilder.h"
#include "cloud/sync/SyncStateDatabase.h"
#include "cloud/sync/SyncerOptions.h"

namespace ImageSyncActionListTest {

using C = SyncEntityChange;
using A = SyncAction;

// Leaving out local makes local_path equal to path, as for an entity that kept its name since the
// sync. A different local stands for a library rename: item("Site", 100, "Old", "Old") is now at
// Site but was synced from Old to Old.
SyncStateItem item(const std::string& path, int64_t mod_time, const std::string& remote,
                   const std::string& local = "") {
  SyncStateItem i;
  i.path = Path(path);
  i.local_path = Path(local.empty() ? path : local);
  i.remote_path = Path(remote);
  i.mod_time = mod_time;
  return i;
}

// Stores through set_item. The first test fills its database with set_item_by_remote_path instead,
// because it needs two items with one path.
std::shared_ptr<SyncStateDatabase> state_with(const std::vector<SyncStateItem>& items) {
  auto state = std::make_shared<SyncStateDatabase>("image-plan-test");
  for (const SyncStateItem& i : items) state->set_item(i);
  return state;
}

// "path|desired|CHANGE|ACTION" of every action, in plan order.
std::vector<std::string> rows(const ImageSyncActionList& list) {
  // The root has an empty path and an empty desired path, so its row starts with two bars, as in
  // "||NEW|NOP".
  std::vector<std::string> out;
  for (const ImageSyncAction& a : list.mActions) {
    std::ostringstream change;
    change << a.mChange;
    out.push_back(a.mEntity->mPath.to_string() + "|" + a.mRemoteDesiredPath.to_string() + "|" + change.str() + "|" +
                  to_string(a.mAction));
  }
  return out;
}

// Plans from the root into a fresh list, so the root's action is at index 0 and the entities
// follow from index 1. Folders without images are planned by default, which lets a test use a bare
// folder as its subject.
ImageSyncActionList plan(SyncTreeBuilder& tree, const std::shared_ptr<SyncStateDatabase>& state,
                         CloudServerType type = CloudServerType::WebDAV, bool folders_without_images = true) {
  ImageSyncerOptions options;
  options.mUploadFoldersWithoutImages = folders_without_images;
  ImageSyncActionList list;
  list.add_actions_for_subtree(tree.tree().mRoot, state, type, options);
  return list;
}

TEST(ImageSyncPlanning, EachEntityIsRatedAgainstItsStateItem) {
  struct Case {
    std::string name;
    std::vector<SyncStateItem> items;
    std::string want;
  };
  // The folder's time is 100 in every row. Only an item with an older time makes it MODIFIED: 99
  // does, 101 does not. With equal times a path decides: a remote path Old against the desired
  // Site, or an item that matches only by its local path, is MODIFIED too. In the last row the
  // second item, with time 50, would give MODIFIED, so IDLE shows that the first one was used.
  const Case cases[] = {
      {"no item", {}, "Site|Site|NEW|PUSH_NEW"},
      {"same time, same paths", {item("Site", 100, "Site")}, "Site|Site|IDLE|NOP"},
      {"older time in the item", {item("Site", 99, "Site")}, "Site|Site|MODIFIED|PUSH_UPDATE"},
      {"newer time in the item", {item("Site", 101, "Site")}, "Site|Site|IDLE|NOP"},
      {"renamed in the library since", {item("Site", 100, "Old", "Old")}, "Site|Site|MODIFIED|PUSH_UPDATE"},
      {"found by its local path", {item("Elsewhere", 100, "Site", "Site")}, "Site|Site|MODIFIED|PUSH_UPDATE"},
      {"the first of two items", {item("Site", 100, "Site"), item("Site", 50, "Second")}, "Site|Site|IDLE|NOP"},
  };
  for (const Case& c : cases) {
    SyncTreeBuilder tree;
    tree.folder("Site", "", 100);
    auto state = std::make_shared<SyncStateDatabase>("image-plan-test");
    // Appended as given, so that two items can share a path.
    for (const SyncStateItem& i : c.items) state->set_item_by_remote_path(i);
    ImageSyncActionList list = plan(tree, state);
    // The root and Site. This has to be an ASSERT, since the next line reads index 1.
    ASSERT_EQ(list.mActions.size(), 2u) << c.name;
    EXPECT_EQ(rows(list)[1], c.want) << c.name;
  }
}

TEST(ImageSyncPlanning, TheRootIsAlwaysANopAtTheDataDirectory) {
  // No item, an item for the root itself, and an item whose local path differs from it. The last
  // would make an ordinary folder MODIFIED, but the root must not be pushed in any of them: its
  // desired path is empty, which is the data directory itself.
  for (const auto& items : {std::vector<SyncStateItem>{}, {item("", 1, "")}, {item("", 0, "", "x")}}) {
    SyncTreeBuilder tree;
    ImageSyncActionList list = plan(tree, state_with(items));
    ASSERT_EQ(list.mActions.size(), 1u);
    EXPECT_EQ(list.mActions[0].mAction, A::NOP);
    EXPECT_TRUE(list.mActions[0].mRemoteDesiredPath.empty());
  }
}

TEST(ImageSyncPlanning, DesiredPathsAreValidNamesWithTheImageSuffix) {
  SyncTreeBuilder tree;
  // The blank in "Site 1" becomes an underscore, and the paths below it take over the changed
  // folder name. Images get the suffix, folders do not. A parent stands before its children in the
  // plan, so its server folder can be made before anything goes into it.
  tree.folder("Site 1").bundle("Site 1/Wall", "w", 5).folder("Site 1/Deep").bundle("Site 1/Deep/Roof", "r", 6);
  ImageSyncActionList list = plan(tree, state_with({}));
  EXPECT_EQ(rows(list), (std::vector<std::string>{"||NEW|NOP", "Site 1|Site_1|NEW|PUSH_NEW",
                                                  "Site 1/Wall|Site_1/Wall.jpg|NEW|PUSH_NEW",
                                                  "Site 1/Deep|Site_1/Deep|NEW|PUSH_NEW",
                                                  "Site 1/Deep/Roof|Site_1/Deep/Roof.jpg|NEW|PUSH_NEW"}));
  // The suffix is read while planning, so setting it does not change actions already in the list.
  // Planning appends, hence the clear() before the second call. That call starts at the image, yet
  // the path still begins with Site_1, although the list holds no action for the folder.
  list.mFileSuffix = "png";
  ImageSyncerOptions options;
  list.mActions.clear();
  list.add_actions_for_subtree(tree.at("Site 1/Wall"), state_with({}), CloudServerType::WebDAV, options);
  EXPECT_EQ(list.mActions.at(0).mRemoteDesiredPath.to_string(), "Site_1/Wall.png");
}

TEST(ImageSyncPlanning, FoldersWithoutImagesAreLeftOutWhenTheOptionsSaySo) {
  SyncTreeBuilder tree;
  tree.folder("Empty").folder("Empty/Sub").folder("Deep").folder("Deep/a").folder("Deep/a/b").bundle("Deep/a/b/c", "c", 1);
  std::vector<std::string> paths;
  // The loop runs over a member of the temporary list. Binding the range to that member keeps the
  // whole list alive until the loop ends.
  for (const ImageSyncAction& a : plan(tree, state_with({}), CloudServerType::WebDAV, false).mActions)
    paths.push_back(a.mEntity->mPath.to_string());
  EXPECT_EQ(paths, (std::vector<std::string>{"", "Deep", "Deep/a", "Deep/a/b", "Deep/a/b/c"}));
  // Seven are the root, Empty, Empty/Sub, Deep, Deep/a, Deep/a/b and the image. Without the option
  // the two Empty folders drop out, while Deep and Deep/a stay because an image lies further down.
  EXPECT_EQ(plan(tree, state_with({}), CloudServerType::WebDAV, true).mActions.size(), 7u);
}

TEST(ImageSyncPlanning, ContainsDataBundleLooksThroughLivingChildren) {
  SyncTreeBuilder tree;
  tree.folder("a").folder("a/b").folder("e").bundle("e/x", "x", 1).folder("gone").bundle("gone/x", "g", 1);
  // A folder that holds only folders has no bundle, a bundle counts as containing itself, and null
  // gives false.
  EXPECT_FALSE(contains_data_bundle(tree.at("a")));
  EXPECT_TRUE(contains_data_bundle(tree.at("e")));
  EXPECT_TRUE(contains_data_bundle(tree.at("e/x")));
  EXPECT_TRUE(contains_data_bundle(tree.tree().mRoot));
  EXPECT_FALSE(contains_data_bundle(nullptr));
  // A child whose entity went is passed over.
  tree.tree().remove_entries(Path("gone/x"));
  // Only gone/x was removed, so the folder gone is still found here and has lost its one bundle.
  std::shared_ptr<SyncEntity> gone = tree.at("gone");
  tree.tree().remove_entries(Path("e"));
  EXPECT_FALSE(contains_data_bundle(gone));
}

// Two library names that would land on one server name get distinct ones.
TEST(ImageSyncPlanning, SiblingNamesNeverCollideOnTheServer) {
  const std::string a_ring = "\xC3\x84";        // Ä as one letter
  const std::string a_combined = "A\xCC\x88";   // A with a combining diaeresis
  struct Case {
    std::string name;
    std::vector<std::string> bundles;  // below "F"
    std::vector<SyncStateItem> items;
    std::vector<std::string> want;      // desired paths of the bundles, in order
    CloudServerType type = CloudServerType::WebDAV;
  };
  // A taken name gets the lowest free number from 2 on. For "A B", "A_B", "a b" the first takes
  // A_B, the second A_B-2, and the third, equal to the first but for case, finds both taken and
  // gets a_b-3. A synced name is kept only if it is the entity's own name, with or without a
  // number, in the same folder: Roof.jpg is none for Wall. Kept names are reserved before new ones
  // are given out, so "A B" has to step aside for A_B. Of dots only, the first becomes an
  // underscore.
  const Case cases[] = {
      {"blank and underscore", {"A B", "A_B"}, {}, {"F/A_B.jpg", "F/A_B-2.jpg"}},
      {"letter case", {"Wall", "wall"}, {}, {"F/Wall.jpg", "F/wall-2.jpg"}},
      {"composed and decomposed", {a_ring, a_combined}, {}, {"F/" + a_ring + ".jpg", "F/" + a_combined + "-2.jpg"}},
      {"a third after two collisions", {"A B", "A_B", "a b"}, {}, {"F/A_B.jpg", "F/A_B-2.jpg", "F/a_b-3.jpg"}},
      {"the first of two deleted: the second keeps its number",
       {"A_B"}, {item("F/A_B", 1, "F/A_B-2.jpg")}, {"F/A_B-2.jpg"}},
      {"a kept name wins over an earlier sibling",
       {"A B", "A_B"}, {item("F/A_B", 1, "F/A_B.jpg")}, {"F/A_B-2.jpg", "F/A_B.jpg"}},
      {"a synced name that is no candidate is not kept",
       {"Wall"}, {item("F/Wall", 1, "F/Roof.jpg")}, {"F/Wall.jpg"}},
      {"a synced name in another folder is not kept",
       {"Wall"}, {item("F/Wall", 1, "G/Wall-2.jpg")}, {"F/Wall.jpg"}},
      {"a folder of the image's name", {"Wall"}, {}, {"F/Wall-2.jpg"}},
      {"OneDrive's refused characters", {"a:b", "a*b"}, {}, {"F/a_b.jpg", "F/a_b-2.jpg"}, CloudServerType::OneDrive},
      {"dots only", {"...", ".."}, {}, {"F/_...jpg", "F/_..jpg"}},
  };
  for (const Case& c : cases) {
    SyncTreeBuilder tree;
    tree.folder("F");
    // Chosen by the case's name, so renaming that row drops the folder and its check. The folder
    // is added before the image and takes Wall.jpg, which leaves Wall-2.jpg for the image.
    if (c.name == "a folder of the image's name") tree.folder("F/Wall.jpg");
    for (const std::string& b : c.bundles) tree.bundle("F/" + b, b, 1);
    std::vector<SyncStateItem> items = c.items;
    items.push_back(item("F", 1, "F"));
    ImageSyncActionList list = plan(tree, state_with(items), c.type);
    std::vector<std::string> got;
    std::vector<std::string> folded;
    for (const ImageSyncAction& a : list.mActions) {
      if (a.mEntity->mType == SyncEntity::kTypeDataBundle) got.push_back(a.mRemoteDesiredPath.to_string());
      // Takes in folders as well as images, since both share one set of names on the server. Whole
      // paths can be compared because all of these lie directly in F.
      if (a.mEntity->mPath.count_parts() == 2) folded.push_back(ImageSyncActionList::fold_name(a.mRemoteDesiredPath.to_string()));
    }
    EXPECT_EQ(got, c.want) << c.name;
    // Sorting brings equal folded names next to each other, so adjacent_find finds any duplicate.
    std::sort(folded.begin(), folded.end());
    EXPECT_EQ(std::adjacent_find(folded.begin(), folded.end()), folded.end()) << c.name;
  }
}

TEST(ImageSyncPlanning, LongNamesAreCutToFitWithTheirNumberAndSuffix) {
  const std::string long_name(300, 'x');
  SyncTreeBuilder tree;
  std::string letters;
  for (int i = 0; i < 150; ++i) letters += "\xC3\xA4";  // 150 two-byte letters
  // The first two names differ only after 300 letters, so they are equal once cut and the second
  // needs a number. The cut must leave room for "-2.jpg", or the result would exceed 255 bytes
  // again. For the third, ".jpg" leaves 251 bytes, an odd number: a plain byte cut would split a
  // two-byte letter, while 125 whole letters take 250.
  tree.folder("F").bundle("F/" + long_name, "l", 1).bundle("F/" + long_name + "z", "m", 1).bundle("F/" + letters, "u", 1);
  ImageSyncActionList list = plan(tree, state_with({}));
  ASSERT_EQ(list.mActions.size(), 5u);
  const std::string first = list.mActions[2].mRemoteDesiredPath.get_last_part();
  const std::string second = list.mActions[3].mRemoteDesiredPath.get_last_part();
  const std::string third = list.mActions[4].mRemoteDesiredPath.get_last_part();
  EXPECT_LE(first.size(), 255u);
  EXPECT_LE(second.size(), 255u);
  EXPECT_LE(third.size(), 255u);
  EXPECT_EQ(first.substr(first.size() - 4), ".jpg");
  EXPECT_EQ(second.substr(second.size() - 6), "-2.jpg");
  // Cut at a letter, never inside one.
  EXPECT_TRUE(QString::fromStdString(third).toStdString() == third);
  // Without ".jpg" only two-byte letters remain, so an odd size would mean half a letter.
  EXPECT_EQ((third.size() - 4) % 2, 0u);
}

TEST(ImageSyncAction, LogsFiveLines) {
  SyncTreeBuilder tree;
  tree.folder("a").bundle("a/b", "id", 3);
  ImageSyncActionList list = plan(tree, state_with({item("a", 0, "a")}));
  std::vector<std::string> lines;
  list.mActions[1].log([&](const std::string& l) { lines.push_back(l); });
  // Skipping leaves mAction as it was; the log adds " / SKIP" to it.
  list.mActions[2].mSkip = true;
  list.mActions[2].log([&](const std::string& l) { lines.push_back(l); });
  // The change and the desired path are padded on the left, so that they end in the same column
  // for short values. An action without a state item logs "---" as its synced path.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "local:      IDLE folder local path: a title: a", "synced remote path: a",
                       "remote desired path:        a", "-> action: NOP", ".",
                       "local:       NEW image  local path: a/b title: b", "synced remote path: ---",
                       "remote desired path:  a/b.jpg", "-> action: PUSH_NEW / SKIP", "."}));
  // Built by hand, the action logs the desired path it was given, without a suffix, since the
  // suffix is added in planning.
  ImageSyncAction plain(tree.at("a/b"), Path("a/b"), nullptr);
  lines.clear();
  plain.log([&](const std::string& l) { lines.push_back(l); });
  EXPECT_EQ(lines.at(2), "remote desired path:      a/b");
}

// An action built by hand for the list operations.
ImageSyncAction action_at(SyncTreeBuilder& tree, const std::string& path, A what, bool failed,
                          const std::string& synced = "") {
  ImageSyncAction a(tree.at(path), Path(path), nullptr);
  a.mAction = what;
  if (failed) a.mErrors.push_back(std::make_shared<VNError_InternalError>("failed"));
  // Without a synced path the action has no state entry at all, like one for an entity that was
  // never uploaded.
  if (!synced.empty()) a.mSyncStateEntry = item(path, 0, synced);
  return a;
}

TEST(ImageSyncActionList, CountsProgressUpToALimit) {
  SyncTreeBuilder tree;
  tree.folder("a").folder("b").folder("c").folder("d");
  ImageSyncActionList list;
  EXPECT_EQ(list.count_progress(-1), std::make_tuple(0, 0, 0));
  list.mActions.push_back(action_at(tree, "a", A::PUSH_NEW, false));
  list.mActions.push_back(action_at(tree, "b", A::PUSH_NEW, true));
  list.mActions.push_back(action_at(tree, "c", A::PUSH_UPDATE, false));
  struct Case {
    int limit;
    std::tuple<int, int, int> want;
  };
  // The tuple is the total, the finished and the failed actions. Finished are those at an index
  // below the limit, plus failed ones wherever they stand; -1 means no limit. Limit 0 gives 1,
  // only the failed b. Limit 1 adds a, limit 2 adds nothing because b is counted already, and 9
  // takes in c as well.
  for (const Case& c : {Case{2, {3, 2, 1}}, Case{1, {3, 2, 1}}, Case{0, {3, 1, 1}}, Case{-1, {3, 3, 1}},
                        Case{9, {3, 3, 1}}})
    EXPECT_EQ(list.count_progress(c.limit), c.want) << c.limit;
  // A NOP and a skipped action do not count, unless they failed.
  list.mActions.push_back(action_at(tree, "d", A::NOP, false));
  // Now a is skipped and d is a NOP, which leaves b and c: 2, 2, 1. An error on d makes it count
  // in all three numbers.
  list.mActions[0].mSkip = true;
  EXPECT_EQ(list.count_progress(-1), std::make_tuple(2, 2, 1));
  list.mActions[3].mErrors.push_back(std::make_shared<VNError_InternalError>("failed"));
  EXPECT_EQ(list.count_progress(-1), std::make_tuple(3, 3, 2));
}

TEST(ImageSyncActionList, NewestTimestampSkipSubtreesAndRebaseSyncedPaths) {
  SyncTreeBuilder tree;
  // The names ab and xz begin with the letters of a and x but are their siblings. They catch a
  // comparison by text prefix where whole path parts are meant.
  tree.folder("a", "", 4).bundle("a/b", "b", 9).folder("ab", "", 7).folder("x").folder("x/z").folder("xz");
  ImageSyncActionList list;
  EXPECT_EQ(list.get_newest_timestamp(), 0);
  for (const char* p : {"a", "a/b", "ab"}) list.mActions.push_back(action_at(tree, p, A::PUSH_NEW, false));
  list.mActions[0].mLock = std::make_shared<VNLock>(LockMode::Shared, false, Path("a"), "t", "");
  EXPECT_EQ(list.get_newest_timestamp(), 9);
  // Skipping also lets go of the action's lock, so a skipped entity does not stay locked for the
  // rest of the run.
  list.skip_at_or_below(Path("a"));
  EXPECT_TRUE(list.mActions[0].mSkip);
  EXPECT_FALSE(list.mActions[0].mLock);
  EXPECT_TRUE(list.mActions[1].mSkip);
  EXPECT_FALSE(list.mActions[2].mSkip);

  ImageSyncActionList paths;
  paths.mActions.push_back(action_at(tree, "x", A::PUSH_UPDATE, false, "x"));
  paths.mActions.push_back(action_at(tree, "x/z", A::PUSH_UPDATE, false, "x/z"));
  paths.mActions.push_back(action_at(tree, "xz", A::PUSH_UPDATE, false, "xz"));
  paths.mActions.push_back(action_at(tree, "a", A::PUSH_NEW, false));
  // Only entries strictly below x move: x/z becomes y/z. The entry of x itself stays, and an
  // action without a state entry is passed over.
  paths.rebase_synced_remote_paths(Path("x"), Path("y"));
  EXPECT_EQ(paths.mActions[0].mSyncStateEntry->remote_path.to_string(), "x");
  EXPECT_EQ(paths.mActions[1].mSyncStateEntry->remote_path.to_string(), "y/z");
  EXPECT_EQ(paths.mActions[2].mSyncStateEntry->remote_path.to_string(), "xz");
  EXPECT_FALSE(paths.mActions[3].mSyncStateEntry);
}

TEST(ImageSyncActionList, ActionsStayInPlaceWhileTheListGrows) {
  SyncTreeBuilder tree;
  tree.folder("a");
  ImageSyncActionList list;
  list.mActions.push_back(action_at(tree, "a", A::PUSH_NEW, false));
  // A pointer to an action must stay valid while more are appended, as happens when a run plans a
  // vanished folder again. A std::vector would move its elements as it grows; a std::deque does
  // not when adding at the end.
  ImageSyncAction* first = &list.mActions[0];
  for (int i = 0; i < 1000; ++i) list.mActions.push_back(action_at(tree, "a", A::NOP, false));
  EXPECT_EQ(first, &list.mActions[0]);
  // The first claim of a path succeeds and later ones fail, which keeps a folder from being
  // planned again without end.
  EXPECT_TRUE(list.claim_replanning(Path("a")));
  EXPECT_FALSE(list.claim_replanning(Path("a")));
}

}  // namespace ImageSyncActionListTest

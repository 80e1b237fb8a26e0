// The tree operations that keep the remote tree current during a run, with
// the path index checked against a plain walk of the entries after each.
#include <gtest/gtest.h>

#include "base/core/VNError.h"
#include "cloud/storage/VNError_Cloud_CannotListFolderContent.h"
#include "cloud/synctree/SyncEntityTree.h"

namespace SyncEntityTreeTest {

// Without a title the path becomes the title. A rebase changes only the path, so the title still
// shows where an entity came from: the row "c/x=a/x" is the entity added as "a/x".
std::shared_ptr<SyncEntity> entity_at(const std::string& path, const std::string& title = "") {
  auto entity = std::make_shared<SyncEntity>();
  entity->mPath = Path(path);
  entity->mTitle = title.empty() ? path : title;
  return entity;
}

// "path=title" of every entry, in order.
std::vector<std::string> listing(const SyncEntityTree& tree) {
  std::vector<std::string> rows;
  for (const auto& e : tree.get_entries()) rows.push_back(e->mPath.to_string() + "=" + e->mTitle);
  return rows;
}

// find_entry agrees with the first entry of each path, and finds nothing else.
void expect_index_true(const SyncEntityTree& tree, const std::vector<std::string>& absent) {
  // The wanted entity is found by a plain walk, not through the index, so an index entry left
  // stale by a change shows up as a mismatch.
  for (const auto& e : tree.get_entries()) {
    std::shared_ptr<SyncEntity> first;
    for (const auto& f : tree.get_entries())
      if (f->mPath == e->mPath) {
        first = f;
        break;
      }
    // Pointers are compared, so another entity with the same path and title would not pass.
    EXPECT_EQ(tree.find_entry(e->mPath), first) << e->mPath;
  }
  for (const std::string& path : absent) EXPECT_FALSE(tree.find_entry(Path(path))) << path;
}

void fill(SyncEntityTree& tree) {
  // "ab" begins with the letters of "a" but does not lie below it; matching by bare string prefix
  // would wrongly move or remove it too.
  for (const char* path : {"", "a", "a/x", "a/x/y", "ab", "b"}) tree.add_entry(entity_at(path));
}

TEST(SyncEntityTree, RebaseAndRemoveTouchOnlyThePathAndWhatLiesBelow) {
  struct Case {
    std::string op, from, to;
    std::vector<std::string> want;
    std::vector<std::string> absent;
  };
  // Entries keep their position in the list when rebased: "a/x/y" becomes "b/x/y" and still stands
  // before "ab". A path that no entry has, "zz", changes nothing and does not create the target
  // "q".
  const Case cases[] = {
      {"rebase", "a", "c", {"=", "c=a", "c/x=a/x", "c/x/y=a/x/y", "ab=ab", "b=b"}, {"a", "a/x"}},
      {"rebase", "a/x", "b/x", {"=", "a=a", "b/x=a/x", "b/x/y=a/x/y", "ab=ab", "b=b"}, {"a/x", "a/x/y"}},
      {"rebase", "zz", "q", {"=", "a=a", "a/x=a/x", "a/x/y=a/x/y", "ab=ab", "b=b"}, {"q"}},
      {"remove", "a", "", {"=", "ab=ab", "b=b"}, {"a", "a/x", "a/x/y"}},
      {"remove", "a/x/y", "", {"=", "a=a", "a/x=a/x", "ab=ab", "b=b"}, {"a/x/y"}},
      {"remove", "zz", "", {"=", "a=a", "a/x=a/x", "a/x/y=a/x/y", "ab=ab", "b=b"}, {"zz"}},
  };
  for (const Case& c : cases) {
    SyncEntityTree tree;
    fill(tree);
    // An op other than "rebase" removes, and such a case leaves its second path unused.
    if (c.op == "rebase")
      tree.rebase_entries(Path(c.from), Path(c.to));
    else
      tree.remove_entries(Path(c.from));
    EXPECT_EQ(listing(tree), c.want) << c.op << " " << c.from;
    expect_index_true(tree, c.absent);
  }
}

TEST(SyncEntityTree, RemovedEntitiesStayReachableThroughWeakChildLinks) {
  SyncEntityTree tree;
  fill(tree);
  std::shared_ptr<SyncEntity> a = tree.find_entry(Path("a"));
  std::shared_ptr<SyncEntity> ax = tree.find_entry(Path("a/x"));
  // The links are set by hand, as the test needs just the chain from the root over "a" to "a/x".
  tree.mRoot = tree.find_entry(Path(""));
  tree.mRoot->mChildren.push_back(a);
  a->mChildren.push_back(ax);
  tree.remove_entries(Path("a/x"));
  // Removal leaves the link in the parent's list, so code that walks mChildren has to check what
  // lock() returns.
  ASSERT_EQ(a->mChildren.size(), 1u);
  EXPECT_EQ(a->mChildren[0].lock(), ax);  // still held by this test
  // This drops the last strong reference outside the tree. The link expires only if neither the
  // tree's list nor its index still holds the entity.
  ax.reset();
  EXPECT_TRUE(a->mChildren[0].expired());  // the tree no longer owns it
}

TEST(SyncEntityTree, SetEntryAppendsOnceAndCopiesTheDataButNotThePlace) {
  SyncEntityTree tree;
  fill(tree);
  std::shared_ptr<SyncEntity> parent = tree.find_entry(Path("a"));
  std::shared_ptr<SyncEntity> target = tree.find_entry(Path("a/x"));
  // The target gets a parent and an old thumbnail first, so that the end of the test can tell what
  // was kept from what was overwritten.
  target->mParent = parent;
  target->mThumbnail = Path("/old/thumb.png");
  target->mHasThumbnail = true;

  auto source = entity_at("elsewhere/x", "Pushed");
  source->mType = SyncEntity::kTypeDataBundle;
  source->mHasIFD = false;
  source->mId = "id-1";
  source->mTimestamp = 1700000000;
  source->mFiles = {{"image.jpg", "image/jpeg", false, {}}, {"annotation.vnm", SyncEntity::kAnnotationMime, true, {7}}};
  source->mUsersWithSyncAccess = {"ann"};
  source->mListError = std::make_shared<VNError_Cloud_CannotListFolderContent>("x");

  struct Case {
    std::string path;
    bool source_thumbnail;
    size_t entries_after;
  };
  // The cases share one tree and build on each other: "a/x" is among the 6 entries of fill,
  // "new/one" makes it 7, and setting "new/one" again updates that entry. The last case also takes
  // away the thumbnail the second one gave.
  const Case cases[] = {{"a/x", false, 6}, {"new/one", true, 7}, {"new/one", false, 7}};
  for (const Case& c : cases) {
    source->mHasThumbnail = c.source_thumbnail;
    source->mThumbnail = c.source_thumbnail ? Path("/new/thumb.png") : Path();
    tree.set_entry(Path(c.path), source);
    EXPECT_EQ(tree.get_entries().size(), c.entries_after) << c.path;
    expect_index_true(tree, {"elsewhere/x"});
    std::shared_ptr<SyncEntity> got = tree.find_entry(Path(c.path));
    ASSERT_TRUE(got) << c.path;
    EXPECT_EQ(got->mPath.to_string(), c.path);
    EXPECT_EQ(got->mType, SyncEntity::kTypeDataBundle) << c.path;
    EXPECT_EQ(got->mId, "id-1") << c.path;
    EXPECT_EQ(got->mTitle, "Pushed") << c.path;
    EXPECT_EQ(got->mTimestamp, 1700000000) << c.path;
    ASSERT_EQ(got->mFiles.size(), 2u) << c.path;
    EXPECT_EQ(got->mFiles[1].mContent, std::vector<uint8_t>{7}) << c.path;
    EXPECT_TRUE(got->mFiles[1].mUpdate) << c.path;
    EXPECT_EQ(got->mUsersWithSyncAccess, std::vector<std::string>{"ann"}) << c.path;
    EXPECT_EQ(got->mHasThumbnail, c.source_thumbnail) << c.path;
    // Without a thumbnail only the flag is checked, not the path.
    if (c.source_thumbnail) {
      EXPECT_EQ(got->mThumbnail, Path("/new/thumb.png"));
    }
    EXPECT_TRUE(got->mChildren.empty()) << c.path;
  }
  // The place in the tree stays the target's own.
  EXPECT_EQ(target->mParent.lock(), parent);
  // A new entry is not linked to a parent by set_entry.
  EXPECT_TRUE(tree.find_entry(Path("new/one"))->mParent.expired());
  // The pointer taken before the call sees the new data, so set_entry writes into the existing
  // entity and does not replace it.
  EXPECT_FALSE(target->mHasThumbnail);
}

TEST(SyncEntityTree, TheFirstOfTwoEntitiesWithOnePathIsFound) {
  SyncEntityTree tree;
  tree.add_entry(entity_at("a", "first"));
  tree.add_entry(entity_at("a", "second"));
  tree.add_entry(entity_at("b", "b"));
  EXPECT_EQ(tree.find_entry(Path("a"))->mTitle, "first");
  // Moving an unrelated entry must not let the second "a" take the first one's place in the index.
  tree.rebase_entries(Path("b"), Path("c"));
  EXPECT_EQ(tree.find_entry(Path("a"))->mTitle, "first");
  EXPECT_EQ(tree.find_entry(Path("c"))->mTitle, "b");
}

TEST(SyncEntityTree, ErrorsAreCountedInOrderAndListenersAreHeldWeakly) {
  SyncEntityTree tree;
  auto first = std::make_shared<VNError_Cloud_CannotListFolderContent>("a");
  auto second = std::make_shared<VNError_Cloud_CannotListFolderContent>("b");
  tree.add_error(first);
  tree.add_error(second);
  EXPECT_EQ(tree.mNumErrors, 2);
  ASSERT_EQ(tree.mErrors.size(), 2u);
  EXPECT_EQ(tree.mErrors[0], first);
  EXPECT_EQ(tree.mErrors[1], second);

  std::vector<std::vector<int>> calls;
  auto listener = tree.mScanProgressListeners.subscribe([&](int b, int f, int e, int p) { calls.push_back({b, f, e, p}); });
  tree.mScanProgressListeners.dispatch(1, 2, 3, 4);
  // The returned handle keeps the subscription alive; once it is released, the second dispatch
  // reaches nobody and calls keeps its single row.
  listener.reset();
  tree.mScanProgressListeners.dispatch(5, 6, 7, 8);
  EXPECT_EQ(calls, (std::vector<std::vector<int>>{{1, 2, 3, 4}}));
}

}  // namespace SyncEntityTreeTest

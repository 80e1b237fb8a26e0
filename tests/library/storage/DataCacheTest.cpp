#include <gtest/gtest.h>

#include "StubEntity.h"
#include "library/storage/DataCache.h"

namespace {

class DataCacheTest : public ::testing::Test {
 protected:
  void SetUp() override { cache.remove_subtree(Path()); }
  void TearDown() override { cache.remove_subtree(Path()); }

  std::shared_ptr<StubEntity> add(const std::string& path, bool bundle = true) {
    auto e = std::make_shared<StubEntity>(Path(path), path, bundle);
    cache.insert(Path(path), e);
    return e;
  }
  std::string dump() {
    ::testing::internal::CaptureStdout();
    cache.dump();
    return ::testing::internal::GetCapturedStdout();
  }

  DataCache& cache = DataCache::get_instance();
};

TEST_F(DataCacheTest, LookupFindsTheSameObjectAndMovesItToTheFront) {
  auto a = add("/lib/a");
  auto b = add("/lib/b", false);
  EXPECT_EQ(dump(), "D /lib/b\nI /lib/a\n");
  EXPECT_EQ(cache.lookup(Path("/lib/a")), a);
  EXPECT_EQ(cache.lookup(Path("/lib/a")), a);
  EXPECT_EQ(dump(), "I /lib/a\nD /lib/b\n");
  EXPECT_EQ(cache.lookup(Path("/lib/c")), nullptr);
  EXPECT_EQ(cache.lookup(Path("/lib")), nullptr);
}

TEST_F(DataCacheTest, NewerEntryOfOneKeyShadowsTheOlder) {
  auto older = add("/lib/a");
  auto other = add("/lib/b");
  auto newer = add("/lib/a", false);
  EXPECT_EQ(cache.lookup(Path("/lib/a")), newer);
  // Touching the other entry does not change which of the two comes first.
  EXPECT_EQ(cache.lookup(Path("/lib/b")), other);
  EXPECT_EQ(cache.lookup(Path("/lib/a")), newer);
  EXPECT_EQ(dump(), "D /lib/a\nI /lib/b\nI /lib/a\n");
}

TEST_F(DataCacheTest, RenameRekeysTheFolderAndRebasesBelowButNotASibling) {
  auto a = add("/lib/A", false);
  auto ax = add("/lib/A/x");
  auto axy = add("/lib/A/x/y");
  auto ab = add("/lib/AB");
  cache.rename_path(Path("/lib/A"), Path("/lib/B"));

  EXPECT_EQ(cache.lookup(Path("/lib/B")), a);
  EXPECT_TRUE(a->rebase_calls.empty());  // the caller updated it already
  EXPECT_EQ(cache.lookup(Path("/lib/B/x")), ax);
  EXPECT_EQ(ax->get_path(), Path("/lib/B/x"));
  EXPECT_EQ(axy->get_path(), Path("/lib/B/x/y"));
  EXPECT_EQ(cache.lookup(Path("/lib/B/x/y")), axy);
  EXPECT_EQ(cache.lookup(Path("/lib/A")), nullptr);
  EXPECT_EQ(cache.lookup(Path("/lib/A/x")), nullptr);
  EXPECT_EQ(cache.lookup(Path("/lib/AB")), ab);
  EXPECT_TRUE(ab->rebase_calls.empty());
  EXPECT_EQ(ab->get_path(), Path("/lib/AB"));
}

TEST_F(DataCacheTest, RenameOntoACachedKeyKeepsTheListOrder) {
  auto moved = add("/lib/A");
  auto existing = add("/lib/B");  // nearer the front
  cache.rename_path(Path("/lib/A"), Path("/lib/B"));
  EXPECT_EQ(cache.lookup(Path("/lib/B")), existing);
}

TEST_F(DataCacheTest, SubtreeRemovalSparesASiblingThatSharesThePrefix) {
  auto a = add("/lib/A");
  add("/lib/A/x");
  add("/lib/A/x/y");
  auto ab = add("/lib/AB");
  auto a_dash = add("/lib/A-1");
  cache.remove_subtree(Path("/lib/A"));
  EXPECT_EQ(cache.lookup(Path("/lib/A")), nullptr);
  EXPECT_EQ(cache.lookup(Path("/lib/A/x")), nullptr);
  EXPECT_EQ(cache.lookup(Path("/lib/A/x/y")), nullptr);
  EXPECT_EQ(cache.lookup(Path("/lib/AB")), ab);
  EXPECT_EQ(cache.lookup(Path("/lib/A-1")), a_dash);
  // A holder keeps its object working.
  EXPECT_EQ(a->get_path(), Path("/lib/A"));
  EXPECT_EQ(a.use_count(), 1);
}

TEST_F(DataCacheTest, EmptyPathRemovesEverything) {
  add("/lib/A");
  add("rel/B");
  cache.remove_subtree(Path());
  EXPECT_EQ(dump(), "");
}

TEST_F(DataCacheTest, FlushKeepsHeldEntitiesInTheirOrder) {
  auto held1 = add("/lib/1");
  add("/lib/2");
  auto held3 = add("/lib/3", false);
  add("/lib/4");
  cache.flush();
  EXPECT_EQ(dump(), "D /lib/3\nI /lib/1\n");
  EXPECT_EQ(cache.lookup(Path("/lib/1")), held1);
  EXPECT_EQ(cache.lookup(Path("/lib/2")), nullptr);
}

TEST_F(DataCacheTest, DumpOfAnEmptyCachePrintsNothing) { EXPECT_EQ(dump(), ""); }

}  // namespace

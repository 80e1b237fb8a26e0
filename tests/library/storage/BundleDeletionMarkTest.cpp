#include <gtest/gtest.h>

#include "BundleFixtures.h"
#include "base/core/Path.h"
#include "library/storage/BundleDeletionMark.h"
#include "library/storage/DataBundle.h"
#include "library/storage/DataCache.h"
#include "library/storage/UnreadableBundle.h"
#include "library/support/FolderTree.h"
#include "support/FsScratch.h"

namespace {

class BundleDeletionMarkTest : public BundleTest {
 protected:
  FsScratchDir dir;
};

// Per kind of bundle: the deletion time it reports, where a delete (a time)
// or a restore (0) keeps it, and that an unreadable annotation is never
// touched. A readable bundle keeps its state in its annotation alone: a mark
// beside it (a backup copied back, another tool, or one left from a time the
// annotation could not be read) counts for nothing, and goes once the
// annotation is loaded or written, so that it never counts when the
// annotation becomes unreadable later.
TEST_F(BundleDeletionMarkTest, TheMarkHoldsTheDeletionOfABundleThatCannotBeRead) {
  // What is done to the bundle once it is opened.
  enum Step {
    set_time,  // set_deletion_timestamp(set)
    retitle,   // set_title
    open_only,
    repair,    // a good annotation copied over the unreadable one
    cut,       // the annotation cut short, as a failing disk or a cut-off copy leaves it
  };
  struct Case {
    const char* name;
    bool readable;
    int64_t in_annotation;  // a readable bundle's own deletion time
    int64_t mark;           // the mark found (0: none, -1: one that holds no time)
    int64_t set;            // then set_deletion_timestamp(set)
    int64_t before, after;  // get_deletion_timestamp before and after (opened again)
    bool mark_after;
    Step step = set_time;
  };
  const Case cases[] = {
      {"unreadable, deleted", false, 0, 0, 1000, 0, 1000, true},
      {"unreadable, restored", false, 0, 1000, 0, 1000, 0, false},
      {"unreadable, restored without a mark", false, 0, 0, 0, 0, 0, false},
      {"readable, deleted", true, 0, 0, 1000, 0, 1000, false},
      {"readable, restored", true, 1000, 0, 0, 1000, 0, false},
      {"readable with a mark, restored", true, 0, 2000, 0, 0, 0, false},
      {"readable with a mark, deleted", true, 0, 2000, 1000, 0, 1000, false},
      {"readable with a mark, its own time rules", true, 3000, 2000, 0, 3000, 0, false},
      {"readable with a mark that is no time, restored", true, 0, -1, 0, 0, 0, false},
      {"readable with a mark, opened", true, 0, 2000, 0, 0, 0, false, open_only},
      {"readable with a mark, retitled", true, 0, 2000, 0, 0, 0, false, retitle},
      {"readable with a mark, opened, then cut", true, 0, 1, 0, 0, 0, false, cut},
      {"unreadable and deleted, then repaired", false, 0, 1000, 0, 1000, 0, false, repair},
  };
  FsScratchDir good;
  make_bundle(good / "Good", "Picture", 0);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataCache::get_instance().remove_subtree(Path());
    const Path path = dir / ("case" + std::to_string(n++));
    std::string unreadable;
    if (c.readable) {
      make_bundle(path, "Picture", c.in_annotation);
    } else {
      fs_mkdir(path);
      write_description(path / "annotation.vnm", "not an annotation", 0);
      unreadable = fs_read_text(path / "annotation.vnm");
    }
    if (c.mark > 0) ASSERT_FALSE(BundleDeletionMark::write(path, c.mark));
    if (c.mark < 0) fs_write_text(path / BundleDeletionMark::kFileName, "not a time");
    auto open = [&](bool readable) -> std::shared_ptr<DataEntity> {
      DataCache::get_instance().remove_subtree(Path());
      if (!readable) return std::make_shared<UnreadableBundle>(path);
      auto opened = DataBundle::open(path.to_string());
      return opened.ok() ? opened.value() : nullptr;
    };
    std::shared_ptr<DataEntity> entity = open(c.readable);
    ASSERT_TRUE(entity);
    EXPECT_EQ(entity->get_deletion_timestamp(), c.before);
    bool readable_after = c.readable;
    switch (c.step) {
      case set_time:
        EXPECT_FALSE(entity->set_deletion_timestamp(c.set));
        break;
      case retitle:
        EXPECT_FALSE(entity->set_title("Retitled"));
        break;
      case open_only:
        break;
      case repair:
        fs_write_text(path / "annotation.vnm", fs_read_text(good / "Good" / "annotation.vnm"));
        readable_after = true;
        break;
      case cut: {
        const std::string whole = fs_read_text(path / "annotation.vnm");
        fs_write_text(path / "annotation.vnm", whole.substr(0, whole.size() / 2));
        readable_after = false;
        break;
      }
    }
    std::shared_ptr<DataEntity> again = open(readable_after);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->get_deletion_timestamp(), c.after);
    EXPECT_EQ(fs_exists(path / BundleDeletionMark::kFileName), c.mark_after);
    if (!c.readable && readable_after == c.readable) EXPECT_EQ(fs_read_text(path / "annotation.vnm"), unreadable);
  }
}

// Only a time in decimal digits is a mark: anything else shows the entry as
// not deleted rather than purging it on a guess.
TEST_F(BundleDeletionMarkTest, OnlyATimeIsAMark) {
  struct Case {
    const char* content;
    int64_t read;
  };
  const Case cases[] = {
      {"1700000000", 1700000000}, {"", 0}, {"12a", 0}, {"-5", 0}, {"0", 0}, {"99999999999999999999", 0},
      {"123456789012345678901234567890123", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    fs_write_text(dir / BundleDeletionMark::kFileName, c.content);
    EXPECT_EQ(BundleDeletionMark::read(dir.path()), c.read);
  }
  EXPECT_EQ(BundleDeletionMark::read(dir / "missing"), 0);
}

}  // namespace

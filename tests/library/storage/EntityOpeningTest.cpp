#include <gtest/gtest.h>

#include "library/support/FolderTree.h"
#include "support/CrashLogRecorder.h"
#include "support/FsScratch.h"
#include "library/storage/DataBundle.h"
#include "library/storage/DataCache.h"
#include "library/storage/DataEntity.h"
#include "library/storage/ProjectFolder.h"
#include "library/storage/ProjectFolderErrors.h"

namespace {

class EntityOpeningTest : public ::testing::Test {
 protected:
  void SetUp() override { DataCache::get_instance().remove_subtree(Path()); }
  void TearDown() override { DataCache::get_instance().remove_subtree(Path()); }
  FsScratchDir dir;
  CrashLogRecorder recorder;
};

TEST_F(EntityOpeningTest, ByPathAndKind) {
  make_folder(dir / "f", "F");
  make_bundle(dir / "b", "B");
  DataCache::get_instance().remove_subtree(Path());

  auto folder = DataEntity::open_entity((dir / "f").to_string(), 0);
  ASSERT_TRUE(folder.ok());
  ASSERT_TRUE(folder.value());
  EXPECT_FALSE(folder.value()->is_data_bundle());
  EXPECT_EQ(DataEntity::open_entity((dir / "f").to_string(), 0).value(), folder.value());

  auto bundle = DataEntity::open_entity((dir / "b").to_string(), 1);
  ASSERT_TRUE(bundle.ok());
  ASSERT_TRUE(bundle.value());
  EXPECT_TRUE(bundle.value()->is_data_bundle());
  EXPECT_EQ(bundle.value()->get_title(), "B");

  for (int kind : {2, -1, 7}) {
    auto none = DataEntity::open_entity((dir / "f").to_string(), kind);
    EXPECT_FALSE(none.get_error());
    ASSERT_TRUE(none.has_value());
    EXPECT_FALSE(none.value());
  }
  // A folder opened by kind without description writes none.
  fs_mkdir(dir / "plain");
  ASSERT_TRUE(DataEntity::open_entity((dir / "plain").to_string(), 0).ok());
  EXPECT_FALSE(fs_exists(dir / "plain" / "project.ifd"));
  // The opener's error comes back unchanged.
  auto failed = DataEntity::open_entity((dir / "missing").to_string(), 0);
  ASSERT_TRUE(failed.get_error());
  EXPECT_TRUE(dynamic_cast<const VNError_ProjectFolder_CannotLoadFolder*>(failed.get_error().get()));
  EXPECT_TRUE(DataEntity::open_entity((dir / "missing").to_string(), 1).get_error());
}

TEST_F(EntityOpeningTest, ByContent) {
  make_folder(dir / "f", "F");
  make_bundle(dir / "b", "B");
  fs_mkdir(dir / "both");
  write_description(dir / "both" / "p.ifd", "{}");
  fs_mkdir(dir / "empty");
  fs_mkdir(dir / "images");
  fs_write_text(dir / "images" / "x.jpg", "x");
  DataCache::get_instance().remove_subtree(Path());

  auto f = DataEntity::open_entity_by_content((dir / "f").to_string());
  ASSERT_TRUE(f.ok() && f.value());
  EXPECT_FALSE(f.value()->is_data_bundle());
  auto b = DataEntity::open_entity_by_content((dir / "b").to_string());
  ASSERT_TRUE(b.ok() && b.value());
  EXPECT_TRUE(b.value()->is_data_bundle());
  for (const char* neither : {"empty", "images"}) {
    auto n = DataEntity::open_entity_by_content((dir / neither).to_string());
    EXPECT_FALSE(n.get_error());
    EXPECT_FALSE(n.value());
  }
  EXPECT_TRUE(DataEntity::open_entity_by_content((dir / "missing").to_string()).get_error());
}

TEST_F(EntityOpeningTest, References) {
  make_folder(dir / "f", "F");
  make_bundle(dir / "b", "B");
  auto folder = ProjectFolder::open(dir / "f", false).value();
  auto bundle = DataBundle::open((dir / "b").to_string()).value();

  const std::string folder_ref = DataEntity::reference_to_json(*folder);
  EXPECT_EQ(folder_ref, "{\"path\":\"" + (dir / "f").to_string() + "\",\"type\":\"projectFolder\"}");
  const std::string bundle_ref = DataEntity::reference_to_json(*bundle);
  EXPECT_EQ(bundle_ref, "{\"path\":\"" + (dir / "b").to_string() + "\",\"type\":\"dataBundle\"}");

  EXPECT_EQ(DataEntity::open_reference_json(folder_ref).value(), folder);
  EXPECT_EQ(DataEntity::open_reference_json(bundle_ref).value(), bundle);

  struct Case {
    const char* text;
    bool error;
  };
  const Case none[] = {
      {R"({"type":"image","path":"x"})", false},
      {R"({"type":"","path":"x"})", false},
      {R"({"path":"x"})", false},
      {"not json", false},
      {"[]", false},
      {R"({"type":"dataBundle"})", true},  // a missing path reads as "", which does not open
  };
  for (const Case& c : none) {
    SCOPED_TRACE(c.text);
    auto r = DataEntity::open_reference_json(c.text);
    EXPECT_EQ(r.get_error() != nullptr, c.error);
    if (!c.error) {
      EXPECT_FALSE(r.value());
    }
  }

  // Non-ASCII paths are written as UTF-8, without escapes.
  make_folder(dir / "Küche", "K");
  auto k = ProjectFolder::open(dir / "Küche", false).value();
  EXPECT_NE(DataEntity::reference_to_json(*k).find("Küche"), std::string::npos);
}

}  // namespace

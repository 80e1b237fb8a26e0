#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/CrashLogRecorder.h"
#include "support/FsScratch.h"
#include "support/TestTranslations.h"
#include "StubEntity.h"
#include "base/core/VNError_InternalError.h"
#include "base/files/FileErrors.h"
#include "editcore/document/EntityTemplate.h"
#include "library/storage/DataCache.h"
#include "library/storage/EntityExportFilename.h"
#include "library/storage/VNError_Entity_CannotMove.h"

namespace {

class Scoped : public ::testing::Test {
 protected:
  void SetUp() override { DataCache::get_instance().remove_subtree(Path()); }
  void TearDown() override { DataCache::get_instance().remove_subtree(Path()); }
  FsScratchDir dir;
};

using DataEntityMove = Scoped;

TEST(DataEntity, SerialNumbersGrowByOne) {
  StubEntity a(Path("a"));
  StubEntity b(Path("b"));
  EXPECT_EQ(b.get_serial_number(), a.get_serial_number() + 1);
  EXPECT_GE(a.get_serial_number(), 1);
}

struct MoveCase {
  const char* label;
  const char* folder;      // name of the moved folder
  bool clash;              // the target holds that name already
  int mode;
  const char* moved_name;  // expected name in the target; null: the move fails
  const char* title;       // expected title afterwards
};

TEST_F(DataEntityMove, ClashModes) {
  const MoveCase cases[] = {
      {"no clash, mode 0", "A", false, 0, "A", "T"},
      {"no clash, mode 2", "A", false, 2, "A", "T"},
      {"clash, mode 0 onto a full folder", "A", true, 0, nullptr, "T"},
      {"clash, mode 1", "A", true, 1, "A-2", "T"},
      {"clash, mode 2", "A", true, 2, "A-2", "T-2"},
      {"clash, mode 3 is checked but renames nothing", "A", true, 3, nullptr, "T"},
      {"clash, dotted name, mode 1", "a.b.c", true, 1, "a.b-2.c", "T"},
      {"clash, dotted name, mode 2", "a.b.c", true, 2, "a.b-2.c", "T-2.c"},
  };
  int round = 0;
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.label);
    const Path root = dir / std::to_string(round++);
    fs_mkdir(root);
    fs_mkdir(root / "src");
    fs_mkdir(root / "dst");
    const Path source = root / "src" / c.folder;
    fs_mkdir(source);
    fs_write_text(source / "content", "x");
    if (c.clash) {
      fs_mkdir(root / "dst" / c.folder);
      fs_write_text(root / "dst" / c.folder / "other", "y");
    }
    auto entity = std::make_shared<StubEntity>(source, "T");
    DataCache::get_instance().insert(source, entity);

    VNErrorPtr err = entity->move_to(root / "dst", c.mode);
    EXPECT_EQ(entity->get_title(), c.title);
    if (!c.moved_name) {
      ASSERT_TRUE(err);
      EXPECT_NE(dynamic_cast<const VNError_Entity_CannotMove*>(err.get()), nullptr);
      EXPECT_NE(fs_chain_errno(err), 0);
      EXPECT_EQ(entity->get_path(), source);
      EXPECT_TRUE(fs_exists(source / "content"));
      EXPECT_EQ(DataCache::get_instance().lookup(source), entity);
      continue;
    }
    ASSERT_FALSE(err) << err->get_full_message();
    const Path moved = root / "dst" / c.moved_name;
    EXPECT_EQ(entity->get_path(), moved);
    EXPECT_TRUE(fs_exists(moved / "content"));
    EXPECT_FALSE(fs_exists(source));
    EXPECT_EQ(DataCache::get_instance().lookup(moved), entity);
    EXPECT_EQ(DataCache::get_instance().lookup(source), nullptr);
  }
}

TEST_F(DataEntityMove, CachedEntitiesBelowFollowTheMove) {
  fs_mkdir(dir / "src");
  fs_mkdir(dir / "dst");
  fs_mkdir(dir / "src/F");
  fs_mkdir(dir / "src/F/x");
  auto folder = std::make_shared<StubEntity>(dir / "src/F", "F", false);
  auto inner = std::make_shared<StubEntity>(dir / "src/F/x", "x");
  DataCache::get_instance().insert(inner->get_path(), inner);
  DataCache::get_instance().insert(folder->get_path(), folder);

  ASSERT_FALSE(folder->move_to(dir / "dst", 1));
  EXPECT_EQ(folder->get_path(), dir / "dst/F");
  EXPECT_EQ(inner->get_path(), dir / "dst/F/x");
  EXPECT_EQ(DataCache::get_instance().lookup(dir / "dst/F/x"), inner);
  EXPECT_TRUE(fs_exists(dir / "dst/F/x"));
}

TEST_F(DataEntityMove, RefusedMoveGivesTheOldTitleBack) {
  // A folder cannot move into a folder inside itself: the rename is refused
  // after the numbered name was found and the title written.
  const Path source = dir / "A";
  fs_mkdir(source);
  fs_mkdir(source / "inner");
  fs_mkdir(source / "inner/A");
  StubEntity entity(source, "Title");
  ASSERT_TRUE(entity.move_to(source / "inner", 2));
  EXPECT_EQ(entity.get_title(), "Title");
  EXPECT_EQ(entity.get_path(), source);
}

TEST_F(DataEntityMove, TitleThatCannotBeWrittenStopsTheMove) {
  const Path source = dir / "A";
  fs_mkdir(source);
  fs_mkdir(dir / "dst");
  fs_mkdir(dir / "dst/A");
  StubEntity entity(source, "Title");
  entity.title_writes_left = 0;
  VNErrorPtr err = entity.move_to(dir / "dst", 2);
  ASSERT_TRUE(err);
  ASSERT_EQ(err->causes.size(), 1u);
  EXPECT_NE(dynamic_cast<const VNError_InternalError*>(err->causes[0].get()), nullptr);
  EXPECT_TRUE(fs_exists(source));
}

TEST_F(DataEntityMove, UsedUpNumbersFailWithTheUniqueNameError) {
  const Path source = dir / "A";
  fs_mkdir(source);
  fs_mkdir(dir / "dst");
  fs_mkdir(dir / "dst/A");
  for (int n = 2; n <= 1000; ++n) fs_mkdir(dir / ("dst/A-" + std::to_string(n)));
  StubEntity entity(source, "Title");
  VNErrorPtr err = entity.move_to(dir / "dst", 2);
  ASSERT_TRUE(err);
  const auto* outer = dynamic_cast<const VNError_Entity_CannotMove*>(err.get());
  ASSERT_NE(outer, nullptr);
  EXPECT_EQ(outer->get_title(), "Title");
  ASSERT_EQ(err->causes.size(), 1u);
  EXPECT_NE(dynamic_cast<const VNError_Files_CannotGenerateUniqueFilename*>(err->causes[0].get()), nullptr);
  EXPECT_EQ(entity.get_title(), "Title");
  EXPECT_TRUE(fs_exists(source));
}

TEST(DataEntity, CannotMoveMessageNamesTheTitle) {
  ScopedTranslationPool pool({{"error:Entity_CannotMove", "Cannot move '{}' to new directory."}});
  VNError_Entity_CannotMove err("Plan");
  EXPECT_EQ(err.get_message(), "Cannot move 'Plan' to new directory.");
  EXPECT_EQ(err.get_short_message(), err.get_message());
}

TEST(DataEntity, DefaultDeletionTimestampDeletesForGood) {
  // Only the base's body is under test here: the stub keeps it.
  StubEntity entity(Path("a"));
  EXPECT_FALSE(entity.set_deletion_timestamp(1234));
  EXPECT_EQ(entity.deletions, 1);
  EXPECT_EQ(entity.get_deletion_timestamp(), 0);
}

class StubTemplate : public EntityTemplate {
 public:
  explicit StubTemplate(std::string cls = "stub") : cls_(std::move(cls)) {}
  std::string get_class() const override { return cls_; }
  std::string get_class_display_name() const override { return get_class(); }
  std::vector<std::shared_ptr<TableSpec>> get_table_specs() override { return {}; }
  std::vector<std::shared_ptr<const TableSpec>> get_table_specs_const() const override { return {}; }
  bool equals(const EntityTemplate& other) const override {
    return other.get_class() == cls_ && EntityTemplate::equals(other);
  }
  std::shared_ptr<EntityTemplate> clone() const override { return std::make_shared<StubTemplate>(*this); }
  nlohmann::json to_json() const override { return {{"class", cls_}, {"id", get_id()}}; }

 private:
  std::string cls_;
};

TEST(DataEntity, TemplateEnabledWhenAnEqualOneIs) {
  StubEntity entity(Path("a"));
  StubTemplate wanted;
  wanted.set_id("t1");
  EXPECT_FALSE(entity.has_template_enabled(wanted));

  auto other_id = std::make_shared<StubTemplate>();
  other_id->set_id("t2");
  auto other_class = std::make_shared<StubTemplate>("other");
  other_class->set_id("t1");
  // Another version of the same template (renamed since) is not the one wanted.
  auto renamed = std::make_shared<StubTemplate>();
  renamed->set_id("t1");
  renamed->set_name("renamed");
  entity.enabled_templates = {other_id, other_class, renamed};
  EXPECT_FALSE(entity.has_template_enabled(wanted));
  auto same = std::make_shared<StubTemplate>();
  same->set_id("t1");
  entity.enabled_templates = {other_id, other_class, renamed, same};
  EXPECT_TRUE(entity.has_template_enabled(wanted));

  CrashLogRecorder recorder;
  entity.enabled_templates = {other_id, nullptr, same};
  EXPECT_FALSE(entity.has_template_enabled(wanted));
  EXPECT_TRUE(recorder.has_tag("warn DataEntity::has_template_enabled"));
}

TEST(DataEntity, ExportFilenameFromTheTitle) {
  StubEntity entity(Path("a"), "Plan: A/B");
  EXPECT_EQ(make_export_filename(entity, "pdf"), "Plan_A_B.pdf");
}

}  // namespace

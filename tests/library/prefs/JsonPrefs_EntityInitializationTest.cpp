/*
 * Checks the title and notes expressions that new images and folders start with, first in memory
 * and then through the settings section. An image title is chosen by the source's kind and, for
 * kinds 2 and 3, by whether a file name exists; an empty stored title stands for the translated
 * default. The in-memory tests use CorePrefs_EntityInitialization, and the ones that save or load
 * use JsonPrefs_EntityInitialization. Defaults come from the translation pool, so a pool has to
 * exist before a default text is compared.
 */
#include "library/prefs/JsonPrefs_EntityInitialization.h"

#include <gtest/gtest.h>

#include "GroupFixture.h"
#include "base/i18n/BuiltinCoreTexts.h"
#include "base/i18n/TranslationPool.h"
#include "support/CrashLogRecorder.h"
#include "support/TestTranslations.h"

namespace {

using nlohmann::json;

// The calls here leave has_exif at Undefined, so the tables describe the choice by kind and file
// name alone.
NewImageSource source(int32_t kind, TriBool has_file_name, TriBool has_exif = TriBool::Undefined) {
  return NewImageSource{kind, has_file_name, has_exif};
}

constexpr TriBool F = TriBool::False;
constexpr TriBool T = TriBool::True;
constexpr TriBool U = TriBool::Undefined;

class EntityInitialization : public GroupFixture {
 protected:
  // The base class sets up first. The built-in texts are then registered, because the expected
  // defaults are their English wording and not the message ids.
  void SetUp() override {
    GroupFixture::SetUp();
    register_core_texts(pool.pool());
  }
  // GoogleTest builds a new fixture for each test, so texts registered in one test do not reach
  // the next.
  ScopedTranslationPool pool;
};

// Which default each source selects, in English.
TEST_F(EntityInitialization, EachSourceSelectsItsDefaultTitle) {
  struct Row {
    NewImageSource source;
    const char* english;
  };
  // Kinds 1 and 4 ignore the file name. For kinds 2 and 3 only False selects the title without a
  // name, so Undefined behaves like True: source(2, U) gives "{filename.stem}", source(2, F) gives
  // "imported {now}". Kinds 0 and 5 lie outside the range and give an empty text.
  const Row rows[] = {{source(1, F), "image from {now}"},
                      {source(1, T), "image from {now}"},
                      {source(2, F), "imported {now}"},
                      {source(2, T), "{filename.stem}"},
                      {source(2, U), "{filename.stem}"},
                      {source(3, F), "PDF import, page {page}"},
                      {source(3, T), "{filename.stem}, page {page}"},
                      {source(3, U), "{filename.stem}, page {page}"},
                      {source(4, F), "new canvas"},
                      {source(4, U), "new canvas"},
                      {source(0, T), ""},
                      {source(5, T), ""}};
  const CorePrefs_EntityInitialization prefs;
  for (const Row& r : rows) {
    EXPECT_EQ(prefs.get_image_title_expr(r.source, false), r.english) << r.source.kind;
    // With true as second argument the getter returns only what was stored, which is empty here,
    // while false falls back to the default.
    EXPECT_EQ(prefs.get_image_title_expr(r.source, true), "") << r.source.kind;
    EXPECT_FALSE(prefs.is_image_title_expr_set(r.source)) << r.source.kind;
  }
  EXPECT_EQ(prefs.get_folder_title_expr(false), "new folder");
  EXPECT_EQ(prefs.get_folder_title_expr(true), "");
}

// A pool of its own, whose texts for the defaults' identifiers differ from the built-in ones.
TEST(EntityInitializationTexts, TheDefaultFollowsThePoolAtEachCall) {
  // The object is built before the pool exists, and one text is added after the first calls. Both
  // orders work only if a default is looked up at the time of the call and not held in the object.
  const CorePrefs_EntityInitialization prefs;
  const NewImageSource imported = source(2, T);
  ScopedTranslationPool german({{"entity-initialization:image-title:import-with-name", "Bild {filename.stem}"},
                                {"entity-initialization:folder-title", "neuer Ordner"}});
  EXPECT_EQ(prefs.get_image_title_expr(imported, false), "Bild {filename.stem}");
  EXPECT_EQ(prefs.get_folder_title_expr(false), "neuer Ordner");
  german.add("entity-initialization:image-title:canvas", "Leinwand");
  EXPECT_EQ(prefs.get_image_title_expr(source(4, F), false), "Leinwand");
}

// Each setter writes exactly the slots its source addresses.
TEST_F(EntityInitialization, SettingATitleWritesTheSlotsOfItsSource) {
  struct Row {
    NewImageSource set;
    std::vector<NewImageSource> changed;
  };
  // One source for each of the six title slots: kinds 1 and 4 have one slot, kinds 2 and 3 have
  // one with and one without a file name.
  const std::vector<NewImageSource> all = {source(1, U), source(2, T), source(2, F),
                                           source(3, T), source(3, F), source(4, U)};
  // An Undefined file name addresses both slots of kinds 2 and 3 when setting, although reading
  // with Undefined uses the slot with a name. Kinds 0 and 9 write nothing.
  const Row rows[] = {{source(1, F), {source(1, U)}},
                      {source(2, T), {source(2, T)}},
                      {source(2, F), {source(2, F)}},
                      {source(2, U), {source(2, T), source(2, F)}},
                      {source(3, T), {source(3, T)}},
                      {source(3, F), {source(3, F)}},
                      {source(3, U), {source(3, T), source(3, F)}},
                      {source(4, T), {source(4, U)}},
                      {source(0, U), {}},
                      {source(9, U), {}}};
  for (const Row& r : rows) {
    // A new object for each row, since a slot set by an earlier row would otherwise count as
    // changed in this one.
    CorePrefs_EntityInitialization prefs;
    prefs.set_image_title_expr(r.set, "mine");
    for (const NewImageSource& s : all) {
      bool expected = false;
      // A slot should hold "mine" if one of the changed sources addresses it. The file name is
      // compared only for kinds 2 and 3: after setting source(2, U) both slots of kind 2 match,
      // and source(3, T) does not because its kind differs.
      for (const NewImageSource& c : r.changed)
        expected = expected || (c.kind == s.kind && (s.kind == 1 || s.kind == 4 || c.has_file_name == s.has_file_name));
      EXPECT_EQ(prefs.is_image_title_expr_set(s), expected) << r.set.kind << " " << s.kind;
      EXPECT_EQ(prefs.get_image_title_expr(s, true), expected ? "mine" : "") << r.set.kind << " " << s.kind;
      if (expected) {
        EXPECT_EQ(prefs.get_image_title_expr(s, false), "mine");
      }
    }
  }
}

TEST_F(EntityInitialization, AnEmptyExpressionReturnsBothSlotsToTheirDefaults) {
  CorePrefs_EntityInitialization prefs;
  prefs.set_image_title_expr(source(2, U), "{filename}");
  EXPECT_TRUE(prefs.is_image_title_expr_set(source(2, T)));
  EXPECT_TRUE(prefs.is_image_title_expr_set(source(2, F)));
  // Setting an empty text is the way to unset a title. With Undefined it clears both slots, and
  // each goes back to its own default.
  prefs.set_image_title_expr(source(2, U), "");
  EXPECT_FALSE(prefs.is_image_title_expr_set(source(2, T)));
  EXPECT_FALSE(prefs.is_image_title_expr_set(source(2, F)));
  EXPECT_EQ(prefs.get_image_title_expr(source(2, T), false), "{filename.stem}");
  EXPECT_EQ(prefs.get_image_title_expr(source(2, F), false), "imported {now}");
}

TEST_F(EntityInitialization, NotesByKind) {
  CorePrefs_EntityInitialization prefs;
  // The loop goes one past the range at both ends. The texts for 0 and 5 must be dropped without
  // landing in one of the slots 1 to 4.
  for (int32_t kind = 0; kind <= 5; ++kind) prefs.set_image_notes_expr(kind, "notes " + std::to_string(kind));
  EXPECT_EQ(prefs.get_image_notes_expr(0), "");
  for (int32_t kind = 1; kind <= 4; ++kind) EXPECT_EQ(prefs.get_image_notes_expr(kind), "notes " + std::to_string(kind));
  EXPECT_EQ(prefs.get_image_notes_expr(5), "");
  EXPECT_EQ(prefs.get_image_notes_expr(-1), "");
}

TEST_F(EntityInitialization, ACopyKeepsItsValuesWhenTheGroupChanges) {
  CorePrefs_EntityInitialization prefs;
  prefs.set_image_title_expr(source(1, U), "cam");
  // The copy must own its texts. If the two shared storage, the second setter call would turn
  // "cam" into "other" in the copy as well.
  const CorePrefs_EntityInitialization copy = prefs;
  prefs.set_image_title_expr(source(1, U), "other");
  EXPECT_EQ(copy.get_image_title_expr(source(1, U), false), "cam");
}

TEST_F(EntityInitialization, SavingWritesAllTenMembersAndLeavesTheRest) {
  json before = other_groups();
  // A member the group does not know. It is missing from the expected group below, so saving
  // replaces the whole group object and does not merge into it.
  before["entity-initialization"] = {{"future", 1}};
  put(before);
  JsonPrefs_EntityInitialization prefs;
  prefs.set_image_title_expr(source(1, U), "cam {now}");
  prefs.set_image_title_expr(source(2, F), "imp");
  // Sets both PDF title slots, yet none of the ten members below carries them.
  prefs.set_image_title_expr(source(3, U), "never stored");
  prefs.set_image_notes_expr(3, "pdf notes");
  prefs.set_folder_title_expr("folder {now}");
  prefs.folder_notes = "folder notes";
  ASSERT_TRUE(prefs.save().ok());
  // Unset titles are written as empty texts and not left out, which a later load reads as "use the
  // default".
  EXPECT_EQ(file_section()["entity-initialization"], json::parse(R"({
      "new-image-title-expr-camera": "cam {now}",
      "new-image-title-expr-import-with-filename": "",
      "new-image-title-expr-import-without-filename": "imp",
      "new-image-title-expr-new-canvas": "",
      "new-image-notes-expr-camera": "",
      "new-image-notes-expr-import-image": "",
      "new-image-notes-expr-pdf-page": "pdf notes",
      "new-image-notes-expr-canvas": "",
      "new-folder-title-expr": "folder {now}",
      "new-folder-notes-expr": "folder notes"})"));
  before.erase("entity-initialization");
  EXPECT_EQ(file_section_without("/entity-initialization"), before);

  JsonPrefs_EntityInitialization back;
  EXPECT_EQ(back.load(), nullptr);
  EXPECT_EQ(back.get_image_title_expr(source(1, U), true), "cam {now}");
  EXPECT_TRUE(back.is_image_title_expr_set(source(1, U)));
  EXPECT_EQ(back.get_image_title_expr(source(2, F), true), "imp");
  EXPECT_TRUE(back.is_image_title_expr_set(source(2, F)));
  EXPECT_FALSE(back.is_image_title_expr_set(source(2, T)));
  EXPECT_FALSE(back.is_image_title_expr_set(source(4, U)));
  // The PDF page titles are not kept: after a restart they are back on their defaults.
  EXPECT_FALSE(back.is_image_title_expr_set(source(3, T)));
  EXPECT_EQ(back.get_image_title_expr(source(3, T), false), "{filename.stem}, page {page}");
  EXPECT_EQ(back.get_image_notes_expr(3), "pdf notes");
  EXPECT_EQ(back.get_folder_title_expr(true), "folder {now}");
  EXPECT_EQ(back.folder_notes, "folder notes");
}

TEST_F(EntityInitialization, LoadingTakesWhatIsPresentAndKeepsTheRest) {
  struct Row {
    const char* name;
    json group;
    bool camera_set;     // after the camera slot was set to "old"
    const char* notes;   // camera notes, "keep" before
    bool problem;
  };
  // An empty title is a valid value and clears the slot, so camera_set is false there without a
  // problem. Null, numbers and arrays are refused and the old value stays. An unknown member is
  // passed over silently, while a group that is not an object is a problem as a whole.
  const Row rows[] = {
      {"empty object", json::object(), true, "keep", false},
      {"empty camera title", {{"new-image-title-expr-camera", ""}}, false, "keep", false},
      {"camera title", {{"new-image-title-expr-camera", "new"}}, true, "keep", false},
      {"notes", {{"new-image-notes-expr-camera", "n"}}, true, "n", false},
      {"title a number", {{"new-image-title-expr-camera", 3}}, true, "keep", true},
      {"notes null", {{"new-image-notes-expr-camera", nullptr}}, true, "keep", true},
      {"notes an array", {{"new-image-notes-expr-camera", json::array()}, {"new-folder-notes-expr", "f"}},
       true, "keep", true},
      {"unknown member", {{"new-image-title-expr-pdf", "x"}}, true, "keep", false},
      {"an array", json::array({"x"}), true, "keep", true},
      {"a string", "new-image-title-expr-camera", true, "keep", true},
  };
  for (const Row& r : rows) {
    put({{"entity-initialization", r.group}});
    CrashLogRecorder crash_log;
    JsonPrefs_EntityInitialization prefs;
    prefs.set_image_title_expr(source(1, U), "old");
    prefs.set_image_notes_expr(1, "keep");
    EXPECT_EQ(prefs.load() != nullptr, r.problem) << r.name;
    EXPECT_EQ(prefs.is_image_title_expr_set(source(1, U)), r.camera_set) << r.name;
    EXPECT_EQ(prefs.get_image_notes_expr(1), r.notes) << r.name;
    // A problem is both returned by load() and written to the crash log.
    if (r.problem) {
      EXPECT_GE(crash_log.count(), 1u) << r.name;
    }
  }
  // The members after a bad one are still read.
  put({{"entity-initialization", {{"new-image-notes-expr-camera", 1}, {"new-folder-notes-expr", "f"}}}});
  JsonPrefs_EntityInitialization prefs;
  (void)prefs.load();
  EXPECT_EQ(prefs.folder_notes, "f");
}

TEST_F(EntityInitialization, ASectionWithoutTheGroupChangesNothing) {
  put(other_groups());
  JsonPrefs_EntityInitialization prefs;
  // A folder title that differs from the default, so a load that reset the group would be noticed.
  prefs.set_folder_title_expr("mine");
  EXPECT_EQ(prefs.load(), nullptr);
  EXPECT_EQ(prefs.get_folder_title_expr(false), "mine");
}

TEST_F(EntityInitialization, AFailedWriteIsReturnedAndReportedAndTheValuesStay) {
  registry.reset();  // not loaded: the registry refuses the write
  CrashLogRecorder crash_log;
  JsonPrefs_EntityInitialization prefs;
  // Set before the failing save, to show that an error does not roll back or clear the values in
  // memory.
  prefs.folder_notes = "kept";
  EXPECT_FALSE(prefs.save().ok());
  EXPECT_EQ(prefs.folder_notes, "kept");
  EXPECT_GE(crash_log.count(), 1u);
}

}  // namespace

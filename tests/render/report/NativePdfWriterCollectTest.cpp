/*
 * Builds a small library on disk and checks which sections, titles and captions NativePdfWriter
 * derives from it. Each test lists the Site folder into an ExportImagesSet, passes that to
 * set_export_set() with a fixed sort order, and reads the result from get_sections() without
 * writing a PDF.
 */
#include <gtest/gtest.h>

#include "library/storage/DataBundle.h"
#include "library/storage/DataCache.h"
#include "library/storage/ProjectFolder.h"
#include "library/storage/StringSortingPredicate.h"
#include "library/support/TestImageLibrary.h"
#include "render/report/NativePdfWriter.h"
#include "support/FsScratch.h"

namespace NativePdfWriterCollectTest {

// Plain byte order makes the expected order the same under every locale.
class CollectByteOrder : public StringSortingPredicate {
 public:
  bool less(const std::string& a, const std::string& b) override { return a < b; }
  bool contains(const std::string& text, const std::string& part) override {
    return text.find(part) != std::string::npos;
  }
};

// Site/ holds Wall and Door, Site/sub/ holds Ærø, Site/empty/ nothing.
class Collect : public testing::Test {
 protected:
  void SetUp() override {
    // The cache is shared by the process, so it is emptied before and after each test; otherwise
    // entries of another library could turn up here.
    DataCache::get_instance().remove_subtree(Path());
    library.set_root(scratch.path());
    site = ProjectFolder::create(scratch / "Site", "Site").value();
    bundle(scratch / "Site" / "Wall");
    bundle(scratch / "Site" / "Door");
    ProjectFolder::create(scratch / "Site" / "sub", "sub").value();
    bundle(scratch / "Site" / "sub" / "Ærø");
    ProjectFolder::create(scratch / "Site" / "empty", "empty").value();
  }
  void TearDown() override {
    DataCache::get_instance().remove_subtree(Path());
    // Takes the root away before the scratch folder, a member of the fixture, is destroyed.
    library.set_root(Path(), 0);
  }
  static void bundle(const Path& path) { ASSERT_TRUE(DataBundle::create_new(path.to_string(), false).ok()); }

  FsScratchDir scratch;
  TestImageLibrary& library = TestImageLibrary::install();
  std::shared_ptr<ProjectFolder> site;
  CollectByteOrder order;
};

TEST_F(Collect, SectionsTitlesAndPlaceholders) {
  struct Case {
    const char* name;
    std::string title_expr, caption_expr;
    int32_t direction;
    // "path: title|caption, ...": the set's root (the library root here) has
    // no images of its own and, like the empty folder, gets a placeholder
    std::vector<std::string> sections;
  };
  // Direction 2 reverses the images and also the sibling folders (sub before empty), while a
  // parent still precedes its children. {folder.title} is the image's own folder, so Ærø is "in
  // sub".
  const Case cases[] = {
      {"titles with the folder", "{image.title} in {folder.title}", "{image.title}", 1,
       {": |", "Site: Door in Site|Door, Wall in Site|Wall", "Site/empty: |", "Site/sub: Ærø in sub|Ærø"}},
      {"descending", "{image.title}", "{image.title}", 2,
       {": |", "Site: Wall|Wall, Door|Door", "Site/sub: Ærø|Ærø", "Site/empty: |"}},
      {"caption error falls back to the title", "{image.title}", "{image.title", 1,
       {": |", "Site: Door|Door, Wall|Wall", "Site/empty: |", "Site/sub: Ærø|Ærø"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExportImagesSet set;
    ASSERT_EQ(set.list_entities_for_export(site), nullptr);
    NativePdfWriter writer;
    writer.image_title_expr = c.title_expr;
    writer.image_caption_expr = c.caption_expr;
    writer.sorting_direction = c.direction;
    ASSERT_EQ(writer.set_export_set(set, &order), nullptr);
    std::vector<std::string> got;
    for (const auto& section : writer.get_sections()) {
      std::string text = section.path + ":";
      // The first entry follows a space, later ones a comma. A placeholder has one entry with
      // empty texts, so the root with its empty path becomes ": |".
      std::string sep = " ";
      for (const auto& entry : section.entries) {
        text += sep + entry.title + "|" + entry.caption;
        sep = ", ";
        // Placeholders must have their folder set too.
        EXPECT_EQ(entry.folder == nullptr, false);
      }
      got.push_back(text);
    }
    EXPECT_EQ(got, c.sections);
  }
}

TEST_F(Collect, ATitleSyntaxErrorBecomesTheTitle) {
  ExportImagesSet set;
  ASSERT_EQ(set.list_entities_for_export(site), nullptr);
  NativePdfWriter writer;
  writer.image_title_expr = "{image.title";
  ASSERT_EQ(writer.set_export_set(set, &order), nullptr);
  // Section 0 is the root's placeholder, so Site is section 1, and Door sorts before Wall.
  const auto& entry = writer.get_sections().at(1).entries.at(0);
  EXPECT_FALSE(entry.title.empty());
  // The title must be the error's text, not the raw expression; the caption keeps its default
  // expression and is unaffected.
  EXPECT_NE(entry.title, "{image.title");
  EXPECT_EQ(entry.caption, "Door");
}

}  // namespace NativePdfWriterCollectTest

// The library's bundle operations as the editing core sees them: the names
// of new attachment files and the evaluation of a text's references.

#include "library/operations/LibraryBundleOperations.h"

#include <gtest/gtest.h>

#include <ctime>

#include "base/i18n/BuiltinCoreTexts.h"
#include "editcore/document/AnnotationBundle.h"
#include "library/storage/DataBundle.h"
#include "library/storage/DataCache.h"
#include "library/storage/ProjectFolder.h"
#include "library/support/TestImageLibrary.h"
#include "support/FsScratch.h"
#include "support/TestTranslations.h"

namespace library_bundle_operations_test {

class BundleOperations : public testing::Test {
 protected:
  void SetUp() override {
    register_core_texts(pool.pool());
    DataCache::get_instance().remove_subtree(Path());
    library.set_root(scratch.path());
    (void)ProjectFolder::create(scratch / "a", "Projects").value();
    bridge = DataBundle::create_new((scratch / "a" / "Bridge").to_string(), false).value();
    ASSERT_FALSE(bridge->set_number(7));
    LibraryBundleOperations::install();
  }
  void TearDown() override {
    AnnotationBundle::install_operations(nullptr, nullptr);
    AnnotationBundle::install_evaluator(nullptr);
    DataCache::get_instance().remove_subtree(Path());
    library.set_root(Path(), 0);
  }

  ScopedTranslationPool pool;
  FsScratchDir scratch;
  TestImageLibrary& library = TestImageLibrary::install();
  std::shared_ptr<DataBundle> bridge;
};

TEST_F(BundleOperations, AttachmentNamesAreNewFilesOfTheBundleFolder) {
  std::shared_ptr<AnnotationBundle> bundle = bridge;
  struct Case {
    std::string made;
    std::string prefix, suffix;
  };
  const Case cases[] = {{bundle->make_detail_image_filename("image/jpeg"), "detail-", ".jpg"},
                        {bundle->make_detail_image_filename("image/png"), "detail-", ".png"},
                        {bundle->make_audio_note_filename(), "audio-", ".m4a"}};
  for (const Case& c : cases) {
    const Path made(c.made);
    EXPECT_EQ(made.get_parent().to_string(), bundle->get_path().to_string()) << c.made;
    const std::string name = made.get_last_part();
    EXPECT_EQ(name.rfind(c.prefix, 0), 0u) << name;
    EXPECT_EQ(name.size(), c.prefix.size() + 12 + c.suffix.size()) << name;
    EXPECT_EQ(name.substr(name.size() - c.suffix.size()), c.suffix) << name;
  }
  EXPECT_NE(cases[0].made, cases[1].made);
}

TEST_F(BundleOperations, TheInstalledEvaluatorFillsInTheBundlesValuesOnce) {
  std::shared_ptr<AnnotationBundle> bundle = bridge;
  char year[8];
  const std::time_t now = std::time(nullptr);
  std::strftime(year, sizeof year, "%Y", std::localtime(&now));
  struct Case {
    const char* text;
    std::string expected;
  };
  const Case cases[] = {
      {"Image { image . number }", "Image 7"},
      {"no references", "no references"},
      {"", ""},
      {"{image.parent.title}", "Projects"},
      {"{unknown.member}", "undefined"},
      {"{image.nosuch}", "undefined"},
      // An unclosed reference gives the syntax error's text, not the text kept as it stands.
      {"{image.title", "The expression has a syntax error: a { is not closed or a \\ ends it."},
      {"{ image . number } \\", "The expression has a syntax error: a { is not closed or a \\ ends it."},
      {"\\{image.number} is { image.number.3 }", "{image.number} is 007"},
      {"{image.exif.make}", "undefined"},
  };
  for (const Case& c : cases) EXPECT_EQ(AnnotationBundle::evaluate_text(bundle, c.text), c.expected) << c.text;
  EXPECT_NE(AnnotationBundle::evaluate_text(bundle, "{now}").find(year), std::string::npos);
  // Without a bundle the text stands as it is.
  EXPECT_EQ(AnnotationBundle::evaluate_text(nullptr, "{image.number}"), "{image.number}");
}

}  // namespace library_bundle_operations_test

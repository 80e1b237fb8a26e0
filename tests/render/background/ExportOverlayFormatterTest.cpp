/*
 * Tests the formatter that fills an export overlay's text from an image, and the description of
 * the members its expressions can use. The fixture tests create real folders and images in a
 * scratch library, then check the root objects and the formatted text. The description test needs
 * no library, only translations of its own.
 */
#include "render/background/ExportOverlayFormatter.h"

#include <gtest/gtest.h>

#include "base/i18n/BuiltinCoreTexts.h"
#include "base/i18n/TranslationPool.h"
#include "library/script/ScriptObject_DataBundle.h"
#include "library/script/ScriptObject_Date.h"
#include "library/script/ScriptObject_Folder.h"
#include "library/script/ScriptObject_KeyValuePairs.h"
#include "library/storage/DataBundle.h"
#include "library/storage/DataCache.h"
#include "library/storage/ProjectFolder.h"
#include "library/support/ScratchLibrary.h"
#include "support/FsScratch.h"
#include "support/TestTranslations.h"

namespace {

// Each test gets a new fixture object, and so its own translations and its own library directory.
class ExportOverlay : public testing::Test {
 protected:
  void SetUp() override { register_core_texts(pool.pool()); }

  ScopedTranslationPool pool;
  ScratchLibrary scratch;
};

TEST_F(ExportOverlay, TheRootHoldsNowTheImageAndItsFolder) {
  // Created before the image, so that the image has a project folder as its parent. The directory
  // name "site" differs from the title "Site 4", which lets the cases below show that the title is
  // used.
  auto folder = ProjectFolder::create(scratch / "site", "Site 4").value();
  auto bundle = DataBundle::create_new((scratch / "site" / "North wall").to_string(), false).value();
  const StringScriptFormatter formatter = make_export_overlay_formatter(bundle);
  const auto& members = formatter.get_root_pairs()->get_members();
  // Asserted first, because at() would throw on a missing member.
  ASSERT_EQ(members.count("now"), 1u);
  EXPECT_NE(std::dynamic_pointer_cast<ScriptObject_Date>(members.at("now")), nullptr);
  auto image = std::dynamic_pointer_cast<ScriptObject_DataBundle>(members.at("image"));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->get_bundle(), bundle);
  auto parent = std::dynamic_pointer_cast<ScriptObject_Folder>(members.at("folder"));
  ASSERT_NE(parent, nullptr);
  EXPECT_EQ(parent->get_folder(), folder);

  struct Case {
    const char* expression;
    const char* text;
  };
  // An object on its own prints its title, an unknown member prints "undefined", and escaped
  // braces stay literal. The unclosed brace replaces the whole text with the error message, so
  // "Photo: " is gone too.
  const Case cases[] = {{"{image.title}", "North wall"},
                        {"{image.title} ({folder.title})", "North wall (Site 4)"},
                        {"Photo: {image}", "Photo: North wall"},
                        {"{image.nosuch}", "undefined"},
                        {"{image.exif.make}", "undefined"},
                        {"\\{image\\} {folder.parent}", "{image} root"},
                        {"Photo: {image.title", "The expression has a syntax error: a { is not closed or a \\ ends it."}};
  for (const Case& c : cases) EXPECT_EQ(formatter.format_or_error_message(c.expression), c.text) << c.expression;
}

TEST_F(ExportOverlay, AParentThatCannotBeOpenedGivesNoFolder) {
  fs_mkdir(scratch / "broken");
  auto bundle = DataBundle::create_new((scratch / "broken" / "Lost").to_string(), false).value();
  // Two description files: the folder does not open.
  for (const char* name : {"one.ifd", "two.ifd"}) fs_write_text(scratch / "broken" / name, "{}");
  DataCache::get_instance().remove_subtree(scratch / "broken");
  // Checks the setup itself: if the parent still opened, the expectations below would say nothing
  // about a missing folder.
  ASSERT_FALSE(bundle->get_parent_folder().ok());
  const StringScriptFormatter formatter = make_export_overlay_formatter(bundle);
  // The member is left out altogether, not present with a null value.
  EXPECT_EQ(formatter.get_root_pairs()->get_members().count("folder"), 0u);
  // One unresolved part does not spoil the rest: the title is still printed and only the folder
  // part reads "undefined".
  EXPECT_EQ(formatter.format_or_error_message("{image.title}/{folder.title}"), "Lost/undefined");
}

}  // namespace

namespace ExportOverlayDescriptionTest {

// The help text of the member "now" is looked up under the key ending in "date", so the member's
// name and its translation key differ.
TEST(ExportOverlayDescription, TheRootMembersInByteOrderWithTheirHelpAndTypes) {
  ScopedTranslationPool pool({{"stringscript:root:member:folder", "The project folder"},
                              {"stringscript:root:member:image", "The image"},
                              {"stringscript:root:member:date", "The current time"}});
  const ScriptDescriptionRoot description = make_export_overlay_description();
  std::vector<std::vector<std::string>> listed;
  for (const ScriptMemberInfo& m : description->list_members()) {
    // Stops here on null, as the type key is read through this pointer next.
    ASSERT_NE(m.description, nullptr) << m.name;
    listed.push_back({m.name, m.help_text, m.description->get_type_key()});
  }
  const std::vector<std::vector<std::string>> expected = {{"folder", "The project folder", "folder"},
                                                          {"image", "The image", "databundle"},
                                                          {"now", "The current time", "date"}};
  // Comparing whole lists also catches an extra member, a missing one or a changed order.
  EXPECT_EQ(listed, expected);
}

}  // namespace ExportOverlayDescriptionTest

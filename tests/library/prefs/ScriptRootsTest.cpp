/*
 * Checks the variables that a script sees when it names a new image, a PDF page or a folder. The
 * roots are built from a NewImageSource plus the values at hand, and each test reads the members
 * back by name and type. The describe functions build the matching help from the source alone, so
 * the last test keeps the help in step with the roots. A variable that does not apply is left out
 * altogether, not kept with an empty value.
 */
#include <gtest/gtest.h>

#include "base/core/DateTime.h"
#include "library/prefs/CorePrefs_EntityInitialization.h"
#include "library/script/ScriptObject_Date.h"
#include "library/script/ScriptObject_Description_KeyValuePairs.h"
#include "library/script/ScriptObject_Exif.h"
#include "library/script/ScriptObject_Filename.h"
#include "library/script/ScriptObject_Folder.h"
#include "library/script/ScriptObject_Int.h"
#include "library/script/ScriptObject_KeyValuePairs.h"
#include "library/script/StringScriptFormatter.h"
#include "media/exif/Exif.h"

namespace {

// The names come in the order in which get_members yields them, and the tests compare that order
// too; the expected lists are alphabetical.
std::vector<std::string> names(const StringScriptFormatter& formatter) {
  std::vector<std::string> out;
  for (const auto& [name, value] : formatter.get_root_pairs()->get_members()) out.push_back(name);
  return out;
}

using Names = std::vector<std::string>;

TEST(ScriptRoots, ANewImageRootHasItsVariablesByTheSource) {
  const Exif exif;
  struct Row {
    TriBool has_file_name;
    const Exif* exif;
    Names members;
  };
  // TriBool::Undefined counts as having a file name; only False leaves "filename" out, even though
  // a name is passed in each case. "exif" depends on the pointer alone, since the third field of
  // the source stays Undefined throughout.
  const Row rows[] = {{TriBool::True, &exif, {"exif", "filename", "folder", "now"}},
                      {TriBool::Undefined, nullptr, {"filename", "folder", "now"}},
                      {TriBool::False, &exif, {"exif", "folder", "now"}},
                      {TriBool::False, nullptr, {"folder", "now"}}};
  for (const Row& r : rows) {
    // Kind 3 is missing here because the PDF page tests below use it; these three kinds must all
    // give the same members.
    for (int32_t kind : {1, 2, 4}) {
      const StringScriptFormatter root = CorePrefs_EntityInitialization::make_script_root(
          NewImageSource{kind, r.has_file_name, TriBool::Undefined}, nullptr, "DSC_0042.JPG", r.exif);
      EXPECT_EQ(names(root), r.members) << kind;
      auto folder = std::dynamic_pointer_cast<ScriptObject_Folder>(root.get_root()->get_member("folder"));
      ASSERT_NE(folder, nullptr);
      // The folder variable exists even when no folder is given; it then holds a null folder.
      EXPECT_EQ(folder->get_folder(), nullptr);
      EXPECT_NE(std::dynamic_pointer_cast<ScriptObject_Date>(root.get_root()->get_member("now")), nullptr);
      if (r.exif) {
        auto e = std::dynamic_pointer_cast<ScriptObject_Exif>(root.get_root()->get_member("exif"));
        ASSERT_NE(e, nullptr);
        // The root refers to the caller's Exif and does not copy it, so that object must outlive
        // the root.
        EXPECT_EQ(e->get_exif(), &exif);
      }
      if (r.has_file_name != TriBool::False) {
        std::shared_ptr<ScriptObject> name = root.get_root()->get_member("filename");
        EXPECT_EQ(name->get_text(), "DSC_0042.JPG");
        // The stem and suffix are split at the dot, which belongs to neither, and the case of the
        // suffix is kept.
        EXPECT_EQ(name->get_member("stem")->get_text(), "DSC_0042");
        EXPECT_EQ(name->get_member("suffix")->get_text(), "JPG");
      }
    }
  }
}

TEST(ScriptRoots, APdfPageRootHoldsThePageNumber) {
  const StringScriptFormatter root = CorePrefs_EntityInitialization::make_pdf_page_script_root(
      NewImageSource{3, TriBool::True, TriBool::Undefined}, nullptr, "plan", 3);
  EXPECT_EQ(names(root), (Names{"filename", "folder", "now", "page"}));
  auto page = std::dynamic_pointer_cast<ScriptObject_Int>(root.get_root()->get_member("page"));
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->get_text(), "3");
  // A name without a dot is all stem.
  EXPECT_EQ(root.get_root()->get_member("filename")->get_member("stem")->get_text(), "plan");

  // The name "plan" is passed here as well, but False in the source keeps it out of the root; the
  // page number stays.
  const StringScriptFormatter unnamed = CorePrefs_EntityInitialization::make_pdf_page_script_root(
      NewImageSource{3, TriBool::False, TriBool::Undefined}, nullptr, "plan", 12);
  EXPECT_EQ(names(unnamed), (Names{"folder", "now", "page"}));
  EXPECT_EQ(unnamed.get_root()->get_member("page")->get_text(), "12");
}

// "now" is read at its first use, not when the root is made.
TEST(ScriptRoots, NowIsTakenAtItsFirstUseAndKept) {
  const StringScriptFormatter root =
      CorePrefs_EntityInitialization::make_script_root(NewImageSource{1, TriBool::False, TriBool::False}, nullptr,
                                                       "", nullptr);
  auto now = std::dynamic_pointer_cast<ScriptObject_Date>(root.get_root()->get_member("now"));
  ASSERT_NE(now, nullptr);
  // Looking the member up must not read the clock. This check has to come before get_date_time,
  // which fixes the value.
  EXPECT_FALSE(now->has_value());
  DateTime before;
  before.set_to_now();
  const DateTime first = now->get_date_time();
  DateTime after;
  after.set_to_now();
  // The first read must fall between two clock readings taken around it, so a time taken earlier,
  // when the root was made, could be caught. The last check below shows that a second read returns
  // the same value.
  EXPECT_TRUE(before <= first && first <= after);
  EXPECT_TRUE(now->has_value());
  EXPECT_EQ(now->get_date_time(), first);
}

TEST(ScriptRoots, TheHelpOfEachRootListsItsVariables) {
  struct Row {
    std::shared_ptr<ScriptObject_Description_KeyValuePairs> root;
    Names members;  // name:type key
  };
  // With no Exif object at hand, the help goes by the third field of the source: True lists
  // "exif", False does not. As in the real roots, an Undefined file name is still listed.
  const Row rows[] = {
      {CorePrefs_EntityInitialization::describe_script_root({2, TriBool::True, TriBool::True}),
       {"exif:exif", "filename:filename", "folder:folder", "now:date"}},
      {CorePrefs_EntityInitialization::describe_script_root({2, TriBool::Undefined, TriBool::False}),
       {"filename:filename", "folder:folder", "now:date"}},
      {CorePrefs_EntityInitialization::describe_script_root({1, TriBool::False, TriBool::False}),
       {"folder:folder", "now:date"}},
      {CorePrefs_EntityInitialization::describe_pdf_page_script_root({3, TriBool::True, TriBool::Undefined}),
       {"filename:filename", "folder:folder", "now:date", "page:integer"}},
      {CorePrefs_EntityInitialization::describe_pdf_page_script_root({3, TriBool::False, TriBool::Undefined}),
       {"folder:folder", "now:date", "page:integer"}},
      {CorePrefs_EntityInitialization::describe_folder_script_root(), {"folder:folder", "now:date"}},
  };
  for (const Row& r : rows) {
    Names listed;
    for (const ScriptMemberInfo& m : r.root->list_members()) {
      // The description is dereferenced two lines below, so a null one has to end the test here.
      ASSERT_NE(m.description, nullptr) << m.name;
      EXPECT_FALSE(m.help_text.empty()) << m.name;
      listed.push_back(m.name + ":" + m.description->get_type_key());
    }
    EXPECT_EQ(listed, r.members);
  }
}

}  // namespace

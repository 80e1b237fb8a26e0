// The descriptions of the script values and the help generated from them,
// as HTML for the information dialog and as plain text.

#include "library/script/ScriptHelp.h"

#include <gtest/gtest.h>

#include "base/i18n/BuiltinCoreTexts.h"
#include "base/i18n/TranslationPool.h"
#include "library/script/ScriptDescription.h"
#include "library/script/ScriptObject_Description_DataBundle.h"
#include "library/script/ScriptObject_Description_Date.h"
#include "library/script/ScriptObject_Description_Exif.h"
#include "library/script/ScriptObject_Description_Filename.h"
#include "library/script/ScriptObject_Description_Folder.h"
#include "library/script/ScriptObject_Description_GPS.h"
#include "library/script/ScriptObject_Description_GPSAngle.h"
#include "library/script/ScriptObject_Description_Int.h"
#include "library/script/ScriptObject_Description_String.h"
#include "support/TestTranslations.h"

namespace script_help_test {

using Names = std::vector<std::string>;

// name:type of each listed member.
Names listed(const ScriptObject_Description& d) {
  // Keeps the order of list_members(), which the tests compare too. A member whose description is
  // null shows as "name:-".
  Names out;
  for (const ScriptMemberInfo& m : d.list_members())
    out.push_back(m.name + ":" + (m.description ? m.description->get_type_key() : "-"));
  return out;
}

// Type keys in the order the sections are collected, repeats included, so one comparison covers
// both the order and whether a type is documented twice.
Names section_keys(const ScriptDescriptionRoot& root) {
  Names out;
  for (const ScriptHelpSection& s : collect_script_help_sections(root)) out.push_back(s.type_key);
  return out;
}

// How often needle occurs in text.
size_t occurrences(const std::string& text, const std::string& needle) {
  size_t n = 0;
  // Moves on by one character after each hit, so overlapping hits count too: "aa" occurs twice in
  // "aaa".
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

// Gives each test its own translation pool, filled with the core texts. Headings such as "integer
// number" and the members' help texts are looked up there, so the tests that compare wording
// depend on SetUp().
class ScriptHelp : public testing::Test {
 protected:
  void SetUp() override { register_core_texts(pool.pool()); }
  ScopedTranslationPool pool;
};

// Compares each type's key, its members and their order with a table. The order matters because
// the generated help prints the members as listed. A new member of a type needs its entry here at
// the right place.
TEST_F(ScriptHelp, EachTypeListsItsMembersInTheOrderOfTheHelp) {
  struct Row {
    std::shared_ptr<ScriptObject_Description> description;
    const char* key;
    bool has_members;
    Names members;
  };
  // Names that differ only in case are separate members: m is the month as an integer, M its short
  // name as a string. The members 2, 3 and 4 of an integer are its digit counts. Undefined and
  // string have no members, which is why they get no section of their own in the help.
  const Row rows[] = {
      {std::make_shared<ScriptObject_Description>(), "undefined", false, {}},
      {std::make_shared<ScriptObject_Description_String>(), "string", false, {}},
      {std::make_shared<ScriptObject_Description_Int>(), "integer", true, {"2:string", "3:string", "4:string"}},
      {std::make_shared<ScriptObject_Description_DataBundle>(), "databundle", true,
       {"title:string", "parent:folder", "number:integer", "capture_date:date", "exif:exif"}},
      {std::make_shared<ScriptObject_Description_Folder>(), "folder", true,
       {"title:string", "parent:folder", "number:integer"}},
      {std::make_shared<ScriptObject_Description_Filename>(), "filename", true, {"stem:string", "suffix:string"}},
      {std::make_shared<ScriptObject_Description_Date>(), "date", true,
       {"yyyy:string", "yy:string", "m:integer", "mm:string", "M:string", "MM:string", "d:integer", "dd:string",
        "h:integer", "hh:string", "h12:string", "min:string", "sec:string", "time:string", "hhmm:string"}},
      {std::make_shared<ScriptObject_Description_Exif>(), "exif", true,
       {"gps:gps", "date:date", "make:string", "model:string"}},
      {std::make_shared<ScriptObject_Description_GPS>(), "gps", true,
       {"latitude:gps-angle", "longitude:gps-angle", "altitude:string"}},
      {std::make_shared<ScriptObject_Description_GPSAngle>(), "gps-angle", true, {"numeric:string"}},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(r.description->get_type_key(), r.key);
    EXPECT_EQ(r.description->has_members(), r.has_members) << r.key;
    EXPECT_EQ(listed(*r.description), r.members) << r.key;
    EXPECT_TRUE(r.description->is_same_type(*r.description)) << r.key;
    // None of the rows is a key-value collection, so this has to be false for each; together with
    // the line above it checks both answers of is_same_type().
    EXPECT_FALSE(r.description->is_same_type(ScriptObject_Description_KeyValuePairs())) << r.key;
  }
  // Names that are no member: nothing, or a text where the type says so.
  EXPECT_EQ(ScriptObject_Description_DataBundle().get_member_description("path"), nullptr);
  // "numeric" belongs to gps-angle, one level further down. The lookup covers a type's own members
  // and does not search those of its parts.
  EXPECT_EQ(ScriptObject_Description_GPS().get_member_description("numeric"), nullptr);
  // Filename and date describe an unknown name as a string instead of returning null, unlike the
  // data bundle and GPS above.
  EXPECT_EQ(ScriptObject_Description_Filename().get_member_description("x")->get_type_key(), "string");
  EXPECT_EQ(ScriptObject_Description_Date().get_member_description("x")->get_type_key(), "string");
  const ScriptMemberInfo stem = ScriptObject_Description_Filename().list_members().front();
  EXPECT_EQ(stem.help_text, "the name without its suffix");
}

TEST(ScriptHelpIntroduction, ARootWithoutMembersGivesTheIntroductionAndNoSections) {
  // This introduction is put into the pool before the core texts are registered, and it is the one
  // that has to appear: registering must not replace a text that is already there.
  ScopedTranslationPool pool({{"stringscript:help:introtext", "Line one\nLine two\n"}});
  register_core_texts(pool.pool());
  const ScriptDescriptionRoot root = make_script_root_description();
  // Both forms have the same line structure. Each newline of the introduction becomes one line
  // break in the HTML, and the plain text has newlines at the same places but no bold marks. The
  // heading for the variables appears even though the root has no members.
  EXPECT_EQ(make_script_help_html(root),
            "Line one<br>Line two<br><br><br><b>Allowed top level variables:</b><br><br>"
            "Variables can have parts of their own, written after a dot:<br>");
  EXPECT_EQ(make_script_help_text(root),
            "Line one\nLine two\n\n\nAllowed top level variables:\n\n"
            "Variables can have parts of their own, written after a dot:\n");
}

// Checks which sections are collected and in which order. Plain types are merged by type, while
// key-value collections are kept apart, since two of them can hold different members.
TEST_F(ScriptHelp, EachTypeIsDocumentedOnceAndEveryCollectionOnItsOwn) {
  const auto root_of = [](std::initializer_list<std::pair<const char*, std::shared_ptr<ScriptObject_Description>>>
                              members) {
    ScriptDescriptionRoot root = make_script_root_description();
    for (const auto& m : members) root->set_member(m.first, m.second, "help");
    return root;
  };
  // Each call builds a new collection, so a and b below are two objects with equal contents. That
  // shows that even equal collections are not merged.
  auto nested = [] {
    auto kv = std::make_shared<ScriptObject_Description_KeyValuePairs>();
    kv->set_member("n", std::make_shared<ScriptObject_Description_Int>(), "a number");
    return kv;
  };
  struct Row {
    ScriptDescriptionRoot root;
    Names sections;
  };
  // The expected order is that of a breadth-first walk with the members sorted by name. In the
  // first row the root comes first, then its members folder and databundle, then integer, found
  // through the folder, then date and exif from the bundle, then gps and at last gps-angle. A
  // depth-first walk would put integer before databundle. In the fourth row the two nested
  // collections each get a section, but the integer type they share gets one. In the last row
  // neither a string nor a null description adds a section.
  const Row rows[] = {
      {root_of({{"image", std::make_shared<ScriptObject_Description_DataBundle>()},
                {"folder", std::make_shared<ScriptObject_Description_Folder>()}}),
       {"keyvaluepairs", "folder", "databundle", "integer", "date", "exif", "gps", "gps-angle"}},
      {root_of({{"a", std::make_shared<ScriptObject_Description_Int>()},
                {"b", std::make_shared<ScriptObject_Description_Int>()},
                {"c", std::make_shared<ScriptObject_Description_Date>()}}),
       {"keyvaluepairs", "integer", "date"}},
      {root_of({{"a", std::make_shared<ScriptObject_Description_Folder>()},
                {"b", std::make_shared<ScriptObject_Description_Folder>()}}),
       {"keyvaluepairs", "folder", "integer"}},
      {root_of({{"a", nested()}, {"b", nested()}}), {"keyvaluepairs", "keyvaluepairs", "keyvaluepairs", "integer"}},
      {root_of({{"s", std::make_shared<ScriptObject_Description_String>()}, {"none", nullptr}}), {"keyvaluepairs"}},
  };
  for (const Row& r : rows) EXPECT_EQ(section_keys(r.root), r.sections);
}

TEST_F(ScriptHelp, TheHtmlAndTheTextOfTheIntegerSection) {
  ScriptDescriptionRoot root = make_script_root_description();
  root->set_member("page", std::make_shared<ScriptObject_Description_Int>(), "The page");
  // Null is allowed as a description: the member is still listed, with "undefined" as its type,
  // and adds no section.
  root->set_member("kind", nullptr, "A member without description");
  const std::string html = make_script_help_html(root);
  // "kind" comes before "page" although it was set later, because the members are listed by name.
  EXPECT_NE(html.find("<b>Allowed top level variables:</b><br>- kind (undefined) : A member without description<br>"
                      "- page (integer number) : The page<br><br>"),
            std::string::npos);
  // The HTML heading uses the readable name "integer number", whereas the plain text further down
  // uses the type key "integer".
  const std::string integer_html =
      "<br><b>integer number: An integer number</b><br>"
      "- 2 (string) : the number with at least 2 digits<br>"
      "- 3 (string) : the number with at least 3 digits<br>"
      "- 4 (string) : the number with at least 4 digits<br>";
  // Compares the end of the output, so the integer section must be the last one and nothing may
  // follow it.
  EXPECT_EQ(html.substr(html.size() - integer_html.size()), integer_html);
  const std::string text = make_script_help_text(root);
  const std::string integer_text =
      "\ninteger: An integer number\n"
      "- 2 (string) : the number with at least 2 digits\n"
      "- 3 (string) : the number with at least 3 digits\n"
      "- 4 (string) : the number with at least 4 digits\n";
  EXPECT_EQ(text.substr(text.size() - integer_text.size()), integer_text);
  EXPECT_EQ(text.find("<br>"), std::string::npos);
}

TEST_F(ScriptHelp, TheImportRootDocumentsEveryTypeOnce) {
  ScriptDescriptionRoot root = make_script_root_description();
  add_image_import_script_descriptions(root);
  EXPECT_EQ(root->get_member_names(), (Names{"exif", "filename", "folder", "now", "page"}));
  const std::string html = make_script_help_html(root);
  // The "<b>" and the colon tie each search to a section heading. A member line such as "- exif
  // (EXIF data) : " also holds the type's name but is not counted.
  for (const char* heading : {"<b>folder: ", "<b>file name: ", "<b>EXIF data: ", "<b>date: ", "<b>GPS position: ",
                              "<b>integer number: ", "<b>GPS angle: "})
    EXPECT_EQ(occurrences(html, heading), 1u) << heading;
  // With the seven headings found once each, this total rules out a further section, for example
  // one for strings.
  EXPECT_EQ(occurrences(html, "<b>"), 8u);  // the variables' heading and the seven types
  // Running on into the filename entry proves that the two members stand directly one after the
  // other.
  EXPECT_NE(html.find("- exif (EXIF data) : EXIF metdata of the imported image.<br>- filename (file name) : "),
            std::string::npos);
  EXPECT_NE(html.find("- numeric (string) : the angle in decimal degrees<br>"), std::string::npos);
}

TEST_F(ScriptHelp, TheStandardRootsAndTheirHelpTexts) {
  ScriptDescriptionRoot root = make_script_root_description();
  EXPECT_TRUE(root->list_members().empty());
  add_now_script_description(root);
  root->set_member("Zeta", std::make_shared<ScriptObject_Description_String>(), "z");
  root->set_member("alpha", std::make_shared<ScriptObject_Description_String>(), "a");
  add_image_script_description(root);
  // Sorted by character code, not alphabetically: the capital Z of "Zeta" comes before the small a
  // of "alpha". The order of adding plays no part.
  EXPECT_EQ(root->get_member_names(), (Names{"Zeta", "alpha", "image", "now"}));

  // The help text is passed in and out: an empty one is filled with the default, and a text of the
  // caller's own is used unchanged. It therefore has to be a variable.
  std::string empty_help;
  add_folder_script_description(root, empty_help);
  EXPECT_EQ(empty_help, "Current folder.");
  std::string own_help = "The folder of the PDF pages";
  add_folder_script_description(root, own_help);
  EXPECT_EQ(own_help, "The folder of the PDF pages");
  // The folder was added twice but is listed once, with the second help text: setting a name again
  // replaces the earlier member.
  Names helps;
  for (const ScriptMemberInfo& m : root->list_members()) helps.push_back(m.name + "=" + m.help_text);
  EXPECT_EQ(helps, (Names{"Zeta=z", "alpha=a", "folder=The folder of the PDF pages", "image=The current image",
                          "now=The current date and time"}));
}

}  // namespace script_help_test

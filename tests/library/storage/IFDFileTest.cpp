/*
 * Checks the folder description IFDFile in both directions: fields set in memory are written as
 * JSON text and inspected, and literal texts are parsed and inspected as fields. The helpers
 * written() and parse_into() carry most of that traffic, so a test names little more than the
 * members it cares about. Two tables hold the rules for what writing leaves out and what reading
 * fills in or refuses. The fixture keeps a template class registered while a test runs, because a
 * template can be read only if its class name is known. Writing changes the object too: it moves
 * the modification time, so two texts from one object need not be equal.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/CrashLogRecorder.h"
#include "base/core/DateTime.h"
#include "base/json/JsonParser.h"
#include "editcore/document/EntityTemplate.h"
#include "library/storage/IFDFile.h"
#include "library/storage/ProjectFolderErrors.h"

using nlohmann::json;

namespace {

class FolderTemplate : public EntityTemplate {
 public:
  // Has to equal the name registered in SetUp, since the "class" member of a template text is
  // matched against the registered names.
  std::string get_class() const override { return "ifd-test-template"; }
  std::string get_class_display_name() const override { return get_class(); }
  std::vector<std::shared_ptr<TableSpec>> get_table_specs() override { return {}; }
  std::vector<std::shared_ptr<const TableSpec>> get_table_specs_const() const override { return {}; }
  std::shared_ptr<EntityTemplate> clone() const override { return std::make_shared<FolderTemplate>(*this); }
  json to_json() const override { return json{{"class", get_class()}, {"id", get_id()}, {"name", get_name()}}; }
};

class IFDFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The factory makes a new object on each call, so two parsed descriptions never hold the same
    // template object.
    EntityTemplate::register_class("ifd-test-template", [] { return std::make_shared<FolderTemplate>(); });
  }
  // The registration belongs to the process, not to the fixture object, so it has to be taken back
  // or later tests would still find the class.
  void TearDown() override { EntityTemplate::unregister_class("ifd-test-template"); }
  CrashLogRecorder recorder;  // the parser's reports go here, not to the log
};

// The parameter is not const because writing stamps the modification time into the object.
// json::parse throws on malformed text, so a test that uses this also fails if the writer produces
// anything but valid JSON.
json written(IFDFile& ifd) { return json::parse(ifd.to_json_text()); }

// Parses text into a fresh description; the error (empty on success).
VNErrorPtr parse_into(IFDFile& ifd, const std::string& text) { return IFDFile::parse(ifd, text).get_error(); }

TEST_F(IFDFileTest, DefaultDescriptionWrittenAndReadBack) {
  IFDFile ifd;
  // Taken before the write, so that the comparison below also holds if the clock moves on to the
  // next second in between.
  const int64_t before = now_seconds();
  const json j = written(ifd);
  EXPECT_EQ(j["folder-name"], "no-name");
  EXPECT_EQ(j["id"], "");
  EXPECT_EQ(j["version"], 1);
  EXPECT_FALSE(j.contains("creation-timestamp"));
  // A new description has an empty user list, and that list must be written out. If it were left
  // out, reading would put the default entry in its place and the read-back below would find one
  // entry instead of none.
  EXPECT_EQ(j["access-rights"], json::parse(R"({"users":[]})"));
  EXPECT_FALSE(j.contains("numbering"));
  EXPECT_FALSE(j.contains("deletion-timestamp"));
  EXPECT_GE(j["last-modification"].get<int64_t>(), before);

  IFDFile back;
  // The helper returns a null pointer on success, so ASSERT_FALSE means that parsing worked.
  ASSERT_FALSE(parse_into(back, ifd.to_json_text()));
  EXPECT_TRUE(back.access_rights.entries.empty());
  EXPECT_EQ(back.folder_name, "no-name");
}

TEST_F(IFDFileTest, TextIsCompactSortedUtf8) {
  IFDFile ifd;
  ifd.folder_name = "Küche";
  ifd.id = "x";
  ifd.set_user_notes("n");
  const std::string text = ifd.to_json_text();
  // None of the values set here contains a space, so a space in the text could come only from
  // formatting.
  EXPECT_EQ(text.find(' '), std::string::npos);
  EXPECT_NE(text.find("Küche"), std::string::npos);
  // The quotes are part of the search text, so that a key is not found inside a longer word.
  EXPECT_LT(text.find("\"access-rights\""), text.find("\"folder-name\""));
  EXPECT_LT(text.find("\"folder-name\""), text.find("\"id\""));
  EXPECT_LT(text.find("\"user-notes\""), text.find("\"version\""));
}

// One row of field values and the JSON they must produce. The defaults are start 1, increment 1
// and both flags false; a row departs from them only in what it tests.
struct NumberingCase {
  const char* label;
  // Decides alone whether the number is written. With number 7 and this flag false, nothing about
  // the number reaches the text.
  bool has_number;
  int number;
  int start;
  int increment;
  bool enabled;
  bool for_folders;
  const char* expected;  // the "numbering" member; null: left out
};

TEST_F(IFDFileTest, NumberingWrittenOnlyWhereItDiffers) {
  // In "start and step" the values 10 and 5 differ from the default 1 and the enabled flag is set,
  // so exactly these three members appear; has-number and the folder flag keep their defaults and
  // stay out. If no member is left to write, the whole "numbering" object is dropped instead of
  // being written empty.
  const NumberingCase cases[] = {
      {"all defaults", false, 0, 1, 1, false, false, nullptr},
      {"only for folders", false, 0, 1, 1, false, true, R"({"content-numbering-for-folders":true})"},
      {"own number", true, 7, 1, 1, false, false, R"({"has-number":true,"number":7})"},
      {"number kept in memory only", false, 7, 1, 1, false, false, nullptr},
      {"start and step", false, 0, 10, 5, true, false,
       R"({"content-increment":5,"content-numbering-enabled":true,"content-start":10})"},
      {"number and content", true, 2, 3, 1, false, true,
       R"({"content-numbering-for-folders":true,"content-start":3,"has-number":true,"number":2})"},
  };
  for (const NumberingCase& c : cases) {
    SCOPED_TRACE(c.label);
    IFDFile ifd;
    ifd.has_number = c.has_number;
    ifd.number = c.number;
    ifd.content_start = c.start;
    ifd.content_increment = c.increment;
    ifd.content_numbering_enabled = c.enabled;
    ifd.content_numbering_for_folders = c.for_folders;
    const json j = written(ifd);
    if (!c.expected) {
      EXPECT_FALSE(j.contains("numbering"));
      // Without the member there is nothing to compare or to read back, so the round ends here.
      continue;
    }
    // An ASSERT, because operator[] on a const json requires the key to exist.
    ASSERT_TRUE(j.contains("numbering")) << j.dump();
    EXPECT_EQ(j["numbering"], json::parse(c.expected));
    IFDFile back;
    ASSERT_FALSE(parse_into(back, j.dump()));
    // Members left out of the text must come back as defaults. "own number" writes no
    // content-start, for instance, and back.content_start still has to be 1.
    EXPECT_EQ(back.has_number, c.has_number);
    EXPECT_EQ(back.content_start, c.start);
    EXPECT_EQ(back.content_increment, c.increment);
    EXPECT_EQ(back.content_numbering_enabled, c.enabled);
    EXPECT_EQ(back.content_numbering_for_folders, c.for_folders);
  }
}

// One text to parse and what must hold afterwards. check may be null where only the failure
// matters.
struct ReadCase {
  const char* label;
  const char* text;
  bool fails;
  std::function<void(const IFDFile&)> check;
};

TEST_F(IFDFileTest, ReadingRules) {
  const ReadCase cases[] = {
      {"no access rights gives the default entry", R"({"folder-name":"A"})", false,
       [](const IFDFile& f) {
         // The ASSERT leaves just this lambda, which is enough to keep entries[0] from being read
         // on an empty list.
         ASSERT_EQ(f.access_rights.entries.size(), 1u);
         EXPECT_EQ(f.access_rights.entries[0], AccessRights::default_entry());
       }},
      {"no id takes the folder name", R"({"folder-name":"A"})", false,
       [](const IFDFile& f) { EXPECT_EQ(f.id, "A"); }},
      {"no folder name is empty", R"({"id":"i"})", false,
       [](const IFDFile& f) {
         // A missing name is read as empty. The "no-name" of a newly made description does not
         // survive parsing.
         EXPECT_EQ(f.folder_name, "");
         EXPECT_EQ(f.id, "i");
       }},
      {"empty icon appearance gives the default colour", R"({"icon-appearance":{}})", false,
       [](const IFDFile& f) {
         // The mere presence of the icon-appearance member switches the colour on; the colour
         // itself then falls back to a default.
         EXPECT_TRUE(f.has_icon_color);
         EXPECT_EQ(f.icon_color, 0xffffcc66u);
       }},
      {"a repeated key keeps the second value",
       R"({"key-value-data":[{"key":"k","value":"1"},{"key":"k","value":"2"},{"key":"a","value":"x"}]})", false,
       [](const IFDFile& f) {
         // The later of two entries with the same key replaces the earlier one, "2" over "1". The
         // last call shows that its second argument is returned for a key that is not there.
         EXPECT_EQ(f.get_key_value("k", ""), "2");
         EXPECT_EQ(f.get_key_value("a", ""), "x");
         EXPECT_EQ(f.get_key_value("none", "d"), "d");
       }},
      {"users in their order, flags default false",
       R"({"access-rights":{"users":[{"id":"b","may-read":true},{"id":"a"}]}})", false,
       [](const IFDFile& f) {
         // Users keep the order of the text, b before a, and are not sorted as key-values are on
         // writing.
         ASSERT_EQ(f.access_rights.entries.size(), 2u);
         EXPECT_EQ(f.access_rights.entries[0], (AccessRights::Entry{"b", true, false}));
         EXPECT_EQ(f.access_rights.entries[1], (AccessRights::Entry{"a", false, false}));
       }},
      {"access rights without users is an empty list", R"({"access-rights":{}})", false,
       [](const IFDFile& f) { EXPECT_TRUE(f.access_rights.entries.empty()); }},
      {"creation timestamp", R"({"creation-timestamp":{"year":2020,"month":3,"day":4,"hour":5,"minutes":6,"seconds":7}})",
       false,
       [](const IFDFile& f) {
         EXPECT_TRUE(f.has_creation_time);
         EXPECT_EQ(f.creation_time.year, 2020);
         EXPECT_EQ(f.creation_time.second, 7);
       }},
      {"templates array is passed over", R"({"templates":[],"access-rights":{"users":[]}})", false,
       [](const IFDFile& f) {
         // An array where an object is expected is ignored and parsing goes on. The empty user
         // list proves the second part: had the access rights not been read from the text, the
         // default entry would be here.
         EXPECT_FALSE(f.entity_template);
         EXPECT_TRUE(f.access_rights.entries.empty());
       }},
      {"one template", R"({"templates":{"items":[{"class":"ifd-test-template","id":"t"}]}})", false,
       [](const IFDFile& f) {
         ASSERT_TRUE(f.entity_template);
         EXPECT_EQ(f.entity_template->get_id(), "t");
       }},
      {"one template as an object member", R"({"templates":{"items":{"x":{"class":"ifd-test-template","id":"o"}}}})",
       false,
       [](const IFDFile& f) {
         // The items may be an object as well as an array. The member name "x" plays no part; the
         // id comes from the template itself.
         ASSERT_TRUE(f.entity_template);
         EXPECT_EQ(f.entity_template->get_id(), "o");
       }},
      {"no template items fails before the access rights",
       R"({"templates":{"items":[]},"access-rights":{"users":[{"id":"u"}]}})", true,
       [](const IFDFile& f) { EXPECT_TRUE(f.access_rights.entries.empty()); }},
      {"two template items fail",
       R"({"templates":{"items":[{"class":"ifd-test-template"},{"class":"ifd-test-template"}]}})", true, nullptr},
      {"null template items fail", R"({"templates":{"items":null}})", true, nullptr},
      {"unknown template class fails", R"({"templates":{"items":[{"class":"nobody"}]}})", true, nullptr},
      {"numbering holding strings fails", R"({"numbering":{"number":"7","has-number":"yes"}})", true, nullptr},
      {"key without value fails", R"({"key-value-data":[{"key":"k"}]})", true, nullptr},
      {"user without id fails", R"({"access-rights":{"users":[{"may-read":true}]}})", true, nullptr},
      {"incomplete timestamp fails", R"({"creation-timestamp":{"year":2020}})", true, nullptr},
      {"no JSON", "this is not json", true, nullptr},
      {"empty text", "", true, nullptr},
      {"a top-level array", "[1,2]", true, nullptr},
      {"a top-level string", "\"x\"", true, nullptr},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.label);
    IFDFile ifd;
    const VNErrorPtr error = parse_into(ifd, c.text);
    EXPECT_EQ(error != nullptr, c.fails);
    if (error) {
      // Whether the text is no JSON at all or lacks one required member, the caller gets the same
      // error type with the actual reason as its single cause.
      EXPECT_TRUE(dynamic_cast<const VNError_ProjectFolder_IFDParseError*>(error.get()));
      ASSERT_EQ(error->causes.size(), 1u);
      EXPECT_TRUE(error->causes[0]);
    }
    // Runs after failures too. For the empty item list it shows that templates are read first and
    // that an error ends the reading: user "u" never reaches the object.
    if (c.check) c.check(ifd);
  }
}

TEST_F(IFDFileTest, KeyValuesWrittenSortedByKey) {
  IFDFile ifd;
  ifd.set_key_value("b", "2");
  ifd.set_key_value("a", "1");
  ifd.set_key_value("c", "3");
  ifd.remove_key_value("c");
  // Inserted as b, a, c and then c removed; the array comes out in key order, whatever the order
  // of insertion.
  EXPECT_EQ(written(ifd)["key-value-data"], json::parse(R"([{"key":"a","value":"1"},{"key":"b","value":"2"}])"));
}

TEST_F(IFDFileTest, DefaultAccessEntryAloneIsLeftOut) {
  IFDFile ifd;
  ASSERT_FALSE(parse_into(ifd, R"({"folder-name":"A"})"));
  // A lone default entry need not be written, because a missing member is read as exactly that
  // entry.
  EXPECT_FALSE(written(ifd).contains("access-rights"));
  ifd.access_rights.entries.push_back(AccessRights::Entry{"u", true, false});
  // With a second user beside it the default entry must be written as well, otherwise the next
  // reader would see only "u".
  EXPECT_EQ(written(ifd)["access-rights"]["users"].size(), 2u);
}

TEST_F(IFDFileTest, EveryWriteStampsTheModificationTime) {
  IFDFile ifd;
  ifd.last_modification = 5;
  const int64_t before = now_seconds();
  // Called for its side effect on the object; the JSON is not needed.
  written(ifd);
  EXPECT_GE(ifd.last_modification, before);
  // A version written within the second of the one it replaces (or behind a
  // clock that went back) is still later than it.
  const int64_t ahead = now_seconds() + 1000;
  // Puts the old stamp 1000 seconds ahead of the clock. Taking the clock's time would move the
  // stamp backwards, so the write has to give the old value plus 1.
  ifd.last_modification = ahead;
  EXPECT_EQ(written(ifd)["last-modification"].get<int64_t>(), ahead + 1);
}

TEST_F(IFDFileTest, UnknownMembersSurviveAndKnownOnesLeftOutAreRemoved) {
  // Adjacent raw strings join into one JSON text. It holds one member unknown to the reader,
  // "future", and known members which the steps below set back to values that are not written.
  const char* text =
      R"({"future":{"a":[1,2]},"deletion-timestamp":99,"user-notes":"n","folder-name":"F",)"
      R"("numbering":{"number":3,"has-number":true},"icon-appearance":{"color":1},)"
      R"("access-rights":{"users":[{"id":"anybody","may-read":true,"may-write":true}]},)"
      R"("templates":{"items":[{"class":"ifd-test-template","id":"t"}]},"key-value-data":[{"key":"k","value":"v"}]})";
  IFDFile ifd;
  ASSERT_FALSE(parse_into(ifd, text));
  // From here on, fields are put back to their empty or default value: 0, "", false or no object.
  ifd.deletion_time = 0;
  ifd.set_user_notes("");
  ifd.has_number = false;
  ifd.clear_icon_color();
  ifd.remove_template();
  ifd.key_values.clear();
  ifd.folder_name.clear();
  const json j = written(ifd);
  EXPECT_EQ(j["future"], json::parse(R"({"a":[1,2]})"));
  // Members read from the text are kept for the next write, so a known member that is now left out
  // has to be removed actively or its old value would return. Nothing above touches the access
  // rights; they disappear because the entry for "anybody" with both rights is the default one.
  for (const char* gone : {"deletion-timestamp", "user-notes", "numbering", "icon-appearance", "access-rights",
                           "templates", "key-value-data", "folder-name"}) {
    EXPECT_FALSE(j.contains(gone)) << gone;
  }
}

TEST_F(IFDFileTest, SettersReportChanges) {
  IFDFile ifd;
  // The result tells whether anything changed, so setting the same colour again or clearing an
  // absent one gives false.
  EXPECT_TRUE(ifd.set_icon_color(folder_icon_color(2)));
  EXPECT_FALSE(ifd.set_icon_color(folder_icon_color(2)));
  EXPECT_TRUE(ifd.clear_icon_color());
  EXPECT_FALSE(ifd.clear_icon_color());

  auto t = std::make_shared<FolderTemplate>();
  t->set_id("a");
  EXPECT_TRUE(ifd.set_template(t));
  EXPECT_NE(ifd.entity_template.get(), t.get());  // a clone
  // A second call with the same template still counts as a change, unlike with colours. Only null
  // over null reports none.
  EXPECT_TRUE(ifd.set_template(t));
  EXPECT_TRUE(ifd.set_template(nullptr));
  EXPECT_FALSE(ifd.set_template(nullptr));
  ifd.set_template(t);
  // The description holds at most one template, and this call removes it even though the id given
  // is not the one of the template.
  ifd.remove_template_by_id("some other id");
  EXPECT_FALSE(ifd.entity_template);

  // Valid indexes run from 0 to 9, and the default colour is the one at index 5.
  EXPECT_EQ(folder_icon_color_count(), 10);
  EXPECT_EQ(folder_icon_color(0), 0xffdc4437u);
  EXPECT_EQ(folder_icon_color(9), 0xffd0d0d0u);
  EXPECT_EQ(default_folder_icon_color(), folder_icon_color(5));
}

}  // namespace

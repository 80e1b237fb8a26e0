/*
 * Checks how an element is written to JSON and read back: which keys each flag bit lets through,
 * how the file version picks the key names, and what damaged input leaves behind. Writing goes
 * through writeJson with a FileVersionInfo that gathers the version the content needs; reading
 * goes through a JsonParser, which collects problems by path. The tests compare the element's
 * state as well as that list, because a wrong value must both fall back to its default and be
 * reported. BareElement adds no keys of its own, so the results show the base class alone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/json/JsonParser.h"
#include "editcore/fileformat/FileVersionInfo.h"
#include "editcore/element/BareElement.h"
#include "editcore/support/JsonProblems.h"
#include "support/CrashLogRecorder.h"

namespace {

using nlohmann::json;
using Strings = std::vector<std::string>;

// Sets all 32 bits, so that no key is held back by its flag.
constexpr uint32_t kAll = ~0u;

// Sets both the id and the value, so the result can be compared as a whole with a property that an
// element holds after reading.
MetaProperty int_property(const char* id, int32_t v) {
  MetaProperty p;
  p.set_id(id);
  p.set_integer(v);
  return p;
}

// The version information is local and lost on return, so this helper suits tests that compare
// keys only. A test of the file version has to keep its own FileVersionInfo.
json write(const GElement& e, uint32_t flags) {
  FileVersionInfo info;
  return e.writeJson(info, flags);
}

// Default values are left out, so a new element yields its id and nothing else. The id depends on
// bit 1: with flags 2 the result is an empty object, not null.
TEST(GElementJson, PlainElementWritesOnlyItsId) {
  BareElement e;
  e.set_id(7);
  EXPECT_EQ(write(e, kAll), json::parse(R"({"id": 7})"));
  EXPECT_EQ(write(e, 2), json::object());
}

// Bit 1 guards id, referenceID and locks, and bit 4 guards active, while preset, hidden and
// properties appear with flags 1 as well as with flags 2. The properties "b" and "a" come out in
// the order they were set, not sorted by id.
TEST(GElementJson, CommonKeysByFlags) {
  auto e = std::make_shared<BareElement>();
  e->set_id(3);
  e->set_preset("line");
  e->set_reference_id(12);
  // Lock bit 2 is written as "value"; bit 1, set further down, is "geometry".
  e->set_locks(2, true);
  e->set_active(true);
  e->set_hidden(true);
  e->set_property(int_property("b", 1));
  e->set_property(int_property("a", 2));
  const json props = json::parse(R"([{"class": "int", "id": "b", "value": 1}, {"class": "int", "id": "a", "value": 2}])");
  EXPECT_EQ(write(*e, kAll), (json{{"preset", "line"}, {"id", 3}, {"referenceID", 12}, {"locks", json::array({"value"})},
                                   {"active", true}, {"hidden", true}, {"properties", props}}));
  EXPECT_EQ(write(*e, 2), (json{{"preset", "line"}, {"hidden", true}, {"properties", props}}));
  EXPECT_EQ(write(*e, 1), (json{{"preset", "line"}, {"id", 3}, {"referenceID", 12}, {"locks", json::array({"value"})},
                                {"hidden", true}, {"properties", props}}));
  EXPECT_EQ(write(*e, 4).count("active"), 1u);
  // Setting bit 1 adds to the locks instead of replacing them. Geometry is written first although
  // it was set last, so the order of the names doesn't depend on the order of the calls.
  e->set_locks(1, true);
  EXPECT_EQ(write(*e, 1)["locks"], json::parse(R"(["geometry", "value"])"));
  // A cleared flag removes the key; it isn't written as false.
  e->set_active(false);
  EXPECT_EQ(write(*e, 4).count("active"), 0u);
}

// Both writes share one info, so their order matters: the version for the int property alone, 1,
// has to be checked before the double is added and raises it to 4.
TEST(GElementJson, FloatPropertyRaisesTheFileVersion) {
  BareElement e;
  FileVersionInfo info;
  e.set_property(int_property("i", 1));
  e.writeJson(info, kAll);
  EXPECT_EQ(info.get_version(nullptr), 1);
  MetaProperty f;
  f.set_id("f");
  f.set_double(0.5);
  e.set_property(f);
  e.writeJson(info, kAll);
  EXPECT_EQ(info.get_version(nullptr), 4);
}

// One row holds a JSON text with the version and flags it is read under, then the expected state
// and the expected problems in their order. The id is -5 in rows without bit 1, since the test
// sets that value beforehand and it must survive. With bit 1 an absent or wrong id reads as 0.
struct ReadCase {
  const char* name;
  const char* json;
  int version;
  uint32_t flags;
  int32_t id;
  int32_t reference_id;
  // Bit 1 is geometry and bit 2 is value, so "locked": true, which locks both, is expected as 3.
  uint8_t locks;
  bool hidden;
  bool active;
  const char* preset;
  Strings problems;
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// ReadCase. Without it a failing row would be printed as raw bytes instead of its name.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class GElementRead : public ::testing::TestWithParam<ReadCase> {};

// readJson is expected to return true for each row, even those with wrong types or a root that
// isn't an object. The return value therefore doesn't say whether the input was sound; the
// parser's problem list does.
TEST_P(GElementRead, ReadsTheCommonKeys) {
  const ReadCase& c = GetParam();
  CrashLogRecorder recorder;
  const json value = json::parse(c.json);
  JsonParser parser(value, "[root]");
  BareElement e;
  e.set_id(-5);  // not read without the identity bit
  EXPECT_TRUE(e.readJson(parser, c.version, c.flags));
  EXPECT_EQ(e.get_id(), c.id);
  EXPECT_EQ(e.get_reference_id(), c.reference_id);
  EXPECT_EQ(e.get_lock_bits(), c.locks);
  EXPECT_EQ(e.is_hidden(), c.hidden);
  EXPECT_EQ(e.is_active(), c.active);
  EXPECT_EQ(e.get_preset(), c.preset);
  // The complete list is compared, so an extra problem or a changed order fails just as a missing
  // one does.
  EXPECT_EQ(json_problems(parser), c.problems);
}

// The rows fix which key wins. A locks array beats locked even when empty, but locks of a wrong
// type is reported and locked then counts, giving 3. Array entries that aren't strings are
// reported and skipped, while unknown names are skipped silently, and case matters: ["value",
// "other", "Geometry"] gives 2. Version 1 takes the reference from "reference", and hidden from
// "flags" unless "hidden" is there itself; version 11 ignores both older places. A null member
// acts like an absent one, with no problem recorded.
INSTANTIATE_TEST_SUITE_P(
    Cases, GElementRead,
    ::testing::Values(
        ReadCase{"everything", R"({"preset": "line", "id": 4, "referenceID": 2, "locks": ["geometry"],
            "active": true, "hidden": true})", 11, kAll, 4, 2, 1, true, true, "line", {}},
        ReadCase{"locked_true", R"({"locked": true})", 11, 1, 0, 0, 3, false, false, "", {}},
        ReadCase{"locked_false", R"({"locked": false})", 11, 1, 0, 0, 0, false, false, "", {}},
        ReadCase{"unknown_lock_names", R"({"locks": ["value", "other", "Geometry"]})", 11, 1, 0, 0, 2, false,
                 false, "", {}},
        ReadCase{"locks_beat_locked", R"({"locks": [], "locked": true})", 11, 1, 0, 0, 0, false, false, "", {}},
        ReadCase{"lock_non_strings", R"({"locks": [1, "geometry", {}, null]})", 11, 1, 0, 0, 1, false, false, "",
                 {"[root]/locks/0: wrong type", "[root]/locks/2: wrong type"}},
        ReadCase{"locks_not_array", R"({"locks": "geometry", "locked": true})", 11, 1, 0, 0, 3, false, false, "",
                 {"[root]/locks: wrong type"}},
        ReadCase{"version_1_keys", R"({"reference": 4, "flags": {"hidden": true}})", 1, kAll, 0, 4, 0, true,
                 false, "", {}},
        ReadCase{"version_1_keys_read_as_11", R"({"reference": 4, "flags": {"hidden": true}})", 11, kAll, 0, 0, 0,
                 false, false, "", {}},
        ReadCase{"hidden_beats_flags", R"({"flags": {"hidden": true}, "hidden": false})", 1, kAll, 0, 0, 0, false,
                 false, "", {}},
        ReadCase{"referenceID_in_version_1", R"({"referenceID": 4})", 1, kAll, 0, 0, 0, false, false, "", {}},
        ReadCase{"identity_needs_flag_1", R"({"id": 4, "referenceID": 2, "locked": true})", 11, 2, -5, 0, 0,
                 false, false, "", {}},
        ReadCase{"active_needs_flag_4", R"({"active": true})", 11, 3, 0, 0, 0, false, false, "", {}},
        ReadCase{"null_members", R"({"preset": null, "id": null, "referenceID": null, "locked": null,
            "hidden": null, "active": null})", 11, kAll, 0, 0, 0, false, false, "", {}},
        ReadCase{"wrong_types", R"({"preset": 5, "id": "4", "referenceID": 2.5, "locked": 1, "hidden": "true",
            "active": 1})", 11, kAll, 0, 0, 0, false, false, "",
                 {"[root]/preset: wrong type", "[root]/id: wrong type", "[root]/referenceID: wrong type",
                  "[root]/locked: wrong type", "[root]/hidden: wrong type", "[root]/active: wrong type"}},
        ReadCase{"version_1_wrong_types", R"({"reference": "4", "flags": 3, "hidden": []})", 1, kAll, 0, 0, 0,
                 false, false, "",
                 {"[root]/reference: wrong type", "[root]/flags: wrong type", "[root]/hidden: wrong type"}},
        ReadCase{"version_1_flags_hidden_wrong", R"({"flags": {"hidden": 1}})", 1, kAll, 0, 0, 0, false, false,
                 "", {"[root]/flags/hidden: wrong type"}},
        ReadCase{"not_an_object", R"([1, 2, 3])", 11, kAll, 0, 0, 0, false, false, "", {}},
        ReadCase{"a_number", R"(17)", 1, 2, -5, 0, 0, false, false, "", {}}),
    [](const ::testing::TestParamInfo<ReadCase>& i) { return std::string(i.param.name); });

// Damaged element objects never make the reader throw, whatever the flags and
// the version; the defaults apply and every problem is in the parser.
TEST(GElementJson, DamagedObjectsNeverThrow) {
  // The texts cover wrong types throughout, nulls throughout, mixed lock entries, a property list
  // with a repeated id and broken members, and roots that are empty or no object at all. None of
  // them holds a usable preset, id, reference, active or hidden value, which is why one set of
  // defaults can be expected from all.
  const char* documents[] = {
      R"({"preset": [], "id": {}, "referenceID": "x", "reference": true, "locks": {}, "locked": [],
          "active": "yes", "hidden": 1, "flags": [], "properties": 5})",
      R"({"preset": null, "id": null, "referenceID": null, "reference": null, "locks": null, "locked": null,
          "active": null, "hidden": null, "flags": null, "properties": null})",
      R"({"locks": ["geometry", 7, null, {"a": 1}, ["value"], "VALUE"], "flags": {"hidden": "x"}})",
      R"({"properties": [{"class": "int", "id": "a", "value": 1}, {"class": "int", "id": "a", "value": 2},
          {"class": "Float", "id": "b", "value": 1.0}, {"class": 3, "id": "c"}, {"class": "bool", "id": "d",
          "value": true}, {"class": "dimdisplay", "id": "e", "value": []}, {"id": "f"}, null, "text", []]})",
      R"([])", R"(null)", R"("element")", R"(12.5)", R"({})",
  };
  for (const char* text : documents) {
    // Flags 2 leave out the identity and active bits, so the same damage is also met with those
    // keys skipped.
    for (uint32_t flags : {kAll, 2u}) {
      // The two versions look for the reference and the hidden flag under different keys, so each
      // takes its own way through the damaged members.
      for (int version : {1, 11}) {
        CrashLogRecorder recorder;
        const json value = json::parse(text);
        JsonParser parser(value, "[root]");
        BareElement e;
        // Starts as false because EXPECT_NO_THROW lets the test go on after an exception; the
        // check of the result then fails too instead of reading an unset value.
        bool result = false;
        EXPECT_NO_THROW(result = e.readJson(parser, version, flags)) << text;
        EXPECT_TRUE(result);
        EXPECT_EQ(e.get_preset(), "");
        // Holds for both flag values: with bit 1 a damaged id reads as 0, and without it the 0 of
        // a new element stays.
        EXPECT_EQ(e.get_id(), 0);
        EXPECT_EQ(e.get_reference_id(), 0);
        EXPECT_FALSE(e.is_active());
        EXPECT_FALSE(e.is_hidden());
        // An upper bound only. The longest list has ten entries, among them a repeated id and
        // three that aren't objects, and which of the others survive isn't fixed here.
        EXPECT_LE(e.get_properties().size(), 8u);
        FileVersionInfo info;
        // What was read from damaged input must also be writable. dump() is part of the check
        // because it throws on strings that aren't valid UTF-8.
        EXPECT_NO_THROW(e.writeJson(info, flags).dump()) << text;
      }
    }
  }
}

// A repeated id replaces the earlier property and moves to the end: a = 1, b = 5, a = 2 leaves b =
// 5 followed by a = 2. The repetition isn't recorded as a problem.
TEST(GElementJson, PropertiesKeepOnePerIdInTheOrderLastSet) {
  const json value = json::parse(R"({"properties": [
      {"class": "int", "id": "a", "value": 1}, {"class": "int", "id": "b", "value": 5},
      {"class": "int", "id": "a", "value": 2}]})");
  JsonParser parser(value, "[root]");
  BareElement e;
  e.readJson(parser, 11, kAll);
  ASSERT_EQ(e.get_properties().size(), 2u);
  EXPECT_EQ(e.get_properties()[0], int_property("b", 5));
  EXPECT_EQ(e.get_properties()[1], int_property("a", 2));
  EXPECT_TRUE(parser.get_problems().empty());
}

// One entry can record several problems, and reading goes on after it. Class names are
// case-sensitive, so "Int" gives two problems; the number 7 has neither class nor id and gives
// three. The sound property "c" between them is still stored.
TEST(GElementJson, PropertyProblemsAreRecorded) {
  CrashLogRecorder recorder;
  const json value = json::parse(R"({"properties": [
      {"class": "Int", "id": "a", "value": 1}, {"class": "bool", "id": "b", "value": true},
      {"class": "string", "id": "c", "value": "x"}, 7]})");
  JsonParser parser(value, "[root]");
  BareElement e;
  e.readJson(parser, 11, kAll);
  EXPECT_EQ(json_problems(parser),
            (Strings{"[root]/properties/0: unknown enum", "[root]/properties/0/class: invalid enum",
                     "[root]/properties/1/value: wrong type", "[root]/properties/3/class: node does not exist",
                     "[root]/properties/3/id: node does not exist", "[root]/properties/3/class: invalid enum"}));
  EXPECT_TRUE(e.has_property("c"));
  EXPECT_EQ(e.get_property("c").get_string_or(""), "x");
}

// The object would make a valid property by itself, but without the array around it it is reported
// once and not tried as a single entry.
TEST(GElementJson, PropertiesNotAnArray) {
  const json value = json::parse(R"({"properties": {"class": "int", "id": "a", "value": 1}})");
  JsonParser parser(value, "[root]");
  BareElement e;
  e.readJson(parser, 11, kAll);
  EXPECT_TRUE(e.get_properties().empty());
  EXPECT_EQ(json_problems(parser), Strings{"[root]/properties: wrong type"});
}

// Reading merges into the properties already there: "a" gets the new value and "keep", which the
// JSON doesn't name, stays. Neither the listener nor the change counter notices, so reading alone
// doesn't mark the element as changed.
TEST(GElementJson, ReadingTellsNoListenerAndKeepsOtherProperties) {
  BareElement e;
  e.set_property(int_property("keep", 1));
  e.set_property(int_property("a", 1));
  int told = 0;
  // Subscribed after the two set_property calls, so told counts only what readJson causes.
  auto handle = e.property_listeners().subscribe([&](const MetaProperty&) { ++told; });
  const int counter = e.get_change_counter();
  const json value = json::parse(R"({"properties": [{"class": "int", "id": "a", "value": 9}]})");
  JsonParser parser(value, "[root]");
  e.readJson(parser, 11, kAll);
  EXPECT_EQ(told, 0);
  EXPECT_EQ(e.get_change_counter(), counter);
  ASSERT_EQ(e.get_properties().size(), 2u);
  EXPECT_EQ(e.get_properties()[0].get_id(), "keep");
  EXPECT_EQ(e.get_property("a").get_integer_or(0), 9);
}

// The element is written once, with referenceID as the key, and read under both versions. Reading
// it as version 1 loses the reference and records no problem for the key it passed over.
TEST(GElementJson, RoundTripWithAllFlags) {
  auto e = std::make_shared<BareElement>();
  e->set_id(3);
  e->set_preset("p");
  e->set_reference_id(8);
  e->set_locks(3, true);
  e->set_hidden(true);
  e->set_active(true);
  e->set_property(int_property("x", 4));
  const json written = write(*e, kAll);
  for (int version : {1, 11}) {
    JsonParser parser(written, "[root]");
    BareElement back;
    back.readJson(parser, version, kAll);
    // Version 1 reads the reference under its old key only.
    EXPECT_EQ(back.get_reference_id(), version == 1 ? 0 : 8);
    // Only this reading has kept the reference, so only here can a second write give the same
    // JSON.
    if (version == 11) {
      EXPECT_EQ(write(back, kAll), written);
    }
    EXPECT_TRUE(parser.get_problems().empty());
  }
}

// These two readers take their answer from the JSON alone; readJson isn't called first. A
// reference id of 0 means no reference and gives an empty list, as does a value of the wrong type.
// read_id takes no version, since the id has the same key in both, and answers 0 when the id is
// absent or wrong.
TEST(GElementJson, ReferenceIdsAndId) {
  struct {
    const char* json;
    int version;
    std::vector<int32_t> references;
    int32_t id;
  } cases[] = {
      {R"({"id": 5, "referenceID": 3})", 11, {3}, 5}, {R"({"id": 5, "referenceID": 3})", 1, {}, 5},
      {R"({"reference": 3})", 1, {3}, 0},           {R"({"referenceID": 0})", 11, {}, 0},
      {R"({"referenceID": "3", "id": []})", 11, {}, 0},
  };
  for (const auto& c : cases) {
    const json value = json::parse(c.json);
    JsonParser parser(value, "[root]");
    BareElement e;
    EXPECT_EQ(e.read_reference_ids(parser, c.version), c.references) << c.json;
    EXPECT_EQ(e.read_id(parser), c.id) << c.json;
  }
}

}  // namespace

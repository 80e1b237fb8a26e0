// The dimension string's "dimension-string" object: round trips by flags,
// what is written only when it differs from the default, and damaged files:
// broken invariants and ids rejected with their report, bad members read as
// the readers and the element's own rules say.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/json/JsonParser.h"
#include "editcore/elements/dimstring/DimStringFixture.h"
#include "editcore/fileformat/FileVersionInfo.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/support/JsonProblems.h"
#include "support/CrashLogRecorder.h"

namespace g_dim_string_json_test {

using GDimStringJson = DimStringFixture;

constexpr CoreVersion kVersion = 11;
// All bits set, so it covers both bit 1 (markers, chains and base line) and bit 2 (style), which
// RoundTripsByFlags tells apart.
constexpr uint32_t kAll = 0xFFFFFFFF;

nlohmann::json write(const GElement& e, uint32_t flags = kAll) {
  FileVersionInfo info;
  return e.writeJson(info, flags);
}

// The string is kept when reading fails too, so that a test can look at what was left in it. `ok`
// and `problems` are independent: a member can be reported as wrong while the read as a whole
// still succeeds.
struct ReadResult {
  std::shared_ptr<OpenDimString> string;
  bool ok = false;
  std::vector<std::string> problems;
};

// The host is set before readJson runs, and without one the string is read outside any document.
// The name "string" given to the parser is the root of the paths in its problems, as in
// "string/chains/0: wrong type".
ReadResult read(const nlohmann::json& j, uint32_t flags = kAll, ElementHost* host = nullptr) {
  ReadResult r;
  r.string = std::make_shared<OpenDimString>();
  if (host) r.string->setEditCore(host);
  JsonParser parser(j, "string");
  r.ok = r.string->readJson(parser, kVersion, flags);
  r.problems = json_problems(parser);
  return r;
}

// Two markers and one chain of one segment, with room for changes.
nlohmann::json small_string() {
  // The smallest string the tests build on. Each caller gets its own copy, so damage done in one
  // case does not reach the next. The ids are small and start at 1, which leaves room to swap in
  // large, zero or negative ones.
  return nlohmann::json::parse(R"({
    "class": "dimension-string",
    "base-line": [{"x": 0.0, "y": 0.0}, {"x": 100.0, "y": 0.0}],
    "markers": [{"id": 1, "distance": 0.0, "length-top": 30.0, "length-bottom": 15.0},
                {"id": 2, "distance": 1.0, "length-top": 30.0, "length-bottom": 15.0}],
    "chains": [{"id": 1, "segments": [{"id": 1, "from-marker": 1, "to-marker": 2, "label": {"class": "dimension"}}]}]
  })");
}

TEST_F(GDimStringJson, RoundTripsByFlags) {
  auto s = add_string(GPoint(10, 20), GPoint(170.5, 60.25), false, {0.25, 0.5});
  s->add_chain(true);
  s->toggle_orientation();
  s->set_color(ElementColor::from_index(3));
  s->set_line_width(3.5);
  s->set_line_width_magnification(1.5);
  // A marker owns two points, numbered 2 * id + 10 and 2 * id + 11. Moving the second one changes
  // this marker alone, and its `length_top` is compared after the last read.
  s->set_point_ext(2 * s->get_markers()[1].id + 11, 0, GPoint(60, -40));
  // Bit 1 selects the content and bit 2 the style. The config keys belong to neither and are
  // expected with each of these flags.
  for (uint32_t flags : {1u, 2u, 3u, kAll}) {
    SCOPED_TRACE(flags);
    const nlohmann::json j = write(*s, flags);
    EXPECT_EQ(j.contains("markers"), (flags & 1) != 0);
    EXPECT_EQ(j.contains("chains"), (flags & 1) != 0);
    EXPECT_EQ(j.contains("base-line"), (flags & 1) != 0);
    EXPECT_EQ(j.contains("style"), (flags & 2) != 0);
    EXPECT_EQ(j.contains("label-style-prototype"), (flags & 2) != 0);
    EXPECT_TRUE(j.contains("config-initial-marker-length-long"));
    const auto r = read(j, flags, core.get());
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.problems.empty());
    // Written, read and written again: the same text.
    EXPECT_EQ(write(*r.string, flags).dump(), j.dump());
  }
  // Equal text cannot show a member that both writing and reading leave out, so the state itself
  // is compared here as well.
  const auto r = read(write(*s), kAll, core.get());
  EXPECT_EQ(marker_ids(*r.string), marker_ids(*s));
  EXPECT_EQ(segment_ids(*r.string, 1), segment_ids(*s, 1));
  EXPECT_EQ(r.string->get_chains()[1].mode, s->get_chains()[1].mode);
  EXPECT_FALSE(r.string->get_markers_extend_at_top_side());
  EXPECT_EQ(r.string->get_color(), s->get_color());
  EXPECT_EQ(r.string->get_outline_width(), s->get_outline_width());
  EXPECT_EQ(r.string->get_markers()[1].length_top, s->get_markers()[1].length_top);
}

TEST_F(GDimStringJson, DefaultsAreNotWritten) {
  auto s = add_string(GPoint(0, 0), GPoint(100, 0));
  const nlohmann::json j = write(*s);
  // A segments chain on the base line: its id and segments only.
  const nlohmann::json& chain = j["chains"][0];
  // The exact size catches a further member under whatever key, including a mode or a distance to
  // the base line.
  EXPECT_EQ(chain.size(), 2u);
  EXPECT_TRUE(chain.contains("id"));
  EXPECT_TRUE(chain.contains("segments"));
  EXPECT_FALSE(j.contains("markers-extend-at-top-side"));
  EXPECT_FALSE(j["style"].contains("line-width-magnification"));
  // Markers extend at the top side by default, so the key appears only once the toggle has made
  // the value false.
  s->toggle_orientation();
  EXPECT_EQ(write(*s)["markers-extend-at-top-side"], false);
  // `j` was written before the toggle, so it lacks the mode and distance keys, and reading has to
  // supply Segments and 0 for them.
  const auto r = read(j);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.string->get_chains()[0].mode, GDimString::Segments);
  EXPECT_EQ(r.string->get_chains()[0].distance_to_base, 0);
}

TEST_F(GDimStringJson, ReadingRaisesTheIdCountersAboveTheStoredIds) {
  nlohmann::json j = small_string();
  // The stored ids lie far above the number of elements, so counters that merely counted elements
  // would hand out a lower number and fail below.
  j["markers"][1]["id"] = 40;
  j["chains"][0]["id"] = 7;
  j["chains"][0]["segments"][0]["id"] = 12;
  j["chains"][0]["segments"][0]["to-marker"] = 40;
  auto r = read(j, kAll, core.get());
  ASSERT_TRUE(r.ok);
  core->add_element(r.string);
  r.string->add_chain(false);
  // The first argument is the stored chain id 7, not an index. The next marker id is the highest
  // stored one plus one, 40 + 1 = 41, just as the new chain below gets 7 + 1 = 8.
  const int32_t marker = r.string->add_marker(7, 0.5 * r.string->get_base_length_plane());
  EXPECT_EQ(marker, 41);
  const auto chains = r.string->get_chains();
  ASSERT_EQ(chains.size(), 2u);
  EXPECT_EQ(chains[1].id, 8);
  // The new chain's segment and the split one's new half.
  std::vector<int32_t> ids = segment_ids(*r.string, 0);
  // Segment ids come from one counter for the whole string, so both chains are gathered before
  // comparing. They run on from the stored 12 without gap or repeat, and sorting leaves open which
  // chain holds which number.
  for (int32_t id : segment_ids(*r.string, 1)) ids.push_back(id);
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<int32_t>{12, 13, 14, 15}));
}

TEST_F(GDimStringJson, StyleOnlyReadsTheStyleKeysAndChecksNothing) {
  nlohmann::json j = small_string();
  j["markers"][0]["distance"] = 2.0;  // unsorted: would be rejected
  j["style"] = {{"line-width", 5.0}, {"outline-width", 0.25}};
  j["config-initial-marker-length-long"] = 21.0;
  // Created before the read so that it catches what reading reports.
  CrashLogRecorder log;
  // Flag 2 alone leaves markers and chains unread although the object holds them, so the unsorted
  // distance never enters the string.
  const auto r = read(j, 2);
  EXPECT_TRUE(r.ok);
  EXPECT_TRUE(r.string->get_markers().empty());
  EXPECT_TRUE(r.string->get_chains().empty());
  EXPECT_EQ(r.string->get_line_width(), 5.0);
  // A stored outline width wins over the one the line width gives.
  EXPECT_EQ(r.string->get_outline_width(), 0.25);
  EXPECT_FALSE(log.has_tag("GDimString read invalid"));
}

TEST_F(GDimStringJson, BrokenStringsAreRejectedWithTheirText) {
  // Each case breaks one rule of an otherwise whole string. Where an id is changed, references to
  // it are mostly changed along with it, so that the id itself is the cause and not a dangling
  // reference. The largest integer is refused as an id because the next one, 2147483647 + 1, would
  // not fit in 32 bits.
  const struct {
    const char* name;
    std::function<void(nlohmann::json&)> damage;
  } cases[] = {
      {"markers not sorted", [](nlohmann::json& j) { j["markers"][0]["distance"] = 1.5; }},
      {"a segment naming no marker", [](nlohmann::json& j) { j["chains"][0]["segments"][0]["to-marker"] = 9; }},
      {"a marker id taking over points 0 and 1", [](nlohmann::json& j) {
         // The points of id -5 would be 2 * -5 + 10 = 0 and 2 * -5 + 11 = 1, the numbers that
         // already stand for the two ends of the base line.
         j["markers"][0]["id"] = -5;
         j["chains"][0]["segments"][0]["from-marker"] = -5;
       }},
      {"a marker id of 0", [](nlohmann::json& j) {
         // The points would be 10 and 11, so no clash with points 0 and 1 is involved: an id of 0
         // is refused by itself.
         j["markers"][0]["id"] = 0;
         j["chains"][0]["segments"][0]["from-marker"] = 0;
       }},
      {"a marker id whose points overflow", [](nlohmann::json& j) {
         // The first point would be 2 * 1073741819 + 10 = 2147483648, one more than a signed
         // 32-bit integer holds.
         j["markers"][1]["id"] = 1073741819;
         j["chains"][0]["segments"][0]["to-marker"] = 1073741819;
       }},
      {"a marker id beyond 32 bits", [](nlohmann::json& j) {
         // The segment still names marker 2. Cut to 32 bits the id would match it and the string
         // would look whole, so the range has to be checked before narrowing.
         j["markers"][1]["id"] = 4294967298LL;  // 2 in its low bits
       }},
      {"a marker reference beyond 32 bits", [](nlohmann::json& j) {
         // Narrowed, this reference would become 2 and name an existing marker.
         j["chains"][0]["segments"][0]["to-marker"] = 4294967298LL;
       }},
      {"two markers of one id", [](nlohmann::json& j) { j["markers"][1]["id"] = 1; }},
      {"a chain id at the largest integer", [](nlohmann::json& j) { j["chains"][0]["id"] = 2147483647; }},
      {"a chain id below 1", [](nlohmann::json& j) { j["chains"][0]["id"] = 0; }},
      {"two chains of one id", [](nlohmann::json& j) { j["chains"].push_back(j["chains"][0]); }},
      {"a segment id at the largest integer",
       [](nlohmann::json& j) { j["chains"][0]["segments"][0]["id"] = 2147483647; }},
      {"a segment id beyond 32 bits", [](nlohmann::json& j) {
         // This is 2^32 + 3, whose low bits give the free id 3, so narrowing would hide the
         // damage.
         j["chains"][0]["segments"][0]["id"] = 4294967299LL;
       }},
      {"two segments of one id", [](nlohmann::json& j) {
         // The copied chain gets its own id but keeps segment id 1. Segment ids must be unique
         // across the whole string, not just within a chain.
         nlohmann::json other = j["chains"][0];
         other["id"] = 2;
         j["chains"].push_back(other);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    nlohmann::json j = small_string();
    c.damage(j);
    CrashLogRecorder log;
    const auto r = read(j, kAll, core.get());
    EXPECT_FALSE(r.ok);
    bool reported = false;
    // Other reports may be in the log too, so only those with this tag count. Their payload has to
    // be the complete damaged object.
    for (const auto& report : log.reports())
      if (report.tag == "GDimString read invalid") {
        reported = true;
        EXPECT_EQ(report.payload, j.dump());
      }
    EXPECT_TRUE(reported);
  }
  // Equal positions are no broken order.
  nlohmann::json j = small_string();
  // Both markers now lie at 0.0. Distances must not decrease, but they need not increase.
  j["markers"][1]["distance"] = 0.0;
  EXPECT_TRUE(read(j).ok);
}

TEST_F(GDimStringJson, DamagedMembers) {
  // Damage that is mostly tolerated: `problems` is the exact list expected from the parser, and an
  // empty one means the value is replaced or accepted silently. Mode names are case-sensitive, so
  // "Cumulative" falls back to Segments while "cumulative" is recognised. An array of the wrong
  // size is left unread as a whole, which is why a base line of three points ends at (0, 0) and
  // not at (100, 0).
  const struct {
    const char* name;
    std::function<void(nlohmann::json&)> damage;
    std::vector<std::string> problems;
    std::function<void(const GDimString&)> check;
    // Last and with a default, so that only the case that fails to read has to give it.
    bool ok = true;
  } cases[] = {
      {"an empty segments array is a chain without segments",
       [](nlohmann::json& j) {
         nlohmann::json empty = {{"id", 2}, {"segments", nlohmann::json::array()}};
         j["chains"].push_back(empty);
       },
       {},
       [](const GDimString& s) {
         ASSERT_EQ(s.get_chains().size(), 2u);
         EXPECT_TRUE(s.get_chains()[1].segments.empty());
       }},
      {"marker lengths beyond the limit become 20",
       [](nlohmann::json& j) {
         // With the next case, where 1e10 is kept, this places the limit at 1e10 or above but
         // below 3e10. The replacement is 20 for either sign.
         j["marker-length-top"] = 3e10;
         j["marker-length-bottom"] = -2e10;
       },
       {},
       [](const GDimString& s) {
         EXPECT_EQ(s.get_marker_length_top(), 20);
         EXPECT_EQ(s.get_marker_length_bottom(), 20);
       }},
      {"stored marker lengths within the limit stay",
       [](nlohmann::json& j) {
         j["marker-length-top"] = 1e10;
         j["marker-length-bottom"] = 4.5;
       },
       {},
       [](const GDimString& s) {
         EXPECT_EQ(s.get_marker_length_top(), 1e10);
         EXPECT_EQ(s.get_marker_length_bottom(), 4.5);
       }},
      {"an unknown mode name is segments",
       [](nlohmann::json& j) { j["chains"][0]["mode"] = "Cumulative"; },
       {},
       [](const GDimString& s) { EXPECT_EQ(s.get_chains()[0].mode, GDimString::Segments); }},
      {"the cumulative mode",
       [](nlohmann::json& j) { j["chains"][0]["mode"] = "cumulative"; },
       {},
       [](const GDimString& s) { EXPECT_EQ(s.get_chains()[0].mode, GDimString::Cumulative); }},
      {"a mode that is no string",
       [](nlohmann::json& j) { j["chains"][0]["mode"] = 1; },
       {"string/chains/0: wrong type"},
       [](const GDimString& s) { EXPECT_EQ(s.get_chains()[0].mode, GDimString::Segments); }},
      {"a null distance gives its default",
       [](nlohmann::json& j) { j["chains"][0]["distance-to-base"] = nullptr; },
       {},
       [](const GDimString& s) { EXPECT_EQ(s.get_chains()[0].distance_to_base, 0); }},
      {"a base line of three points",
       [](nlohmann::json& j) { j["base-line"].push_back({{"x", 1.0}, {"y", 2.0}}); },
       {"string/base-line: wrong array size"},
       [](const GDimString& s) { EXPECT_EQ(s.get_base_line()[1], GPoint(0, 0)); }},
      {"one marker",
       [](nlohmann::json& j) {
         // The segment is pointed at marker 1, which is still stored, so the rejection comes from
         // the unread array and not from a reference to the erased marker.
         j["markers"].erase(1);
         j["chains"][0]["segments"][0]["to-marker"] = 1;
       },
       {"string/markers: wrong array size"},
       // Unread, the markers leave the segment without its ends.
       [](const GDimString& s) { EXPECT_TRUE(s.get_markers().empty()); },
       false},
      {"no chains",
       [](nlohmann::json& j) { j.erase("chains"); },
       {"string/chains: node does not exist"},
       [](const GDimString& s) {
         // Missing chains are reported, yet the string is accepted with its markers, whose
         // `first_chain` is then 0.
         EXPECT_TRUE(s.get_chains().empty());
         EXPECT_EQ(s.get_markers()[0].first_chain, 0);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    nlohmann::json j = small_string();
    c.damage(j);
    const auto r = read(j, kAll, core.get());
    EXPECT_EQ(r.ok, c.ok);
    EXPECT_EQ(r.problems, c.problems);
    c.check(*r.string);
  }
}

TEST_F(GDimStringJson, TheDocumentKeepsAStringThatIsRead) {
  auto s = add_string(GPoint(0, 0), GPoint(80, 0), true, {0.5});
  auto ref = add_perspective();
  s->set_reference_id(ref->get_id());
  s->on_reference_changed(ref->get_id());
  // The reference is stored by id, so the copy is given the same document to find it in.
  const auto r = read(write(*s), kAll, core.get());
  ASSERT_TRUE(r.ok);
  // Measured through the reference it names, as the original.
  ASSERT_EQ(r.string->get_num_dimensions(), s->get_num_dimensions());
  // Segment ids survive the round trip, so one id finds the matching dimension in both strings.
  // The values must be exactly equal.
  for (int32_t id : segment_ids(*s))
    EXPECT_EQ(r.string->get_dimension(id)->get_value().value, s->get_dimension(id)->get_value().value);
}

// Undo and redo read an older or newer state into the live string: what is
// read replaces what is there, markers included, and reads back the same.
TEST_F(GDimStringJson, ReadingIntoTheLiveStringReplacesItsState) {
  struct Case {
    const char* name;
    std::function<void(OpenDimString&)> edit;
  };
  // Index 1 is the middle marker that each case's string gets at 0.5, so removing or moving it
  // leaves the two end markers alone.
  const std::vector<Case> cases{
      {"marker removed", [](OpenDimString& s) { s.removeMarker(s.get_markers()[1].id); }},
      {"marker added", [](OpenDimString& s) { s.add_marker(s.get_chains()[0].id, 0.75 * s.get_base_length_plane()); }},
      {"marker moved", [](OpenDimString& s) { s.setMarkerPosition(s.get_markers()[1].id, 0.25 * s.get_base_length_plane()); }},
      {"chain added", [](OpenDimString& s) { s.add_chain(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = add_string(GPoint(0, 0), GPoint(80, 0), false, {0.5});
    const nlohmann::json before = write(*s);
    c.edit(*s);
    const nlohmann::json after = write(*s);
    // An edit without effect would make both states equal and the loop below would prove nothing.
    ASSERT_NE(after.dump(), before.dump());
    // The string is in the edited state here, so reading `before` acts as an undo and reading
    // `after` then acts as a redo.
    for (const nlohmann::json* state : {&before, &after}) {
      JsonParser parser(*state, "string");
      // Reads into the same object, unlike the helper `read`, so leftovers of the previous state
      // would show up in the text written next.
      ASSERT_TRUE(s->readJson(parser, kVersion, kAll));
      EXPECT_EQ(write(*s).dump(), state->dump());
    }
  }
}

}  // namespace g_dim_string_json_test

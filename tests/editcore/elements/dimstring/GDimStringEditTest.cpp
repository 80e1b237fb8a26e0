// The dimension string's editing operations: markers placed, moved, taken
// out and put back with their segments repaired, chains added, moved and
// flipped, segments and crossings toggled, the edit presets, and what each
// records in the undo history.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "base/json/JsonParser.h"
#include "editcore/elements/dimstring/DimStringFixture.h"
#include "editcore/fileformat/FileVersionInfo.h"
#include "editcore/units/Dimension.h"

namespace dimstring_edit_test {

using GDimStringEdit = DimStringFixture;
using Spans = std::vector<std::pair<int32_t, int32_t>>;

// The line runs level for 400 image units, so a marker at fraction t lies 400 * t along it, at x =
// 100 + 400 * t. The operations take the distance, while a stored marker position is the fraction:
// a marker added at 160 ends up at 0.4.
const GPoint kP0(100, 200), kP1(500, 200);

// Builds the position a double tap would hand over, from the markers alone. It never looks at the
// chain's segments, so it names the two neighbouring markers just as well where the chain has a
// gap, and it accepts a chain id that does not exist.
std::shared_ptr<DoubleClickPosition_Segment> segment_at(const GDimString& s, int32_t chain, double t) {
  auto p = std::make_shared<DoubleClickPosition_Segment>();
  p->chain_id = chain;
  const auto markers = s.get_markers();
  // Each stretch includes its start but not its end, so a t on a marker belongs to the stretch
  // after it. For a t before the first marker, or at or after the last, nothing matches and both
  // marker ids keep their defaults.
  for (size_t i = 0; i + 1 < markers.size(); ++i)
    if (markers[i].position <= t && t < markers[i + 1].position) {
      p->from_marker = markers[i].id;
      p->to_marker = markers[i + 1].id;
    }
  p->position = t;
  return p;
}

// Neither id is checked here, which lets the tests for unknown ids pass a chain or a marker the
// string does not have.
std::shared_ptr<DoubleClickPosition_Intersection> crossing(int32_t chain, int32_t marker) {
  auto p = std::make_shared<DoubleClickPosition_Intersection>();
  p->chain_id = chain;
  p->marker_id = marker;
  return p;
}

// Every preset is applied twice, once after preset 0 and once after preset 1, because presets 2 to
// 5 leave the first flag as they find it. Only presets 0 and 1 write that flag, so the two
// expected columns differ in the first place alone, and just for presets 2 to 5.
TEST_F(GDimStringEdit, EditPresetsSetTheOfferedInteractions) {
  using Flags = std::array<bool, 7>;
  const bool T = true, F = false;
  struct {
    int preset;
    Flags from_all_set, from_none_set;
  } cases[] = {
      {0, {T, T, T, T, T, F, F}, {T, T, T, T, T, F, F}},
      {1, {F, F, T, T, T, F, F}, {F, F, T, T, T, F, F}},
      {2, {T, F, F, T, T, F, F}, {F, F, F, T, T, F, F}},
      {3, {T, F, F, T, T, T, F}, {F, F, F, T, T, T, F}},
      {4, {T, F, F, F, F, F, F}, {F, F, F, F, F, F, F}},
      {5, {T, F, F, F, F, F, T}, {F, F, F, F, F, F, T}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.preset);
    GDimString s;
    s.set_marker_preset(0);  // drag_remove_marker set
    s.set_marker_preset(c.preset);
    EXPECT_EQ(s.get_edit_flags(), c.from_all_set);
    EXPECT_EQ(s.get_edit_preset(), c.preset);
    GDimString t;
    t.set_marker_preset(1);  // drag_remove_marker cleared
    t.set_marker_preset(c.preset);
    EXPECT_EQ(t.get_edit_flags(), c.from_none_set);
  }
  GDimString u;
  u.set_marker_preset(0);
  // A preset number outside the table is stored as given but changes no flag: the flags stay those
  // of preset 0, set the line before.
  u.set_marker_preset(17);
  EXPECT_EQ(u.get_edit_preset(), 17);
  EXPECT_EQ(u.get_edit_flags(), (Flags{T, T, T, T, T, F, F}));
}

// The expected spans hold indexes instead of ids, so the table does not depend on how ids are
// numbered. Example: in the first row the markers at 0 and 1 have indexes 0 and 1, the new one at
// 160 gets index 2, and the stretch {0, 1} becomes {0, 2}, {2, 1}.
TEST_F(GDimStringEdit, SegmentsAreRepairedAfterMarkerEdits) {
  struct {
    const char* name;
    std::vector<double> extra;  // markers beside 0 and 1
    std::function<void(GDimString&, const std::vector<int32_t>&)> edit;
    // Expected spans by marker index of the ids before the edit (−1 none).
    std::vector<std::pair<int, int>> expected;
  } cases[] = {
      {"insert inside a stretch", {}, [](GDimString& s, auto&) { s.add_marker(s.get_chains()[0].id, 160); },
       {{0, 2}, {2, 1}}},
      {"insert beyond p1", {}, [](GDimString& s, auto&) { s.add_marker(s.get_chains()[0].id, 600); },
       {{0, 1}, {1, 2}}},
      {"insert before p0", {}, [](GDimString& s, auto&) { s.add_marker(s.get_chains()[0].id, -40); },
       {{2, 0}, {0, 1}}},
      {"remove an inner marker", {0.25, 0.5}, [](GDimString& s, auto& ids) { s.removeMarker(ids[1]); },
       {{0, 2}, {2, 3}}},
      {"remove the last marker", {0.5}, [](GDimString& s, auto& ids) { s.removeMarker(ids[2]); }, {{0, 1}}},
      {"drag over the neighbour", {0.25, 0.5},
       [](GDimString& s, auto& ids) { s.setMarkerPosition(ids[1], 0.75 * s.get_base_length_plane()); },
       {{0, 2}, {2, 1}, {1, 3}}},
      {"drag back over the neighbour", {0.25, 0.5},
       [](GDimString& s, auto& ids) { s.setMarkerPosition(ids[2], 0.1 * s.get_base_length_plane()); },
       {{0, 2}, {2, 1}, {1, 3}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = add_string(kP0, kP1, false, c.extra);
    // Taken before the edit, since the edit may reorder or erase markers and the expected indexes
    // refer to this order. After "drag over the neighbour" index 1 still means the marker that
    // began at 0.25, though it now stands third.
    auto ids = marker_ids(*s);  // in position order
    const auto before = segment_ids(*s);
    c.edit(*s, ids);
    // New markers count after the ones there were, in id order.
    for (int32_t id : marker_ids(*s))
      if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    Spans expected;
    for (const auto& [a, b] : c.expected) expected.emplace_back(ids[a], ids[b]);
    EXPECT_EQ(spans(*s), expected);
    EXPECT_TRUE(s->check_invariants("test"));
    // Markers stay ordered.
    const auto m = s->get_markers();
    // Equal neighbours are allowed; only a step backwards breaks the order.
    for (size_t i = 1; i < m.size(); ++i) EXPECT_LE(m[i - 1].position, m[i].position);
    // All rows share one EditCore, so each row takes its own string out again.
    core->remove_element(s);
    (void)before;
  }
}

TEST_F(GDimStringEdit, DraggingAMarkerOverItsNeighbourKeepsTheSegmentIds) {
  auto s = add_string(kP0, kP1, false, {0.25, 0.5});
  const auto ids = segment_ids(*s);
  const auto m = marker_ids(*s);
  s->setMarkerPosition(m[1], 0.75 * s->get_base_length_plane());
  EXPECT_EQ(segment_ids(*s), ids);
  EXPECT_EQ(spans(*s), (Spans{{m[0], m[2]}, {m[2], m[1]}, {m[1], m[3]}}));
}

TEST_F(GDimStringEdit, AMarkerInsideAStretchSplitsEveryChainThatCoversIt) {
  auto s = add_string(kP0, kP1);
  s->add_chain(false);
  // The marker is added through the first chain, yet markers belong to the whole string: the
  // second chain, which covers the same stretch, has to be cut at 200 as well.
  const int32_t id = s->add_marker(s->get_chains()[0].id, 200);
  for (size_t c = 0; c < 2; ++c) {
    SCOPED_TRACE(c);
    const auto sp = spans(*s, c);
    ASSERT_EQ(sp.size(), 2u);
    EXPECT_EQ(sp[0].second, id);
    EXPECT_EQ(sp[1].first, id);
  }
}

TEST_F(GDimStringEdit, AMarkerBeyondTheEndMovesTheBaseLineOnlyWhenNormalized) {
  auto s = add_string(kP0, kP1);
  s->add_chain(false);
  // 600 on a line of 400 is position 1.5, which is allowed for as long as an edit is going on.
  // Both chains grow a last segment out to the new marker.
  const int32_t id = s->add_marker(s->get_chains()[0].id, 600);
  for (size_t c = 0; c < 2; ++c) EXPECT_EQ(spans(*s, c).back().second, id);
  EXPECT_NEAR(s->get_base_line()[1].x, 500, 1e-9);
  // Besides erasing what was removed, the purge makes the outer markers the ends of the base line
  // again. The end moves to x = 100 + 600 = 700 and the last marker's position goes from 1.5 to
  // exactly 1. Until this call a position may lie outside 0 to 1.
  s->purge_removed();
  EXPECT_NEAR(s->get_base_line()[1].x, 700, 1e-9);
  EXPECT_EQ(s->get_markers().back().position, 1);
}

// On a base line of no length a marker's distance gives no position: it is
// put at the start, so the markers stay sorted and finite and normalizing
// keeps the line where it is.
TEST_F(GDimStringEdit, MarkersOnABaseLineOfNoLengthStayAtItsStart) {
  // Dividing by a length of 0 would turn 40 into infinity and 0 into NaN. A NaN compares false
  // with everything, so one such position would upset the sorting and then, through normalizing,
  // the base line itself.
  struct {
    const char* name;
    std::function<void(GDimString&)> edit;
  } cases[] = {
      {"insert at 0", [](GDimString& s) { s.add_marker(s.get_chains()[0].id, 0); }},
      {"insert before p0", [](GDimString& s) { s.add_marker(s.get_chains()[0].id, -0.0); }},
      {"insert beyond p1", [](GDimString& s) { s.add_marker(s.get_chains()[0].id, 40); }},
      {"move to 0", [](GDimString& s) { s.setMarkerPosition(s.get_markers()[0].id, 0); }},
      {"move beyond p1", [](GDimString& s) { s.setMarkerPosition(s.get_markers()[0].id, 40); }},
      {"reinsert", [](GDimString& s) {
         const int32_t id = s.get_markers()[0].id;
         s.detach_marker(id);
         s.reinsert_marker(id, -1, 0);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = add_string(kP0, kP0);
    c.edit(*s);
    // Normalizing is part of what is tested: it computes the line's ends from the outer markers,
    // so a position that is not finite would show up in the base line checked below.
    s->purge_removed();
    const auto m = s->get_markers();
    for (size_t i = 0; i < m.size(); ++i) {
      EXPECT_TRUE(std::isfinite(m[i].position)) << m[i].id;
      if (i > 0) EXPECT_LE(m[i - 1].position, m[i].position);
    }
    EXPECT_EQ(s->get_base_line()[0], kP0);
    EXPECT_EQ(s->get_base_line()[1], kP0);
    EXPECT_TRUE(s->check_invariants("test"));
    core->remove_element(s);
  }
}

TEST_F(GDimStringEdit, TakingAMarkerOutAndBackRevivesItsSegments) {
  auto s = add_string(kP0, kP1, false, {0.5});
  const auto m = marker_ids(*s);
  const auto ids = segment_ids(*s);
  // Detaching is the reversible half of a removal. One of the two segments widens to {m[0], m[2]}
  // to close the gap and the other is retired, not erased, so that putting the marker back can
  // restore both under their old ids.
  s->detach_marker(m[1]);
  EXPECT_TRUE(s->is_marker_removed(m[1]));
  EXPECT_EQ(spans(*s), (Spans{{m[0], m[2]}}));
  s->reinsert_marker(m[1], -1, 0.3 * s->get_base_length_plane());
  EXPECT_FALSE(s->is_marker_removed(m[1]));
  // The ids are compared apart from the spans because segment_ids lists retired segments too,
  // while spans leaves them out.
  EXPECT_EQ(segment_ids(*s), ids);
  EXPECT_EQ(spans(*s), (Spans{{m[0], m[1]}, {m[1], m[2]}}));
  // Taken out for good: the purge erases the marker and its retired segment.
  s->detach_marker(m[1]);
  s->purge_removed();
  EXPECT_EQ(marker_ids(*s), (std::vector<int32_t>{m[0], m[2]}));
  // Only the widened segment is left, and it is the first one. The second, retired by the
  // detaching, is erased for good by the purge and can no longer be revived.
  EXPECT_EQ(segment_ids(*s), (std::vector<int32_t>{ids[0]}));
}

TEST_F(GDimStringEdit, TogglingSegments) {
  auto s = add_string(kP0, kP1, false, {0.3, 0.6});
  const int32_t c = s->get_chains()[0].id;
  const auto m = marker_ids(*s);
  const auto before = segment_ids(*s);
  // 0.45 lies between the markers at 0.3 and 0.6, so the middle segment goes. Its neighbours do
  // not grow into the gap, unlike when a marker is removed.
  s->toggle_segment(segment_at(*s, c, 0.45));
  EXPECT_EQ(spans(*s), (Spans{{m[0], m[1]}, {m[2], m[3]}}));
  s->toggle_segment(segment_at(*s, c, 0.45));
  EXPECT_EQ(spans(*s), (Spans{{m[0], m[1]}, {m[1], m[2]}, {m[2], m[3]}}));
  const auto after = segment_ids(*s);
  EXPECT_EQ(after[0], before[0]);
  EXPECT_EQ(after[2], before[2]);
  // A segment toggled back on is a new one: its id is higher than any used before, and the old id
  // is not taken up again.
  EXPECT_GT(after[1], *std::max_element(before.begin(), before.end()));
  // A gap at the start measures up to the next measured stretch.
  s->toggle_segment(segment_at(*s, c, 0.1));
  s->toggle_segment(segment_at(*s, c, 0.4));
  EXPECT_EQ(spans(*s), (Spans{{m[2], m[3]}}));
  // The tapped position names m[0] and m[1], but the new segment ends at m[2]. The operation
  // itself looks for the end of the gap, which now covers 0 to 0.6, and fills it with a single
  // segment.
  s->toggle_segment(segment_at(*s, c, 0.1));
  EXPECT_EQ(spans(*s), (Spans{{m[0], m[2]}, {m[2], m[3]}}));
}

// The four taps run on one string and build on each other, so their order matters: the split
// undoes the join before it, and the last tap undoes the shortening.
TEST_F(GDimStringEdit, TogglingCrossings) {
  auto s = add_string(kP0, kP1, false, {0.3, 0.6});
  const int32_t c = s->get_chains()[0].id;
  const auto m = marker_ids(*s);
  const auto first = segment_ids(*s)[0];
  s->toggle_intersection(crossing(c, m[1]));  // a cut: joins
  EXPECT_EQ(spans(*s), (Spans{{m[0], m[2]}, {m[2], m[3]}}));
  // In a join the left segment survives and is extended to the right one's end, so the id at the
  // front stays the same.
  EXPECT_EQ(segment_ids(*s)[0], first);
  s->toggle_intersection(crossing(c, m[1]));  // inside a stretch: splits
  EXPECT_EQ(spans(*s), (Spans{{m[0], m[1]}, {m[1], m[2]}, {m[2], m[3]}}));
  s->toggle_intersection(crossing(c, m[3]));  // an outer end: ends there
  EXPECT_EQ(spans(*s), (Spans{{m[0], m[1]}, {m[1], m[2]}}));
  s->toggle_intersection(crossing(c, m[3]));  // beyond the chain: reaches it again
  EXPECT_EQ(spans(*s), (Spans{{m[0], m[1]}, {m[1], m[2]}, {m[2], m[3]}}));
}

// Both crossings are outer ends of the single segment, so ending the chain at either one would
// leave it with no segment at all, just as toggling the segment would. All three requests are
// refused without a trace in the history.
TEST_F(GDimStringEdit, TheOnlySegmentOfTheOnlyChainStays) {
  auto s = add_string(kP0, kP1);
  const int32_t c = s->get_chains()[0].id;
  const auto m = marker_ids(*s);
  const auto ids = segment_ids(*s);
  const int before = steps();
  s->toggle_segment(segment_at(*s, c, 0.5));
  s->toggle_intersection(crossing(c, m[0]));
  s->toggle_intersection(crossing(c, m[1]));
  EXPECT_EQ(segment_ids(*s), ids);
  EXPECT_EQ(steps(), before);
  EXPECT_FALSE(s->can_remove_marker(m[0]));
}

// Each row has one wrong id and keeps the others valid where it can, so a refusal can be traced to
// that id. The rows share one string, and the state is read anew before each of them.
TEST_F(GDimStringEdit, UnknownIdsChangeNothing) {
  auto s = add_string(kP0, kP1, false, {0.5});
  struct {
    const char* name;
    std::function<void(GDimString&)> edit;
  } cases[] = {
      {"remove", [](GDimString& e) { e.removeMarker(99); }},
      {"move", [](GDimString& e) { e.setMarkerPosition(99, 10); }},
      {"move to a point", [](GDimString& e) { e.set_marker_position_from_point(99, GPoint(150, 200)); }},
      {"detach", [](GDimString& e) { e.detach_marker(99); }},
      {"reinsert", [](GDimString& e) { e.reinsert_marker(99, 1, 10); }},
      {"move a chain", [](GDimString& e) { e.set_chain_to_point(99, GPoint(0, 0)); }},
      {"toggle a segment of no chain",
       [](GDimString& e) { e.toggle_segment(segment_at(e, 99, 0.25)); }},
      {"toggle a segment without markers",
       [](GDimString& e) {
         auto p = segment_at(e, e.get_chains()[0].id, 0.25);
         p->from_marker = -1;
         e.toggle_segment(p);
       }},
      {"toggle a crossing of no chain", [](GDimString& e) { e.toggle_intersection(crossing(99, 1)); }},
      {"toggle a crossing of no marker",
       [](GDimString& e) { e.toggle_intersection(crossing(e.get_chains()[0].id, 99)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto spans_before = spans(*s);
    const auto markers_before = marker_ids(*s);
    // The change counter is watched beside the undo steps because a needless change need not reach
    // the history.
    const int32_t counter = s->get_change_counter();
    const int before = steps();
    c.edit(*s);
    EXPECT_EQ(spans(*s), spans_before);
    EXPECT_EQ(marker_ids(*s), markers_before);
    EXPECT_EQ(s->get_change_counter(), counter);
    EXPECT_EQ(steps(), before);
  }
  // For an unknown id both distances come out huge instead of failing, so a search for something
  // near the finger does not pick a marker or chain that is gone. The two functions use different
  // values, and both are compared exactly.
  EXPECT_EQ(s->distance_to_marker_line(99, GPoint(0, 0)), 99999.8984375);
  EXPECT_EQ(s->distance_to_chain_segments(99, GPoint(0, 0)), std::numeric_limits<double>::max());
}

// A string of fewer markers could not be read back from its file.
TEST_F(GDimStringEdit, TheLastTwoMarkersAreNeverRemoved) {
  auto s = add_string(kP0, kP1, false, {0.5});
  const auto m = marker_ids(*s);
  // With three markers the middle one may go. That leaves the two outer ones, and from then on
  // each removal is refused and records no step.
  s->removeMarker(m[1]);
  s->purge_removed();
  EXPECT_EQ(marker_ids(*s), (std::vector<int32_t>{m[0], m[2]}));
  const int before = steps();
  for (int32_t id : {m[0], m[2]}) s->removeMarker(id);
  EXPECT_EQ(marker_ids(*s), (std::vector<int32_t>{m[0], m[2]}));
  EXPECT_EQ(steps(), before);
  FileVersionInfo info;
  auto copy = std::make_shared<GDimString>();
  // Writing the string of two markers and reading it into a fresh one shows that the smallest
  // string the edits can reach is still a readable one.
  const nlohmann::json j = s->writeJson(info, 3);
  JsonParser parser(j, "string");
  EXPECT_TRUE(copy->readJson(parser, 11, 3));
}

TEST_F(GDimStringEdit, EqualPositionsNeverSwap) {
  auto s = add_string(kP0, kP1, false, {0.5});
  const auto m = marker_ids(*s);
  const int32_t twin = s->add_marker(s->get_chains()[0].id, 0.5 * s->get_base_length_plane());
  // Created before the first check, so that a report made by any of the edits below is caught as
  // well.
  CrashLogRecorder recorder;
  EXPECT_TRUE(s->check_invariants("test"));
  // Moved onto the other one's position from either side, neither passes it.
  const auto order = marker_ids(*s);
  const double L = s->get_base_length_plane();
  // This relies on the twin having been put in ahead of m[1]. Going to 0.4 and back to 0.5 then
  // leaves it ahead, and m[1] going to 0.6 and back stays behind. If a marker passed an equal one
  // on arrival, the two would change places here.
  s->setMarkerPosition(twin, 0.4 * L);
  s->setMarkerPosition(twin, 0.5 * L);
  EXPECT_EQ(marker_ids(*s), order);
  s->setMarkerPosition(m[1], 0.6 * L);
  s->setMarkerPosition(m[1], 0.5 * L);
  EXPECT_EQ(marker_ids(*s), order);
  EXPECT_TRUE(recorder.reports().empty());
}

TEST_F(GDimStringEdit, ChainsAreAddedMovedAndFlipped) {
  auto s = add_string(kP0, kP1);
  // New chains are spaced by the drawn line width: each lies 12.5 * w beyond the outermost one,
  // giving 0, 12.5 * w and 25 * w.
  const double w = s->get_line_width() * s->get_line_width_magnification();
  const int32_t c2 = s->add_chain(true);
  EXPECT_DOUBLE_EQ(s->get_chains()[1].distance_to_base, 12.5 * w);
  EXPECT_EQ(s->get_chains()[1].mode, GDimString::Cumulative);
  const int32_t c3 = s->add_chain(false);
  EXPECT_DOUBLE_EQ(s->get_chains()[2].distance_to_base, 25 * w);
  // The outer markers' lines reach the newest chain.
  EXPECT_EQ(s->get_markers().front().last_chain, c3);
  // Moving the outermost chain inside keeps the order by distance.
  s->set_chain_to_point(c3, GPoint(300, 210));
  EXPECT_EQ(s->get_chains()[1].id, c3);
  EXPECT_EQ(s->get_chains()[2].id, c2);
  EXPECT_NEAR(s->get_chains()[1].distance_to_base, 10, 1e-9);
  EXPECT_NEAR(s->get_chains()[1].line[0].y, 210, 1e-9);
  const auto chains = s->get_chains();
  const auto markers = s->get_markers();
  // Flipping negates every distance, and sorting by distance then reverses the list: c2, the
  // farthest out, comes first with -12.5 * w. The markers' top and bottom lengths change places
  // along with it.
  s->toggle_orientation();
  EXPECT_FALSE(s->get_markers_extend_at_top_side());
  EXPECT_EQ(s->get_chains()[0].id, c2);
  EXPECT_DOUBLE_EQ(s->get_chains()[0].distance_to_base, -12.5 * w);
  EXPECT_EQ(s->get_markers()[0].length_top, markers[0].length_bottom);
  s->toggle_orientation();
  // Flipping twice must give back the same values exactly, not just nearly, so the loop compares
  // without tolerance. The size is asserted first because the loop indexes both lists.
  ASSERT_EQ(s->get_chains().size(), chains.size());
  for (size_t i = 0; i < chains.size(); ++i) {
    EXPECT_EQ(s->get_chains()[i].id, chains[i].id);
    EXPECT_EQ(s->get_chains()[i].distance_to_base, chains[i].distance_to_base);
  }
  EXPECT_EQ(s->get_markers()[0].length_top, markers[0].length_top);
  EXPECT_TRUE(s->get_markers_extend_at_top_side());
}

TEST_F(GDimStringEdit, AMarkerFollowsThePointOnItsNearestChain) {
  auto s = add_string(kP0, kP1, false, {0.5});
  const auto m = marker_ids(*s);
  // Only the part along the line counts: x = 200 is 100 of 400 units, so the position is 0.25, and
  // the 40 units across are ignored.
  s->set_marker_position_from_point(m[1], GPoint(200, 240));
  EXPECT_NEAR(s->get_markers()[1].position, 0.25, 1e-12);
  const auto hit = s->hit_chain(GPoint(200, 240), true);
  ASSERT_TRUE(hit);
  // The hit mixes two measures: its distance is in display millimetres, so that it can be held
  // against touch limits, while its position is a length along the base line in image units, here
  // 100 and not 0.25.
  EXPECT_NEAR(hit->distance, graphics->convertLength_NormToDisplayMM(40), 1e-9);
  EXPECT_NEAR(hit->position, 100, 1e-9);
}

// Each operation is one step of its own; merged ones collapse into one.
TEST_F(GDimStringEdit, UndoSteps) {
  // A high maximum keeps the history from dropping old steps while the rows add theirs, which
  // would spoil the differences counted below.
  core->get_undo_history().set_maximum(1000);
  struct {
    const char* name;
    std::function<void(GDimString&, int)> edit;
    int steps_after_two;
  } cases[] = {
      {"add-marker", [](GDimString& s, int k) { s.add_marker(s.get_chains()[0].id, 100 + 50 * k); }, 2},
      {"remove-marker", [](GDimString& s, int) { s.removeMarker(s.get_markers()[1].id); }, 2},
      {"set-marker-pos",
       [](GDimString& s, int k) { s.setMarkerPosition(s.get_markers()[1].id, 150 + 10 * k); }, 1},
      {"set-chain-to-point",
       [](GDimString& s, int k) { s.set_chain_to_point(s.get_chains()[0].id, GPoint(300, 220 + k)); }, 1},
      {"toggle-orientation", [](GDimString& s, int) { s.toggle_orientation(); }, 1},
      {"add-chain", [](GDimString& s, int) { s.add_chain(false); }, 2},
      {"show-marks", [](GDimString& s, int k) { s.set_show_marks(k == 1); }, 1},
      {"color", [](GDimString& s, int k) { s.set_color(ElementColor::from_index(k + 2)); }, 1},
      {"line-width", [](GDimString& s, int k) { s.set_line_width(3 + k); }, 1},
      {"line-width-magnification", [](GDimString& s, int k) { s.set_line_width_magnification(2 + k); }, 1},
      {"font-size", [](GDimString& s, int k) { s.set_font_base_size(30 + k); }, 1},
      {"font-magnification", [](GDimString& s, int k) { s.set_font_magnification(2 + k); }, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = add_string(kP0, kP1, false, {0.25, 0.5, 0.75});
    // Counted after the string is built, so only the two edits add to it. Each edit gets k = 0 and
    // then k = 1, which gives the setters a different value the second time; an unchanged value
    // would record nothing and could pass for a merge.
    const int before = steps();
    c.edit(*s, 0);
    c.edit(*s, 1);
    EXPECT_EQ(steps(), before + c.steps_after_two);
    core->remove_element(s);
  }
}

// Setters have to compare before they record. NaN needs a check of its own, since it is unequal
// even to itself and a plain comparison would take it for a change. A negative magnification does
// differ from the current one and is still turned away.
TEST_F(GDimStringEdit, UnchangedSettersRecordNothing) {
  auto s = add_string(kP0, kP1, false, {0.5});
  struct {
    const char* name;
    std::function<void(GDimString&)> set;
  } cases[] = {
      {"same show-marks", [](GDimString& e) { e.set_show_marks(e.get_show_marks()); }},
      {"same colour", [](GDimString& e) { e.set_color(e.get_color()); }},
      {"same line width", [](GDimString& e) { e.set_line_width(e.get_line_width()); }},
      {"NaN line width", [](GDimString& e) { e.set_line_width(std::nan("")); }},
      {"negative magnification", [](GDimString& e) { e.set_line_width_magnification(-1); }},
      {"same marker position",
       [](GDimString& e) { e.setMarkerPosition(e.get_markers()[1].id, 0.5 * e.get_base_length_plane()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = steps();
    const int32_t counter = s->get_change_counter();
    c.set(*s);
    EXPECT_EQ(steps(), before);
    EXPECT_EQ(s->get_change_counter(), counter);
  }
  // The width is still the one the string started with, so the NaN was not stored silently either.
  EXPECT_EQ(s->get_line_width(), 2.0);
}

}  // namespace dimstring_edit_test

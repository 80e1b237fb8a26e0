// The dimension string's model and layout: a new element, points and their
// numbers, values measured through flat, perspective and invalid references
// in both chain modes, marker spans, intersections, label places, and the
// reports of broken models.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "editcore/element/GElement_Reference.h"
#include "editcore/elements/dimstring/DimStringFixture.h"
#include "editcore/elements/flatref/GFlatRef.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/units/Dimension.h"

namespace dimstring_model_test {

using GDimStringTest = DimStringFixture;

const GPoint kP0(100, 200), kP1(500, 200);

std::string report_text(int line, const std::string& detail) {
  return "assertion failed: editcore/editor/gelements/GDimString:" + std::to_string(line) + " " + detail;
}

std::vector<std::string> messages(const CrashLogRecorder& r, const std::string& tag = "GDimString") {
  std::vector<std::string> out;
  for (const auto& x : r.reports())
    if (x.tag == tag) out.push_back(x.payload);
  return out;
}

TEST_F(GDimStringTest, ANewElementHasNothingToMeasure) {
  GDimString s;
  EXPECT_EQ(s.get_num_dimensions(), 0);
  const auto box = s.get_bounding_box();
  EXPECT_TRUE(box.present);
  EXPECT_EQ(box.box.x, 0);
  EXPECT_EQ(box.box.y, 0);
  EXPECT_EQ(box.box.width, 0);
  EXPECT_EQ(box.box.height, 0);
  EXPECT_EQ(s.distance_to(GPoint(3, 4)), std::numeric_limits<double>::max());
  EXPECT_EQ(s.get_edit_preset(), 4);
  for (bool f : s.get_edit_flags()) EXPECT_FALSE(f);
  EXPECT_EQ(s.get_category(), 1);
  EXPECT_EQ(s.get_class_name(), "dimension-string");
}

TEST_F(GDimStringTest, TheFirstChainSpansTheBaseLineWithItsMarkerLines) {
  auto s = add_string(kP0, kP1);
  ASSERT_EQ(s->get_markers().size(), 2u);
  const auto m = s->get_markers();
  EXPECT_EQ(m[0].position, 0);
  EXPECT_EQ(m[1].position, 1);
  // 15 and 7.5 line widths of 2.
  EXPECT_DOUBLE_EQ(m[0].length_top, 30);
  EXPECT_DOUBLE_EQ(m[0].length_bottom, 15);
  // The marker lines stick out away from the chains' side.
  EXPECT_NEAR(m[0].top_end.x, 100, 1e-9);
  EXPECT_NEAR(m[0].top_end.y, 170, 1e-9);
  EXPECT_NEAR(m[0].bottom_end.y, 215, 1e-9);
  const auto chain = s->get_chains().front();
  ASSERT_EQ(chain.segments.size(), 1u);
  EXPECT_NEAR(chain.segments[0].start.x, 100, 1e-9);
  EXPECT_NEAR(chain.segments[0].end.x, 500, 1e-9);
  EXPECT_EQ(s->get_num_dimensions(), 1);
  EXPECT_TRUE(s->is_geometry_valid());
  // The offset handle stands 75 image units beyond the chain's middle.
  EXPECT_NEAR(s->get_point(2).x, 300, 1e-9);
  EXPECT_NEAR(s->get_point(2).y, 275, 1e-9);
}

TEST_F(GDimStringTest, PointsByNumber) {
  auto s = add_string(kP0, kP1);
  const int32_t m = s->get_markers()[0].id;
  struct {
    const char* name;
    int index;
    int mode;
    GPoint expected;
  } cases[] = {
      {"p0", 0, 0, kP0},
      {"p1 as stored", 1, 1, kP1},
      {"marker top", 2 * m + 11, 0, GPoint(100, 170)},
      {"marker bottom", 2 * m + 10, 0, GPoint(100, 215)},
      {"unknown marker", 2 * 99 + 10, 0, GPoint(0, 0)},
      {"unused number", 5, 0, GPoint(0, 0)},
      {"unknown mode", 0, 7, GPoint(0, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const GPoint p = s->get_point_ext(c.index, c.mode);
    EXPECT_NEAR(p.x, c.expected.x, 1e-9);
    EXPECT_NEAR(p.y, c.expected.y, 1e-9);
  }
}

TEST_F(GDimStringTest, SettingPointsOfUnknownMarkersOrModesChangesNothing) {
  auto s = add_string(kP0, kP1);
  struct {
    const char* name;
    int index, mode;
  } cases[] = {{"unknown marker top", 2 * 99 + 11, 0}, {"unknown marker bottom", 2 * 99 + 10, 0},
               {"unused number", 4, 0}, {"unknown mode", 1, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t counter = s->get_change_counter();
    s->set_point_ext(c.index, c.mode, GPoint(7, 7));
    EXPECT_EQ(s->get_change_counter(), counter);
    EXPECT_EQ(s->get_base_line()[1].x, kP1.x);
  }
}

TEST_F(GDimStringTest, MarkerEndsAreDraggedOutwardsOnly) {
  auto s = add_string(kP0, kP1);
  const int32_t m = s->get_markers()[0].id;
  struct {
    const char* name;
    int index;
    GPoint to;
    double top, bottom;
  } cases[] = {
      {"top outwards", 2 * m + 11, GPoint(130, 100), 100, 15},
      {"top across its anchor", 2 * m + 11, GPoint(100, 250), 0, 15},
      {"bottom outwards", 2 * m + 10, GPoint(90, 260), 0, 60},
      {"bottom across its anchor", 2 * m + 10, GPoint(100, 150), 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    s->set_point(c.index, c.to);
    const auto mk = s->get_markers()[0];
    EXPECT_NEAR(mk.length_top, c.top, 1e-9);
    EXPECT_NEAR(mk.length_bottom, c.bottom, 1e-9);
    EXPECT_GE(mk.length_top, 0);
  }
}

TEST_F(GDimStringTest, EndHandlesStandBeyondTheEnds) {
  auto s = add_string(kP0, kP1);
  const double h = graphics->convertLength_DisplayMMToNorm(5.0);
  EXPECT_NEAR(s->get_point_ext(0, 2).x, 100 - h, 1e-9);
  EXPECT_NEAR(s->get_point_ext(1, 2).x, 500 + h, 1e-9);
  s->set_point_ext(1, 2, GPoint(600 + h, 200));
  EXPECT_NEAR(s->get_base_line()[1].x, 600, 1e-9);
  s->set_point_ext(0, 2, GPoint(50 - h, 200));
  EXPECT_NEAR(s->get_base_line()[0].x, 50, 1e-9);
}

TEST_F(GDimStringTest, TheOffsetHandleMovesTheWholeString) {
  auto s = add_string(kP0, kP1);
  const GPoint h = s->get_point(2);
  s->set_point(2, h + GVector(10, -20));
  EXPECT_NEAR(s->get_base_line()[0].x, 110, 1e-9);
  EXPECT_NEAR(s->get_base_line()[0].y, 180, 1e-9);
  EXPECT_NEAR(s->get_base_line()[1].x, 510, 1e-9);
}

// Each value equals what the reference's own transform gives for the
// segment's image ends, from the chain's position 0 in a cumulative chain;
// an invalid reference leaves typed values.
TEST_F(GDimStringTest, ValuesAreMeasuredThroughTheReference) {
  enum RefKind { flat, perspective, invalid };
  struct {
    const char* name;
    RefKind ref;
    bool cumulative;
  } cases[] = {
      {"flat, segments", flat, false},         {"flat, cumulative", flat, true},
      {"perspective, segments", perspective, false}, {"perspective, cumulative", perspective, true},
      {"invalid, segments", invalid, false},   {"invalid, cumulative", invalid, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::shared_ptr<GElement> ref;
    if (c.ref == flat) {
      auto r = std::make_shared<GFlatRef>();
      core->add_element(r);
      r->set_point(0, GPoint(30, 20));
      r->set_point(1, GPoint(150, 60));
      r->get_main_label()->get_dimension(0)->set_value(mm(250));
      ref = r;
    } else {
      ref = add_perspective(c.ref == perspective);
    }
    auto s = add_string(GPoint(40, 60), GPoint(180, 80), c.cumulative, {0.3, 0.7});
    s->add_chain(c.cumulative);
    std::vector<int32_t> ids;
    for (const auto& chain : s->get_chains())
      for (const auto& seg : chain.segments) ids.push_back(seg.id);
    for (int32_t id : ids) s->get_dimension(id)->set_value(mm(1000 + id));
    s->set_reference_id(ref->get_id());
    const PlaneTransform& t = dynamic_cast<GElement_Reference&>(*ref).get_plane_transform();
    int checked = 0;
    for (const auto& chain : s->get_chains())
      for (const auto& seg : chain.segments) {
        const DimensionValue v = s->get_dimension(seg.id)->get_value();
        if (c.ref == invalid) {
          EXPECT_EQ(v.value, 1000 + seg.id);
          continue;
        }
        const double expected = chain.mode == GDimString::Cumulative ? t.measure_length(chain.line[0], seg.end)
                                                                     : t.measure_length(seg.start, seg.end);
        EXPECT_FALSE(v.undefined);
        EXPECT_NEAR(v.value, expected, 1e-9 * expected);
        ++checked;
      }
    if (c.ref != invalid) {
      EXPECT_EQ(checked, 4);
    }
    EXPECT_EQ(s->get_editable_dimension_index(), -99999);
    core->remove_element(s);
    core->remove_element(ref);
  }
}

// At every move of a base-line end each segment label shows what its value,
// told to the label afresh, shows: also a label whose second value scales it.
TEST_F(GDimStringTest, LabelTextsFollowTheValuesAtEveryMove) {
  auto ref = add_perspective();
  auto s = add_string(GPoint(30, 60), GPoint(190, 80), false, {0.2, 0.45, 0.7});
  s->add_chain(true);
  s->set_reference_id(ref->get_id());
  auto scaled = s->get_chains().front().segments.front().label;
  scaled->dual_label_mode = Label_Dimension::DualLabelMode_Scale;
  scaled->scaling_factor = 3;
  s->set_point_ext(0, 0, GPoint(30, 60));
  int changes = 0;
  std::vector<std::string> before;
  for (int i = 0; i < 200; ++i) {
    s->set_point_ext(0, 0, GPoint(30 + 0.25 * i, 60 + 0.1 * i));
    std::vector<std::string> texts;
    for (const auto& chain : s->get_chains())
      for (const auto& seg : chain.segments) {
        if (seg.retired) continue;
        const std::string shown = seg.label->get_text();
        const auto dim = seg.label->get_dimension(0);
        if (seg.label == scaled) {
          ASSERT_TRUE(seg.label->get_dimension(1)) << i;
          EXPECT_EQ(seg.label->get_dimension(1)->get_value().value, dim->get_value().value / 3) << i;
        }
        dim->set_value(dim->get_value());
        EXPECT_EQ(shown, seg.label->get_text()) << "move " << i << " segment " << seg.id;
        texts.push_back(shown);
      }
    if (!before.empty() && texts != before) ++changes;
    before = texts;
  }
  EXPECT_GT(changes, 10);
  // The scaled second value follows the last value exactly, not the last text.
  ASSERT_TRUE(scaled->get_dimension(1));
  EXPECT_EQ(scaled->get_dimension(1)->get_value().value, scaled->get_dimension(0)->get_value().value / 3);
}

TEST_F(GDimStringTest, WithoutAReferenceValuesAreTypedOneSegmentAfterTheOther) {
  auto s = add_string(kP0, kP1, false, {0.5});
  const auto ids = segment_ids(*s);
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_EQ(s->get_editable_dimension_index(), ids[0]);
  s->activate_label(ids[0]);
  ASSERT_EQ(ui.activated_labels.size(), 1u);
  EXPECT_EQ(ui.activated_labels[0].second, ids[0]);
  s->get_dimension(ids[0])->set_value(mm(12));
  s->on_dimension_value_set();
  EXPECT_EQ(s->get_active_segment(), ids[1]);
  EXPECT_TRUE(s->get_label_dimension(ids[1])->is_active());
  EXPECT_FALSE(s->get_label_dimension(ids[0])->is_active());
  s->get_dimension(ids[1])->set_value(mm(13));
  s->on_dimension_value_set();
  EXPECT_EQ(s->get_active_segment(), -1);
  // Geometry changes keep the typed values.
  s->set_point(1, GPoint(700, 200));
  EXPECT_EQ(s->get_dimension(ids[0])->get_value().value, 12);
  s->request_value_entry(ids[1]);
  ASSERT_EQ(ui.value_entries.size(), 1u);
  EXPECT_EQ(ui.value_entries[0].dimension, ids[1]);
  EXPECT_EQ(ui.value_entries[0].options, 2u);
}

TEST_F(GDimStringTest, DimensionAndLabelNumbersThatNameNoSegmentReadNothing) {
  auto s = add_string(kP0, kP1);
  for (int n : {-99999, -1, 0, 99}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(s->get_dimension(n), nullptr);
    EXPECT_EQ(s->get_label(n), nullptr);
    s->set_dimension(n, std::make_shared<Dimension>(UnitClass::Length, DimensionFormat()));
    s->activate_label(n);
  }
  EXPECT_NE(s->get_dimension(segment_ids(*s)[0]), nullptr);
}

TEST_F(GDimStringTest, AReferenceIdWithoutReferenceIsReportedAndSetsNoValue) {
  struct {
    const char* name;
    bool plain_element;
  } cases[] = {{"no element", false}, {"an element that is no reference", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = add_string(kP0, kP1);
    const int32_t seg = segment_ids(*s)[0];
    s->get_dimension(seg)->set_value(mm(5));
    int32_t id = 999;
    std::shared_ptr<GDimString> other;
    if (c.plain_element) {
      other = add_string(kP0, kP1);
      id = other->get_id();
    }
    CrashLogRecorder recorder;
    s->set_reference_id(id);
    s->set_point(1, GPoint(600, 200));
    const auto reports = messages(recorder, "assert GDimString::computeMarkerAndSegmentDisplayPositions");
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports[0], "9873457638");
    EXPECT_EQ(s->get_dimension(seg)->get_value().value, 5);
  }
}

TEST_F(GDimStringTest, MarkerLinesSpanTheChainsThatUseThem) {
  // Three chains; the middle marker is used by the second chain only.
  auto s = add_string(kP0, kP1, false, {0.5});
  const int32_t mid = s->get_markers()[1].id;
  const int32_t c1 = s->get_chains()[0].id;
  const int32_t c2 = s->add_chain(false);
  const int32_t c3 = s->add_chain(false);
  auto at = [](int32_t chain, int32_t marker) {
    auto p = std::make_shared<DoubleClickPosition_Intersection>();
    p->chain_id = chain;
    p->marker_id = marker;
    return p;
  };
  s->toggle_intersection(at(c1, mid));  // joins the first chain over the marker
  s->toggle_intersection(at(c2, mid));  // splits the second chain at it
  auto marker = [&] { return s->get_markers()[1]; };
  EXPECT_EQ(marker().first_chain, c1);
  EXPECT_EQ(marker().last_chain, c2);
  s->toggle_orientation();
  // Flipped: the chains stand as c3, c2, c1 and the lines end at the last.
  ASSERT_EQ(s->get_chains()[0].id, c3);
  EXPECT_EQ(marker().first_chain, c2);
  EXPECT_EQ(marker().last_chain, c1);
}

TEST_F(GDimStringTest, IntersectionKindsFollowTheChainsSegments) {
  auto s = add_string(kP0, kP1, true, {0.25, 0.6});
  const auto ids = marker_ids(*s);
  ASSERT_EQ(ids.size(), 4u);
  const int32_t c1 = s->get_chains()[0].id;
  s->add_chain(false);
  auto p = std::make_shared<DoubleClickPosition_Intersection>();
  p->chain_id = c1;
  p->marker_id = ids[2];
  s->toggle_intersection(p);  // the cumulative chain no longer uses the third marker
  std::map<std::pair<int32_t, int32_t>, int32_t> kinds;
  for (const auto& x : s->get_intersections()) {
    kinds[{x.chain_id, x.marker_id}] = x.kind;
    EXPECT_EQ(x.on_chain, x.kind != 0 ? 1 : 0);
    EXPECT_EQ(x.not_on_chain, x.kind == 0 ? 1 : 0);
  }
  EXPECT_EQ(kinds.size(), 8u);
  EXPECT_EQ((kinds[{c1, ids[0]}]), 3);
  EXPECT_EQ((kinds[{c1, ids[1]}]), 2);
  EXPECT_EQ((kinds[{c1, ids[2]}]), 0);
  EXPECT_EQ((kinds[{c1, ids[3]}]), 2);
  const int32_t c2 = s->get_chains()[1].id;
  EXPECT_EQ((kinds[{c2, ids[0]}]), 1);
  EXPECT_EQ((kinds[{c2, ids[1]}]), 0);
  EXPECT_EQ((kinds[{c2, ids[3]}]), 1);
}

TEST_F(GDimStringTest, SegmentLabelsLieOnTheirSegmentOrBesideIt) {
  ASSERT_TRUE(fonts);
  auto ref = add_perspective();
  auto s = add_string(GPoint(30, 60), GPoint(190, 60), false, {0.5, 0.52});
  s->set_font_base_size(8);
  s->set_reference_id(ref->get_id());
  const double w = s->get_line_width() * s->get_line_width_magnification();
  int fitting = 0, beside = 0;
  const auto chains = s->get_chains();
  for (const auto& seg : chains[0].segments) {
    const auto label = seg.label;
    const double length = point_distance(seg.start, seg.end);
    const GVector g = normalized(seg.end - seg.start);
    ASSERT_GT(label->get_text_width(), 0);
    if (label->get_text_width() <= length) {
      ++fitting;
      EXPECT_EQ(label->get_h_alignment(), 1);
      EXPECT_EQ(label->get_v_alignment(), 3);
      EXPECT_NEAR(label->get_anchor_position().x, midpoint(seg.start, seg.end).x, 1e-9);
      EXPECT_NEAR(label->get_anchor_direction().x, g.x, 1e-9);
    } else {
      ++beside;
      EXPECT_EQ(label->get_h_alignment(), 0);
      EXPECT_EQ(label->get_v_alignment(), 1);
      const GPoint expected = midpoint(seg.start, seg.end) + 2 * w * GVector(g.y, -g.x);
      EXPECT_NEAR(label->get_anchor_position().x, expected.x, 1e-9);
      EXPECT_NEAR(label->get_anchor_position().y, expected.y, 1e-9);
      EXPECT_NEAR(label->get_anchor_direction().x, g.y, 1e-9);
    }
  }
  EXPECT_EQ(fitting, 2);
  EXPECT_EQ(beside, 1);
}

TEST_F(GDimStringTest, CumulativeLabelsStandAtTheSegmentEndAlongItsMarker) {
  auto s = add_string(kP0, kP1, true, {0.5});
  for (bool top_side : {true, false}) {
    SCOPED_TRACE(top_side);
    const auto chains = s->get_chains();
    for (const auto& seg : chains[0].segments) {
      const auto label = seg.label;
      const double o = 2 * 3.0;
      EXPECT_EQ(label->get_h_alignment(), top_side ? 2 : 0);
      EXPECT_EQ(label->get_v_alignment(), 5);
      // Marker lines run along y here, their top ends on −y on either side.
      const double r = -1;
      EXPECT_NEAR(label->get_anchor_position().y, seg.end.y + (top_side ? -o * r : o * r), 1e-9);
    }
    s->toggle_orientation();
  }
}

TEST_F(GDimStringTest, NormalizingPutsTheEndsOnTheOuterMarkers) {
  auto s = add_string(kP0, kP1, false, {1.25});
  s->normalize_marker_positions();
  const auto m = s->get_markers();
  EXPECT_EQ(m.front().position, 0);
  EXPECT_EQ(m.back().position, 1);
  EXPECT_NEAR(m[1].position, 0.8, 1e-12);
  EXPECT_NEAR(s->get_base_line()[1].x, 600, 1e-9);
}

TEST_F(GDimStringTest, ReportsOfBrokenModels) {
  struct {
    const char* name;
    std::function<void(OpenDimString&)> damage;
    std::vector<std::string> expected;
  } cases[] = {
      {"no chain", [](OpenDimString& s) { s.stored_chains().clear(); }, {report_text(1739, "L1611")}},
      {"segment start missing",
       [](OpenDimString& s) { s.stored_chains()[0].segments[0].from_marker = 77; },
       {report_text(1762, "L1613"), report_text(1807, "L1661")}},
      {"segment end missing",
       [](OpenDimString& s) { s.stored_chains()[0].segments[0].to_marker = 77; },
       {report_text(1763, "L1614"), report_text(1808, "L1662")}},
      {"segment start missing, bottom side",
       [](OpenDimString& s) {
         s.toggle_orientation();
         s.stored_chains()[0].segments[0].from_marker = 77;
       },
       {report_text(1783, "L1637"), report_text(1807, "L1661")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = add_string(kP0, kP1);
    {
      std::lock_guard<std::recursive_mutex> lock(s->element_mutex());
      c.damage(*s);
    }
    CrashLogRecorder recorder;
    s->computeMarkerAndSegmentDisplayPositions();
    EXPECT_EQ(messages(recorder), c.expected);
  }
}

TEST_F(GDimStringTest, InvariantChecksNameTheirContext) {
  struct {
    const char* name;
    std::function<void(OpenDimString&)> damage;
    bool ok;
    std::string expected;
  } cases[] = {
      {"sorted", [](OpenDimString&) {}, true, ""},
      {"equal positions", [](OpenDimString& s) { s.stored_markers()[1].position = 0; }, true, ""},
      {"unsorted", [](OpenDimString& s) { s.stored_markers()[0].position = 2; }, false,
       report_text(858, "readJson / check invariants (distance)")},
      {"first marker missing", [](OpenDimString& s) { s.stored_chains()[0].segments[0].from_marker = 9; }, false,
       report_text(873, "readJson / check invariants (marker_p0)")},
      {"second marker missing", [](OpenDimString& s) { s.stored_chains()[0].segments[0].to_marker = 9; }, false,
       report_text(874, "readJson / check invariants (marker_p1)")},
      {"retired segments do not count",
       [](OpenDimString& s) {
         s.stored_chains()[0].segments[0].to_marker = 9;
         s.stored_chains()[0].segments[0].retired = true;
       },
       true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = add_string(kP0, kP1);
    CrashLogRecorder recorder;
    std::lock_guard<std::recursive_mutex> lock(s->element_mutex());
    c.damage(*s);
    EXPECT_EQ(s->check_invariants("readJson"), c.ok);
    const auto m = messages(recorder);
    if (c.expected.empty()) {
      EXPECT_TRUE(m.empty());
    } else {
      ASSERT_EQ(m.size(), 1u);
      EXPECT_EQ(m[0], c.expected);
    }
  }
}

TEST_F(GDimStringTest, ACoincidingBaseLineRecomputesNothingWithoutReport) {
  auto s = add_string(kP0, kP1);
  const auto before = s->get_chains()[0].segments[0].end;
  CrashLogRecorder recorder;
  s->set_point(1, kP0);
  EXPECT_FALSE(s->is_geometry_valid());
  EXPECT_EQ(s->get_chains()[0].segments[0].end.x, before.x);
  EXPECT_TRUE(recorder.reports().empty());
  render(*s, *graphics);
  EXPECT_EQ(s->get_render_cache(), nullptr);
}

// A plane that maps nothing (its matrix all zero) leaves marker lengths as they were.
TEST_F(GDimStringTest, ADegeneratePlaneKeepsMarkerLengths) {
  auto s = add_string(kP0, kP1);
  auto ref = add_perspective(false);
  ref->transform.to_plane.m.fill(0);
  ref->transform.to_image.m.fill(0);
  s->set_reference_id(ref->get_id());
  const int32_t m = s->get_markers()[0].id;
  const double top = s->get_markers()[0].length_top;
  s->set_point(2 * m + 11, GPoint(100, 50));
  s->set_point(2 * m + 10, GPoint(100, 350));
  EXPECT_EQ(s->get_markers()[0].length_top, top);
  EXPECT_TRUE(std::isfinite(s->get_markers()[0].length_bottom));
}

TEST_F(GDimStringTest, CopiedGeometryBelongsToTheCopy) {
  auto a = add_string(kP0, kP1, false, {0.5});
  auto b = std::make_shared<GDimString>();
  core->add_element(b);
  b->copy_settings_from(a, 0xffffffffu, {});
  ASSERT_EQ(b->get_chains().size(), 1u);
  const auto copied = b->get_chains();
  const auto source = a->get_chains();
  EXPECT_EQ(segment_ids(*b), segment_ids(*a));
  for (const auto& seg : copied[0].segments) {
    EXPECT_EQ(seg.label->get_parent(), b.get());
    EXPECT_EQ(seg.edit_interaction->get_element(), b.get());
  }
  for (const auto& seg : source[0].segments)
    for (const auto& other : copied[0].segments) EXPECT_NE(seg.label, other.label);
  // Moving a chain of the copy moves the copy only.
  b->set_chain_to_point(b->get_chains()[0].id, GPoint(300, 260));
  EXPECT_NEAR(b->get_chains()[0].distance_to_base, 60, 1e-9);
  EXPECT_EQ(a->get_chains()[0].distance_to_base, 0);
}

}  // namespace dimstring_model_test

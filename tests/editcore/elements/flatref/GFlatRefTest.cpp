/*
 * Checks the data side of a flat reference: the plane it spans, its measures, subdivisions and
 * labels, snapping, undo steps, JSON and the copying of settings. Tests that need a document add
 * the reference to the fixture's core, while those about settings or JSON often use a bare object.
 * Most walk a table of cases and make a fresh reference for each one. The JSON tests go through
 * write() and read(), which also hand out the format version a reference requires and the problems
 * the parser recorded.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/json/JsonParser.h"
#include "editcore/element/ElementClassTable.h"
#include "editcore/fileformat/FileVersionInfo.h"
#include "editcore/elements/flatref/FlatRefFixture.h"
#include "editcore/geometry/AffineTransform.h"
#include "editcore/snapping/SnapElement_infiniteLine.h"
#include "editcore/snapping/SnapElementList.h"
#include "editcore/support/JsonProblems.h"
#include "editcore/support/TestElement.h"
#include "support/NonFinite.h"

namespace {

// Stricter than ==: results that differ in the last bit fail, 0.0 and -0.0 differ, and a NaN
// equals a NaN with the same bits.
bool same_bits(double x, double y) { return std::memcmp(&x, &y, sizeof x) == 0; }

// The values of the subdivision labels in order, with NaN for an undefined one. NaN never equals
// itself, so a list with undefined values has to be tested with isnan and not by comparing
// vectors.
std::vector<double> subdivision_values(const GFlatRef& r) {
  std::vector<double> out;
  for (const auto& l : r.get_subdivision_labels()) {
    const DimensionValue v = l->get_dimension(0)->get_value();
    out.push_back(v.undefined ? kNaN : v.value);
  }
  return out;
}

using FlatRef = FlatRefFixture;

TEST_F(FlatRef, ANewReferenceHasItsDefaultsAndIsNotValidWithoutALength) {
  GFlatRef r;
  EXPECT_EQ(r.get_num_subdivisions(), 5);
  EXPECT_EQ(r.get_label_mode(), FlatRefLabelMode::All);
  EXPECT_EQ(r.get_label_placement(), FlatRefLabelPlacement::Above);
  EXPECT_FALSE(r.has_secondary_color());
  EXPECT_FALSE(r.has_border_color());
  EXPECT_EQ(r.get_outline_width(), 1);
  EXPECT_EQ(r.get_category(), 3);
  EXPECT_TRUE(r.is_reference());
  EXPECT_FALSE(r.can_attach_to_reference());
  EXPECT_EQ(r.get_editable_dimension_index(), 0);
  EXPECT_EQ(r.get_class_name(), "flatref");
  // Two things are missing at this point: no length has been entered, and both ends still lie at
  // (0, 0).
  EXPECT_FALSE(r.is_valid());
  // The reader and the prototype store make flat references.
  EXPECT_NE(std::dynamic_pointer_cast<GFlatRef>(ElementClassTable::create("flatref")), nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<GFlatRef>(core->get_element_prototypes().get("flatref")), nullptr);
}

TEST_F(FlatRef, ThePlaneIsTheSquareOnTheBar) {
  // 100 image units stand for 500 mm, so one unit is 5 mm and the image point (100, 100) lies at
  // (500, 500) in the plane.
  auto r = add_flatref(GPoint(0, 0), GPoint(100, 0), 500);
  ASSERT_TRUE(r->is_valid());
  const GPoint q = r->image_to_plane(100, 100);
  EXPECT_NEAR(q.x, 500, 1e-9);
  EXPECT_NEAR(q.y, 500, 1e-9);
  // A mirroring transform (here about the bar itself) flips the plane's second axis.
  r->apply_transform(AffineTransform(1, 0, 0, -1, 0, 0));
  // The bar lies on y = 0, so mirroring in y leaves both ends in place. Only the handedness
  // changes, and the same image point now has -500 as its second coordinate.
  EXPECT_TRUE(r->is_flipped());
  const GPoint m = r->image_to_plane(100, 100);
  EXPECT_NEAR(m.x, 500, 1e-9);
  EXPECT_NEAR(m.y, -500, 1e-9);
  // A quarter turn keeps the plane's handedness.
  r->apply_transform(AffineTransform(0, -1, 1, 0, 0, 0));
  // The rotation has determinant +1, so the flip from the step before stays as it was; only a
  // transform with a negative determinant would toggle it.
  EXPECT_TRUE(r->is_flipped());
}

TEST_F(FlatRef, MeasuresAreThoseOfItsOwnTransformBitForBit) {
  auto r = add_flatref(GPoint(10, 20), GPoint(130, 70), 321.5);
  ASSERT_TRUE(r->is_valid());
  // The expected values come from the reference's own transform. The test therefore fixes which
  // call is made, the order of its arguments and the unit, not the numbers.
  const PlaneTransform& t = r->get_plane_transform();
  const GPoint p(15, 25), q(80, 40), s(33, 99);
  const DimensionValue length = r->measure_length(p, q);
  EXPECT_TRUE(same_bits(length.value, t.measure_length(p, q)));
  EXPECT_EQ(length.unit_class, UnitClass::Length);
  EXPECT_FALSE(length.undefined);
  // Vertex p; from the direction of the third point to that of the second.
  const DimensionValue angle = r->measure_angle(p, q, s);
  EXPECT_TRUE(same_bits(angle.value, t.measure_angle(p, s, q)));
  // Shows that the order of the last two points matters for this data, so the check above cannot
  // pass by symmetry.
  EXPECT_FALSE(same_bits(angle.value, t.measure_angle(p, q, s)));
  EXPECT_EQ(angle.unit_class, UnitClass::Angle);
  // The same rectangle walked in both directions. The transform's area carries a sign, while the
  // reference gives the absolute value, so both have to agree to the bit.
  const std::vector<GPoint> ccw = {{0, 0}, {50, 0}, {50, 40}, {0, 40}};
  const std::vector<GPoint> cw = {{0, 0}, {0, 40}, {50, 40}, {50, 0}};
  const DimensionValue area = r->measure_area(ccw);
  EXPECT_TRUE(same_bits(area.value, std::abs(t.measure_area(ccw))));
  EXPECT_TRUE(same_bits(r->measure_area(cw).value, area.value));
  EXPECT_GT(area.value, 0);
  EXPECT_EQ(area.unit_class, UnitClass::Area);
}

TEST_F(FlatRef, WithoutALengthOrWithEndsTooCloseNothingMeasures) {
  const struct {
    const char* name;
    GPoint b;
    double length;
    bool stored;  // the length is set as a file may hold it, whatever it is
  } cases[] = {
      {"no length", {100, 0}, 0, false},
      {"ends 0.1 apart", {0.1, 0}, 500, false},
      {"ends together", {0, 0}, 500, false},
      {"a NaN end", {kNaN, 0}, 500, false},
      // A stored length that would map the plane onto a point or nowhere.
      {"a stored length of 0", {100, 0}, 0, true},
      {"a stored negative length", {100, 0}, -5, true},
      {"a stored infinite length", {100, 0}, std::numeric_limits<double>::infinity(), true},
      {"a stored NaN length", {100, 0}, kNaN, true},
  };
  for (const auto& c : cases) {
    auto r = add_flatref(GPoint(0, 0), c.b, c.length);
    // add_flatref enters a length only when it is above 0, so 0, -5 and NaN reach the label
    // through this call alone. An infinite length passes that test and is simply set again.
    if (c.stored) r->get_main_label()->get_dimension(0)->set_value(length_mm(c.length));
    EXPECT_FALSE(r->is_valid()) << c.name;
    // All three measures must answer with an undefined value of exactly 0, so that no NaN or
    // infinity from a broken plane gets out.
    for (const DimensionValue& v : {r->measure_length(GPoint(0, 0), GPoint(5, 5)),
                                    r->measure_angle(GPoint(0, 0), GPoint(5, 5), GPoint(5, 0)),
                                    r->measure_area({GPoint(0, 0), GPoint(5, 0), GPoint(5, 5)})}) {
      EXPECT_TRUE(v.undefined) << c.name;
      EXPECT_EQ(v.value, 0) << c.name;
    }
  }
  // The limit is exclusive: ends 0.1 apart are refused, 0.11 apart are accepted.
  EXPECT_TRUE(add_flatref(GPoint(0, 0), GPoint(0.11, 0), 500)->is_valid());
}

TEST_F(FlatRef, SubdivisionLabelsShowTheirDistanceFromTheStart) {
  // Label i shows i x 500 / n. With n = 2.5 a subdivision is 200 mm, which gives labels at 0, 200
  // and 400; the total of 500 is left to the main label and is not in the list.
  const struct {
    double n;
    std::vector<double> values;
  } cases[] = {
      {5, {0, 100, 200, 300, 400}},
      {2.5, {0, 200, 400}},
      {1, {0}},
  };
  for (const auto& c : cases) {
    auto r = add_flatref(GPoint(0, 0), GPoint(100, 0), 500);
    r->set_subdiv_fixed_number(c.n);
    EXPECT_EQ(subdivision_values(*r), c.values) << c.n;
    for (const auto& l : r->get_subdivision_labels()) EXPECT_FALSE(l->is_show_unit());
  }
  // Without a length every value is undefined.
  auto r = add_flatref(GPoint(0, 0), GPoint(100, 0), 0);
  // The labels exist without a length as well; only their values are undefined.
  for (double v : subdivision_values(*r)) EXPECT_TRUE(std::isnan(v));
  // An entered length rebuilds the values and the plane, and tells the attached elements.
  auto attached = std::make_shared<TestElement>();
  core->add_element(attached);
  attached->set_reference_id(r->get_id());
  // Attaching may already have told the element something, so the record is emptied and only the
  // new length can fill it again.
  attached->reference_changes.clear();
  r->get_main_label()->get_dimension(0)->set_value(length_mm(250));
  // Five subdivisions of 250 mm are 50 mm each.
  EXPECT_EQ(subdivision_values(*r), (std::vector<double>{0, 50, 100, 150, 200}));
  EXPECT_NEAR(r->measure_length(GPoint(0, 0), GPoint(100, 0)).value, 250, 1e-9);
  EXPECT_FALSE(attached->reference_changes.empty());
}

TEST_F(FlatRef, SubdivisionCountsAreClamped) {
  // Finite numbers above the maximum are cut to it, but infinities, NaN, 0 and negative numbers
  // are refused and leave the default of 5. Fractions are allowed, even below 1.
  const struct {
    double n;
    double kept;
  } cases[] = {
      {1e9, GFlatRef::kMaxSubdivisions}, {kInf, 5}, {-kInf, 5}, {kNaN, 5}, {0, 5}, {-3, 5},
      {GFlatRef::kMaxSubdivisions, GFlatRef::kMaxSubdivisions}, {0.5, 0.5}, {7, 7},
  };
  for (const auto& c : cases) {
    auto r = add_flatref(GPoint(0, 0), GPoint(100, 0), 500);
    r->set_subdiv_fixed_number(c.n);
    EXPECT_EQ(r->get_num_subdivisions(), c.kept) << c.n;
    // A part of a subdivision still gets a label at its start: 0.5 gives one label, 7 gives seven.
    // The upper limit on the number therefore also limits how many labels are made.
    EXPECT_EQ(r->get_subdivision_labels().size(), static_cast<size_t>(std::ceil(c.kept))) << c.n;
  }
}

TEST_F(FlatRef, SettingTheCurrentNumberOpensNoStep) {
  auto r = add_flatref(GPoint(0, 0), GPoint(100, 0), 500);
  // Taken after the reference is added and its length entered, since only the steps of the setters
  // below are to be counted.
  const int before = steps();
  r->set_subdiv_fixed_number(5);
  EXPECT_EQ(steps(), before);
  r->set_subdiv_fixed_number(6);
  EXPECT_EQ(steps(), before + 1);
  // All is the default mode, so this too sets what is already there.
  r->set_subdiv_labelmode(FlatRefLabelMode::All);
  EXPECT_EQ(steps(), before + 1);
  r->set_subdiv_labelmode(FlatRefLabelMode::OnlyEnd);
  EXPECT_EQ(steps(), before + 2);
}

TEST_F(FlatRef, LabelModesAndPlacements) {
  // Five subdivision labels and the main label (T = 6), a bar from left to right.
  const struct {
    // Every2nd and the alternating placements count back from the main label. Every2nd keeps
    // labels 5, 3 and 1. Alternation runs over the shown labels only: with AlternatingEndAbove, 5
    // is above, 3 below and 1 above again. In mode All with AlternatingEndBelow, 5 is below, 4
    // above, and so on down to 0, which is above.
    FlatRefLabelMode mode;
    FlatRefLabelPlacement placement;
    const char* shown;  // subdivision labels 0..4, then the main label: '^' above, 'v' below, '-' hidden
  } cases[] = {
      {FlatRefLabelMode::All, FlatRefLabelPlacement::Above, "^^^^^^"},
      {FlatRefLabelMode::All, FlatRefLabelPlacement::Below, "vvvvvv"},
      {FlatRefLabelMode::OnlyEnd, FlatRefLabelPlacement::Above, "-----^"},
      {FlatRefLabelMode::None, FlatRefLabelPlacement::Above, "------"},
      {FlatRefLabelMode::Every2nd, FlatRefLabelPlacement::Above, "-^-^-^"},
      {FlatRefLabelMode::All, FlatRefLabelPlacement::AlternatingEndBelow, "^v^v^v"},
      {FlatRefLabelMode::Every2nd, FlatRefLabelPlacement::AlternatingEndAbove, "-^-v-^"},
  };
  for (const auto& c : cases) {
    auto r = add_flatref(GPoint(0, 100), GPoint(200, 100), 500);
    r->set_subdiv_labelmode(c.mode);
    r->set_subdiv_label_placement(c.placement);
    std::vector<std::shared_ptr<Label_Dimension>> labels = r->get_subdivision_labels();
    // The getter's list was copied into a local vector, so adding the main label as number 5 does
    // not change the reference.
    labels.push_back(r->get_main_label());
    std::string got;
    for (const auto& l : labels) {
      // A hidden label is marked before its position is read, since the position says nothing
      // about whether it shows.
      if (l->is_hidden()) {
        got += '-';
        continue;
      }
      // Image y points down: above the bar is a smaller y.
      got += l->get_anchor_position().y < 100 ? '^' : 'v';
    }
    EXPECT_EQ(got, c.shown) << static_cast<int>(c.mode) << " " << static_cast<int>(c.placement);
  }
}

TEST_F(FlatRef, LabelsStayAboveABarDrawnFromRightToLeft) {
  // The direction is reversed, so "above" has to follow the image and not the side of the bar as
  // seen from start to end.
  auto r = add_flatref(GPoint(200, 100), GPoint(0, 100), 500);
  EXPECT_LT(r->get_main_label()->get_anchor_position().y, 100);
  // The main label stands at the second point, which is the left end here.
  EXPECT_EQ(r->get_main_label()->get_anchor_position().x, 0);
  // Subdivision label i stands at the i-th subdivision point.
  EXPECT_NEAR(r->get_subdivision_labels()[1]->get_anchor_position().x, 160, 1e-9);
}

TEST_F(FlatRef, BarWidth) {
  EXPECT_EQ(add_flatref(GPoint(0, 0), GPoint(50, 0), 500)->get_bar_width(), 4);  // 0.03 x 50 is below 4
  // The factor is a float widened to double. Written as 0.03 in double, the product would be off
  // by more than the 1e-12 allowed here.
  EXPECT_NEAR(add_flatref(GPoint(0, 0), GPoint(400, 0), 500)->get_bar_width(), 400 * static_cast<double>(0.03f),
              1e-12);
  // The font limits it: 0.7 x font size x magnification.
  auto wide = add_flatref(GPoint(0, 0), GPoint(2000, 0), 500);
  // 0.03 x 2000 would be 60, which is more than the font allows.
  EXPECT_NEAR(wide->get_bar_width(), 0.7 * wide->get_font_size() * wide->get_font_magnification(), 1e-12);
}

TEST_F(FlatRef, SnapsToTheAxesThroughTheOtherEnd) {
  // A slanted bar whose ends differ in both x and y, so a line through the wrong end cannot pass.
  auto r = add_flatref(GPoint(10, 20), GPoint(130, 70), 500);
  for (int index : {0, 1}) {
    SnapElementList list;
    r->add_snap_elements(list, index);
    // The index names the end being moved; the lines have to go through the end that stays, or the
    // moving end would snap to its own position.
    const GPoint other = index == 0 ? GPoint(130, 70) : GPoint(10, 20);
    ASSERT_EQ(list.get_elements().size(), 2u);
    for (const auto& e : list.get_elements()) {
      // The cast is unchecked and relies on both snap elements being infinite lines.
      EXPECT_EQ(static_cast<const SnapElement_infiniteLine&>(*e).a, other);
      EXPECT_EQ(e->is_axis_line, 1);
    }
  }
}

TEST_F(FlatRef, MagnifierOpensAwayFromTheOtherEnd) {
  // The bar rises by only 0.4 over 120 units. Such a small slant must not tip the direction: it
  // stays purely horizontal, to the right at end 1 and to the left at end 0.
  auto r = add_flatref(GPoint(10, 20), GPoint(130, 20.4), 500);
  EXPECT_EQ(r->get_magnifier_direction(1).get_value(), MagnifierDirection(1, 0).get_value());
  EXPECT_EQ(r->get_magnifier_direction(0).get_value(), MagnifierDirection(-1, 0).get_value());
}

// ---------------------------------------------------------------- JSON

nlohmann::json write(const GFlatRef& r, uint32_t flags, CoreVersion* required = nullptr) {
  FileVersionInfo version;
  nlohmann::json j = r.writeJson(version, flags);
  if (required) *required = version.get_version(nullptr);
  return j;
}

// Reads j into a new reference that belongs to no document. readJson is expected to succeed even
// for bad values: these are recorded in the parser and do not make the read fail. The problems are
// copied out because the parser ends with this function.
std::shared_ptr<GFlatRef> read(const nlohmann::json& j, uint32_t flags, std::vector<std::string>* problems = nullptr,
                               CoreVersion version = 12) {
  auto r = std::make_shared<GFlatRef>();
  JsonParser parser(j, "[root]");
  EXPECT_TRUE(r->readJson(parser, version, flags));
  if (problems) *problems = json_problems(parser);
  return r;
}

TEST_F(FlatRef, JsonRoundTripsWithEitherFlagAndBoth) {
  auto r = add_flatref(GPoint(10.5, 20.25), GPoint(130, 70), 500);
  r->set_subdiv_fixed_number(4);
  r->set_subdiv_labelmode(FlatRefLabelMode::Every2nd);
  r->set_subdiv_label_placement(FlatRefLabelPlacement::AlternatingEndBelow);
  r->set_color(ElementColor::from_index(3));
  r->set_secondary_color(ElementColor::from_rgba(1, 2, 3, 255));
  // Mirrors the reference so that the flip has to survive the round trip. It also moves the
  // points, which is why they are compared with those of r and not with the numbers above.
  r->apply_transform(AffineTransform(1, 0, 0, -1, 0, 0));
  for (uint32_t flags : {1u, 2u, 3u}) {
    const nlohmann::json j = write(*r, flags);
    auto back = read(j, flags);
    // Writing again with the same flags compares every key that was written, including those not
    // checked one by one below.
    EXPECT_EQ(write(*back, flags), j) << flags;
    if (flags & 1) {
      EXPECT_EQ(back->get_point(0), r->get_point(0));
      EXPECT_TRUE(back->is_flipped());
    }
    if (flags & 2) {
      EXPECT_EQ(back->get_num_subdivisions(), 4);
      EXPECT_EQ(back->get_label_mode(), FlatRefLabelMode::Every2nd);
      EXPECT_EQ(back->get_secondary_color(), ElementColor::from_rgba(1, 2, 3, 255));
    }
  }
  // Each flag must leave out the other's keys: points and flip belong to the geometry, "style" to
  // the settings.
  EXPECT_FALSE(write(*r, 2).contains("pts"));
  EXPECT_FALSE(write(*r, 2).contains("flipped"));
  EXPECT_FALSE(write(*r, 1).contains("style"));
}

TEST_F(FlatRef, RequiredVersionsFollowTheSettingsThatNeedThem) {
  // at_least is a lower bound. below_4 and the last check add the upper bounds, so a flipped
  // reference needs at least 4 but less than 10. With style only, the flip is not written and
  // therefore requires nothing.
  const struct {
    const char* name;
    bool flipped, secondary, border;
    uint32_t flags;
    CoreVersion at_least;
    bool below_4;
  } cases[] = {
      {"plain", false, false, false, 3, 0, true},
      {"flipped", true, false, false, 3, 4, false},
      {"flipped, style only", true, false, false, 2, 0, true},
      {"secondary colour", false, true, false, 3, 10, false},
      {"border colour", false, false, true, 2, 10, false},
  };
  for (const auto& c : cases) {
    GFlatRef r;
    r.set_point(1, GPoint(100, 0));
    // Mirrors in x, which has a negative determinant and so sets the flip.
    if (c.flipped) r.apply_transform(AffineTransform(-1, 0, 0, 1, 0, 0));
    if (c.secondary) r.set_secondary_color(ElementColor::from_index(2));
    if (c.border) r.set_border_color(ElementColor::from_index(2));
    CoreVersion required = 0;
    write(r, c.flags, &required);
    EXPECT_GE(required, c.at_least) << c.name;
    if (c.below_4) EXPECT_LT(required, 4) << c.name;
    if (c.at_least < 10) EXPECT_LT(required, 10) << c.name;
  }
}

TEST_F(FlatRef, BadJsonIsRecordedAndChangesNothingElse) {
  // A complete, valid JSON value, so that each case spoils a single key and any problem recorded
  // comes from that key.
  auto base = [] {
    GFlatRef r;
    r.set_point(0, GPoint(1, 2));
    r.set_point(1, GPoint(3, 4));
    nlohmann::json j = write(r, 3);
    return j;
  };
  // A value of the wrong type, a wrong number of points and a subdivision count of 0 or less are
  // recorded as problems. An unknown word or a count that is too large is accepted silently, as a
  // default or cut to the maximum.
  const struct {
    const char* name;
    const char* key;
    nlohmann::json value;
    bool problem;
  } cases[] = {
      {"one point", "pts", nlohmann::json::array({{{"x", 1.5}, {"y", 2.5}}}), true},
      {"three points", "pts", nlohmann::json::array({{{"x", 1.5}, {"y", 2.5}}, {{"x", 1.5}, {"y", 2.5}}, {{"x", 1.5}, {"y", 2.5}}}), true},
      {"unknown label mode", "label-mode", "sometimes", false},
      {"label mode not a string", "label-mode", 3, true},
      {"unknown placement", "label-placement", "beside", false},
      {"placement not a string", "label-placement", true, true},
      {"zero subdivisions", "number-of-subdivisions", 0, true},
      {"negative subdivisions", "number-of-subdivisions", -2.5, true},
      {"a billion subdivisions", "number-of-subdivisions", 1e9, false},
  };
  for (const auto& c : cases) {
    nlohmann::json j = base();
    j["label-mode"] = "only-end";
    j["label-placement"] = "below";
    // Set last, so it replaces one of the two valid words above when the case is about that key.
    j[c.key] = c.value;
    std::vector<std::string> problems;
    auto r = read(j, 3, &problems);
    EXPECT_EQ(!problems.empty(), c.problem) << c.name;
    if (std::string(c.key) == "pts") {
      // A list without exactly two points is dropped as a whole: not even its first point, (1.5,
      // 2.5), is taken over.
      EXPECT_EQ(r->get_point(0), GPoint(0, 0)) << c.name;  // left as they were
      EXPECT_EQ(r->get_point(1), GPoint(0, 0)) << c.name;
    }
    if (std::string(c.name) == "unknown label mode") EXPECT_EQ(r->get_label_mode(), FlatRefLabelMode::All);
    if (std::string(c.name) == "label mode not a string") EXPECT_EQ(r->get_label_mode(), FlatRefLabelMode::All);
    if (std::string(c.name) == "unknown placement") {
      EXPECT_EQ(r->get_label_placement(), FlatRefLabelPlacement::Above);
    }
    if (std::string(c.key) == "number-of-subdivisions") {
      const double n = r->get_num_subdivisions();
      // 0 and -2.5 leave the default of 5, while a billion is cut to the maximum.
      EXPECT_TRUE(n == 5 || n == GFlatRef::kMaxSubdivisions) << c.name;
      EXPECT_LE(r->get_subdivision_labels().size(), static_cast<size_t>(GFlatRef::kMaxSubdivisions)) << c.name;
    }
  }
  // A point that is no object reads as (0, 0).
  nlohmann::json j = base();
  // A bad entry does not spoil the list: there are still two entries, so the second is read as
  // usual.
  j["pts"] = nlohmann::json::array({7, {{"x", 5.5}, {"y", 6.5}}});
  auto r = read(j, 1);
  EXPECT_EQ(r->get_point(0), GPoint(0, 0));
  EXPECT_EQ(r->get_point(1), GPoint(5.5, 6.5));
}

TEST_F(FlatRef, StyleAndLabelKeys) {
  GFlatRef source;
  source.set_secondary_color(ElementColor::from_index(4));
  source.set_border_color(ElementColor::from_index(5));
  source.set_color(ElementColor::from_index(6));
  const nlohmann::json full = write(source, 3);

  // Without "style" the colours stay; a "style" without colour keys makes both extra colours automatic.
  auto keeps = read(full, 3);
  nlohmann::json no_style = full;
  no_style.erase("style");
  {
    // The parser is made by hand because read() would start from a new reference, which has no
    // colours to keep.
    JsonParser parser(no_style, "[root]");
    keeps->readJson(parser, 12, 3);
  }
  EXPECT_TRUE(keeps->has_secondary_color());
  EXPECT_TRUE(keeps->has_border_color());
  nlohmann::json empty_style = full;
  empty_style["style"] = nlohmann::json::object();
  {
    JsonParser parser(empty_style, "[root]");
    keeps->readJson(parser, 12, 3);
  }
  EXPECT_FALSE(keeps->has_secondary_color());
  EXPECT_FALSE(keeps->has_border_color());
  // The main colour has no automatic state to return to here: without its key it stays as it was.
  EXPECT_EQ(keeps->get_color(), ElementColor::from_index(6));

  // "color-id" only in files of the first format version.
  nlohmann::json by_id = full;
  // Replaces the whole "style" object, so the id is the only colour given. Version 1 takes it;
  // version 12 ignores it and the new reference keeps its default, index 0.
  by_id["style"] = {{"color-id", 7}};
  EXPECT_EQ(read(by_id, 3, nullptr, 1)->get_color(), ElementColor::from_index(7));
  EXPECT_EQ(read(by_id, 3, nullptr, 12)->get_color(), ElementColor::from_index(0));

  // A label without "class" is a problem; another class keeps the main label.
  nlohmann::json no_class = full;
  no_class["label"].erase("class");
  std::vector<std::string> problems;
  read(no_class, 3, &problems);
  EXPECT_FALSE(problems.empty());
  nlohmann::json other = full;
  // The label in the file is of a class that does not fit, and the reference must still have a
  // main label after the read.
  other["label"]["class"] = "text";
  auto kept = read(other, 3, &problems);
  EXPECT_NE(kept->get_main_label(), nullptr);
}

TEST_F(FlatRef, CopyingSettingsCutsTheNumberDown) {
  GFlatRef source;
  source.set_subdiv_fixed_number(4.5);
  source.set_subdiv_labelmode(FlatRefLabelMode::OnlyEnd);
  source.set_border_color(ElementColor::from_index(2));
  auto from = std::make_shared<GFlatRef>();
  // source lives on the stack, so the shared pointer gets a deleter that does nothing; the usual
  // one would delete an object that was never allocated. Bit 1 is clear in 0x6fe, which leaves out
  // the geometry.
  from->copy_settings_from(std::shared_ptr<GElement>(&source, [](GElement*) {}), 0x6fe, {});
  // Copying keeps whole subdivisions only: 4.5 becomes 4, although the setter itself accepts
  // fractions.
  EXPECT_EQ(from->get_num_subdivisions(), 4);
  EXPECT_EQ(from->get_label_mode(), FlatRefLabelMode::OnlyEnd);
  EXPECT_TRUE(from->has_border_color());
  EXPECT_EQ(from->get_point(1), GPoint(0, 0));  // no geometry without flag 1
}

TEST_F(FlatRef, AReplacedLabelBelongsToTheReference) {
  auto r = std::make_shared<GFlatRef>();
  // Added before the label is replaced, so that there is a core the new label can be given.
  core->add_element(r);
  r->set_point(0, GPoint(0, 0));
  r->set_point(1, GPoint(300, 0));
  auto label = std::make_shared<Label_Dimension>(label_types().length);
  r->replace_label(label);
  EXPECT_EQ(r->get_main_label(), label);
  // The new label has to be linked to both its parent and the core.
  EXPECT_EQ(label->get_parent(), r.get());
  EXPECT_EQ(label->get_edit_core(), core.get());
  // Not an element of the document: the list holds the reference alone.
  ASSERT_EQ(core->get_elements().size(), 1u);
  EXPECT_EQ(core->get_elements()[0], r);
}

}  // namespace

// The perspective line's JSON: round trips by flags, lines reloaded after
// drags and rotations, the first file version, and bad input.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include <nlohmann/json.hpp>

#include "editcore/elements/perspline/PerspLineFixture.h"
#include "editcore/geometry/AffineTransform.h"

namespace gperspectiveline_json_test {

using GPerspLineJson = PerspLineFixture;

// The version handed to the reader for present-day files; the tests pass 1 for the first file
// version.
constexpr CoreVersion kCurrent = 11;

// A line with its values, style and offset set, so that a field lost on the way through JSON shows
// up. The fifth point, id 4, lies at 40, between points 0 and 1: the list is not sorted by
// distance. The direction (0.6, 0.8) already has length 1.
std::shared_ptr<GPerspectiveLine> styled(PerspLineFixture& f) {
  auto l = f.add_line({0, 80, 130, 200, 40}, GPoint(12.5, 40), GVector(0.6, 0.8));
  PerspLineFixture::set_values(*l, 0, 1000, 2000);
  l->set_color(ElementColor::from_index(5));
  l->set_line_width(2.5);
  l->set_line_width_magnification(2);
  l->set_grid_visibility(GRectRef::grid_always);
  auto offset = std::make_shared<Dimension>(UnitClass::Length, DimensionFormat());
  offset->set_value(mm(12));
  l->set_offset(offset);
  return l;
}

// Compares by list position, not by id. A size mismatch ends this helper alone, since a failed
// ASSERT returns from the function it stands in, and the calling test runs on.
void expect_same_points(const GPerspectiveLine& a, const GPerspectiveLine& b, double tol) {
  const auto p = a.get_line_points(), q = b.get_line_points();
  ASSERT_EQ(p.size(), q.size());
  for (size_t i = 0; i < p.size(); ++i) {
    EXPECT_NEAR(p[i].position.x, q[i].position.x, tol) << i;
    EXPECT_NEAR(p[i].position.y, q[i].position.y, tol) << i;
  }
}

TEST_F(GPerspLineJson, RoundTripsGiveTheSameElement) {
  struct {
    const char* name;
    // Bit 1 selects the geometry and bit 2 the style, as FlagsAlone shows when it reads with each
    // alone.
    uint32_t flags;
  } cases[] = {{"geometry", 1 | GElement::kJsonIdentity}, {"style", 2 | GElement::kJsonIdentity}, {"both", kAllJson}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The plain line has its points all at (0, 0) and most values undefined; the styled one has
    // everything set. Both are made anew for each flag set.
    for (const auto& l : {std::make_shared<GPerspectiveLine>(), styled(*this)}) {
      const nlohmann::json first = write_json(*l, c.flags);
      const auto back = read_exact(first, kCurrent, c.flags);
      // Comparing the two written objects covers every written field at once. A field that is not
      // written would pass unnoticed here.
      EXPECT_EQ(write_json(*back, c.flags), first);
    }
  }
  // Every measured value comes back.
  const auto l = styled(*this);
  const auto back = read_exact(write_json(*l), kCurrent, kAllJson);
  // NaN is not equal to itself, so this comparison also fails if a value is undefined on both
  // sides.
  for (int id = 0; id < 5; ++id) EXPECT_EQ(value(*back, id), value(*l, id)) << id;
  // Values 1000 at distance 80 and 2000 at 130 put the vanishing point at about 346.7. Point 3 at
  // 200 lies before it and so has a number, about 4545 before the offset of 12.
  EXPECT_FALSE(std::isnan(value(*back, 3)));
}

// A file stores coordinates in single precision: a direction read from one
// settles after one round trip, and every point stays where the file puts it.
TEST_F(GPerspLineJson, FileReadsSettleAfterOneRoundTrip) {
  // Two of these have length 1 within rounding; (3, 4) has length 5, and the others need
  // normalising too. The distances then have to take up the length.
  const GVector directions[] = {GVector(0.6, 0.8), GVector(3, 4), GVector(1, 1), GVector(-0.28, 0.96),
                                GVector(0.1, -7.3)};
  for (const GVector& d : directions) {
    SCOPED_TRACE(testing::Message() << d.x << ";" << d.y);
    nlohmann::json j = write_json(*styled(*this));
    // The direction is replaced and the distances stay, so the points move by the length of the
    // new direction.
    j["direction"] = {{"x", d.x}, {"y", d.y}};
    auto l = std::make_shared<GPerspectiveLine>();
    JsonParser parser(j, "perspective-line");
    l->readJson(parser, kCurrent, kAllJson);
    const auto points = l->get_line_points();
    const double distances[] = {0, 80, 130, 200, 40};
    ASSERT_EQ(points.size(), 5u);
    for (size_t i = 0; i < points.size(); ++i) {
      // The direction goes in as written, not normalised. For (3, 4) the point at distance 80
      // belongs at x = 12.5 + 80 x 3 = 252.5 and y = 40 + 80 x 4 = 360. The largest offset here is
      // 200 x 7.3 = 1460, where neighbouring single-precision numbers are about 0.0001 apart, well
      // inside the tolerance.
      EXPECT_NEAR(points[i].position.x, 12.5 + distances[i] * d.x, 1e-3) << i;
      EXPECT_NEAR(points[i].position.y, 40 + distances[i] * d.y, 1e-3) << i;
    }
    const nlohmann::json first = write_json(*l);
    auto again = std::make_shared<GPerspectiveLine>();
    JsonParser reparse(first, "perspective-line");
    again->readJson(reparse, kCurrent, kAllJson);
    // Equality is exact: reading what was just written may not shift a number again, or a file
    // would drift with each save.
    EXPECT_EQ(write_json(*again), first);
  }
}

TEST_F(GPerspLineJson, WhatIsWritten) {
  const nlohmann::json plain = write_json(GPerspectiveLine());
  EXPECT_EQ(plain["class"], "perspective-line");
  EXPECT_EQ(plain["pts"].size(), 4u);
  EXPECT_EQ(plain["pts"][0]["label"]["class"], "dimension");
  // A magnification left alone and an absent offset are not written. The styled line sets both,
  // and both appear below.
  EXPECT_FALSE(plain["style"].contains("line-width-magnification"));
  EXPECT_FALSE(plain.contains("offset"));
  EXPECT_EQ(plain["grid"]["visibility"], "if-active");
  const nlohmann::json j = write_json(*styled(*this));
  EXPECT_TRUE(j.contains("offset"));
  EXPECT_EQ(j["grid"]["visibility"], "always");
  EXPECT_EQ(j["style"]["line-width-magnification"], 2.0);
  // Without the geometry flag the zero point is left out, but the point list stays because its
  // entries also carry the labels.
  EXPECT_FALSE(write_json(*styled(*this), 2).contains("pt-zero"));
  EXPECT_TRUE(write_json(*styled(*this), 2).contains("pts"));
}

// The reader rebuilds every point from the zero point, the direction and
// the distances: after any drag and after a rotation these describe every
// point where it is.
TEST_F(GPerspLineJson, ReloadedLinesKeepEveryPoint) {
  struct {
    const char* name;
    // The edit is a function so that the same one can run on the original and on the reloaded
    // line.
    std::function<void(GPerspectiveLine&)> edit;
  } cases[] = {
      {"point 1 clamped at point 2", [](GPerspectiveLine& l) { l.set_point(1, GPoint(500, 500)); }},
      {"point 2 clamped at point 1", [](GPerspectiveLine& l) { l.set_point(2, GPoint(-300, 0)); }},
      {"point 0 inside the line", [](GPerspectiveLine& l) { l.set_point(0, GPoint(40, 70)); }},
      {"the far end turned", [](GPerspectiveLine& l) { l.set_point(3, GPoint(-80, 333)); }},
      {"a rotation", [](GPerspectiveLine& l) { l.apply_transform(AffineTransform::rotation(0.7)); }},
      {"a rotation and a scaling",
       [](GPerspectiveLine& l) { l.apply_transform(AffineTransform::rotation(-2) * AffineTransform::scaling(3)); }},
      {"a flip", [](GPerspectiveLine& l) { l.apply_transform(AffineTransform::flip_horizontal()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Point 4 at -60 lies behind the zero point, so point 0 is not an end of this line and a
    // negative distance has to survive as well.
    auto l = add_line({0, 100, 200, 300, -60}, GPoint(10, 20), GVector(0.8, 0.6));
    c.edit(*l);
    const auto back = read_exact(write_json(*l), kCurrent, kAllJson);
    expect_same_points(*back, *l, 1e-9);
    // A second edit after the reload starts from the same line.
    c.edit(*l);
    c.edit(*back);
    expect_same_points(*back, *l, 1e-9);
    // The rows share the fixture's core, so each one clears its line away.
    core->remove_element(l);
  }
}

// A complete object that reads without a problem, built anew at each call so that an edit does not
// reach the next row. The direction is the x axis, so a point lies at (10 + distance, 20): point
// 3, with distance 50, is at (60, 20).
nlohmann::json base_object() {
  const nlohmann::json label{{"class", "dimension"}};
  return nlohmann::json{{"class", "perspective-line"},
                        {"pt-zero", {{"x", 10.0}, {"y", 20.0}}},
                        {"direction", {{"x", 1.0}, {"y", 0.0}}},
                        {"pts",
                         {{{"distance", 0.0}, {"label", label}},
                          {{"distance", 100.0}, {"label", label}},
                          {{"distance", 150.0}, {"label", label}},
                          {{"distance", 50.0}, {"label", label}}}},
                        {"style", {{"color", ElementColor::from_index(2).writeJson()}, {"line-width", 3.0}}},
                        {"grid", {{"visibility", "always"}}}};
}

TEST_F(GPerspLineJson, BadInput) {
  // A missing part falls back to a fixed value and the rest is still used. Point 3 shows which:
  // without the zero point it is at (50, 0), counted from the origin; without the direction at
  // (60, 20), along (1, 0); without its distance at (10, 20), on the zero point.
  struct {
    const char* name;
    CoreVersion version;
    std::function<void(nlohmann::json&)> edit;
    // Whether the reader has to report anything. The number and wording of the messages are not
    // checked.
    bool problem;
    std::function<void(const GPerspectiveLine&)> check;
  } cases[] = {
      {"zero point missing", kCurrent, [](nlohmann::json& j) { j.erase("pt-zero"); }, true,
       [](const GPerspectiveLine& l) { EXPECT_EQ(l.get_point(3), GPoint(50, 0)); }},
      {"direction missing", kCurrent, [](nlohmann::json& j) { j.erase("direction"); }, true,
       [](const GPerspectiveLine& l) { EXPECT_EQ(l.get_point(3), GPoint(60, 20)); }},
      {"a distance missing", kCurrent, [](nlohmann::json& j) { j["pts"][3].erase("distance"); }, true,
       [](const GPerspectiveLine& l) { EXPECT_EQ(l.get_point(3), GPoint(10, 20)); }},
      {"a label missing", kCurrent, [](nlohmann::json& j) { j["pts"][2].erase("label"); }, true,
       [](const GPerspectiveLine& l) { EXPECT_NE(l.get_label(2), nullptr); }},
      {"a label's class missing", kCurrent, [](nlohmann::json& j) { j["pts"][1]["label"].erase("class"); }, true,
       [](const GPerspectiveLine& l) { EXPECT_NE(l.get_label(1), nullptr); }},
      {"offset of another type", kCurrent, [](nlohmann::json& j) { j["offset"] = 4; }, true,
       [](const GPerspectiveLine& l) { EXPECT_EQ(l.get_offset(), nullptr); }},
      {"a grid name outside the three", kCurrent, [](nlohmann::json& j) { j["grid"]["visibility"] = "sometimes"; },
       false, [](const GPerspectiveLine& l) { EXPECT_EQ(l.get_grid_visibility(), GRectRef::grid_if_active); }},
      // The outline follows the line width 3: min(1, 3 x 0.3).
      {"a stored outline width", kCurrent, [](nlohmann::json& j) { j["style"]["outline-width"] = 9.0; }, false,
       [](const GPerspectiveLine& l) { EXPECT_DOUBLE_EQ(l.get_outline_width(), 0.9); }},
      {"colour id in the first version", 1,
       [](nlohmann::json& j) { j["style"] = {{"color-id", 3}}; }, false,
       [](const GPerspectiveLine& l) { EXPECT_EQ(l.get_color(), ElementColor::from_index(3)); }},
      {"colour id in a later version", kCurrent,
       [](nlohmann::json& j) { j["style"] = {{"color-id", 3}}; }, false,
       [](const GPerspectiveLine& l) { EXPECT_EQ(l.get_color(), ElementColor::from_index(0)); }},
      // Four points come back, the zero point's value with them.
      {"fewer than three points", kCurrent, [](nlohmann::json& j) { j["pts"].erase(2); j["pts"].erase(1); }, true,
       [](const GPerspectiveLine& l) {
         // The edit erases index 2 before index 1, as the first erase shifts later entries down.
         // Two entries remain, too few for the reference points 0, 1 and 2.
         EXPECT_EQ(l.get_num_points(), 4);
         EXPECT_EQ(value(l, 0), 0);
       }},
      {"no points", kCurrent, [](nlohmann::json& j) { j.erase("pts"); }, true,
       [](const GPerspectiveLine& l) { EXPECT_EQ(l.get_num_points(), 4); }},
      // The stored direction's length goes into the distances.
      {"a direction not of unit length", kCurrent,
       [](nlohmann::json& j) { j["direction"] = {{"x", 0.0}, {"y", 2.0}}; }, false,
       [](const GPerspectiveLine& l) {
         // The stored (0, 2) has length 2: the direction becomes (0, 1) and point 3's distance 50
         // becomes 100, so its y is 20 + 100 = 120.
         EXPECT_EQ(l.get_direction(), GVector(0, 1));
         EXPECT_EQ(l.get_point(3), GPoint(10, 120));
       }},
      {"a zero direction", kCurrent, [](nlohmann::json& j) { j["direction"] = {{"x", 0.0}, {"y", 0.0}}; }, true,
       [](const GPerspectiveLine& l) { EXPECT_EQ(l.get_direction(), GVector(1, 0)); }},
      // After a removal the order 0, 1, 2, 5, 4 reads back as ids 0 to 4.
      {"renumbered", kCurrent,
       [](nlohmann::json& j) { j["pts"].push_back({{"distance", 20.0}, {"label", {{"class", "dimension"}}}}); },
       false, [](const GPerspectiveLine& l) {
         EXPECT_EQ(l.get_num_points(), 5);
         // index_of_point leads from an id to a list position, so 4 giving 4 shows that ids are
         // dealt out in list order. The label has to carry the same id.
         EXPECT_EQ(l.index_of_point(4), 4);
         EXPECT_EQ(l.get_label_dimension(4)->get_id(), 4);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    nlohmann::json j = base_object();
    c.edit(j);
    std::vector<std::string> problems;
    const auto l = read_exact(j, c.version, kAllJson, &problems);
    EXPECT_EQ(!problems.empty(), c.problem);
    c.check(*l);
    // The length transfer is worked out from points 0, 1 and 2, so no input may leave fewer than
    // three.
    EXPECT_GE(l->get_num_points(), 3);
  }
}

// Each flag alone, in both versions: without the geometry every point sits
// at (0, 0); without the style the colour stays.
TEST_F(GPerspLineJson, FlagsAlone) {
  // The base object names its colour "color", which both versions read; "color-id" counts in the
  // first version alone, as BadInput shows.
  for (CoreVersion version : {CoreVersion(1), kCurrent}) {
    SCOPED_TRACE(version);
    const auto geometry = read_exact(base_object(), version, 1);
    EXPECT_EQ(geometry->get_point(3), GPoint(60, 20));
    EXPECT_EQ(geometry->get_color(), ElementColor::from_index(0));
    const auto style = read_exact(base_object(), version, 2);
    EXPECT_EQ(style->get_point(3), GPoint(0, 0));
    // With all points at one place there are no distances to build a transfer from.
    EXPECT_EQ(style->get_transfer_state(), GPerspectiveLine::LengthTransferState::Degenerate);
    EXPECT_EQ(style->get_color(), ElementColor::from_index(2));
    EXPECT_EQ(style->get_grid_visibility(), GRectRef::grid_always);
  }
}

TEST_F(GPerspLineJson, AStoredOffsetAddsToTheValues) {
  nlohmann::json j = base_object();
  auto offset = std::make_shared<Dimension>(UnitClass::Length, DimensionFormat());
  offset->set_value(mm(7));
  j["offset"] = offset->writeJson();
  const auto l = read_exact(j, kCurrent, kAllJson);
  // The base object's labels have no values, so these are set after reading. Distances 0, 100, 150
  // with values 0, 1000, 2000 give (20/3) s / (1 - s/300), which is 400 at point 3's distance of
  // 50; the offset adds 7.
  set_values(*l, 0, 1000, 2000);
  EXPECT_NEAR(value(*l, 3), 407, 1e-9);
}

}  // namespace gperspectiveline_json_test

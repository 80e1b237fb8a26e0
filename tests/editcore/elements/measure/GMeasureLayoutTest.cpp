// Where the measure puts its label: along the line, at an end, above or
// below it, turned or horizontal, and what it does on a line too short for
// the label or running off the picture. The label's text is FreeSans
// measured through FreeType, so expectations are worked out from the
// label's own measured width.

#include <gtest/gtest.h>

#include <cmath>

#include "MeasureFixture.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/style/LineCap.h"
#include "editcore/support/FakeBackground.h"

namespace {

// A photo: labels stay inside it.
class PhotoBackground : public FakeBackground {
 public:
  bool is_bounded() const override { return true; }
};

class GMeasureLayout : public MeasureFixture {
 public:
  // T is the text width, f the font size, c0 and c1 the cap lengths at each end, and S the room
  // the label takes along the line: the text with a gap on both sides. A font size of 24 and a
  // text width of 13.3125 give a gap of about 7.2 and an S of about 27.71.
  struct Sizes {
    double T, f, gap, c0, c1, S;
  };
  // The layout's inputs for m (rotated orientation).
  static Sizes sizes_of(const GMeasure& m) {
    const auto label = m.get_label_dimension(0);
    // The caps are measured at the magnified width, not at the stored one.
    const double w = m.get_line_width() * m.get_line_width_magnification();
    Sizes s;
    s.T = label->get_text_width();
    s.f = label->get_font_size();
    // With a double 0.3 the gap at font size 24 would be off by about 3e-7, more than the 1e-9 the
    // checks allow.
    s.gap = double(0.3f) * s.f;  // the gap factor is a float
    s.c0 = m.get_line_cap(0)->tip_length(w);
    s.c1 = m.get_line_cap(1)->tip_length(w);
    s.S = 2 * s.gap + s.T;
    return s;
  }
};

void expect_point(const GPoint& got, const GPoint& want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-9) << what;
  EXPECT_NEAR(got.y, want.y, 1e-9) << what;
}

TEST_F(GMeasureLayout, ShortLinesUseTheirAlternativeWithoutChangingTheSettings) {
  struct {
    const char* name;
    GMeasure::SmallMeasureAlternative alternative;
    bool hidden;
    bool fits;
    GMeasure::LabelMode mode;
    GMeasure::LabelPlacement placement;
    // In these tables 1 goes with text on the line, 3 with text above it and 4 with text below it.
    uint8_t v_alignment;
  } cases[] = {
      {"at end", GMeasure::alternative_at_end, false, false, GMeasure::at_end, GMeasure::within_line, 1},
      {"above", GMeasure::alternative_above, false, false, GMeasure::along_line, GMeasure::above_line, 3},
      {"hidden label", GMeasure::alternative_at_end, true, true, GMeasure::along_line, GMeasure::within_line, 1},
  };
  for (const auto& c : cases) {
    auto m = add_measure({100, 100}, {120, 100});
    m->set_small_measure_alternative(c.alternative);
    m->set_label_hidden(c.hidden);
    m->update_label_layout();
    const auto s = sizes_of(*m);
    ASSERT_GT(s.T, 0) << c.name;
    // Makes sure the line really is too short: after both caps and the label, less than the two
    // margins of 2 units is left. Without this, a smaller font could let the label fit and the
    // cases would test nothing. The hidden label has the same short line but counts as fitting.
    ASSERT_LT(20 - s.c0 - s.c1 - s.S, 4) << c.name;
    EXPECT_EQ(m->get_label_fits(), c.fits) << c.name;
    // The cache holds the mode and placement actually used. The settings, checked last, must still
    // be those the user chose.
    const auto cache = m->get_layout_cache();
    EXPECT_EQ(cache.mode, c.mode) << c.name;
    EXPECT_EQ(cache.placement, c.placement) << c.name;
    EXPECT_EQ(m->get_label_dimension(0)->get_v_alignment(), c.v_alignment) << c.name;
    EXPECT_EQ(m->get_label_mode(), GMeasure::along_line) << c.name;
    EXPECT_EQ(m->get_label_placement(), GMeasure::within_line) << c.name;
  }
}

TEST_F(GMeasureLayout, PositionAlongTheLineRunsBetweenTheCapMargins) {
  struct {
    double position;
    GMeasure::LabelPlacement placement;
    uint8_t v_alignment;
  } cases[] = {{0, GMeasure::within_line, 1},   {1, GMeasure::within_line, 1}, {0.5, GMeasure::above_line, 3},
               {0.25, GMeasure::below_line, 4}, {0.75, GMeasure::within_line, 1}};
  for (const auto& c : cases) {
    auto m = add_measure({-300, 50}, {300, 50});
    m->set_label_placement(c.placement);
    m->set_position_along_line(c.position);
    m->update_label_layout();
    const auto s = sizes_of(*m);
    // The smallest distance from each end to the label's centre: the cap, a margin of 2 and half
    // of the label.
    const double a = s.c0 + 2 + s.S / 2, b = s.c1 + 2 + s.S / 2;
    // Position 0 gives a and position 1 gives 600 - b. With caps of 12 and an S of 28, a and b are
    // both 28, so 0.25 gives 0.25 * 572 + 0.75 * 28 = 164.
    const double centre = c.position * (600 - b) + (1 - c.position) * a;
    const auto cache = m->get_layout_cache();
    EXPECT_NEAR(cache.label_center, centre, 1e-9) << c.position;
    EXPECT_NEAR(cache.label_space, s.S, 1e-9);
    const auto label = m->get_label_dimension(0);
    // label_center is a distance from the first point, which lies at x = -300 here.
    expect_point(label->get_anchor_position(), GPoint(-300 + centre, 50), "anchor");
    EXPECT_EQ(label->get_h_alignment(), 1);
    EXPECT_EQ(label->get_v_alignment(), c.v_alignment);
    ASSERT_TRUE(m->get_label_fits());
    // The track is the stretch the label's centre can slide along, so its ends are the places for
    // positions 0 and 1.
    const auto track = m->get_label_track();
    expect_point(track[0], GPoint(-300 + a, 50), "track start");
    expect_point(track[1], GPoint(300 - b, 50), "track end");
  }
}

TEST_F(GMeasureLayout, AtTheEnds) {
  struct {
    const char* name;
    int end;
    GMeasure::LabelPlacement placement;
    GMeasure::LabelOrientation orientation;
    GPoint p0, p1;
    // Text above or below the line needs one gap, text in line with it three.
    double k_gaps;  // the anchor's offset beyond the cap, in gaps
    // For horizontal text these depend on which way the end points in the picture, not just on its
    // number. End 1 of the line running leftwards gets the same h as end 0 of one running to the
    // right, and on a steep line h is 1 and v changes with the end.
    uint8_t h, v;
  } cases[] = {
      {"end 1 above", 1, GMeasure::above_line, GMeasure::rotated, {0, 0}, {200, 0}, 1, 0, 3},
      {"end 0 below", 0, GMeasure::below_line, GMeasure::rotated, {0, 0}, {200, 0}, 1, 2, 4},
      {"end 1 within", 1, GMeasure::within_line, GMeasure::rotated, {0, 0}, {200, 0}, 3, 0, 1},
      {"end 0 within", 0, GMeasure::within_line, GMeasure::rotated, {0, 0}, {200, 0}, 3, 2, 1},
      {"horizontal, steep, end 1 downwards", 1, GMeasure::within_line, GMeasure::horizontal, {0, 0}, {10, 200}, 3,
       1, 4},
      {"horizontal, steep, end 0 downwards", 0, GMeasure::within_line, GMeasure::horizontal, {0, 0}, {10, 200}, 3,
       1, 3},
      {"horizontal, flat, end 1 leftwards", 1, GMeasure::within_line, GMeasure::horizontal, {0, 0}, {-200, 10}, 3,
       2, 1},
      {"horizontal, flat, end 0", 0, GMeasure::within_line, GMeasure::horizontal, {0, 0}, {200, 10}, 3, 2, 1},
  };
  for (const auto& c : cases) {
    auto m = add_measure(c.p0, c.p1);
    m->set_label_mode(GMeasure::at_end);
    m->set_end_at_point(c.end);
    m->set_label_orientation(c.orientation);
    m->set_label_placement(c.placement);
    const auto s = sizes_of(*m);
    const GVector u = normalized(c.p1 - c.p0);
    // For end 1 within the line, a gap of 7.2 and a cap of 12 give 3 * 7.2 + 12 = 33.6, so the
    // anchor is at (233.6, 0). At end 0 the offset is taken against u, so both anchors lie outside
    // the line.
    const double k = c.k_gaps * s.gap + (c.end == 0 ? s.c0 : s.c1);
    const GPoint want = c.end == 0 ? c.p0 - k * u : c.p1 + k * u;
    const auto label = m->get_label_dimension(0);
    expect_point(label->get_anchor_position(), want, c.name);
    EXPECT_EQ(label->get_h_alignment(), c.h) << c.name;
    EXPECT_EQ(label->get_v_alignment(), c.v) << c.name;
    const GVector dir = label->get_anchor_direction();
    // Holds for the line running leftwards too: the text does not turn round with u.
    if (c.orientation == GMeasure::horizontal) EXPECT_EQ(dir, GVector(1, 0)) << c.name;
  }
}

TEST_F(GMeasureLayout, HorizontalTextOnAVerticalLineNeedsAtMostOneFontSize) {
  auto m = add_measure({0, -300}, {0, 300});
  m->set_label_orientation(GMeasure::horizontal);
  const auto s = sizes_of(*m);
  EXPECT_EQ(m->get_label_dimension(0)->get_anchor_direction(), GVector(1, 0));
  // Horizontal text crosses a vertical line with its height, so the smaller of width and font size
  // counts: at font size 24, a width of 60 needs 24 and a width of 13 needs 13, plus the two gaps.
  EXPECT_NEAR(m->get_layout_cache().label_space, 2 * s.gap + std::min(s.T, s.f), 1e-9);
}

TEST_F(GMeasureLayout, RepeatedAtEndLayoutsKeepTheCacheAlongLineOnesDoNot) {
  auto m = add_measure({0, 0}, {300, 0});
  m->set_label_mode(GMeasure::at_end);
  m->update_label_layout();
  // Read after a first layout, so that the change of mode and the first filling of the cache are
  // not counted. An along-line layout must raise the counter even when nothing has changed.
  int32_t before = m->get_change_counter();
  m->update_label_layout();
  EXPECT_EQ(m->get_change_counter(), before);
  m->set_label_mode(GMeasure::along_line);
  m->update_label_layout();
  before = m->get_change_counter();
  m->update_label_layout();
  EXPECT_GT(m->get_change_counter(), before);
}

TEST_F(GMeasureLayout, AZeroLengthLineIsLaidOutAlongX) {
  auto m = add_measure({50, 50}, {50, 50});
  m->set_label_mode(GMeasure::at_end);
  m->update_label_layout();
  EXPECT_EQ(m->get_label_dimension(0)->get_anchor_direction(), GVector(1, 0));
  const auto s = sizes_of(*m);
  // A line without length has no direction of its own, so x is used. The label goes to end 1, the
  // default: with a gap of 7.2 and a cap of 12 the anchor is at (83.6, 50).
  expect_point(m->get_label_dimension(0)->get_anchor_position(), GPoint(50 + 3 * s.gap + s.c1, 50), "anchor");
}

TEST_F(GMeasureLayout, LabelsStayInsideThePicture) {
  auto photo = std::make_shared<PhotoBackground>();
  photo->content_area = BoundingBox(0, 0, 400, 300);
  // Set before the measures are added, so that each layout below already knows the picture's
  // bounds.
  core->set_background(photo);
  struct {
    const char* name;
    GPoint p0, p1;
    double position;
    // A label moves only if that can bring it into the picture. The first line would have its
    // label near x = 550 and must slide back, while the line from 600 to 900 has no place inside
    // and keeps the position asked for.
    bool moves;
  } cases[] = {
      {"off the right edge", {200, 150}, {900, 150}, 0.5, true},
      {"off the top edge", {100, 250}, {100, -600}, 0.5, true},
      {"inside, moved by the user", {50, 150}, {350, 150}, 0.3, false},
      {"entirely outside", {600, 150}, {900, 150}, 0.5, false},
  };
  for (const auto& c : cases) {
    auto m = add_measure(c.p0, c.p1);
    m->set_position_along_line(c.position);
    m->update_label_layout();
    // The position used is in the cache and may differ from the one set on the measure.
    const double used = m->get_layout_cache().position;
    if (!c.moves) {
      EXPECT_EQ(used, c.position) << c.name;
      // The box is not checked for labels that stay put, as the one entirely outside could not
      // pass.
      continue;
    }
    EXPECT_NE(used, c.position) << c.name;
    const auto label = m->get_label_dimension(0);
    BoundingBox box = label->get_box();
    // The box is relative to the anchor, so the anchor is added to get picture coordinates. They
    // must keep 10 units from each edge of the 400 by 300 area, with a little slack for rounding.
    box.x += label->get_anchor_position().x;
    box.y += label->get_anchor_position().y;
    EXPECT_GE(box.x, 10 - 1e-6) << c.name;
    EXPECT_LE(box.x + box.width, 390 + 1e-6) << c.name;
    EXPECT_GE(box.y, 10 - 1e-6) << c.name;
    EXPECT_LE(box.y + box.height, 290 + 1e-6) << c.name;
  }
}

TEST_F(GMeasureLayout, ADetachedLabelIsLaidOutAlongTheLine) {
  auto m = add_measure({0, 0}, {300, 0});
  m->set_label_mode(GMeasure::detached);
  m->update_label_layout();
  // The centre is measured from the first point, so a value of 0 or more shows that an along-line
  // place was worked out for this mode as well.
  EXPECT_GE(m->get_layout_cache().label_center, 0);
}

}  // namespace

/*
 * Checks how a view port joins a display and an interaction transform into one view transform,
 * what it reports when the scale is unusable, and how the graphics base class turns that transform
 * into lengths, view sizes and helper shapes. The first tests work on a bare ViewPort; the later
 * ones drive a RecordingGraphics, which keeps the primitive calls for inspection. Reports reach
 * the tests through a CrashLogRecorder, which has to exist before the call whose report is wanted.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "editcore/geometry/Segment.h"
#include "editcore/graphics/EditCoreGraphics.h"
#include "editcore/graphics/RecordingGraphics.h"
#include "support/CrashLogRecorder.h"
#include "support/NonFinite.h"

namespace {

// The numbers tell the two orders apart: (1, 1) is scaled to (2, 2) and then moved to (12, 2).
// Moving first would give x = 22.
TEST(ViewPort, InteractionTransformComposesAfterTheDisplayTransform) {
  ViewPort vp;
  vp.setDisplayTransform_NoInteraction(AffineTransform::scaling(2));
  vp.setInteractionTransform(AffineTransform::translation(10, 0));
  const GPoint p = vp.viewTransform.apply(GPoint(1, 1));
  EXPECT_DOUBLE_EQ(p.x, 12);
  EXPECT_DOUBLE_EQ(p.y, 2);
  const GPoint back = vp.inverseViewTransform.apply(p);
  EXPECT_NEAR(back.x, 1, 1e-12);
  EXPECT_NEAR(back.y, 1, 1e-12);

  // Registering folds the gesture into the display transform and resets the interaction to the
  // identity. The view transform must stay as it was, so x is 12 before and after.
  vp.registerViewTransform();
  EXPECT_DOUBLE_EQ(vp.interactionTransform.tx, 0);
  EXPECT_DOUBLE_EQ(vp.interactionTransform.a, 1);
  const GPoint folded = vp.displayTransform.apply(GPoint(1, 1));
  EXPECT_DOUBLE_EQ(folded.x, 12);
  EXPECT_DOUBLE_EQ(vp.viewTransform.apply(GPoint(1, 1)).x, 12);

  // Setting the display transform outright drops the gesture.
  vp.setInteractionTransform(AffineTransform::scaling(3));
  // Had the scale of 3 stayed in force, the origin would land at 15 instead of 5.
  vp.setDisplayTransform_NoInteraction(AffineTransform::translation(5, 5));
  EXPECT_DOUBLE_EQ(vp.viewTransform.apply(GPoint(0, 0)).x, 5);
  EXPECT_DOUBLE_EQ(vp.interactionTransform.a, 1);
}

TEST(ViewPort, UnusableScalesAreReportedWithTheirTexts) {
  struct Case {
    const char* name;
    AffineTransform display;
    AffineTransform interaction;
    bool register_after;
    const char* tag;
    const char* message;
  };
  // Texts print a transform as its four matrix entries, then the translation in parentheses. In a
  // product the interaction stands first. Once registered it is the identity, and the zero scale
  // has moved into the display factor.
  const Case cases[] = {
      {"display 0", AffineTransform::scaling(0), {}, false, "ViewPort::setDisplayTransform_NoInteraction",
       "t=[0 0 0 0] (0 0)"},
      {"interaction 0", AffineTransform::scaling(2), AffineTransform::scaling(0), false,
       "ViewPort::setInteractionTransform", "scale=0 after [0 0 0 0] (0 0) * [2 0 0 2] (0 0)"},
      {"registered 0", AffineTransform::scaling(2), AffineTransform::scaling(0), true,
       "ViewPort::registerViewTransform", "scale=0 after [1 0 0 1] (0 0) * [0 0 0 0] (0 0)"},
      {"display NaN", AffineTransform(kNaN, 0, 0, kNaN, 0, 0), {}, false,
       "ViewPort::setDisplayTransform_NoInteraction", "t=[nan 0 0 nan] (0 0)"},
      {"display infinite", AffineTransform(kInf, 0, 0, 1, 0, 0), {}, false,
       "ViewPort::setDisplayTransform_NoInteraction", "t=[inf 0 0 1] (0 0)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CrashLogRecorder recorder;
    ViewPort vp;
    vp.setDisplayTransform_NoInteraction(c.display);
    // An interaction left at {} has a == 1 and is not set, so the display transform's report stays
    // the last one.
    if (c.interaction.a != 1) vp.setInteractionTransform(c.interaction);
    if (c.register_after) {
      // Setting the zero interaction has already reported; clearing leaves just what registering
      // adds.
      recorder.clear();
      vp.registerViewTransform();
    }
    const auto reports = recorder.reports();
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().tag, c.tag);
    EXPECT_EQ(reports.back().payload, c.message);
  }
}

TEST(ViewPort, SoundTransformsReportNothing) {
  CrashLogRecorder recorder;
  ViewPort vp;
  vp.setDisplayTransform_NoInteraction(AffineTransform::rotation(0.3) * AffineTransform::scaling(0.5));
  vp.setInteractionTransform(AffineTransform::translation(3, 4));
  vp.registerViewTransform();
  EXPECT_EQ(recorder.count(), 0u);
}

TEST(EditCoreGraphics, LengthConversionsFollowScaleAndResolution) {
  RecordingGraphics g;
  // Before the first resize the resolution is unknown (-1).
  EXPECT_DOUBLE_EQ(g.convertLength_NormToDisplayMM(5), -5);
  // With scale 2 and 4 dots per mm, 10 units are 20 pixels or 5 mm, and the way back gives 10
  // again.
  g.set_dots_per_mm(4);
  g.set_view_size(800, 600, 0, 0);
  g.setDisplayTransform_NoInteraction(AffineTransform::scaling(2));
  EXPECT_DOUBLE_EQ(g.getDisplayScale(), 2);
  EXPECT_DOUBLE_EQ(g.convertLength_NormToDisplayMM(10), 5);
  EXPECT_DOUBLE_EQ(g.convertLength_DisplayMMToNorm(5), 10);
  EXPECT_DOUBLE_EQ(g.convertLength_PixelsToDisplayMM(8), 2);
  EXPECT_DOUBLE_EQ(g.convertLength_NormToPixels(3), 6);
  // Mapping a point divides by the scale alone; the 800 x 600 view size adds no centre offset.
  const GPoint p = g.map_display_to_image(GPoint(4, -6));
  EXPECT_DOUBLE_EQ(p.x, 2);
  EXPECT_DOUBLE_EQ(p.y, -3);
}

TEST(EditCoreGraphics, MillimetresToImageUnitsAtZeroScaleWarnAndGiveTheQuotient) {
  RecordingGraphics g;
  g.set_dots_per_mm(4);
  CrashLogRecorder recorder;
  g.setDisplayTransform_NoInteraction(AffineTransform::scaling(0));
  // The zero transform makes a report of its own, which would spoil the count of one below.
  recorder.clear();
  EXPECT_TRUE(std::isinf(g.convertLength_DisplayMMToNorm(1)));
  const auto reports = recorder.reports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].tag, "EditCoreGraphics");
  EXPECT_EQ(reports[0].payload, "convertLength_DisplayMMToNorm: scale=0 t=[0 0 0 0] (0 0)");
}

TEST(EditCoreGraphics, ViewSizeIsRoundedToWholePixels) {
  RecordingGraphics g;
  // Rounding goes to the nearest whole: truncating would give 799, rounding up 601.
  g.set_view_size(799.6, 600.4, 3, 4);
  EXPECT_EQ(g.get_view_port().width, 800);
  EXPECT_EQ(g.get_view_port().height, 600);
  EXPECT_EQ(g.get_view_port().originX, 3);
  EXPECT_EQ(g.get_view_port().originY, 4);
}

TEST(EditCoreGraphics, VisibleImageRectMapsTheViewCorners) {
  RecordingGraphics g;
  g.set_view_size(400, 200, 0, 0);
  // The right-hand factor acts first, so a view x is 2 * (x - 10). View coordinates count from the
  // centre: the left edge -200 comes from -100 + 10 = -90, the top edge -100 from -50.
  g.setDisplayTransform_NoInteraction(AffineTransform::scaling(2) * AffineTransform::translation(-10, 0));
  const BoundingBox r = g.get_visible_image_rect();
  EXPECT_DOUBLE_EQ(r.x, -90);
  EXPECT_DOUBLE_EQ(r.y, -50);
  EXPECT_DOUBLE_EQ(r.width, 200);
  EXPECT_DOUBLE_EQ(r.height, 100);
}

TEST(EditCoreGraphics, DrawingHelpersHandTheirSegmentsToThePrimitives) {
  RecordingGraphics g;
  g.draw_cross(0xff00ff00, 5, 6, 2);
  g.draw_centered_segment(0xff0000ff, 1, 1, 3, 4);
  g.draw_segment_box(0xffff0000, Segment(GPoint(0, 0), GPoint(10, 0)), 2);
  ASSERT_EQ(g.calls.size(), 3u);

  // The vertical arm comes first, y from 6 - 2 to 6 + 2, then the horizontal one, x from 5 - 2 to
  // 5 + 2.
  const auto& cross = g.calls[0];
  ASSERT_EQ(cross.points.size(), 4u);
  EXPECT_EQ(cross.colour, 0xff00ff00u);
  EXPECT_DOUBLE_EQ(cross.points[0].y, 4);
  EXPECT_DOUBLE_EQ(cross.points[1].y, 8);
  EXPECT_DOUBLE_EQ(cross.points[2].x, 3);
  EXPECT_DOUBLE_EQ(cross.points[3].x, 7);

  // The last two arguments are half extents: (1, 1) minus and plus (3, 4).
  const auto& seg = g.calls[1];
  ASSERT_EQ(seg.points.size(), 2u);
  EXPECT_DOUBLE_EQ(seg.points[0].x, -2);
  EXPECT_DOUBLE_EQ(seg.points[0].y, -3);
  EXPECT_DOUBLE_EQ(seg.points[1].x, 4);
  EXPECT_DOUBLE_EQ(seg.points[1].y, 5);

  // Corners run along one side of the segment and back along the other, so the closed outline does
  // not cross itself.
  const auto& box = g.calls[2];
  EXPECT_EQ(box.kind, RecordingGraphics::Call::polyline);
  EXPECT_TRUE(box.closed);
  ASSERT_EQ(box.points.size(), 4u);
  // n = unit (y0 - y1, x1 - x0) * 2 = (0, 2).
  const GPoint expected[4] = {{0, 2}, {10, 2}, {10, -2}, {0, -2}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(box.points[i].x, expected[i].x) << i;
    EXPECT_DOUBLE_EQ(box.points[i].y, expected[i].y) << i;
  }
}

TEST(EditCoreGraphics, DragSlowdownIsOneUntilSet) {
  RecordingGraphics g;
  EXPECT_EQ(g.get_drag_slowdown(), 1.0);
  g.set_drag_slowdown(0.25);
  EXPECT_EQ(g.get_drag_slowdown(), 0.25);
}

}  // namespace

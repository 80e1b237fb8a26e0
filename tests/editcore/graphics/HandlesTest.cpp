// Handles, the marker and the two fixed texts of the OpenGL ES 2 renderer:
// their outlines as point lists, the grab handle's phase and circle cache
// with the clock set, and their pixels read back from a real frame.
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editcore/geometry/PointMath.h"
#include "editcore/graphics/AnimationPingPong.h"
#include "editcore/graphics/EditCoreGraphics_OpenGLES2.h"
#include "editcore/graphics/GfxObject_GrabHandle.h"
#include "editcore/graphics/GrabHandleCircleCache.h"
#include "editcore/graphics/HandleShapes.h"
#include "editcore/graphics/OpenGLBackend.h"
#include "editcore/graphics/RecordingGraphics.h"
#include "editcore/graphics/text/GLFontManager.h"
#include "editcore/support/FakeBackground.h"
#include "editcore/support/FakeDrawnDocument.h"
#include "editcore/support/FakeFontManager.h"
#include "gl/GLFixture.h"
#include "media/image/BitmapImage.h"
#include "support/CrashLogRecorder.h"
#include "support/NonFinite.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr uint32_t kDark = 0xff202020u;
// Five degrees in radians, as a float because the phases and the cache keys compared with it are
// floats.
constexpr float kFiveDegrees = 0.08726646f;

// Shoelace formula with a sign: (0, 0), (1, 0), (1, 1) gives +0.5. The outline tests use the sign
// to check the winding.
double polygon_area(const std::vector<GPoint>& p) {
  double sum = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const GPoint& a = p[i];
    const GPoint& b = p[(i + 1) % p.size()];
    sum += a.x * b.y - a.y * b.x;
  }
  return sum / 2;
}

double perimeter_of(const std::vector<GPoint>& p) {
  double sum = 0;
  for (size_t i = 0; i < p.size(); ++i) sum += point_distance(p[i], p[(i + 1) % p.size()]);
  return sum;
}

// Dashes are open polylines, so there is no closing segment. All inner segments are summed because
// a dash may bend round a corner.
double dash_length(const std::vector<LinePatternDash>& dashes) {
  double sum = 0;
  for (const LinePatternDash& d : dashes)
    for (size_t i = 0; i + 1 < d.points.size(); ++i) sum += point_distance(d.points[i], d.points[i + 1]);
  return sum;
}

// Four floats make one segment, x and y of both ends. The bound is written as i + 3 < size so that
// the unsigned size can't wrap below zero on an empty list.
double segments_length(const std::vector<float>& v) {
  double sum = 0;
  for (size_t i = 0; i + 3 < v.size(); i += 4) sum += std::hypot(v[i + 2] - v[i], v[i + 3] - v[i + 1]);
  return sum;
}

// ------------------------------------------------------------ grab handle

TEST(GrabHandle, PhaseStepsFiveDegreesEvery57Milliseconds) {
  struct Case {
    uint64_t t;
    int step;
  };
  // Six steps of 57 ms make a turn of 342 ms, after which the phase starts again at 0. The time
  // itself first wraps at 4096: 4096 % 342 is 334, which would be step 5, but the expected step is
  // 0.
  const Case cases[] = {{0, 0},   {56, 0},   {57, 1},    {113, 1},  {114, 2}, {341, 5},
                        {342, 0}, {398, 0},  {4095, 5},  {4096, 0}, {4096 + 57, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    // Compared exactly, because the phase is part of the key under which discs are looked up in
    // the cache.
    EXPECT_EQ(GfxObject_GrabHandle::phase_at(c.t), float(c.step) * kFiveDegrees);
  }
}

TEST(GrabHandle, CircleIsTheCentreAndAClosedRimTurnedByThePhase) {
  const float phase = 2 * kFiveDegrees;
  const std::vector<float> v = GrabHandleCircleCache::build(3.0f, phase);
  // 26 vertices of two floats: the centre, 24 rim points, and the first rim point again to close
  // the fan.
  ASSERT_EQ(v.size(), 52u);
  EXPECT_EQ(v[0], 0.0f);
  EXPECT_EQ(v[1], 0.0f);
  for (int i = 0; i <= 24; ++i) {
    SCOPED_TRACE(i);
    // The angle is measured from the y axis, so x takes the sine and y the cosine, and the phase
    // is subtracted.
    const double theta = i * 2 * kPi / 24 - double(phase);
    EXPECT_EQ(v[2 + 2 * i], float(3.0 * std::sin(theta)));
    EXPECT_EQ(v[3 + 2 * i], float(3.0 * std::cos(theta)));
  }
  EXPECT_NEAR(v[50], v[2], 1e-6);  // vertex 25 falls on vertex 1
  EXPECT_NEAR(v[51], v[3], 1e-6);
}

TEST(GrabHandle, CacheKeepsTheLatestHundredDiscs) {
  GrabHandleCircleCache cache;
  // 101 different radii at one phase, one more than the cache keeps, so exactly one disc has to
  // go.
  for (int i = 1; i <= 101; ++i) cache.vertices(float(i), 0.0f);
  EXPECT_EQ(cache.size(), 100u);
  EXPECT_FALSE(cache.contains(1.0f, 0.0f));  // the oldest went
  EXPECT_TRUE(cache.contains(2.0f, 0.0f));
  EXPECT_TRUE(cache.contains(101.0f, 0.0f));
  EXPECT_EQ(cache.vertices(50.0f, 0.0f), GrabHandleCircleCache::build(50.0f, 0.0f));
  EXPECT_EQ(cache.size(), 100u);  // a hit adds nothing
  EXPECT_TRUE(cache.contains(2.0f, 0.0f));
  EXPECT_FALSE(cache.contains(50.0f, kFiveDegrees));  // radius and phase must both match
}

// ------------------------------------------------------------ outlines

TEST(HandleShapes, RotateHandleIsAMirroredBandWithTwoArrowheads) {
  // The opening angle A is the same value that the default rotate handle passes on further down.
  const double A = 0.3490658503988659, R = 7.2, w = 1, b = 2.9, c = 2.9;
  const std::vector<GPoint> p = HandleShapes::rotate_handle(0, 0, 0, A, R, w, b, c);
  ASSERT_EQ(p.size(), 38u);
  // The outline is two halves of 19 points. Point i and point 37 - i mirror each other across the
  // handle's axis, so the tips are points 9 and 28.
  for (size_t i = 0; i < 19; ++i) {
    SCOPED_TRACE(i);
    EXPECT_DOUBLE_EQ(p[37 - i].x, p[i].x);
    EXPECT_DOUBLE_EQ(p[37 - i].y, -p[i].y);
  }
  // The inner circle of the band passes through the handle point at angle 0.
  const GPoint O(w - R, 0);
  // With R = 7.2 and w = 1 the centre O is at x = -6.2, the inner radius is 6.2 and the outer 8.2.
  // Each half starts on one circle and ends on the other.
  EXPECT_NEAR(point_distance(p[0], O), R - w, 1e-12);
  EXPECT_NEAR(point_distance(p[18], O), R + w, 1e-12);
  // The tip: R along angle A, then c along the arc's forward normal.
  EXPECT_NEAR(p[9].x, O.x + R * std::cos(A) - c * std::sin(A), 1e-12);
  // The y is negative because the first half of the outline lies on the negative side of the axis.
  EXPECT_NEAR(p[9].y, -R * std::sin(A) - c * std::cos(A), 1e-12);
  EXPECT_GT(polygon_area(p), 0);  // counter-clockwise, as the triangulator wants

  // Turned and moved: each point of the local shape turned by the angle.
  const std::vector<GPoint> q = HandleShapes::rotate_handle(10, 20, kPi / 2, A, R, w, b, c);
  for (size_t i = 0; i < p.size(); ++i) {
    // A quarter turn takes (x, y) to (-y, x); the handle point (10, 20) is added afterwards.
    EXPECT_NEAR(q[i].x, 10 - p[i].y, 1e-9);
    EXPECT_NEAR(q[i].y, 20 + p[i].x, 1e-9);
  }
}

TEST(HandleShapes, MotionHandleIsFourArmsOfSixPoints) {
  // The arms end 10 from the centre and their tips 10 + 2 = 12 from it. The shaft reaches 1 and
  // the arrowhead 3 to either side of the axis, so the widths passed in are half widths.
  const std::vector<GPoint> p = HandleShapes::motion_handle(100, 50, 10, 1, 3, 2);
  const std::vector<GPoint> expected = {
      {99, 49},  {99, 40},  {97, 40},  {100, 38}, {103, 40}, {101, 40},  // up
      {101, 49}, {110, 49}, {110, 47}, {112, 50}, {110, 53}, {110, 51},  // right
      {101, 51}, {101, 60}, {103, 60}, {100, 62}, {97, 60},  {99, 60},   // down
      {99, 51},  {90, 51},  {90, 53},  {88, 50},  {90, 47},  {90, 49},   // left
  };
  ASSERT_EQ(p.size(), expected.size());
  for (size_t i = 0; i < p.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(p[i].x, expected[i].x);
    EXPECT_EQ(p[i].y, expected[i].y);
  }
  EXPECT_GT(polygon_area(p), 0);
}

TEST(HandleShapes, DirectionHandleIsOneArrowAlongTheDirection) {
  // Along (0, 1) from (5, 5) the shaft ends at 5 + 10 = 15 and the tip at 15 + 4 = 19. The tail
  // starts at y = 4, one shaft half width behind the handle point.
  const std::vector<GPoint> p = HandleShapes::direction_handle(5, 5, 0, 1, 10, 1, 3, 4);
  const std::vector<GPoint> expected = {{6, 4}, {6, 15}, {8, 15}, {5, 19}, {2, 15}, {4, 15}, {4, 4}};
  ASSERT_EQ(p.size(), expected.size());
  for (size_t i = 0; i < p.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(p[i].x, expected[i].x);
    EXPECT_EQ(p[i].y, expected[i].y);
  }
  EXPECT_GT(polygon_area(p), 0);
}

TEST(HandleShapes, MarkerTipsAndBasesLieAlongTheDirection) {
  const double s = 6, x = 10, y = 20;
  const HandleShapes::Marker m = HandleShapes::marker(x, y, s, 1, 0);
  // For s = 6 the tips lie 2 + 7.2 = 9.2 from the centre and the bases 2. The first triangle is
  // therefore (8, 26), (0.8, 20), (8, 14), and the second is its mirror image at x = 12 and 19.2.
  const double tip = s / 3 + double(1.2f) * s, base = float(s / 3);
  const float expected[12] = {float(x - base), float(y + s), float(x - tip), float(y),  float(x - base), float(y - s),
                              float(x + base), float(y + s), float(x + tip), float(y),  float(x + base), float(y - s)};
  for (int i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(m.triangles[i], expected[i]) << i;
  // Outlines: (tip, base, base) and (base, tip, base).
  EXPECT_FLOAT_EQ(float(m.outlines[0][0].x), float(x - tip));
  EXPECT_FLOAT_EQ(float(m.outlines[1][1].x), float(x + tip));
  // Along (0, 1) the marker turns with the direction.
  const HandleShapes::Marker turned = HandleShapes::marker(0, 0, s, 0, 1);
  // The offset along the direction now falls on y, so the first tip is at (0, -9.2).
  EXPECT_FLOAT_EQ(turned.triangles[3], float(-tip));
  EXPECT_FLOAT_EQ(turned.triangles[2], 0.0f);
}

TEST(HandleShapes, MarkerDashesCutEachOutlineIntoTwentyFourPieces) {
  const HandleShapes::Marker m = HandleShapes::marker(0, 0, 6, 1, 0);
  const double perimeter = perimeter_of(m.outlines[0]);
  for (double phase : {0.0, 0.3, 0.999}) {
    SCOPED_TRACE(phase);
    std::vector<float> a, b;
    HandleShapes::marker_dashes(m.outlines[0], phase, a, b);
    // The 24 pieces alternate between the two lists, twelve each, so both hold half the perimeter
    // at whatever phase. A piece drawn straight across a corner instead of round it would make the
    // sum too short.
    EXPECT_NEAR(segments_length(a), perimeter / 2, 1e-6);
    EXPECT_NEAR(segments_length(b), perimeter / 2, 1e-6);
  }
  // At phase 0 the first piece starts at the tip and goes towards the first base corner.
  std::vector<float> a, b;
  HandleShapes::marker_dashes(m.outlines[0], 0.0, a, b);
  ASSERT_GE(a.size(), 4u);
  EXPECT_FLOAT_EQ(a[0], float(m.outlines[0][0].x));
  EXPECT_FLOAT_EQ(a[1], float(m.outlines[0][0].y));
  // The perimeter is about 30.74, so a piece is about 1.28 long. The first edge measures about
  // 9.37, which puts the whole first piece on it.
  const GPoint end = point_along(m.outlines[0][0], m.outlines[0][1], perimeter / 24);
  EXPECT_NEAR(a[2], end.x, 1e-5);
  EXPECT_NEAR(a[3], end.y, 1e-5);
  // Moved by a quarter of the phase, the outline starts a quarter round further.
  std::vector<float> a2, b2;
  HandleShapes::marker_dashes(m.outlines[0], 0.25, a2, b2);
  EXPECT_NE(a2[0], a[0]);
}

TEST(HandleShapes, AnimatedDashesAreComplementaryAndMoveOnePeriodIn750Ms) {
  const std::vector<GPoint> square = {{0, 0}, {36, 0}, {36, 36}, {0, 36}};
  const double perimeter = 144;
  for (uint64_t t : {0, 100, 374, 375, 376, 749, 750}) {
    SCOPED_TRACE(t);
    const HandleShapes::Dashes d = HandleShapes::animated_dashes(square, 18, t);
    // The two lists together cover the outline once, without gaps or overlaps.
    EXPECT_NEAR(dash_length(d.a) + dash_length(d.b), perimeter, 1e-3);
    // The outline's start can cut a dash in two, so the share of one colour is allowed to be off
    // by half a period, 4 units.
    EXPECT_NEAR(dash_length(d.a), perimeter / 2, 8.0 / 2 + 1e-3);
  }
  // One period is 8: every 750 ms the picture repeats; halfway it is inverted.
  const auto at0 = HandleShapes::animated_dashes(square, 18, 0);
  const auto at750 = HandleShapes::animated_dashes(square, 18, 750);
  ASSERT_EQ(at0.a.size(), at750.a.size());
  for (size_t i = 0; i < at0.a.size(); ++i) EXPECT_EQ(at0.a[i].points, at750.a[i].points);
  // Black dashes begin where o = t · 8 / 750 says along the first edge.
  struct Start {
    uint64_t t;
    size_t dash;
    double x;
  };
  // Black dashes start at 4 + o + 8k along the outline. At 500 ms o is 5.33, so the first starts
  // at 1.33. At 100 ms o is 1.07 and the dash that would start at -2.93 is cut off at the
  // outline's start, which is why dash 0 begins at 0.
  for (const Start& s : {Start{0, 1, 4}, Start{100, 0, 0}, Start{100, 1, 4 + 800.0 / 750}, Start{375, 0, 0},
                         Start{375, 1, 8}, Start{500, 0, 4000.0 / 750 - 4}}) {
    SCOPED_TRACE(s.t);
    const auto d = HandleShapes::animated_dashes(square, 18, s.t);
    ASSERT_GT(d.a.size(), s.dash);
    EXPECT_NEAR(d.a[s.dash].points.front().x, s.x, 1e-4);
    EXPECT_EQ(d.a[s.dash].points.front().y, 0);
  }
}

TEST(HandleShapes, FixedPointFormNeedsFiniteSmallCoordinates) {
  // At the triangulator's 4096 steps per unit 1e9 becomes about 4e12, while 1e16 would be about
  // 4e19, past the 9.2e18 limit of a signed 64-bit integer.
  EXPECT_TRUE(HandleShapes::fits_fixed_point({{0, 0}, {1e9, -1e9}}));
  EXPECT_FALSE(HandleShapes::fits_fixed_point({{0, 0}, {kNaN, 0}}));
  EXPECT_FALSE(HandleShapes::fits_fixed_point({{kInf, 0}}));
  EXPECT_FALSE(HandleShapes::fits_fixed_point({{0, -1e16}}));
}

// ------------------------------------------------------------ the default handles

TEST(DefaultHandles, SizesDeriveFromTheHandleBaseSize) {
  // Overrides the two general drawing calls, so the default handles run their own size computation
  // and only the resulting arguments are kept.
  struct Recorder : RecordingGraphics {
    std::vector<std::vector<double>> rotate, motion;
    void drawRotateHandle(double x, double y, double angle, double openAngle, double radius, double lw, double tw,
                          double tl) override {
      rotate.push_back({x, y, angle, openAngle, radius, lw, tw, tl});
    }
    void drawMotionHandle(double x, double y, double al, double lw, double tw, double tl) override {
      motion.push_back({x, y, al, lw, tw, tl});
    }
  };
  auto g = std::make_shared<Recorder>();
  g->set_dots_per_mm(4.0);
  g->set_view_size(100, 100, 0, 0);
  g->setDisplayTransform_NoInteraction(AffineTransform::scaling(2.0));
  g->draw_default_rotate_handle(1, 2, 0.5);
  g->draw_default_motion_handle(3, 4);
  // About 1.54 image units: the millimetres times 4 dots per mm, divided by the display scale 2.
  // The radius is then 7.2 * 1.54, about 11.1.
  const double d = 2.0 / double(2.6f) * 4.0 / 2.0;  // display mm to image units
  ASSERT_EQ(g->rotate.size(), 1u);
  EXPECT_EQ(g->rotate[0], (std::vector<double>{1, 2, 0.5, 0.3490658503988659, 7.2 * d, d, 2.9 * d, 2.9 * d}));
  // The divisor is a float widened to double, as for d above. Written as a double literal it would
  // differ in the last digits and break the exact comparison.
  const double c = 2.0 / double(3.3f) * 4.0 / 2.0;
  ASSERT_EQ(g->motion.size(), 1u);
  EXPECT_EQ(g->motion[0], (std::vector<double>{3, 4, 3.6 * c, c, 2.6 * c, 2.6 * c}));
}

// ------------------------------------------------------------ the two texts

// Records paragraph fitting and drawing; a fitted box is as wide as asked and 40 high.
class ParagraphRecorder : public FakeFontManager {
 public:
  struct Fit {
    std::string text;
    TextStyle style;
    TextAlignment alignment;
    bool break_words;
    double width;
  };
  struct Draw {
    int grow;
    double x, y, dx, dy;
    TextStyle style;
  };
  FittedParagraph fitParagraph(const char* text, const TextStyle& style, TextAlignment alignment, bool break_words,
                               double width) override {
    // The text is copied into a std::string, so the record doesn't depend on how long the caller's
    // pointer lives.
    fits.push_back({text, style, alignment, break_words, width});
    FittedParagraph p;
    // The fixed height is the 40 subtracted in the expected y values of both text tests.
    p.box = BoundingBox(0, 0, width, 40);
    return p;
  }
  int renderParagraph(EditCoreGraphics*, const FittedParagraph&, const TextStyle& style, int grow, double x, double y,
                      double dx, double dy) override {
    draws.push_back({grow, x, y, dx, dy, style});
    return 0;
  }
  std::vector<Fit> fits;
  std::vector<Draw> draws;
};

// Lets a test choose the content area that the renderer asks its document for.
class ContentAreaDocument : public FakeDrawnDocument {
 public:
  BoundingBox get_content_area() override { return area; }
  BoundingBox area;
};

TEST(FixedTexts, CaptionSitsRightAlignedInTheLowerRightOfTheContentArea) {
  struct Case {
    const char* name;
    bool with_document;
    BoundingBox area;
    // Expected wrapping width, and the point at which the fitted box is drawn.
    double width, x, y;
  };
  // The margin is 20 on each side: width 800 - 40 = 760, x = 100 + 20 = 120, and y = 200 + 600 -
  // 20 - 40 = 740. The first row has the values of a 1000 x 1000 area centred on the origin with
  // the same margin.
  const Case cases[] = {
      {"no document: the default area", false, {}, 960, -480, 480 - 40},
      {"the document's area", true, {100, 200, 800, 600}, 760, 120, 200 + 600 - 20 - 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ContentAreaDocument doc;
    doc.area = c.area;
    // No GL context is needed, since the recorded fonts take the place of all drawing in this
    // call.
    auto r = std::make_shared<EditCoreGraphics_OpenGLES2>();
    auto fonts = std::make_shared<ParagraphRecorder>();
    r->set_font_manager(fonts);
    if (c.with_document) r->set_edit_core(&doc);
    r->drawCaption("caption text");
    ASSERT_EQ(fonts->fits.size(), 1u);
    EXPECT_EQ(fonts->fits[0].text, "caption text");
    EXPECT_EQ(fonts->fits[0].alignment, TextAlignment_Right);
    EXPECT_TRUE(fonts->fits[0].break_words);
    EXPECT_EQ(fonts->fits[0].width, c.width);
    EXPECT_EQ(fonts->fits[0].style.size, 25);
    EXPECT_EQ(fonts->fits[0].style.outline_width, 2.5);
    EXPECT_EQ(fonts->fits[0].style.text_blue, 0.6);
    EXPECT_EQ(fonts->fits[0].style.outline_alpha, 0.8);
    ASSERT_EQ(fonts->draws.size(), 1u);
    EXPECT_EQ(fonts->draws[0].grow, 1);
    EXPECT_EQ(fonts->draws[0].x, c.x);
    EXPECT_EQ(fonts->draws[0].y, c.y);
    EXPECT_EQ(fonts->draws[0].dx, 1);
    EXPECT_EQ(fonts->draws[0].dy, 0);
  }
}

TEST(FixedTexts, CentredTextEndsFiftyUnitsAboveTheBottomOfTheBackground) {
  auto r = std::make_shared<EditCoreGraphics_OpenGLES2>();
  auto fonts = std::make_shared<ParagraphRecorder>();
  r->set_font_manager(fonts);
  r->drawCenteredText("no background");
  // Without a background there is no area to place the text in, so it isn't even fitted.
  EXPECT_TRUE(fonts->fits.empty());
  auto background = std::make_shared<FakeBackground>();
  background->content_area = BoundingBox(-400, -300, 800, 600);
  r->set_background(background);
  r->drawCenteredText("centred");
  ASSERT_EQ(fonts->fits.size(), 1u);
  EXPECT_EQ(fonts->fits[0].alignment, TextAlignment_Center);
  // 50 units are left free on both sides: 800 - 100 = 700, starting at -400 + 50 = -350.
  EXPECT_EQ(fonts->fits[0].width, 700);
  EXPECT_EQ(fonts->fits[0].style.size, 30);
  EXPECT_EQ(fonts->fits[0].style.text_red, 1);
  EXPECT_EQ(fonts->fits[0].style.text_green, 0);
  ASSERT_EQ(fonts->draws.size(), 1u);
  EXPECT_EQ(fonts->draws[0].x, -350);
  // The area's bottom is at -300 + 600 = 300. The box ends 50 above it and is 40 high, so its top
  // is at 210.
  EXPECT_EQ(fonts->draws[0].y, 300 - 50 - 40);
}

// ------------------------------------------------------------ pixels

class Handles : public ::testing::Test {
 public:
  void SetUp() override {
    ASSERT_NE(GLFixture::backend(), nullptr);
    // The cache is shared by the whole process; without clearing it the counts below would depend
    // on the tests that ran before.
    GrabHandleCircleCache::shared().clear();
  }
  // A renderer of a w x h view at 96 dpi whose clock reads time.
  std::shared_ptr<EditCoreGraphics_OpenGLES2> make(int w, int h) {
    auto r = GLFixture::make_renderer(&doc, w, h);
    // The clock reads the member at each call, so a test may set time after making the renderer.
    // It holds this, so the renderer must not draw after the fixture is gone.
    r->set_clock([this] { return time; });
    return r;
  }
  // One frame over a dark background with draw.
  std::shared_ptr<BitmapImage> frame(EditCoreGraphics_OpenGLES2& r, std::function<void(EditCoreGraphics&)> draw) {
    // The function stays in doc after the frame, together with anything it captured by reference,
    // until the next call replaces it.
    doc.draw = [draw](EditCoreGraphics& g, uint64_t) {
      g.clear(kDark);
      draw(g);
      return 1;
    };
    return GLFixture::render(r).image;
  }
  static int count_not(const BitmapImage& image, uint32_t colour) {
    int n = 0;
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x)
        if (!argb_near(argb_at(image, x, y), colour, 1)) ++n;
    return n;
  }

  FakeDrawnDocument doc;
  // The time the fake clock reports, in milliseconds.
  uint64_t time = 0;
};

TEST_F(Handles, GrabHandleDrawsAPulsingDiscWithABlackAndWhiteRim) {
  auto r = make(64, 64);
  time = 500;  // pulse 0.375
  // 4 mm at 96 dpi and scale 1: 15.1 image units.
  const auto image = frame(*r, [](EditCoreGraphics& g) { g.drawGrabHandle(0, 0, 0, 4.0); });
  ASSERT_TRUE(image);
  const double a = animation_ping_pong(500, 1000, nullptr, 0, 0.75);
  // White at opacity 0.375 over the background's 0x20: 255 * 0.375 + 32 * 0.625 is about 115.6, so
  // grey 116.
  const int grey = int(std::lround(255 * a + 32 * (1 - a)));
  const uint32_t disc = 0xff000000u | uint32_t(grey) << 16 | uint32_t(grey) << 8 | uint32_t(grey);
  EXPECT_TRUE(argb_near(argb_at(*image, 32, 32), disc, 2)) << std::hex << argb_at(*image, 32, 32);
  EXPECT_TRUE(argb_near(argb_at(*image, 2, 2), kDark));
  // The rim has both colours.
  int black = 0, white = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const uint32_t p = argb_at(*image, x, y);
      // Each comparison adds 0 or 1 to the count.
      black += argb_near(p, 0xff000000u, 8);
      white += argb_near(p, 0xffffffffu, 8);
    }
  EXPECT_GT(black, 20);
  EXPECT_GT(white, 20);
  // The key is the radius in image units with the phase: 500 % 342 = 158 lies in step 2, so the
  // disc was built at ten degrees.
  EXPECT_TRUE(GrabHandleCircleCache::shared().contains(float(r->convertLength_DisplayMMToNorm(4.0)),
                                                       GfxObject_GrabHandle::phase_at(500)));
}

TEST_F(Handles, DrawingHandlesOfManyRadiiEvictsTheOldestDisc) {
  auto r = make(16, 16);
  time = 57;  // phase 5°
  ASSERT_TRUE(frame(*r, [](EditCoreGraphics& g) {
    // All discs share one phase, so the 101 radii alone fill the cache past its hundred places.
    for (int i = 1; i <= 101; ++i) g.drawGrabHandle(0, 0, 0, i * 0.01);
  }));
  auto& cache = GrabHandleCircleCache::shared();
  EXPECT_EQ(cache.size(), 100u);
  EXPECT_FALSE(cache.contains(float(r->convertLength_DisplayMMToNorm(0.01)), kFiveDegrees));
  EXPECT_TRUE(cache.contains(float(r->convertLength_DisplayMMToNorm(0.02)), kFiveDegrees));
  // 0.5 mm is the radius of i = 50 in the first frame and time hasn't moved, so the disc is found
  // and 0.02 mm, now the oldest, keeps its place.
  ASSERT_TRUE(frame(*r, [](EditCoreGraphics& g) { g.drawGrabHandle(0, 0, 0, 0.5); }));
  EXPECT_EQ(cache.size(), 100u);  // the same radius at the same phase
  EXPECT_TRUE(cache.contains(float(r->convertLength_DisplayMMToNorm(0.02)), kFiveDegrees));
}

TEST_F(Handles, EveryHandleDrawsInsideAndDashesOfBothColours) {
  struct Case {
    const char* name;
    std::function<void(EditCoreGraphics&)> draw;
  };
  const Case cases[] = {
      {"rotate", [](EditCoreGraphics& g) { g.drawRotateHandle(-20, 0, 0, 1.2, 30, 5, 9, 9); }},
      {"motion", [](EditCoreGraphics& g) { g.drawMotionHandle(0, 0, 20, 5, 10, 8); }},
      {"direction", [](EditCoreGraphics& g) { g.drawDirectionHandle(0, -20, 0, 1, 30, 5, 10, 8); }},
      {"marker", [](EditCoreGraphics& g) { g.drawMarker(0, 0, 5, 1, 0); }},
      {"default rotate", [](EditCoreGraphics& g) { g.draw_default_rotate_handle(0, 0, 0); }},
      {"default motion", [](EditCoreGraphics& g) { g.draw_default_motion_handle(0, 0); }},
  };
  // The flag must not change what is drawn, so both settings are held to the same pixel checks.
  for (bool interactive : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (interactive ? " in the editor" : " off-screen"));
      auto r = make(96, 96);
      r->set_interactive(interactive);
      time = 500;
      const auto image = frame(*r, c.draw);
      ASSERT_TRUE(image);
      int black = 0, white = 0, inside = 0;
      const double a = animation_ping_pong(500, 1000, nullptr, 0, 0.75);
      // Here the opacity is cut down to a whole byte first: int(0.375 * 255) = 95, and 95 + 32 *
      // 160 / 255 gives grey 115, one less than the grab handle's disc.
      const int grey = int(std::lround(255 * int(a * 255) / 255.0 + 32 * (1 - int(a * 255) / 255.0)));
      for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x) {
          const uint32_t p = argb_at(*image, x, y);
          black += argb_near(p, 0xff000000u, 8);
          white += argb_near(p, 0xffffffffu, 8);
          // Multiplying by 0x010101 copies the grey into red, green and blue.
          inside += argb_near(p, 0xff000000u | uint32_t(grey) * 0x010101u, 3);
        }
      EXPECT_GT(black, 10);
      EXPECT_GT(white, 10);
      EXPECT_GT(inside, 10);
      EXPECT_EQ(r->registered_draw_data(), 0u);  // the outline's draw data lives for one call
    }
  }
}

TEST_F(Handles, PositionsThatAreNotFiniteDrawNothing) {
  struct Case {
    const char* name;
    std::function<void(EditCoreGraphics&, double)> draw;
  };
  const Case cases[] = {
      {"grab", [](EditCoreGraphics& g, double v) { g.drawGrabHandle(0, v, 0, 2); }},
      {"grab radius", [](EditCoreGraphics& g, double v) { g.drawGrabHandle(0, 0, 0, v); }},
      {"marker", [](EditCoreGraphics& g, double v) { g.drawMarker(0, v, 3, 1, 0); }},
      {"marker direction", [](EditCoreGraphics& g, double v) { g.drawMarker(0, 0, 3, v, 0); }},
      {"rotate", [](EditCoreGraphics& g, double v) { g.drawRotateHandle(v, 0, 0, 0.3, 10, 1, 3, 3); }},
      {"rotate angle", [](EditCoreGraphics& g, double v) { g.drawRotateHandle(0, 0, v, 0.3, 10, 1, 3, 3); }},
      {"motion", [](EditCoreGraphics& g, double v) { g.drawMotionHandle(0, v, 10, 1, 3, 3); }},
      {"motion arm", [](EditCoreGraphics& g, double v) { g.drawMotionHandle(0, 0, v, 1, 3, 3); }},
      {"direction", [](EditCoreGraphics& g, double v) { g.drawDirectionHandle(v, 0, 1, 0, 10, 1, 3, 3); }},
      {"too large", [](EditCoreGraphics& g, double) { g.drawDirectionHandle(1e17, 0, 1, 0, 10, 1, 3, 3); }},
      {"grab too large", [](EditCoreGraphics& g, double) { g.drawGrabHandle(0, 1e17, 0, 2); }},
      {"marker too large", [](EditCoreGraphics& g, double) { g.drawMarker(0, 1e17, 3, 1, 0); }},
  };
  // The three rows for too large values ignore v and simply run once per value.
  for (double v : {kNaN, kInf, -kInf}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " " + std::to_string(v));
      auto r = make(32, 32);
      // A new recorder for each case keeps reports of one case out of the next.
      CrashLogRecorder recorder;
      const auto image = frame(*r, [&](EditCoreGraphics& g) { c.draw(g, v); });
      ASSERT_TRUE(image);
      EXPECT_EQ(count_not(*image, kDark), 0);
      // Only a NaN position of the motion handle is reported. Infinities, and a NaN arm length,
      // draw nothing and leave no report under this tag.
      const bool nan_position = std::isnan(v) && std::string(c.name) == "motion";
      EXPECT_EQ(recorder.has_tag("drawMotionHandle"), nan_position);
      if (nan_position) {
        EXPECT_EQ(recorder.reports()[0].payload, "NAN zero position");
        // The position is written as x;y, here 0 and the NaN, followed by the sizes as they were
        // passed.
        EXPECT_EQ(recorder.reports()[0].context, "motion handle: z:0;nan al:10 lw:1 tw:3 tl:3");
      }
    }
  }
}

TEST_F(Handles, TriangulatorReportsCarryTheHandlesContextLines) {
  auto r = make(32, 32);
  CrashLogRecorder recorder;
  // Without widths the arrow collapses onto its axis.
  ASSERT_TRUE(frame(*r, [](EditCoreGraphics& g) { g.drawDirectionHandle(1, 2, 0, 1, 10, 0, 0, 0); }));
  ASSERT_GE(recorder.count(), 1u);
  const auto report = recorder.reports()[0];
  // rfind with position 0 can match only at the start, which makes this a prefix test.
  EXPECT_EQ(report.tag.rfind("(filled)animatedHandle", 0), 0u) << report.tag;
  // The context has one line from the handle and one from the view, whose origin is the centre: a
  // 32 x 32 view starts at -16;-16.
  EXPECT_EQ(report.context,
            "direction handle: z:1;2 td:0;1 al:10 lw:0 tw:0 tl:0\nview port: -16;-16 32x32");
  recorder.clear();
  // A band wider than its radius folds over itself.
  ASSERT_TRUE(frame(*r, [](EditCoreGraphics& g) { g.drawRotateHandle(1, 2, 0.5, 0.3, 10, 20, 3, 3); }));
  // With radius 10 and width 20 the inner radius would be 10 - 20 = -10.
  ASSERT_GE(recorder.count(), 1u);
  // Only the handle's line is compared, character by character; the view's line after the newline
  // is left open.
  EXPECT_EQ(recorder.reports()[0].context.rfind("rotate handle: p:1;2 ang:0.5o-ang:0.3r:10 lw:20 tw:3 tl:3\n", 0), 0u)
      << recorder.reports()[0].context;
  EXPECT_EQ(crash_log_context_text(), "");  // dropped after the call
}

TEST_F(Handles, RendererNotOwnedBySharedPointerThrowsBadWeakPtr) {
  OpenGLBackend* backend = GLFixture::backend();
  // The fixture's make_renderer returns a shared pointer, so this test prepares the frame by hand.
  // Both calls have to come back false before the renderer is set up.
  ASSERT_FALSE(backend->resize(8, 8));
  ASSERT_FALSE(backend->beginRendering());
  // Lives on the stack, so no shared pointer owns it and shared_from_this has nothing to share.
  EditCoreGraphics_OpenGLES2 plain;
  plain.set_dots_per_mm(96 / 25.4);
  plain.set_view_size(8, 8, 0, 0);
  plain.initializeGL(false);
  // Makes sure that the exceptions below come from the drawing calls and not from a renderer that
  // failed to start.
  ASSERT_TRUE(plain.isInitialized());
  EXPECT_THROW(plain.drawGrabHandle(0, 0, 0, 2), std::bad_weak_ptr);
  EXPECT_THROW(plain.drawRotateHandle(0, 0, 0, 0.3, 10, 1, 3, 3), std::bad_weak_ptr);
  EXPECT_THROW(plain.drawMotionHandle(0, 0, 10, 1, 3, 3), std::bad_weak_ptr);
  // The context lines are taken back even when an exception leaves the call; left behind, they
  // would turn up in later, unrelated reports.
  EXPECT_EQ(crash_log_context_text(), "");
}

TEST_F(Handles, CaptionDrawsInTheEditorFontsInTheLowerRightCorner) {
  ContentAreaDocument document;
  // Matches the 256 x 128 view exactly, so the caption's box ends 20 pixels from the right and
  // bottom edges.
  document.area = BoundingBox(-128, -64, 256, 128);
  auto r = GLFixture::make_renderer(&document, 256, 128);
  auto fonts = std::make_shared<GLFontManager>(std::shared_ptr<GlyphTextureHost>(r));
  ASSERT_GT(fonts->addFontFile("/usr/share/fonts/truetype/freefont/FreeSans.ttf", {}), 0);
  r->set_font_manager(fonts);
  document.draw = [](EditCoreGraphics& g, uint64_t) {
    g.clear(0xff000000u);
    g.drawCaption("Caption");
    return 1;
  };
  const auto frame = GLFixture::render(*r);
  ASSERT_TRUE(frame.image);
  // Light yellow glyphs (blue below red and green) only in the lower right quarter.
  int lower_right = 0, elsewhere = 0;
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 256; ++x) {
      const uint32_t p = argb_at(*frame.image, x, y);
      const int red = (p >> 16) & 0xff, green = (p >> 8) & 0xff, blue = p & 0xff;
      // White or grey pixels have equal channels and fail the blue test, so only the caption's own
      // colour counts.
      const bool yellow = red > 150 && green > 150 && blue < red - 30;
      (x > 128 && y > 64 ? lower_right : elsewhere) += yellow;
    }
  EXPECT_GT(lower_right, 20);
  EXPECT_EQ(elsewhere, 0);
  // The manager and the renderer hold each other; glyph textures go at the next frame.
  r->set_font_manager(nullptr);
  fonts.reset();
  document.draw = [](EditCoreGraphics&, uint64_t) { return 1; };
  GLFixture::render(*r);
}

}  // namespace

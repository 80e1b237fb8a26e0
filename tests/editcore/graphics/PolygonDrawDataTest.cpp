// Polygon draw data of the OpenGL ES 2 renderer: what the layers hold after
// each filling operation, and the pixels they draw in buffer mode (the
// editor) and client-array mode (off-screen), read back from a real frame.
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include "editcore/geometry/AffineTransform.h"
#include "editcore/graphics/ClipperDrawData_OpenGLES2.h"
#include "editcore/graphics/EditCoreGraphics_OpenGLES2.h"
#include "editcore/support/FakeDrawnDocument.h"
#include "gl/GLFixture.h"
#include "media/image/BitmapImage.h"
#include "support/CrashLogRecorder.h"
#include "support/NonFinite.h"

namespace polygon_draw_data_test {

using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

// Colours are 0xAARRGGBB. The background has 0x20 in each channel, so a translucent colour drawn
// over it changes green and blue as well as red.
constexpr uint32_t kDark = 0xff202020u;
constexpr uint32_t kRed = 0xffff0000u;
constexpr uint32_t kBlue = 0xff0000ffu;

// Needs a current context, since currentContext() is null without one. The tests call it only
// after a frame has been rendered.
QOpenGLFunctions* gl() { return QOpenGLContext::currentContext()->functions(); }

// A path of image points, scaled to the clipping library's units.
Path path_of(std::initializer_list<std::pair<double, double>> points) {
  Path p;
  // The scaling comes before the cast, so fractions survive: 0.5 becomes 2048 and 5 becomes 20480.
  // The cast cuts off what is finer than 1/4096.
  for (const auto& [x, y] : points) p.push_back(IntPoint(ClipperLib::cInt(x * 4096), ClipperLib::cInt(y * 4096)));
  return p;
}

// The counter-clockwise square of half side h (y up) about the origin.
Path square(double h) { return path_of({{-h, -h}, {h, -h}, {h, h}, {-h, h}}); }

// Whether two frames hold the same pixels.
bool same_pixels(const BitmapImage& a, const BitmapImage& b) {
  // The sizes are compared first because the loops index both images with the bounds of a.
  if (a.width != b.width || a.height != b.height) return false;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      if (argb_at_row(a, x, y) != argb_at_row(b, x, y)) return false;
  return true;
}

// Total area of a triangle list.
double area_of(const std::vector<float>& v) {
  double sum = 0;
  // Six floats make one triangle of x, y pairs. Writing i + 5 < size instead of subtracting from
  // the unsigned size keeps an empty list from wrapping round. The absolute value makes winding
  // irrelevant, and overlapping triangles count twice.
  for (size_t i = 0; i + 5 < v.size(); i += 6)
    sum += std::fabs((v[i + 2] - v[i]) * (v[i + 5] - v[i + 1]) - (v[i + 4] - v[i]) * (v[i + 3] - v[i + 1])) / 2;
  return sum;
}

// The fixture owns the document that each renderer draws. As a member it outlives the renderers
// made in a test body, and its draw hook is what a rendered frame runs.
class DrawData : public ::testing::Test {
 public:
  // An off-screen renderer, or an editor's when interactive.
  std::shared_ptr<EditCoreGraphics_OpenGLES2> make(bool interactive, int w = 64, int h = 64) {
    auto r = GLFixture::make_renderer(&doc, w, h);
    r->set_interactive(interactive);
    return r;
  }
  static ClipperDrawData_OpenGLES2& gles(const std::shared_ptr<ClipperDrawData>& d) {
    // The cast is unchecked, so it is valid only for draw data created by an OpenGL ES 2 renderer.
    return static_cast<ClipperDrawData_OpenGLES2&>(*d);
  }

  FakeDrawnDocument doc;
};

TEST_F(DrawData, NewDrawDataIsEmptyRegisteredAndDrawsByTheRendererMode) {
  for (bool interactive : {true, false}) {
    SCOPED_TRACE(interactive ? "editor" : "off-screen");
    auto r = make(interactive);
    auto d = r->createPolygonDrawData();
    ASSERT_TRUE(d);
    EXPECT_TRUE(gles(d).layer_ids().empty());
    EXPECT_EQ(gles(d).uses_client_arrays(), !interactive);
    EXPECT_EQ(r->registered_draw_data(), 1u);
    // This is the only reference, so the draw data is destroyed here and has to take itself off
    // the renderer's register.
    d.reset();
    EXPECT_EQ(r->registered_draw_data(), 0u);
  }
}

TEST_F(DrawData, RendererNotOwnedBySharedPointerThrowsBadWeakPtr) {
  EditCoreGraphics_OpenGLES2 plain;
  // Creating draw data needs a shared pointer to the renderer, which a renderer on the stack
  // cannot give. The failed attempt must not leave an entry in the register.
  EXPECT_THROW(plain.createPolygonDrawData(), std::bad_weak_ptr);
  EXPECT_EQ(plain.registered_draw_data(), 0u);
}

TEST_F(DrawData, SetPolygonsIgnoresDegenerateInputAndTurnsClockwiseSetsRound) {
  auto r = make(false);
  const Path hole = path_of({{-2, -2}, {-2, 2}, {2, 2}, {2, -2}});  // clockwise
  const Path clockwise_square = path_of({{-5, -5}, {-5, 5}, {5, 5}, {5, -5}});
  struct Case {
    const char* name;
    Paths paths;
    bool replaces;
    double area;
  };
  // Areas are net of holes: 10 x 10 = 100, less 4 x 4 = 16, gives 84. A clockwise set is turned as
  // a whole, so its counter-clockwise hole stays a hole. An empty first path makes the whole set
  // ignored, even with a good square behind it.
  const Case cases[] = {
      {"empty set", {}, false, 0},
      {"empty first path", {Path{}, square(5)}, false, 0},
      {"zero area", {path_of({{0, 0}, {5, 0}, {10, 0}})}, false, 0},
      {"counter-clockwise square", {square(5)}, true, 100},
      {"clockwise square", {clockwise_square}, true, 100},
      {"square with a hole", {square(5), hole}, true, 84},
      {"clockwise set with its hole", {clockwise_square, path_of({{-2, -2}, {2, -2}, {2, 2}, {-2, 2}})}, true, 84},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = r->createPolygonDrawData();
    // Blue marks the old layer: ignored input leaves the colour alone, while a replaced layer
    // starts again at 0. Colours therefore have to be set after the polygons, as the pixel tests
    // do.
    d->setLayerColor(3, kBlue);
    d->setPolygons(c.paths, 3, "test");
    const DrawDataLayer layer = gles(d).get_layer(3);
    EXPECT_EQ(layer.color, c.replaces ? 0u : kBlue);  // a new layer is transparent
    EXPECT_EQ(layer.vertices.empty(), !c.replaces);
    EXPECT_NEAR(area_of(layer.vertices), c.area, 1e-3);
  }
  // The clockwise square gives the triangles of the reversed one.
  auto a = r->createPolygonDrawData();
  auto b = r->createPolygonDrawData();
  a->setPolygons({clockwise_square}, 0, "a");
  Path reversed(clockwise_square.rbegin(), clockwise_square.rend());
  b->setPolygons({reversed}, 0, "b");
  // The float lists must match exactly, which is stricter than covering the same area: both sets
  // have to be cut into the same triangles in the same order.
  EXPECT_EQ(gles(a).get_layer(0).vertices, gles(b).get_layer(0).vertices);
}

TEST_F(DrawData, SelfIntersectingPathsDoNotCrash) {
  auto r = make(false);
  CrashLogRecorder recorder;
  auto d = r->createPolygonDrawData();
  // The edges (0, 0)-(10, 10) and (10, 0)-(0, 10) cross at (5, 5), where the path has no point of
  // its own.
  const Path bow_tie = path_of({{0, 0}, {10, 10}, {10, 0}, {0, 10}});
  d->setPolygons({bow_tie, square(3)}, 0, "bow");
  d->setPolygonsWithBorder({bow_tie}, 1, 2, "bow", 1, 1.0);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  // Reports are allowed here, but only with tags that begin with a bracket.
  for (const auto& report : recorder.reports()) EXPECT_EQ(report.tag.rfind("(", 0), 0u) << report.tag;
}

TEST_F(DrawData, BorderRingLiesAroundTheFillOnlyForPositiveWidths) {
  auto r = make(false);
  struct Case {
    const char* name;
    int32_t join;
    double width;
    bool ring;
    double ring_area;  // 0: not checked
  };
  const double pi = std::acos(-1.0);
  // The border layer holds the ring alone, without the fill. Round corners add up to one full
  // circle, 100 + 19.6 = 119.6; miter corners are four squares of 2.5 x 2.5, 100 + 25 = 125.
  const Case cases[] = {
      {"width 0", 1, 0, false, 0},
      {"negative width", 1, -2, false, 0},
      {"NaN width", 1, kNaN, false, 0},
      // A square of side 10: four bands of 10 x 2.5, and the corners.
      {"round joins", 1, 2.5, true, 4 * 10 * 2.5 + pi * 2.5 * 2.5},
      {"square joins", 0, 2.5, true, 0},
      {"miter joins", 2, 2.5, true, 4 * 10 * 2.5 + 4 * 2.5 * 2.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = r->createPolygonDrawData();
    d->setLayerColor(2, kBlue);
    d->setPolygonsWithBorder({square(5)}, 1, 2, "test", c.join, c.width);
    // The fill is stored in each case, so a width that gives no ring costs only the border.
    EXPECT_NEAR(area_of(gles(d).get_layer(1).vertices), 100, 1e-3);
    const DrawDataLayer border = gles(d).get_layer(2);
    EXPECT_EQ(border.vertices.empty(), !c.ring);
    EXPECT_EQ(border.color, c.ring ? 0u : kBlue);
    if (c.ring_area > 0) {
      // The 5 % leaves room for round corners, which are made of straight pieces and cover a
      // little less than the true circle.
      EXPECT_NEAR(area_of(border.vertices), c.ring_area, 0.05 * c.ring_area);
    }
  }
  // An empty set changes nothing.
  auto d = r->createPolygonDrawData();
  d->setLayerColor(1, kBlue);
  d->setPolygonsWithBorder({}, 1, 2, "test", 1, 2);
  // Layer 1 exists only because its colour was set. The empty set must not create the border layer
  // 2 either.
  EXPECT_EQ(gles(d).layer_ids(), std::vector<int32_t>{1});
}

TEST_F(DrawData, CoordinatesBeyondTheClippingRangeLeaveBothLayersAndAreReported) {
  auto r = make(false);
  const ClipperLib::cInt big = ClipperLib::hiRange;
  struct Case {
    const char* name;
    Paths paths;
    double width;
  };
  const Case cases[] = {
      {"huge width", {square(5)}, 1e300},
      {"infinite width", {square(5)}, kInf},
      {"paths at the range limit", {Path{{-big, -big}, {big, -big}, {big, big}, {-big, big}}}, 1},
      {"paths beyond the range", {Path{{INT64_MIN, 0}, {INT64_MAX, 0}, {0, INT64_MAX}}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CrashLogRecorder recorder;
    auto d = r->createPolygonDrawData();
    d->setPolygonsWithBorder({square(1)}, 1, 2, "before", 1, 1);
    // These are copies, taken before the failing call, so they still show the earlier state
    // afterwards.
    const DrawDataLayer fill = gles(d).get_layer(1), border = gles(d).get_layer(2);
    // All or nothing: in the first two cases the square itself is valid and only the border fails,
    // yet the fill must not be replaced either.
    d->setPolygonsWithBorder(c.paths, 1, 2, "GTest:part", 1, c.width);
    EXPECT_EQ(gles(d).get_layer(1).vertices, fill.vertices);
    EXPECT_EQ(gles(d).get_layer(2).vertices, border.vertices);
    ASSERT_TRUE(recorder.has_tag("ClipperDrawData::setPolygonsWithBorder"));
    EXPECT_EQ(recorder.reports().back().payload.rfind("GTest:part: ", 0), 0u) << recorder.reports().back().payload;
    // A label made on demand is made for the report, and says the same.
    int made = 0;
    // The comma expression counts the call and then returns the label. The check below asks for at
    // least one call, since one failure may ask for the label more than once.
    d->setPolygonsWithBorderNamedBy(
        c.paths, 1, 2, [&made] { return ++made, std::string("GTest:made"); }, 1, c.width);
    EXPECT_EQ(gles(d).get_layer(1).vertices, fill.vertices);
    EXPECT_GE(made, 1);
    EXPECT_EQ(recorder.reports().back().payload.rfind("GTest:made: ", 0), 0u) << recorder.reports().back().payload;
  }
  // Without a report it is never made.
  int made = 0;
  auto d = r->createPolygonDrawData();
  d->setPolygonsWithBorderNamedBy({square(5)}, 1, 2, [&made] { return ++made, std::string("unused"); }, 1, 1);
  EXPECT_FALSE(gles(d).get_layer(1).vertices.empty());
  // Labels can be costly to build, so a caller may rely on the function not being run when the
  // polygons are accepted.
  EXPECT_EQ(made, 0);
}

TEST_F(DrawData, LineSegmentsAreSquareEndedRectanglesThatAccumulate) {
  auto r = make(false);
  auto d = r->createPolygonDrawData();
  d->addLineSegment(4, GPoint(0, 0), GPoint(10, 0), 2);
  // Half the width is 1, and the square ends reach that much past both end points: x from -1 to
  // 11, y from -1 to 1. Two triangles of three points make 12 floats.
  EXPECT_EQ(gles(d).get_layer(4).vertices,
            (std::vector<float>{-1, 1, 11, 1, 11, -1, -1, 1, 11, -1, -1, -1}));
  d->addLineSegment(4, GPoint(3, 3), GPoint(3, 3), 2);  // equal end points: nothing
  EXPECT_EQ(gles(d).get_layer(4).vertices.size(), 12u);
  d->addLineSegment(4, GPoint(0, 0), GPoint(0, 10), 2);
  EXPECT_EQ(gles(d).get_layer(4).vertices.size(), 24u);
  // Each rectangle is 12 x 2 = 24. They overlap near the origin, but the triangle sum counts that
  // part twice, so the total is 48.
  EXPECT_NEAR(area_of(gles(d).get_layer(4).vertices), 2 * 24, 1e-4);
  // Unlike equal end points, an unusable width does not drop the segment: a rectangle of 12 floats
  // is still added. Only the number of floats is checked, not the shape.
  for (double width : {0.0, -2.0, kNaN}) {
    auto e = r->createPolygonDrawData();
    e->addLineSegment(0, GPoint(0, 0), GPoint(10, 0), width);
    EXPECT_EQ(gles(e).get_layer(0).vertices.size(), 12u);
  }
}

TEST_F(DrawData, TransformAllMovesEveryExistingLayerWhateverItsId) {
  auto r = make(false);
  auto d = r->createPolygonDrawData();
  d->addLineSegment(1, GPoint(0, 0), GPoint(10, 0), 2);
  d->addLineSegment(2, GPoint(0, 0), GPoint(10, 0), 2);
  // Ids start at 1 here, so code that took ids for positions 0 and 1 would miss layer 2. The
  // rectangle's x range of -1 to 11 becomes 99 to 111.
  d->transformAll(AffineTransform::translation(100, 0));
  EXPECT_EQ(gles(d).layer_ids(), (std::vector<int32_t>{1, 2}));  // no layer 0 made up
  for (int32_t id : {1, 2}) {
    SCOPED_TRACE(id);
    const DrawDataLayer layer = gles(d).get_layer(id);
    EXPECT_EQ(layer.vertices[0], 99.0f);
    EXPECT_EQ(layer.vertices[2], 111.0f);
    EXPECT_TRUE(layer.dirty);
  }
  d->transformLayer(AffineTransform::scaling(2), 7);  // a missing layer is made, empty
  EXPECT_EQ(gles(d).layer_ids(), (std::vector<int32_t>{1, 2, 7}));
  d->transformLayer(AffineTransform::scaling(2), 1);
  EXPECT_EQ(gles(d).get_layer(1).vertices[0], 198.0f);
  EXPECT_EQ(gles(d).get_layer(2).vertices[0], 99.0f);
}

// ------------------------------------------------------------ pixels

TEST_F(DrawData, MissingAndEmptyLayersMakeNoGlCall) {
  auto r = make(true);
  auto d = r->createPolygonDrawData();
  d->setLayerColor(1, kRed);  // a layer without triangles
  int32_t program = -1;
  // The hook captures locals by reference but is stored in the fixture, so it may run only while
  // this test body is active. Tests that render in a loop set it again on each pass.
  doc.draw = [&](EditCoreGraphics&, uint64_t) {
    d->drawLayer(0);
    d->drawLayer(1);
    d->draw();
    // Read inside the frame, straight after the three draw calls, before later steps of the frame
    // can change the active program.
    program = r->get_active_program();
    return 1;
  };
  ASSERT_TRUE(GLFixture::render(*r).image);
  EXPECT_EQ(program, EditCoreGraphics_OpenGLES2::kNoProgram);
}

TEST_F(DrawData, LayerColourWithAlphaBlendsPremultipliedInBothModes) {
  std::shared_ptr<BitmapImage> pictures[2];
  for (bool interactive : {true, false}) {
    SCOPED_TRACE(interactive ? "buffers" : "client arrays");
    auto r = make(interactive);
    auto d = r->createPolygonDrawData();
    // The image is 64 x 64 with the origin at pixel 32. The fill reaches 16 from the middle and
    // the ring from 16 to 22, so 19 is inside the ring and 24 is background.
    d->setPolygonsWithBorder({square(16)}, 0, 1, "test", 1, 6);
    d->setLayerColor(0, 0x80ff0000u);
    d->setLayerColor(1, kBlue);
    doc.draw = [&](EditCoreGraphics& g, uint64_t) {
      g.clear(kDark);
      d->draw();
      return 1;
    };
    const auto frame = GLFixture::render(*r);
    ASSERT_TRUE(frame.image);
    const BitmapImage& image = *frame.image;
    // Red at alpha 0x80 over 0x20: 255·a + 32·(1 − a) and 32·(1 − a).
    const double a = 128.0 / 255.0;
    // With a = 0.502, red is 128 + 15.9 = 144 and green and blue are 16, so the expected pixel is
    // 0xff901010. The tolerance of 2 absorbs rounding in the blending.
    const uint32_t blend = 0xff000000u | (uint32_t(std::lround(255 * a + 32 * (1 - a))) << 16) |
                           (uint32_t(std::lround(32 * (1 - a))) << 8) | uint32_t(std::lround(32 * (1 - a)));
    EXPECT_TRUE(argb_near(argb_at(image, 32, 32), blend, 2)) << std::hex << argb_at(image, 32, 32);
    EXPECT_TRUE(argb_near(argb_at(image, 32, 32 - 16 - 3), kBlue)) << "just outside the fill";
    EXPECT_TRUE(argb_near(argb_at(image, 32 + 16 + 3, 32), kBlue));
    EXPECT_TRUE(argb_near(argb_at(image, 32, 32 - 16 - 8), kDark)) << "beyond the ring";
    // Round joins: the corner's diagonal reaches 6, not 6·√2.
    EXPECT_TRUE(argb_near(argb_at(image, 32 + 16 + 3, 32 + 16 + 3), kBlue));   // 4.9 from the corner
    EXPECT_TRUE(argb_near(argb_at(image, 32 + 16 + 5, 32 + 16 + 5), kDark));   // 7.7 from the corner
    pictures[interactive ? 0 : 1] = frame.image;
    // Only buffer mode leaves a buffer on the layer, which shows that the two pictures really came
    // from different paths.
    EXPECT_EQ(gles(d).get_layer(0).buffer != 0, interactive);
  }
  ASSERT_TRUE(pictures[0] && pictures[1]);
  EXPECT_TRUE(same_pixels(*pictures[0], *pictures[1])) << "both modes draw the same picture";
}

TEST_F(DrawData, MiterJoinsFillTheCornerThatRoundJoinsLeave) {
  auto r = make(false);
  auto d = r->createPolygonDrawData();
  d->setPolygonsWithBorder({square(16)}, 0, 1, "test", 2, 6);
  d->setLayerColor(1, kBlue);
  doc.draw = [&](EditCoreGraphics& g, uint64_t) {
    g.clear(kDark);
    d->draw();
    return 1;
  };
  const auto frame = GLFixture::render(*r);
  ASSERT_TRUE(frame.image);
  // The same pixel is background with round joins. It lies less than 6 past the corner in x and in
  // y, so the miter's square covers it although the distance along the diagonal is more than 6.
  EXPECT_TRUE(argb_near(argb_at(*frame.image, 32 + 16 + 5, 32 + 16 + 5), kBlue));
}

TEST_F(DrawData, OutOfMemoryWhileFillingSwitchesToClientArraysForGood) {
  auto r = make(true);
  auto d = r->createPolygonDrawData();
  d->addLineSegment(0, GPoint(-20, 0), GPoint(20, 0), 8);
  d->addLineSegment(1, GPoint(0, -20), GPoint(0, 20), 8);
  d->setLayerColor(0, kRed);
  d->setLayerColor(1, kBlue);
  doc.draw = [&](EditCoreGraphics& g, uint64_t) {
    g.clear(kDark);
    d->drawLayer(0);  // gets its buffer
    // The error is on only while layer 1 is drawn, so layer 0 already owns a buffer when the
    // switch happens. That buffer has to be given up too, as the checks below show.
    r->set_buffer_fill_error(GL_OUT_OF_MEMORY);
    d->drawLayer(1);  // its fill fails
    r->set_buffer_fill_error(GL_NO_ERROR);
    return 1;
  };
  auto frame = GLFixture::render(*r);
  ASSERT_TRUE(frame.image);
  EXPECT_TRUE(gles(d).uses_client_arrays());
  EXPECT_EQ(gles(d).get_layer(0).buffer, 0u);
  EXPECT_EQ(gles(d).get_layer(1).buffer, 0u);
  // With width 8 the lines reach 20 + 4 = 24 from the middle. Pixels 22 away are therefore still
  // inside a line and clear of the crossing, where blue covers red.
  EXPECT_TRUE(argb_near(argb_at(*frame.image, 32, 10), kBlue)) << "the failing layer is still drawn";
  EXPECT_TRUE(argb_near(argb_at(*frame.image, 10, 32), kRed));
  // Later frames stay in client memory.
  doc.draw = [&](EditCoreGraphics& g, uint64_t) {
    g.clear(kDark);
    d->draw();
    return 1;
  };
  // No error is set any more, so a new buffer could be filled; the draw data must still not go
  // back to buffers.
  frame = GLFixture::render(*r);
  ASSERT_TRUE(frame.image);
  EXPECT_EQ(gles(d).get_layer(0).buffer, 0u);
  EXPECT_TRUE(argb_near(argb_at(*frame.image, 10, 32), kRed));
}

TEST_F(DrawData, ReleasedBuffersAreRecreatedAfterANewGlSetUp) {
  auto r = make(true);
  auto d = r->createPolygonDrawData();
  auto other = r->createPolygonDrawData();
  d->setPolygonsWithBorder({square(10)}, 0, 1, "test", 1, 4);
  d->setLayerColor(0, kRed);
  d->setLayerColor(1, kBlue);
  doc.draw = [&](EditCoreGraphics& g, uint64_t) {
    g.clear(kDark);
    d->draw();
    // Draw data without layers goes through the same release and set-up, and adds nothing to the
    // two pending deletions counted below.
    other->draw();
    return 1;
  };
  const auto before = GLFixture::render(*r);
  ASSERT_TRUE(before.image);
  const GLuint first = gles(d).get_layer(0).buffer;
  ASSERT_NE(first, 0u);
  ASSERT_TRUE(gl()->glIsBuffer(first));

  // The layers forget their buffers but keep their triangles and become dirty, which is what lets
  // the next frame fill new ones. The old names are queued and not deleted on the spot.
  r->release_gl_resources();
  for (int32_t id : {0, 1}) {
    EXPECT_EQ(gles(d).get_layer(id).buffer, 0u);
    EXPECT_TRUE(gles(d).get_layer(id).dirty);
    EXPECT_FALSE(gles(d).get_layer(id).vertices.empty());
  }
  EXPECT_EQ(r->pending_buffer_deletions(), 2u);
  // Must come before the next render: it makes that frame run the GL set-up again, and the queue
  // is empty once the frame is done.
  r->reset_gl_state();
  const auto after = GLFixture::render(*r);  // initializeGL builds the GL state again
  ASSERT_TRUE(after.image);
  EXPECT_EQ(r->pending_buffer_deletions(), 0u);
  EXPECT_NE(gles(d).get_layer(0).buffer, 0u);
  EXPECT_NE(gles(d).get_layer(1).buffer, 0u);
  EXPECT_FALSE(gles(d).get_layer(0).dirty);
  EXPECT_TRUE(same_pixels(*before.image, *after.image));
}

TEST_F(DrawData, ReplacedAndExtendedLayersQueueTheirOldBuffers) {
  auto r = make(true);
  auto d = r->createPolygonDrawData();
  d->setPolygons({square(10)}, 0, "test");
  d->addLineSegment(1, GPoint(0, 0), GPoint(10, 0), 2);
  doc.draw = [&](EditCoreGraphics&, uint64_t) {
    d->draw();
    return 1;
  };
  ASSERT_TRUE(GLFixture::render(*r).image);
  const GLuint fill = gles(d).get_layer(0).buffer, segment = gles(d).get_layer(1).buffer;
  ASSERT_NE(fill, 0u);
  ASSERT_NE(segment, 0u);
  // Replacing a layer and adding to one have the same effect on the buffer: the layer's name goes
  // back to 0 at once, and the old name waits in the renderer's queue.
  d->setPolygons({square(8)}, 0, "test");
  d->addLineSegment(1, GPoint(0, 0), GPoint(0, 10), 2);
  EXPECT_EQ(gles(d).get_layer(0).buffer, 0u);
  EXPECT_EQ(gles(d).get_layer(1).buffer, 0u);
  EXPECT_EQ(r->pending_buffer_deletions(), 2u);
  EXPECT_TRUE(gl()->glIsBuffer(fill));  // deleted by the next frame only
  ASSERT_TRUE(GLFixture::render(*r).image);
  EXPECT_FALSE(gl()->glIsBuffer(fill));
  EXPECT_FALSE(gl()->glIsBuffer(segment));
}

TEST_F(DrawData, TransformedLayersRefillTheirBufferAndDrawMoved) {
  auto r = make(true);
  auto d = r->createPolygonDrawData();
  d->addLineSegment(0, GPoint(-20, 0), GPoint(-10, 0), 6);
  d->setLayerColor(0, kRed);
  doc.draw = [&](EditCoreGraphics& g, uint64_t) {
    g.clear(kDark);
    d->draw();
    return 1;
  };
  ASSERT_TRUE(GLFixture::render(*r).image);
  const GLuint buffer = gles(d).get_layer(0).buffer;
  // Changes the vertices between two frames while the layer already has a buffer. A refill that
  // was skipped would draw the segment at its old place.
  d->transformAll(AffineTransform::translation(30, 0));
  const auto frame = GLFixture::render(*r);
  ASSERT_TRUE(frame.image);
  EXPECT_EQ(gles(d).get_layer(0).buffer, buffer);  // the same buffer, refilled
  // The segment with its square ends covers x from -23 to -7 and, after the move by 30, from 7 to
  // 23. So 15 right of the middle is red, and 15 left, where it was before, is background.
  EXPECT_TRUE(argb_near(argb_at(*frame.image, 32 + 15, 32), kRed));
  EXPECT_TRUE(argb_near(argb_at(*frame.image, 32 - 15, 32), kDark));
}

}  // namespace polygon_draw_data_test

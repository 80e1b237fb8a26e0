// Frames of the OpenGL ES 2 renderer, drawn off-screen under a real GL
// context and read back. Bitmap row 0 is the bottom of the view; argb_at
// counts from the top-left like the screen.
#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

#include <gtest/gtest.h>

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include "base/i18n/BuiltinErrorTexts.h"
#include "editcore/graphics/EditCoreGraphics_OpenGLES2.h"
#include "editcore/graphics/MagnifierOwners.h"
#include "editcore/graphics/OpenGLBackend.h"
#include "editcore/graphics/VNError_OpenGL.h"
#include "editcore/support/FakeBackground.h"
#include "editcore/support/FakeDrawnDocument.h"
#include "gl/GLFixture.h"
#include "media/image/BitmapImage.h"
#include "support/TestTranslations.h"

namespace renderer_test {

// Colours are 0xAARRGGBB. The alpha byte is set in each of them because the frames read back are
// opaque. Grey is what a frame holds where nothing was drawn, so a grey probe means "not touched".
constexpr uint32_t kGrey = 0xff666666u;
constexpr uint32_t kRed = 0xffff0000u;
constexpr uint32_t kGreen = 0xff00ff00u;
constexpr uint32_t kBlue = 0xff0000ffu;
constexpr uint32_t kCyan = 0xff00ffffu;

// Needs a context that is current on the calling thread. currentContext() gives null otherwise and
// the call would go through it.
QOpenGLFunctions* gl() { return QOpenGLContext::currentContext()->functions(); }

class Renderer : public ::testing::Test {
 public:
  // A fatal failure in SetUp makes gtest skip the test body, so the tests can use the backend
  // without checking it again.
  void SetUp() override { ASSERT_NE(GLFixture::backend(), nullptr); }

  // A renderer of a w x h view whose image coordinates are the screen's.
  std::shared_ptr<EditCoreGraphics_OpenGLES2> make(int w, int h) {
    // at() reads these two, so make() has to run before at(). With the initial zeros, at() would
    // not centre on the view.
    width = w;
    height = h;
    return GLFixture::make_renderer(&doc, w, h);
  }
  // The image point at the centre of the view pixel (px, py) from the top-left.
  GPoint at(int px, int py) const { return GPoint(px + 0.5 - width / 2.0, py + 0.5 - height / 2.0); }

  FakeDrawnDocument doc;
  // Size of the view made last, in pixels. at() turns a pixel into a point with the origin in the
  // middle: in a 32 x 32 view pixel (4, 5) becomes (-11.5, -10.5).
  int width = 0, height = 0;
};

TEST_F(Renderer, UnusableViewsAndMissingDocumentsSkipTheFrame) {
  struct Case {
    const char* name;
    double w, h;
    bool with_document;
  };
  // One bad dimension must be enough to skip the frame, so width and height are each negative
  // alone as well. The last row has a usable size, so there the missing document is the sole
  // reason.
  const Case cases[] = {
      {"unknown size", -1, -1, true}, {"negative width", -1, 16, true}, {"negative height", 16, -1, true},
      {"empty", 0, 0, true},          {"no document", 16, 16, false},
  };
  OpenGLBackend* backend = GLFixture::backend();
  // The backend calls return something that tests true on failure, hence ASSERT_FALSE on success.
  ASSERT_FALSE(backend->resize(16, 16));
  ASSERT_FALSE(backend->beginRendering());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeDrawnDocument document;
    auto r = std::make_shared<EditCoreGraphics_OpenGLES2>();
    if (c.with_document) r->set_edit_core(&document);
    r->set_view_size(c.w, c.h, 0, 0);
    r->initializeGL(false);
    ASSERT_TRUE(r->isInitialized());
    // glGetError hands out one recorded error per call. Emptying the queue here makes the check
    // after renderFrame speak for that call alone.
    while (gl()->glGetError() != GL_NO_ERROR) {
    }
    // A skipped frame answers 0. The empty pass list below tells it apart from a frame whose
    // document was asked and itself answered 0.
    EXPECT_EQ(r->renderFrame(), 0);
    EXPECT_TRUE(document.passes.empty());
    EXPECT_EQ(gl()->glGetError(), GLenum(GL_NO_ERROR));
  }
}

TEST_F(Renderer, FramesAreClearedWithTheBackgroundColourOrGrey) {
  struct Case {
    const char* name;
    bool with_background;
    bool has_colour;
    uint32_t colour;
    uint32_t expected;
  };
  // The colour comes without alpha: 0x123456 has to arrive as the opaque 0xff123456. The middle
  // row sets the same number but marks it as absent, so the number must be ignored.
  const Case cases[] = {
      {"no background", false, false, 0, kGrey},
      {"background without a colour", true, false, 0x123456, kGrey},
      {"background colour", true, true, 0x123456, 0xff123456u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = make(16, 8);
    auto background = std::make_shared<FakeBackground>();
    background->with_clear_color = c.has_colour;
    background->clear_color = c.colour;
    if (c.with_background) r->set_background(background);
    // The renderer clears the frame, while the background is drawn when the document asks for it.
    // That is why the draw count below is 1 even for a background without a clear colour.
    doc.draw = [](EditCoreGraphics& g, uint64_t) {
      g.drawBackground();
      return 1;
    };
    const auto frame = GLFixture::render(*r);
    ASSERT_TRUE(frame.image);
    EXPECT_EQ(frame.result, 1);
    EXPECT_EQ(frame.image->width, 16);
    EXPECT_EQ(frame.image->height, 8);
    EXPECT_EQ(argb_at(*frame.image, 8, 4), c.expected);
    EXPECT_EQ(background->draws, c.with_background ? 1 : 0);
  }
}

TEST_F(Renderer, PassWordOfTheMainPassCarriesTheDrawFlags) {
  auto r = make(8, 8);
  r->set_draw_flags(8);
  doc.draw = [](EditCoreGraphics&, uint64_t) { return 0; };
  const auto frame = GLFixture::render(*r);
  EXPECT_EQ(frame.result, 0);  // the document's answer, passed on
  // Comparing the whole vector also proves that there was one pass only: with no magnifier open,
  // the document is asked once.
  EXPECT_EQ(doc.passes, std::vector<uint64_t>{8});
}

TEST_F(Renderer, LinePrimitivesDrawThroughTheViewTransform) {
  struct Probe {
    int x, y;
    uint32_t colour;
  };
  struct Case {
    const char* name;
    std::function<void(Renderer&, EditCoreGraphics&)> draw;
    std::vector<Probe> probes;
  };
  // Probes are view pixels. The thick lines run from x = -10 to 10 with width 6, which in this 32
  // x 32 view covers columns 6 to 25 and rows 13 to 18. Caps add half the width, 3 units, at each
  // end, giving columns 3 to 28. The probes sit on the last covered pixel and the first free one.
  const Case cases[] = {
      {"segments of five points: two segments",
       [](Renderer& t, EditCoreGraphics& g) {
         // Points are taken in pairs, so five points give the lines at rows 5 and 15. The fifth
         // point must leave pixel (16, 25) grey, and (16, 10) shows that the pairs are not joined.
         g.drawLineSegments({t.at(4, 5), t.at(28, 5), t.at(4, 15), t.at(28, 15), t.at(16, 25)}, kRed);
       },
       {{16, 5, kRed}, {16, 15, kRed}, {16, 25, kGrey}, {16, 10, kGrey}}},
      {"a trailing point of segments is not drawn",
       [](Renderer& t, EditCoreGraphics& g) {
         // If the points were joined as a strip, the second line would run down column 28 and
         // colour pixel (28, 15).
         g.drawLineSegments({t.at(4, 5), t.at(28, 5), t.at(28, 25)}, kRed);
       },
       {{16, 5, kRed}, {28, 15, kGrey}}},
      {"one point draws nothing",
       [](Renderer& t, EditCoreGraphics& g) { g.drawLineSegments({t.at(16, 16)}, kRed); },
       {{16, 16, kGrey}}},
      {"closed polyline of three points: three edges",
       [](Renderer& t, EditCoreGraphics& g) {
         // The closing edge goes from (28, 16) back to (4, 4), so at column 16 it passes row 10.
         // That pixel is green here and grey for the open polyline with the same points.
         g.drawPolyline({t.at(4, 4), t.at(28, 4), t.at(28, 16)}, true, kGreen);
       },
       {{16, 4, kGreen}, {28, 10, kGreen}, {16, 10, kGreen}, {8, 24, kGrey}}},
      {"open polyline leaves the closing edge out",
       [](Renderer& t, EditCoreGraphics& g) {
         g.drawPolyline({t.at(4, 4), t.at(28, 4), t.at(28, 16)}, false, kGreen);
       },
       {{16, 4, kGreen}, {28, 10, kGreen}, {16, 10, kGrey}}},
      {"thick line without caps",
       [](Renderer&, EditCoreGraphics& g) { g.drawThickLine(kBlue, 0, GPoint(-10, 0), GPoint(10, 0), 6); },
       {{16, 16, kBlue}, {16, 13, kBlue}, {16, 18, kBlue}, {16, 19, kGrey}, {16, 12, kGrey},
        {6, 16, kBlue}, {5, 16, kGrey}, {26, 16, kGrey}, {3, 16, kGrey}}},
      {"thick line with caps is one width longer",
       [](Renderer&, EditCoreGraphics& g) { g.drawThickLine(kBlue, 1, GPoint(-10, 0), GPoint(10, 0), 6); },
       {{16, 16, kBlue}, {5, 16, kBlue}, {26, 16, kBlue}, {3, 16, kBlue}, {28, 16, kBlue},
        {2, 16, kGrey}, {29, 16, kGrey}, {16, 19, kGrey}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = make(32, 32);
    // The case gets the fixture so that it can call at(), which depends on the size set by make()
    // just above.
    doc.draw = [&](EditCoreGraphics& g, uint64_t) {
      c.draw(*this, g);
      return 1;
    };
    const auto frame = GLFixture::render(*r);
    ASSERT_TRUE(frame.image);
    for (const Probe& p : c.probes)
      EXPECT_TRUE(argb_near(argb_at(*frame.image, p.x, p.y), p.colour))
          << "(" << p.x << ", " << p.y << "): " << std::hex << argb_at(*frame.image, p.x, p.y);
  }
}

TEST_F(Renderer, DashedGuideAlternatesTenUnitDashes) {
  auto r = make(64, 8);
  // Along the middle row from x = -24 towards +x; dashes [p, p + 10) in A,
  // [p + 10, p + 20) in B, [p - 10, p) in B.
  doc.draw = [&](EditCoreGraphics& g, uint64_t) {
    // Here p lies at pixel position 12.5, so red covers 12.5 to 22.5, green 22.5 to 32.5, and so
    // on. The probes at 7 and 47 lie before p and beyond q: the two points set the start of the
    // pattern and its direction, not its ends.
    g.drawDashedLine(kRed, kGreen, at(12, 4), at(40, 4));
    return 1;
  };
  auto frame = GLFixture::render(*r);
  ASSERT_TRUE(frame.image);
  const struct {
    int x;
    uint32_t colour;
  } probes[] = {{17, kRed}, {27, kGreen}, {37, kRed}, {47, kGreen}, {7, kGreen}};
  for (const auto& p : probes)
    EXPECT_TRUE(argb_near(argb_at(*frame.image, p.x, 4), p.colour)) << p.x << ": " << std::hex
                                                                     << argb_at(*frame.image, p.x, 4);
  // Two rows off the line the ground stays clear, so the guide is thin.
  EXPECT_EQ(argb_at(*frame.image, 17, 2), kGrey);

  // q on p: every vertex at p, nothing to see and nothing breaks.
  doc.draw = [&](EditCoreGraphics& g, uint64_t) {
    g.drawDashedLine(kRed, kGreen, at(12, 4), at(12, 4));
    return 1;
  };
  frame = GLFixture::render(*r);
  ASSERT_TRUE(frame.image);
  // Column 30 was green in the frame before, so grey shows both that nothing was drawn and that
  // the old frame was cleared.
  EXPECT_EQ(argb_at(*frame.image, 30, 4), kGrey);
}

TEST_F(Renderer, RowZeroIsTheBottomOfTheViewUnlessTheDisplayIsFlipped) {
  auto r = make(16, 16);
  // A square in the top-left quarter of the view.
  doc.draw = [&](EditCoreGraphics& g, uint64_t) {
    // The width of 4 around y = -6 covers the top four rows of the view and columns 0 to 7. In the
    // bitmap, counted from the bottom, these are rows 12 to 15, or rows 0 to 3 once the display is
    // flipped.
    g.drawThickLine(kRed, 0, GPoint(-8, -6), GPoint(0, -6), 4);
    return 1;
  };
  auto frame = GLFixture::render(*r);
  ASSERT_TRUE(frame.image);
  EXPECT_EQ(argb_at_row(*frame.image, 3, 13), kRed);  // last rows hold the top
  EXPECT_EQ(argb_at_row(*frame.image, 3, 2), kGrey);

  r->setDisplayTransform_NoInteraction(AffineTransform::flip_vertical());
  frame = GLFixture::render(*r);
  ASSERT_TRUE(frame.image);
  EXPECT_EQ(argb_at_row(*frame.image, 3, 2), kRed);  // upright: first rows hold the top
  EXPECT_EQ(argb_at_row(*frame.image, 3, 13), kGrey);
}

TEST_F(Renderer, MultisampledFramesResolveBeforeReading) {
  auto r = make(16, 16);
  doc.draw = [&](EditCoreGraphics& g, uint64_t) {
    g.drawThickLine(kRed, 0, GPoint(-8, 0), GPoint(8, 0), 8);
    return 1;
  };
  // Four samples per pixel. OpenGL ES cannot read pixels straight from a multisampled framebuffer,
  // so the samples have to be resolved into a plain one first. The band covers rows 4 to 11: row 8
  // is inside it and row 1 outside.
  const auto frame = GLFixture::render(*r, 4);
  ASSERT_TRUE(frame.image);
  EXPECT_NE(argb_at(*frame.image, 8, 8), kGrey);
  EXPECT_EQ(argb_at(*frame.image, 8, 1), kGrey);
}

// ------------------------------------------------------------ magnifiers

class RendererMagnifiers : public Renderer {
 protected:
  // 360 x 360: places of 120 pixels with margins of 20; the top-left one
  // spans pixels 20..139 from the top-left, its centre at (80, 80).
  void SetUp() override {
    Renderer::SetUp();
    r = make(360, 360);
    // The ground colour depends on the pass, so a probe tells which pass painted a pixel: blue for
    // the main view, cyan for a magnifier. The green square is drawn after the ground and lies on
    // top in both.
    doc.draw = [](EditCoreGraphics& g, uint64_t pass) {
      const bool magnifier = (pass & EditCoreGraphics::kPassMagnifier) != 0;
      g.drawThickLine(magnifier ? kCyan : kBlue, 0, GPoint(-400, 0), GPoint(400, 0), 800);
      // A 20-unit green square around (50, 50).
      g.drawThickLine(kGreen, 0, GPoint(40, 50), GPoint(60, 50), 20);
      return 1;
    };
  }
  std::shared_ptr<EditCoreGraphics_OpenGLES2> r;
};

TEST_F(RendererMagnifiers, MagnifierShowsItsPointClippedToARoundedSquareWithARing) {
  auto element = std::make_shared<MagnifiedElement>();
  element->point = GPoint(50, 50);
  const int32_t id = r->open_magnifier_for_element(element, 7);
  ASSERT_GT(id, 0);
  const auto frame = GLFixture::render(*r);
  ASSERT_TRUE(frame.image);
  const BitmapImage& img = *frame.image;

  // Two passes; the second one is the magnifier's.
  ASSERT_EQ(doc.passes.size(), 2u);
  EXPECT_EQ(doc.passes[0], 0u);
  // The id is in the upper 32 bits and the flags are in the lower ones. The id is widened before
  // the shift, since shifting a 32-bit value by 32 is undefined.
  EXPECT_EQ(doc.passes[1], (uint64_t(id) << 32) | EditCoreGraphics::kPassMagnifier);
  // The index given when the magnifier was opened comes back to the element, which is asked
  // exactly once up to the end of the first frame.
  EXPECT_EQ(element->asked_indices, std::vector<int>{7});
  EXPECT_EQ(element->asked_modes, std::vector<int>{1});

  // At zoom 2 a coordinate c lands on pixel 80 + 2 * (c - 50), so the square from 40 to 60 fills
  // pixels 60 to 99 in the magnifier. In the main view it fills 220 to 239. Pixels (138, 138) and
  // (21, 21) are inside the place of 120 pixels but outside its rounded corners, so the main view
  // shows there.
  const struct {
    const char* what;
    int x, y;
    uint32_t colour;
  } probes[] = {
      {"main view under the square", 230, 230, kGreen},
      {"main view elsewhere", 300, 100, kBlue},
      {"magnifier centre shows the point", 80, 80, kGreen},
      {"magnified square ends 20 pixels out", 101, 80, kCyan},
      {"inside the square at zoom 2", 98, 62, kGreen},
      {"corner outside the rounded square is clipped", 138, 138, kBlue},
      {"other corner clipped too", 21, 21, kBlue},
      {"ring on the right", 137, 80, 0xffa0a0a0u},
      {"ring at the bottom", 80, 137, 0xffa0a0a0u},
      {"outside the place", 145, 80, kBlue},
  };
  for (const auto& p : probes)
    EXPECT_TRUE(argb_near(argb_at(img, p.x, p.y), p.colour))
        << p.what << ": " << std::hex << argb_at(img, p.x, p.y);
}

TEST_F(RendererMagnifiers, OwnerThatAnswersNotANumberKeepsTheLastPoint) {
  auto element = std::make_shared<MagnifiedElement>();
  element->point = GPoint(50, 50);
  ASSERT_GT(r->open_magnifier_for_element(element, 0), 0);
  ASSERT_TRUE(GLFixture::render(*r).image);
  // Only x is not a number, yet the whole point must be dropped. Taking over y = 0 would move the
  // square out of the centre and turn the probe cyan.
  element->point = GPoint(std::numeric_limits<double>::quiet_NaN(), 0);
  const auto frame = GLFixture::render(*r);
  ASSERT_TRUE(frame.image);
  EXPECT_TRUE(argb_near(argb_at(*frame.image, 80, 80), kGreen));
  EXPECT_DOUBLE_EQ(r->get_magnifier(0).lastPoint.x, 50);
}

TEST_F(RendererMagnifiers, TwoMagnifiersDrawTwoMorePassesInSlotOrder) {
  MagnifierInteraction interaction;
  interaction.center = GPoint(50, 50);
  auto element = std::make_shared<MagnifiedElement>();
  // At zoom 2 a place of 120 pixels shows 60 units, here -130 to -70 on both axes, so the green
  // square cannot appear in it.
  element->point = GPoint(-100, -100);
  const int32_t a = r->open_magnifier_for_interaction(&interaction, 0);
  const int32_t b = r->open_magnifier_for_element(element, 0);
  const auto frame = GLFixture::render(*r);
  ASSERT_TRUE(frame.image);
  ASSERT_EQ(doc.passes.size(), 3u);
  EXPECT_EQ(doc.passes[1] >> 32, uint64_t(a));
  EXPECT_EQ(doc.passes[2] >> 32, uint64_t(b));
  // The interaction's point in the top-left place, the element's (blue
  // ground, no square) in the top-right one.
  EXPECT_TRUE(argb_near(argb_at(*frame.image, 80, 80), kGreen));
  EXPECT_TRUE(argb_near(argb_at(*frame.image, 280, 80), kCyan));
  // The addresses are compared: the magnifier in slot 1 must refer to the renderer's own placement
  // 1, not to an equal one.
  EXPECT_EQ(r->get_magnifier(1).placement, &r->get_placement(1));
}

// ------------------------------------------------------------ errors, tasks, deletion

TEST_F(Renderer, GlErrorLeftByADrawCallIsPrintedAtTheNextCheckAndTheFrameGoesOn) {
  // The message text comes from the translation pool, so the error texts are registered before
  // anything is printed.
  ScopedTranslationPool pool;
  register_error_texts(pool.pool());
  auto r = make(32, 32);
  doc.draw = [&](EditCoreGraphics& g, uint64_t) {
    // GL ignores the faulty command but keeps its error until glGetError is called, so a later
    // check reports it, and the line drawn next still comes out red.
    gl()->glLineWidth(-1.0f);  // GL_INVALID_VALUE, unchecked by the call itself
    g.drawThickLine(kRed, 0, GPoint(-4, 0), GPoint(4, 0), 4);
    return 1;
  };
  testing::internal::CaptureStderr();
  const auto frame = GLFixture::render(*r);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("OpenGL error: \"Invalid Value\".\n"), std::string::npos) << err;
  ASSERT_TRUE(frame.image);
  EXPECT_EQ(frame.result, 1);
  EXPECT_EQ(argb_at(*frame.image, 16, 16), kRed);
}

TEST_F(Renderer, GlErrorCodesAreNamedAndTheQueueIsDrained) {
  auto r = make(8, 8);
  ASSERT_TRUE(GLFixture::render(*r).image);  // context current, functions resolved
  struct Case {
    const char* detail;
    std::function<void()> provoke;
  };
  // Declared outside the lambda because the case that creates the framebuffer captures it by
  // reference.
  GLuint incomplete = 0;
  const Case cases[] = {
      {"Invalid Enum", [] { gl()->glEnable(0x1234); }},
      {"Invalid Value", [] { gl()->glLineWidth(-2.0f); }},
      {"Invalid Operation",
       [&] {
         // A uniform location that the program in use does not have is an invalid operation.
         gl()->glUseProgram(r->get_color_program());
         gl()->glUniform1f(100000, 1.0f);
       }},
      {"Invalid framebuffer operation",
       [&] {
         // A framebuffer without attachments is incomplete, so clearing it raises the error.
         // Restoring binding 0 and deleting the object leaves the recorded error in place for the
         // check.
         gl()->glGenFramebuffers(1, &incomplete);
         gl()->glBindFramebuffer(GL_FRAMEBUFFER, incomplete);
         gl()->glClear(GL_COLOR_BUFFER_BIT);
         gl()->glBindFramebuffer(GL_FRAMEBUFFER, 0);
         gl()->glDeleteFramebuffers(1, &incomplete);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.detail);
    while (gl()->glGetError() != GL_NO_ERROR) {
    }
    c.provoke();
    // The check must name the error provoked first and also remove this one. If it took just one
    // error from the queue, the second check_gl_error() below could still find something.
    gl()->glEnable(0x1235);  // a second error in the queue
    const VNErrorPtr error = r->check_gl_error();
    ASSERT_TRUE(error);
    // The detail is available on the OpenGL error type, not through the general pointer, so the
    // cast also checks which kind of error was made.
    auto gl_error = std::dynamic_pointer_cast<const VNError_OpenGL>(error);
    ASSERT_TRUE(gl_error);
    EXPECT_EQ(gl_error->get_detail(), c.detail);
    EXPECT_FALSE(r->check_gl_error());
  }
}

TEST_F(Renderer, BrokenShadersGiveProgramZero) {
  auto r = make(8, 8);
  ASSERT_TRUE(GLFixture::render(*r).image);
  EXPECT_NE(r->get_color_program(), 0u);
  EXPECT_NE(r->get_image_program(), 0u);
  EXPECT_NE(r->get_mask_program(), 0u);
  const char* good_vs = "attribute vec2 aPosition; void main() { gl_Position = vec4(aPosition, 0.0, 1.0); }";
  const char* good_fs = "void main() { gl_FragColor = vec4(1.0); }";
  struct Case {
    const char* name;
    const char* vs;
    const char* fs;
  };
  // In the last row each shader compiles alone, but v is a vec3 in one and a vec4 in the other,
  // which fails at link time.
  const Case cases[] = {
      {"vertex shader does not compile", "void main() { this is not glsl }", good_fs},
      {"fragment shader does not compile", good_vs, "void main() { gl_FragColor = ; }"},
      {"does not link", "varying vec3 v; void main() { gl_Position = vec4(0.0); }",
       "varying vec4 v; void main() { gl_FragColor = v; }"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(r->link_program(c.vs, c.fs, {"aPosition"}), 0u);
    // Failed compiling and linking are reported through status queries, not as GL errors, so the
    // queue must stay empty.
    EXPECT_EQ(gl()->glGetError(), GLenum(GL_NO_ERROR));
  }
  // The counter-check: the same attribute list with two good shaders links, so the zeros above
  // come from the broken sources.
  EXPECT_NE(r->link_program(good_vs, good_fs, {"aPosition"}), 0u);
}

TEST_F(Renderer, TasksRunAtTheNextFrameAndMayPostTasks) {
  auto r = make(8, 8);
  std::vector<std::string> ran;
  r->post_gl_task([&] {
    ran.push_back(QOpenGLContext::currentContext() ? "first with context" : "first without context");
    // Posted while the tasks of a frame are running, this one has to wait for the next frame. A
    // task that keeps posting itself therefore cannot hold up a frame.
    r->post_gl_task([&] { ran.push_back("posted by the first"); });
  });
  std::thread other([&] { r->post_gl_task([&] { ran.push_back("from another thread"); }); });
  // Joining before the frame fixes the order of the two posts. The tasks themselves run inside
  // render(), so the vector is not touched by two threads at once.
  other.join();
  EXPECT_TRUE(ran.empty());
  ASSERT_TRUE(GLFixture::render(*r).image);
  EXPECT_EQ(ran, (std::vector<std::string>{"first with context", "from another thread"}));
  ASSERT_TRUE(GLFixture::render(*r).image);
  EXPECT_EQ(ran.size(), 3u);
  EXPECT_EQ(ran.back(), "posted by the first");
  // A third frame adds nothing, so a task is gone from the queue once it has run.
  ASSERT_TRUE(GLFixture::render(*r).image);
  EXPECT_EQ(ran.size(), 3u);
}

TEST_F(Renderer, BuffersQueuedFromAnyThreadAreDeletedAtTheNextFrame) {
  auto r = make(8, 8);
  ASSERT_TRUE(GLFixture::render(*r).image);
  GLuint buffers[2] = {0, 0};
  gl()->glGenBuffers(2, buffers);
  for (GLuint b : buffers) {
    // glGenBuffers only reserves names. glIsBuffer answers true once a name has been bound, so the
    // checks below depend on this line.
    gl()->glBindBuffer(GL_ARRAY_BUFFER, b);
    gl()->glBufferData(GL_ARRAY_BUFFER, 16, nullptr, GL_STATIC_DRAW);
  }
  gl()->glBindBuffer(GL_ARRAY_BUFFER, 0);
  ASSERT_TRUE(gl()->glIsBuffer(buffers[0]));
  // This thread has no current context and may not call GL, so the names are only queued here.
  std::thread other([&] { r->delete_buffers_later({buffers[0], buffers[1]}); });
  other.join();
  EXPECT_TRUE(gl()->glIsBuffer(buffers[0]));  // nothing happens off the GL thread
  testing::internal::CaptureStderr();
  ASSERT_TRUE(GLFixture::render(*r).image);
  // Errors found by the renderer's checks go to stderr, so empty output means that the deletion
  // raised none that they noticed.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_FALSE(gl()->glIsBuffer(buffers[0]));
  EXPECT_FALSE(gl()->glIsBuffer(buffers[1]));
}

TEST(VNError_OpenGL, MessageNamesTheDetail) {
  ScopedTranslationPool pool;
  register_error_texts(pool.pool());
  const VNError_OpenGL error("Invalid Value");
  EXPECT_EQ(error.get_message(), "OpenGL error: \"Invalid Value\".");
  // Without a short text of its own the error falls back to the full message.
  EXPECT_EQ(error.get_short_message(), error.get_message());
  // Added after the error was made, and still used: the text is looked up at each call, and {} is
  // replaced by the detail.
  pool.add("error:OpenGL-short", "GL: {}");
  EXPECT_EQ(error.get_short_message(), "GL: Invalid Value");
}

}  // namespace renderer_test

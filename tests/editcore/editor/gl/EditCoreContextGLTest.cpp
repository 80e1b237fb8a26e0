// An editing context of the rendering mode drawing a real bundle through the
// real renderer into the off-screen backend, as a rendering task does.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/json/JsonParser.h"
#include "bundles/LibraryBundles.h"
#include "editcore/document/AnnotationBundle.h"
#include "editcore/element/ElementClassTable.h"
#include "editcore/fileformat/CoreVersion.h"
#include "editcore/fileformat/FileVersionInfo.h"
#include "editcore/document/GElementsJson.h"
#include "editcore/document/VNMFile.h"
#include "editcore/editor/EditCore.h"
#include "editcore/editor/EditCoreContext.h"
#include "editcore/elements/angle/GAngle.h"
#include "editcore/elements/dimstring/GDimString.h"
#include "editcore/elements/flatref/GFlatRef.h"
#include "editcore/elements/rectref/GRectRef.h"
#include "editcore/elements/textbox/GText.h"
#include <thread>
#include <chrono>
#include "media/support/TestImages.h"
#include "editcore/graphics/textures/AutoTexture.h"
#include "base/files/FileIO.h"
#include "editcore/elements/measure/GMeasure.h"
#include "editcore/elements/measurementpoint/GMeasurementPoint.h"
#include "editcore/elements/polyline/GRoundedPolyline.h"
#include "editcore/graphics/EditCoreGraphics_OpenGLES2.h"
#include "editcore/graphics/OpenGLBackend.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/style/ElementColor.h"
#include "editcore/support/GatedElement.h"
#include "editcore/support/TestElement.h"
#include "editcore/units/Dimension.h"
#include "gl/GLFixture.h"
#include "media/image/BitmapImage.h"
#include "editcore/elements/area/GArea.h"
#include "editcore/elements/ellipse/GEllipse.h"
#include "editcore/elements/perspline/GPerspectiveLine.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/style/StandardLinePatterns.h"
#include "editcore/elements/circle/GCircle.h"
#include "editcore/elements/rectangle/GRectangle.h"
#include "editcore/elements/freehand/GFreehand.h"
#include "editcore/style/FillColorMode.h"
#include "editcore/style/LinePattern.h"
#include "editcore/style/LinePatternState.h"
#include "editcore/style/StandardLinePatterns.h"
#include "editcore/support/PerspectiveReference.h"
#include "support/TestTime.h"

namespace {

constexpr const char* kFreeSans = "/usr/share/fonts/truetype/freefont/FreeSans.ttf";
constexpr uint32_t kLineColour = 0xffff0000u;

// A thick line between its first two points in one colour, stored as "test-line".
class LineElement : public TestElement {
 public:
  std::shared_ptr<GElement> new_instance() const override { return std::make_shared<LineElement>(); }
  void draw(EditCoreGraphics& graphics, uint64_t) override {
    if (points.size() >= 2) graphics.drawThickLine(kLineColour, 0, points[0], points[1], 20);
  }
  nlohmann::json writeJson(FileVersionInfo& version, uint32_t flags) const override {
    nlohmann::json j = TestElement::writeJson(version, flags);
    j["class"] = "test-line";
    return j;
  }
};

class EditCoreContextGL : public ::testing::Test {
 protected:
  void SetUp() override {
    register_test_element_classes();
    ElementClassTable::register_class("test-line", [] { return std::make_shared<LineElement>(); });
  }
  void TearDown() override { ElementClassTable::unregister_class("test-line"); }

  // One frame of context at its view size, read back; null on a failure.
  std::shared_ptr<BitmapImage> frame(EditCoreContext& context, bool expect_drawn = true) {
    OpenGLBackend* backend = GLFixture::backend();
    if (!backend) return nullptr;
    const ViewPort& view = context.get_graphics()->get_view_port();
    EXPECT_FALSE(backend->resize(int(view.width), int(view.height)));
    EXPECT_FALSE(backend->beginRendering());
    EXPECT_EQ(context.render_frame(), expect_drawn);
    auto image = backend->readImage();
    EXPECT_TRUE(image.ok());
    return image.ok() ? image.value() : nullptr;
  }

  // A canvas bundle whose annotation holds what fill adds to a document, with
  // the content area (-50, -50, 100, 100); null on a failure.
  std::shared_ptr<AnnotationBundle> canvas_with(const std::string& name, const std::function<void(EditCore&)>& fill) {
    auto bundle = library.make_canvas(name);
    if (!bundle) return nullptr;
    EditCore core;
    core.set_data_bundle(bundle);
    if (!core.load_from_vnm(bundle->get_vnm_file(), bundle->get_path(), EditCore::LoadMode::Editor).ok()) return nullptr;
    fill(core);
    core.write_json(bundle->get_vnm_file());
    bundle->get_vnm_file()->set_content_area(BoundingBox(-50, -50, 100, 100));
    if (bundle->write_vnm_file()) return nullptr;
    return bundle;
  }

  // Loads the textures, fits the content area into size x size pixels, sets
  // up GL, lets the workers render and reads one frame back; null on a failure.
  std::shared_ptr<BitmapImage> rendered_square_frame(EditCoreContext& context, int size) {
    EXPECT_FALSE(context.load_auxiliary_textures().get_error());
    context.resize(size, size, 96);
    context.fit_image_to_view(EditCoreContext::Fit_Fit, false);
    EXPECT_FALSE(context.initializeGL().get_error());
    if (!context.is_gl_ready()) return nullptr;
    context.get_editcore()->issueRendering();
    context.wait_until_rendered();
    return frame(context);
  }

  // A frame of an empty canvas with this content area at width x height
  // pixels, drawn by a context of its own; null on a failure.
  std::shared_ptr<BitmapImage> empty_canvas_frame(const std::string& name, const BoundingBox& content, int width,
                                                  int height) {
    auto empty = library.make_canvas(name);
    if (!empty) return nullptr;
    empty->get_vnm_file()->set_content_area(content);
    EXPECT_FALSE(empty->write_vnm_file());
    EditCoreContext canvas(EditCoreContext::Mode_Rendering);
    EXPECT_FALSE(canvas.open_data_bundle(empty).get_error());
    canvas.resize(width, height, 96);
    canvas.fit_image_to_view(EditCoreContext::Fit_Fit, false);
    OpenGLBackend* backend = GLFixture::backend();
    EXPECT_FALSE(backend->beginRendering());
    EXPECT_FALSE(canvas.initializeGL().get_error());
    std::shared_ptr<BitmapImage> plain = frame(canvas);
    canvas.release_gl_resources();
    EXPECT_FALSE(backend->beginRendering());
    return plain;
  }

  // Opens in context a new blank canvas with this content area, the GL
  // backend made current and FreeSans added; false on a failure.
  bool open_blank_canvas(EditCoreContext& context, const std::string& name,
                         const BoundingBox& content = BoundingBox(-50, -50, 100, 100)) {
    auto bundle = library.make_canvas(name);
    if (!bundle) return false;
    bundle->get_vnm_file()->set_content_area(content);
    OpenGLBackend* backend = GLFixture::backend();
    const bool ready = !bundle->write_vnm_file() && backend && !backend->beginRendering() &&
                       context.add_font_file(kFreeSans) > -1 &&
                       !context.open_data_bundle_path(bundle->get_path()).get_error();
    EXPECT_TRUE(ready) << name;
    return ready;
  }

  // Sets GL up for a 400 x 400 view of the content area and lets the
  // workers render everything; false on a failure.
  static bool render_400(EditCoreContext& context) { return render_fitted(context, 400); }

  // Sets an opened context up for GL at size x size pixels, the image
  // fitted, and waits until the workers have rendered every element.
  static bool render_fitted(EditCoreContext& context, int size) {
    if (context.load_auxiliary_textures().get_error()) return false;
    context.resize(size, size, 96);
    context.fit_image_to_view(EditCoreContext::Fit_Fit, false);
    if (context.initializeGL().get_error() || !context.is_gl_ready()) return false;
    context.get_editcore()->issueRendering();
    context.wait_until_rendered();
    return true;
  }

  // Opens the bundle for rendering at 400 x 400 pixels with FreeSans, runs
  // prepare on its document and waits for the first rendering; false when
  // something failed.
  bool open_rendered(EditCoreContext& context, const std::shared_ptr<AnnotationBundle>& bundle,
                     const std::function<void(EditCore&)>& prepare) {
    OpenGLBackend* backend = GLFixture::backend();
    EXPECT_TRUE(backend);
    if (!backend || backend->beginRendering()) return false;
    EXPECT_GT(context.add_font_file(kFreeSans), -1);
    if (context.open_data_bundle_path(bundle->get_path()).get_error()) return false;
    prepare(*context.get_editcore());
    return render_400(context);
  }


  LibraryBundles library;
};

TEST_F(EditCoreContextGL, ARenderingTaskDrawsTheBundleAndReleasesOnce) {
  // A canvas with a line through the middle of the content area's left half.
  auto line = std::make_shared<LineElement>();
  line->points = {GPoint(-400, 0), GPoint(-100, 0)};
  line->set_id(1);
  FileVersionInfo version;
  auto bundle = library.make_canvas("gl", gelements_to_json({line}, version));
  ASSERT_TRUE(bundle);
  bundle->get_vnm_file()->set_content_area(BoundingBox(-500, -500, 1000, 1000));
  ASSERT_FALSE(bundle->write_vnm_file());
  OpenGLBackend* backend = GLFixture::backend();
  ASSERT_TRUE(backend);
  ASSERT_FALSE(backend->beginRendering());

  EditCoreContext context(EditCoreContext::Mode_Rendering);
  ASSERT_GT(context.add_font_file(kFreeSans), -1);
  ASSERT_FALSE(context.open_data_bundle_path(bundle->get_path()).get_error());
  EXPECT_EQ(context.get_editcore()->get_render_thread_count(), 3);
  ASSERT_FALSE(context.load_auxiliary_textures().get_error());
  EXPECT_FALSE(context.render_frame());  // before initializeGL: nothing
  context.resize(200, 100, 96);
  context.fit_image_to_view(EditCoreContext::Fit_Fit, false);
  ASSERT_FALSE(context.initializeGL().get_error());
  EXPECT_TRUE(context.is_gl_ready());
  context.get_editcore()->issueRendering();
  context.wait_until_rendered();

  // The content area (-500, -500, 1000, 1000) in 200 x 100 pixels: 0.1 pixels a unit.
  std::shared_ptr<BitmapImage> image = frame(context);
  ASSERT_TRUE(image);
  ASSERT_EQ(image->width, 200);
  const int row = 50;
  // x -250 of the image lies at pixel 100 - 25.
  EXPECT_TRUE(argb_near(argb_at(*image, 75, row), kLineColour)) << std::hex << argb_at(*image, 75, row);
  // Elsewhere the canvas: the same pixels as in a frame of the canvas alone.
  const uint32_t elsewhere = argb_at(*image, 130, row);
  EXPECT_FALSE(argb_near(elsewhere, kLineColour));
  {
    auto empty = library.make_canvas("empty");
    ASSERT_TRUE(empty);
    empty->get_vnm_file()->set_content_area(BoundingBox(-500, -500, 1000, 1000));
    ASSERT_FALSE(empty->write_vnm_file());
    EditCoreContext canvas(EditCoreContext::Mode_Rendering);
    ASSERT_FALSE(canvas.open_data_bundle(empty).get_error());
    canvas.resize(200, 100, 96);
    canvas.fit_image_to_view(EditCoreContext::Fit_Fit, false);
    ASSERT_FALSE(backend->beginRendering());
    ASSERT_FALSE(canvas.initializeGL().get_error());
    std::shared_ptr<BitmapImage> plain = frame(canvas);
    ASSERT_TRUE(plain);
    for (int x : {5, 130, 150, 195}) EXPECT_EQ(argb_at(*image, x, row), argb_at(*plain, x, row)) << x;
    EXPECT_NE(argb_at(*image, 75, row), argb_at(*plain, 75, row));
    canvas.release_gl_resources();
    ASSERT_FALSE(backend->beginRendering());
  }

  // Releasing twice: the second release finds nothing to do.
  context.release_gl_resources();
  EXPECT_FALSE(context.is_gl_ready());
  EXPECT_FALSE(context.get_graphics()->isInitialized());
  context.release_gl_resources();
  EXPECT_FALSE(context.is_gl_ready());
  EXPECT_FALSE(context.render_frame());

  // A released context is set up again and draws the same frame.
  ASSERT_FALSE(backend->beginRendering());
  ASSERT_FALSE(context.initializeGL().get_error());
  std::shared_ptr<BitmapImage> again = frame(context);
  ASSERT_TRUE(again);
  EXPECT_EQ(argb_at(*again, 75, row), argb_at(*image, 75, row));
  EXPECT_EQ(argb_at(*again, 130, row), elsewhere);
  context.release_gl_resources();
}

TEST_F(EditCoreContextGL, TheRealElementsDrawInTheirColours) {
  // A canvas holding a flat reference of 500 mm in 5 subdivisions from
  // (-300, -200) to (300, -200), a measure attached to it from (-300, 200) to
  // (300, 200) and a measurement point at (0, 0), each in a colour of its own.
  const ElementColor reference_colour = ElementColor::from_rgba(200, 30, 30, 255);
  const ElementColor measure_colour = ElementColor::from_rgba(30, 30, 200, 255);
  const ElementColor point_colour = ElementColor::from_rgba(30, 150, 30, 255);
  auto bundle = library.make_canvas("real");
  ASSERT_TRUE(bundle);
  {
    EditCore core;
    core.set_data_bundle(bundle);
    ASSERT_TRUE(core.load_from_vnm(bundle->get_vnm_file(), bundle->get_path(), EditCore::LoadMode::Editor).ok());
    auto reference = std::make_shared<GFlatRef>();
    const int32_t reference_id = core.add_element(reference);
    reference->set_point(0, GPoint(-300, -200));
    reference->set_point(1, GPoint(300, -200));
    reference->set_subdiv_fixed_number(5);
    reference->set_color(reference_colour);
    DimensionValue length;
    length.unit_class = UnitClass::Length;
    length.value = 500;
    length.undefined = false;
    reference->get_main_label()->get_dimension(0)->set_value(length);
    ASSERT_TRUE(reference->is_valid());

    auto measure = std::make_shared<GMeasure>();
    measure->set_end_points(-300, 200, 300, 200);
    core.add_element(measure);
    measure->set_color(measure_colour);
    measure->set_line_width(20);
    core.attach_to_reference(measure, reference_id);
    ASSERT_EQ(measure->get_reference_id(), reference_id);
    // 600 image units at 500 mm per 600 units.
    ASSERT_FALSE(measure->get_dimension(0)->get_value().undefined);
    EXPECT_NEAR(measure->get_dimension(0)->get_value().value, 500, 1e-6);

    auto point = std::make_shared<GMeasurementPoint>();
    core.add_element(point);
    point->set_point(0, GPoint(0, 0));
    point->set_color(point_colour);
    point->set_shape(GMeasurementPoint::Shape_Dot);
    point->set_shape_magnification(3);

    core.write_json(bundle->get_vnm_file());
    bundle->get_vnm_file()->set_content_area(BoundingBox(-500, -500, 1000, 1000));
    ASSERT_FALSE(bundle->write_vnm_file());
  }
  OpenGLBackend* backend = GLFixture::backend();
  ASSERT_TRUE(backend);
  ASSERT_FALSE(backend->beginRendering());

  EditCoreContext context(EditCoreContext::Mode_Rendering);
  ASSERT_GT(context.add_font_file(kFreeSans), -1);
  ASSERT_FALSE(context.open_data_bundle_path(bundle->get_path()).get_error());
  ASSERT_EQ(context.get_editcore()->get_elements().size(), 3u);
  // The measure reads back attached, and measures through the reference.
  const std::shared_ptr<GElement> loaded = context.get_editcore()->get_elements()[1];
  EXPECT_EQ(loaded->get_reference_id(), context.get_editcore()->get_elements()[0]->get_id());
  EXPECT_NEAR(loaded->get_dimension(0)->get_value().value, 500, 1e-6);
  ASSERT_FALSE(context.load_auxiliary_textures().get_error());
  context.resize(400, 400, 96);
  context.fit_image_to_view(EditCoreContext::Fit_Fit, false);
  ASSERT_FALSE(context.initializeGL().get_error());
  ASSERT_TRUE(context.is_gl_ready());
  context.get_editcore()->issueRendering();
  context.wait_until_rendered();

  // The content area in 400 x 400 pixels: 0.4 pixels a unit, the origin at (200, 200).
  std::shared_ptr<BitmapImage> image = frame(context);
  ASSERT_TRUE(image);
  ASSERT_EQ(image->width, 400);
  const auto pixel = [&](double x, double y) { return argb_at(*image, int(200 + 0.4 * x), int(200 + 0.4 * y)); };
  const uint32_t reference_argb = reference_colour.to_rgba(false, 0, false);
  const uint32_t measure_argb = measure_colour.to_rgba(false, 0, false);
  const uint32_t point_argb = point_colour.to_rgba(false, 0, false);
  // The bar's blocks: the first, third and fifth of its five subdivisions.
  for (double x : {-240.0, 0.0, 240.0})
    EXPECT_TRUE(argb_near(pixel(x, -200), reference_argb)) << x << std::hex << " " << pixel(x, -200);
  // Between them the bar in its second colour.
  for (double x : {-120.0, 120.0}) EXPECT_FALSE(argb_near(pixel(x, -200), reference_argb)) << x;
  // The measure's line, away from its label and end caps.
  for (double x : {-150.0, 150.0})
    EXPECT_TRUE(argb_near(pixel(x, 200), measure_argb)) << x << std::hex << " " << pixel(x, 200);
  EXPECT_TRUE(argb_near(pixel(0, 0), point_argb)) << std::hex << pixel(0, 0);
  // Elsewhere the canvas: the same pixels as in a frame of the empty canvas.
  {
    auto empty = library.make_canvas("empty real");
    ASSERT_TRUE(empty);
    empty->get_vnm_file()->set_content_area(BoundingBox(-500, -500, 1000, 1000));
    ASSERT_FALSE(empty->write_vnm_file());
    EditCoreContext canvas(EditCoreContext::Mode_Rendering);
    ASSERT_FALSE(canvas.open_data_bundle(empty).get_error());
    canvas.resize(400, 400, 96);
    canvas.fit_image_to_view(EditCoreContext::Fit_Fit, false);
    ASSERT_FALSE(backend->beginRendering());
    ASSERT_FALSE(canvas.initializeGL().get_error());
    std::shared_ptr<BitmapImage> plain = frame(canvas);
    ASSERT_TRUE(plain);
    const auto plain_pixel = [&](double x, double y) {
      return argb_at(*plain, int(200 + 0.4 * x), int(200 + 0.4 * y));
    };
    for (const GPoint& p : {GPoint(-450, 0), GPoint(450, 0), GPoint(0, -450), GPoint(0, 450), GPoint(-200, 0),
                            GPoint(0, -100), GPoint(200, 100)})
      EXPECT_EQ(pixel(p.x, p.y), plain_pixel(p.x, p.y)) << p.x << ", " << p.y;
    for (const GPoint& p : {GPoint(-240, -200), GPoint(150, 200), GPoint(0, 0)})
      EXPECT_FALSE(argb_near(plain_pixel(p.x, p.y), pixel(p.x, p.y))) << p.x << ", " << p.y;
    canvas.release_gl_resources();
    ASSERT_FALSE(backend->beginRendering());
  }

  context.release_gl_resources();
  EXPECT_FALSE(context.is_gl_ready());
  EXPECT_FALSE(context.get_graphics()->isInitialized());
  context.release_gl_resources();  // nothing left to release
  EXPECT_FALSE(context.is_gl_ready());
  EXPECT_FALSE(context.render_frame());
}

// A measure drawn, undone and redone while every render worker is busy
// elsewhere: the redone measure's line is in the frame again.
TEST_F(EditCoreContextGL, AMeasureUndoneAndRedoneIsDrawnWhole) {
  EditCoreContext context(EditCoreContext::Mode_Rendering);
  ASSERT_TRUE(open_blank_canvas(context, "undo", BoundingBox(-500, -500, 1000, 1000)));
  context.resize(400, 400, 96);
  context.fit_image_to_view(EditCoreContext::Fit_Fit, false);
  ASSERT_FALSE(context.initializeGL().get_error());
  EditCore& core = *context.get_editcore();
  const ElementColor colour = ElementColor::from_rgba(30, 30, 200, 255);
  {
    UndoOp step = core.begin_undo_step("test:add-measure", false, nullptr);
    step.set_changed(true);
    auto measure = std::make_shared<GMeasure>();
    measure->set_end_points(-300, 200, 300, 200);
    core.add_element(measure);
    measure->set_color(colour);
    measure->set_line_width(20);
    step.close();
  }
  core.issueRendering();
  context.wait_until_rendered();
  const uint32_t argb = colour.to_rgba(false, 0, false);
  // The line away from its label and end caps, 0.4 pixels a unit about (200, 200).
  const auto line_pixels = [&] {
    std::shared_ptr<BitmapImage> image = frame(context);
    std::vector<uint32_t> out;
    if (image)
      for (double x : {-150.0, 150.0}) out.push_back(argb_at(*image, int(200 + 0.4 * x), int(200 + 0.4 * 200)));
    return out;
  };
  for (uint32_t p : line_pixels()) EXPECT_TRUE(argb_near(p, argb)) << std::hex << p;

  core.undo();
  context.wait_until_rendered();
  for (uint32_t p : line_pixels()) EXPECT_FALSE(argb_near(p, argb)) << std::hex << p;

  // Every worker held elsewhere while the measure comes back.
  auto log = std::make_shared<RenderLog>();
  std::vector<std::shared_ptr<GatedElement>> busy;
  for (const char* name : {"x", "y", "z"}) {
    busy.push_back(std::make_shared<GatedElement>(name, log));
    busy.back()->hold();
    core.queue_rendering(busy.back());
    ASSERT_TRUE(log->wait_for(RenderLog::Event::started, name, busy.back()->get_change_counter()));
  }
  core.redo();
  for (const auto& b : busy) b->release();
  context.wait_until_rendered();
  const std::vector<uint32_t> redone = line_pixels();
  ASSERT_EQ(redone.size(), 2u);
  for (uint32_t p : redone) EXPECT_TRUE(argb_near(p, argb)) << std::hex << p;
  context.release_gl_resources();
}

TEST_F(EditCoreContextGL, AnActiveRectangleDrawsItsGridAndTheAttachedAngle) {
  // A canvas holding a rectangle reference of 297 x 210 mm with corners at
  // (+-40, +-40) in 4 x 4 subdivisions, and an angle attached to it with
  // its vertex at (-10, 10) and its legs to (30, 10) and (-10, -30),
  // each in a colour of its own and with thick lines.
  const ElementColor rect_colour = ElementColor::from_rgba(200, 30, 30, 255);
  const ElementColor angle_colour = ElementColor::from_rgba(30, 30, 200, 255);
  int32_t rect_id = 0;
  auto bundle = canvas_with("rect and angle", [&](EditCore& core) {
    auto rect = std::make_shared<GRectRef>();
    rect_id = core.add_element(rect);
    const GPoint corners[4] = {GPoint(-40, -40), GPoint(40, -40), GPoint(40, 40), GPoint(-40, 40)};
    for (int i = 0; i < 4; ++i) rect->set_point(i, corners[i]);
    for (int i = 0; i < 2; ++i) {
      DimensionValue side;
      side.unit_class = UnitClass::Length;
      side.value = i == 0 ? 297 : 210;
      side.undefined = false;
      rect->get_dimension(i)->set_value(side);
    }
    rect->set_h_subdivisions(4);
    rect->set_v_subdivisions(4);
    rect->set_grid_visibility(GRectRef::grid_if_active);
    rect->set_color(rect_colour);
    rect->set_line_width(4);
    ASSERT_TRUE(rect->is_valid());

    auto angle = std::make_shared<GAngle>();
    core.add_element(angle);
    angle->set_points({{0, GPoint(30, 10)}, {1, GPoint(-10, 10)}, {2, GPoint(-10, -30)}});
    angle->set_color(angle_colour);
    angle->set_line_width(4);
    core.attach_to_reference(angle, rect_id);
    ASSERT_EQ(angle->get_reference_id(), rect_id);
    ASSERT_TRUE(angle->is_value_defined());
  });
  ASSERT_TRUE(bundle);
  OpenGLBackend* backend = GLFixture::backend();
  ASSERT_TRUE(backend);
  ASSERT_FALSE(backend->beginRendering());

  EditCoreContext context(EditCoreContext::Mode_Rendering);
  ASSERT_GT(context.add_font_file(kFreeSans), -1);
  ASSERT_FALSE(context.open_data_bundle_path(bundle->get_path()).get_error());
  ASSERT_EQ(context.get_editcore()->get_elements().size(), 2u);
  // The angle reads back attached to the rectangle, and measures its right angle through it.
  const auto loaded = std::dynamic_pointer_cast<GAngle>(context.get_editcore()->get_elements()[1]);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->get_reference_id(), rect_id);
  ASSERT_TRUE(loaded->is_value_defined());
  EXPECT_NEAR(loaded->get_angle(), M_PI / 2, 1e-12);
  ASSERT_TRUE(context.get_editcore()->activateGElement(rect_id));
  ASSERT_FALSE(context.load_auxiliary_textures().get_error());
  context.resize(400, 400, 96);
  context.fit_image_to_view(EditCoreContext::Fit_Fit, false);
  ASSERT_FALSE(context.initializeGL().get_error());
  ASSERT_TRUE(context.is_gl_ready());
  context.get_editcore()->issueRendering();
  context.wait_until_rendered();

  // The content area in 400 x 400 pixels: 4 pixels a unit, the origin at (200, 200).
  std::shared_ptr<BitmapImage> image = frame(context);
  ASSERT_TRUE(image);
  ASSERT_EQ(image->width, 400);
  const auto pixel = [&](double x, double y) { return argb_at(*image, int(200 + 4 * x), int(200 + 4 * y)); };
  const uint32_t rect_argb = rect_colour.to_rgba(false, 0, true);
  const uint32_t contour_argb = rect_colour.to_rgba(true, 0, true);
  const uint32_t angle_argb = angle_colour.to_rgba(false, 0, false);
  ASSERT_NE(rect_argb, contour_argb);
  // The sides of 4 units in the line colour, away from their labels in the
  // middles, with the contour of 1 unit just outside on both sides.
  for (const GPoint& p : {GPoint(-40, -35), GPoint(-25, -40), GPoint(25, 40), GPoint(-40, 25), GPoint(40, -25)})
    EXPECT_TRUE(argb_near(pixel(p.x, p.y), rect_argb)) << p.x << ", " << p.y << std::hex << " " << pixel(p.x, p.y);
  for (const GPoint& p : {GPoint(-42.5, -35), GPoint(-37.5, -35), GPoint(25, 42.5), GPoint(25, 37.5)})
    EXPECT_TRUE(argb_near(pixel(p.x, p.y), contour_argb)) << p.x << ", " << p.y << std::hex << " " << pixel(p.x, p.y);
  // The grid of the active rectangle: the line at a quarter of the width,
  // one pixel wide, in the line colour.
  const uint32_t grid_pixel[] = {argb_at(*image, 119, 60), argb_at(*image, 120, 60)};
  EXPECT_TRUE(argb_near(grid_pixel[0], rect_argb) || argb_near(grid_pixel[1], rect_argb))
      << std::hex << grid_pixel[0] << " " << grid_pixel[1];
  EXPECT_FALSE(argb_near(pixel(-22.5, -35), rect_argb)) << std::hex << pixel(-22.5, -35);
  // The angle's legs, away from the vertex, its arc and the grid.
  for (const GPoint& p : {GPoint(25, 10), GPoint(-10, -25)})
    EXPECT_TRUE(argb_near(pixel(p.x, p.y), angle_argb)) << p.x << ", " << p.y << std::hex << " " << pixel(p.x, p.y);
  // Elsewhere the canvas: the same pixels as in a frame of the empty canvas.
  std::shared_ptr<BitmapImage> plain = empty_canvas_frame("empty rect", BoundingBox(-50, -50, 100, 100), 400, 400);
  ASSERT_TRUE(plain);
  const auto plain_pixel = [&](double x, double y) { return argb_at(*plain, int(200 + 4 * x), int(200 + 4 * y)); };
  // Far away, between the grid's lines outside the rectangle and off the labels, the
  // canvas's own pixels.
  for (const GPoint& p : {GPoint(47, 47), GPoint(-47, 47), GPoint(47, 30), GPoint(30, 47), GPoint(47, 10)})
    EXPECT_EQ(pixel(p.x, p.y), plain_pixel(p.x, p.y)) << p.x << ", " << p.y;
  // And they differ from the frame's where the rectangle, the grid and the angle lie.
  for (const GPoint& p : {GPoint(-40, -35), GPoint(-42.5, -35), GPoint(25, 10)})
    EXPECT_NE(pixel(p.x, p.y), plain_pixel(p.x, p.y)) << p.x << ", " << p.y;
  context.release_gl_resources();
}

TEST_F(EditCoreContextGL, TheWorkersRenderADimensionStringOnABlankCanvas) {
  // A string from (-40, 0) to (40, 0) with a marker in the middle and a
  // second chain 20 units below, its lines 2 units wide with ticks at the
  // segment ends, drawn into the blank canvas's content area.
  const ElementColor colour = ElementColor::from_rgba(20, 150, 40, 255);
  EditCoreContext context(EditCoreContext::Mode_Rendering);
  ASSERT_TRUE(open_blank_canvas(context, "dimension string"));
  EditCore& core = *context.get_editcore();
  auto chain = std::make_shared<GDimString>();
  core.add_element(chain);
  chain->init_first_chain(false);
  chain->set_base_line(GPoint(-40, 0), GPoint(40, 0));
  chain->add_marker(chain->get_chains().front().id, 0.5 * chain->get_base_length_plane());
  chain->set_chain_to_point(chain->add_chain(false), GPoint(0, 20));
  chain->set_color(colour);
  ASSERT_TRUE(render_400(context));
  ASSERT_NE(chain->get_render_cache(), nullptr);

  std::shared_ptr<BitmapImage> image = frame(context);
  ASSERT_TRUE(image);
  const auto pixel = [&](double x, double y) { return argb_at(*image, int(200 + 4 * x), int(200 + 4 * y)); };
  const uint32_t argb = colour.to_rgba(false, 0, false);
  // Segment lines of both chains away from their labels, a marker line
  // between the chains, and a tick's arm beside a crossing.
  for (const GPoint& p : {GPoint(-30, 0), GPoint(30, 20), GPoint(-40, 10), GPoint(0, 10), GPoint(-37.5, -2.5)})
    EXPECT_TRUE(argb_near(pixel(p.x, p.y), argb)) << p.x << ", " << p.y << std::hex << " " << pixel(p.x, p.y);
  std::shared_ptr<BitmapImage> plain = empty_canvas_frame("empty string", BoundingBox(-50, -50, 100, 100), 400, 400);
  ASSERT_TRUE(plain);
  // Off the lines the canvas shows as it does without the string.
  for (const GPoint& p : {GPoint(-20, 40), GPoint(30, -30)})
    EXPECT_EQ(pixel(p.x, p.y), argb_at(*plain, int(200 + 4 * p.x), int(200 + 4 * p.y))) << p.x << ", " << p.y;
  context.release_gl_resources();
}

TEST_F(EditCoreContextGL, TheWorkersRenderARoundedRectangleOnABlankCanvas) {
  // A square band along (+-40, +-40) with corners of radius 10, 4 units
  // wide, its labels off, drawn into the blank canvas's content area.
  const ElementColor colour = ElementColor::from_rgba(30, 60, 200, 255);
  EditCoreContext context(EditCoreContext::Mode_Rendering);
  ASSERT_TRUE(open_blank_canvas(context, "rounded rectangle"));
  EditCore& core = *context.get_editcore();
  auto polyline = std::make_shared<GRoundedPolyline>();
  core.add_element(polyline);
  polyline->add_corners({{GPoint(-30, -30), 10, true}, {GPoint(30, -30), 10, true}, {GPoint(30, 30), 10, true},
                         {GPoint(-30, 30), 10, true}},
                        true);
  polyline->set_edge_label(GRoundedPolyline::Edge_None);
  polyline->set_radius_label(GRoundedPolyline::Corner_None);
  polyline->set_angle_label(GRoundedPolyline::Corner_None);
  polyline->set_line_width(4);
  polyline->set_color(colour);
  ASSERT_TRUE(render_400(context));
  ASSERT_TRUE(polyline->rendered_outline_valid());

  std::shared_ptr<BitmapImage> image = frame(context);
  ASSERT_TRUE(image);
  const auto pixel = [&](double x, double y) { return argb_at(*image, int(200 + 4 * x), int(200 + 4 * y)); };
  const uint32_t argb = colour.to_rgba(false, 0, false);
  // Along every side, and on an arc's middle.
  const double arc = 30 + 10 * std::sqrt(0.5);
  for (const GPoint& p : {GPoint(0, -40), GPoint(40, 0), GPoint(-10, 40), GPoint(-40, 15), GPoint(arc, arc)})
    EXPECT_TRUE(argb_near(pixel(p.x, p.y), argb)) << p.x << ", " << p.y << std::hex << " " << pixel(p.x, p.y);
  std::shared_ptr<BitmapImage> plain = empty_canvas_frame("empty rounded rectangle", BoundingBox(-50, -50, 100, 100), 400, 400);
  ASSERT_TRUE(plain);
  // Inside, outside and beyond the rounded corner the canvas shows as it does without the band.
  for (const GPoint& p : {GPoint(0, 0), GPoint(46, 0), GPoint(40, 40)})
    EXPECT_EQ(pixel(p.x, p.y), argb_at(*plain, int(200 + 4 * p.x), int(200 + 4 * p.y))) << p.x << ", " << p.y;
  context.release_gl_resources();
}

TEST_F(EditCoreContextGL, AContextWithoutAnnotationSetsUpNoGL) {
  OpenGLBackend* backend = GLFixture::backend();
  ASSERT_TRUE(backend);
  ASSERT_FALSE(backend->beginRendering());
  EditCoreContext context(EditCoreContext::Mode_Editor);
  EXPECT_TRUE(context.open_data_bundle_path(library.root() / "missing").get_error());
  context.resize(64, 64, 96);
  EXPECT_TRUE(context.initializeGL().get_error());
  EXPECT_FALSE(context.is_gl_ready());
  EXPECT_FALSE(context.get_graphics()->isInitialized());
  EXPECT_FALSE(context.render_frame());
  context.release_gl_resources();
}


TEST_F(EditCoreContextGL, AFilledAreaWithAPointToBeRemoved) {
  // A canvas holding an opaque filled square with corners at (+-40, +-40),
  // 4 units wide lines, its labels hidden; after loading, its corner
  // (40, -40) is flagged for removal, so that its two edges are dashed.
  const ElementColor line_colour = ElementColor::from_rgba(200, 30, 30, 255);
  const ElementColor fill_colour = ElementColor::from_rgba(30, 200, 30, 255);
  auto bundle = canvas_with("area", [&](EditCore& core) {
    auto area = std::make_shared<GArea>();
    core.add_element(area);
    area->set_border_points({GPoint(-40, -40), GPoint(40, -40), GPoint(40, 40), GPoint(-40, 40)});
    area->set_color(line_colour);
    area->set_line_width(4);
    area->set_fill_color(FillColorMode::custom, fill_colour);
    area->set_fill_transparency(255);
    area->set_show_edge_labels(0);
    area->set_show_area(false);
    area->set_show_perimeter(false);
  });
  ASSERT_TRUE(bundle);
  OpenGLBackend* backend = GLFixture::backend();
  ASSERT_TRUE(backend);
  ASSERT_FALSE(backend->beginRendering());

  EditCoreContext context(EditCoreContext::Mode_Rendering);
  ASSERT_GT(context.add_font_file(kFreeSans), -1);
  ASSERT_FALSE(context.open_data_bundle_path(bundle->get_path()).get_error());
  ASSERT_EQ(context.get_editcore()->get_elements().size(), 1u);
  const auto area = std::dynamic_pointer_cast<GArea>(context.get_editcore()->get_elements()[0]);
  ASSERT_TRUE(area);
  ASSERT_EQ(area->get_num_points(), 4);
  area->set_remove_flag(area->get_ctrl_points()[1].id, true);
  // The content area in 400 x 400 pixels: 4 pixels a unit, the origin at (200, 200).
  std::shared_ptr<BitmapImage> image = rendered_square_frame(context, 400);
  ASSERT_TRUE(image);
  ASSERT_EQ(image->width, 400);
  const auto pixel = [&](double x, double y) { return argb_at(*image, int(200 + 4 * x), int(200 + 4 * y)); };
  std::shared_ptr<BitmapImage> plain = empty_canvas_frame("empty area", BoundingBox(-50, -50, 100, 100), 400, 400);
  ASSERT_TRUE(plain);
  const auto plain_pixel = [&](double x, double y) { return argb_at(*plain, int(200 + 4 * x), int(200 + 4 * y)); };
  const uint32_t line_argb = line_colour.to_rgba(false, 0, false);
  const uint32_t contour_argb = line_colour.to_rgba(true, 0, false);
  const uint32_t fill_argb = area->get_fill_rgba(0, false);
  ASSERT_NE(line_argb, contour_argb);
  // Solid edges in the line colour, with the ring of 1 unit on both sides
  // and the fill from 3 units inside.
  for (const GPoint& p : {GPoint(-40, 25), GPoint(-25, 40), GPoint(25, 40)})
    EXPECT_TRUE(argb_near(pixel(p.x, p.y), line_argb)) << p.x << ", " << p.y << std::hex << " " << pixel(p.x, p.y);
  for (const GPoint& p : {GPoint(-42.5, 25), GPoint(-37.5, 25)})
    EXPECT_TRUE(argb_near(pixel(p.x, p.y), contour_argb)) << p.x << ", " << p.y << std::hex << " " << pixel(p.x, p.y);
  for (const GPoint& p : {GPoint(-30, 30), GPoint(0, 0), GPoint(30, -30)})
    EXPECT_TRUE(argb_near(pixel(p.x, p.y), fill_argb)) << p.x << ", " << p.y << std::hex << " " << pixel(p.x, p.y);
  // The top edge dashed from (-40, -40): dashes of 15 and gaps of 10; a dash's
  // middle in the line colour, a gap's middle outside the fill the canvas's own.
  for (const GPoint& p : {GPoint(-32.5, -40), GPoint(-7.5, -40)})
    EXPECT_TRUE(argb_near(pixel(p.x, p.y), line_argb)) << p.x << ", " << p.y << std::hex << " " << pixel(p.x, p.y);
  for (const GPoint& p : {GPoint(-20, -41), GPoint(5, -41)})
    EXPECT_EQ(pixel(p.x, p.y), plain_pixel(p.x, p.y)) << p.x << ", " << p.y;
  context.release_gl_resources();
}

TEST_F(EditCoreContextGL, AFilledTextBoxWithABorderAndOneArrow) {
  // A box 60 units wide about the origin with a 2 units wide frame, filled
  // opaque, with one arrow from its centre down to (0, 40), on a blank canvas.
  const ElementColor line_colour = ElementColor::from_rgba(20, 40, 200, 255);
  const ElementColor fill_colour = ElementColor::from_rgba(230, 200, 30, 255);
  EditCoreContext context(EditCoreContext::Mode_Rendering);
  ASSERT_TRUE(open_blank_canvas(context, "text box"));
  EditCore& core = *context.get_editcore();
  auto box = std::make_shared<GText>();
  core.add_element(box);
  // Each border drag keeps the other border in place.
  box->set_point(GText::kPointRightBorder, GPoint(30, 0));
  box->set_point(GText::kPointLeftBorder, GPoint(-30, 0));
  box->set_point(1, GPoint(0, 40));
  box->set_color(line_colour);
  box->set_line_width(2);
  box->set_font_base_size(6);
  box->set_border_margin_mode(GText::margin_absolute);
  box->set_text("T");
  box->set_fill_background(true);
  box->set_background_color(fill_colour);
  ASSERT_TRUE(render_400(context));
  ASSERT_NE(box->get_polygon_draw_data(), nullptr);
  const BoundingBox r = box->get_layout_rect();
  ASSERT_NEAR(r.width, 60, 1e-3);
  // Margins of 12 around one line of text: the box is well over 24 high.
  ASSERT_GT(r.height, 24);

  // The content area in 400 x 400 pixels: 4 pixels a unit, the origin at (200, 200).
  std::shared_ptr<BitmapImage> image = frame(context);
  ASSERT_TRUE(image);
  const auto pixel = [&](double x, double y) { return argb_at(*image, int(200 + 4 * x), int(200 + 4 * y)); };
  const uint32_t line_argb = line_colour.to_rgba(false, 0, false);
  const uint32_t fill_argb = fill_colour.to_rgba(false, 0, false);
  const double bottom = r.y + r.height;
  // The frame's middle on the left, right and bottom edges, and the arrow
  // below the box, in the line colour.
  for (const GPoint& p : {GPoint(-30, 0), GPoint(30, 2), GPoint(-15, bottom), GPoint(0, (bottom + 40) / 2)})
    EXPECT_TRUE(argb_near(pixel(p.x, p.y), line_argb)) << p.x << ", " << p.y << std::hex << " " << pixel(p.x, p.y);
  // Inside the frame, away from the letter: the background; the arrow never
  // crosses it.
  for (const GPoint& p : {GPoint(-22, 0), GPoint(22, 0), GPoint(0, bottom - 4)})
    EXPECT_TRUE(argb_near(pixel(p.x, p.y), fill_argb)) << p.x << ", " << p.y << std::hex << " " << pixel(p.x, p.y);
  std::shared_ptr<BitmapImage> plain = empty_canvas_frame("empty text box", BoundingBox(-50, -50, 100, 100), 400, 400);
  ASSERT_TRUE(plain);
  for (const GPoint& p : {GPoint(-40, 30), GPoint(35, -35), GPoint(15, 30)})
    EXPECT_EQ(pixel(p.x, p.y), argb_at(*plain, int(200 + 4 * p.x), int(200 + 4 * p.y))) << p.x << ", " << p.y;
  context.release_gl_resources();
}

TEST_F(EditCoreContextGL, ADetailImageIsDrawnAgainWhenGLIsSetUpAgain) {
  // A box 60 units wide without a frame, its detail image a flat JPEG of
  // 40 x 30 pixels copied into the bundle, drawn at the top of the box.
  const Path chosen = library.root() / "flat.jpg";
  ASSERT_TRUE(LocalFile::overwrite(chosen, make_test_jpeg(40, 30, 3, {}, 95, TestPattern::Flat)).ok());
  EditCoreContext context(EditCoreContext::Mode_Rendering);
  ASSERT_TRUE(open_blank_canvas(context, "detail image"));
  EditCore& core = *context.get_editcore();
  auto box = std::make_shared<GText>();
  core.add_element(box);
  box->set_point(GText::kPointRightBorder, GPoint(30, 0));
  box->set_point(GText::kPointLeftBorder, GPoint(-30, 0));
  ASSERT_TRUE(box->set_image(chosen.to_string()).ok());
  const auto texture = box->get_detail_image_texture();
  ASSERT_TRUE(texture);
  poll_until([&] { return texture->get_state() != AutoTexture::Loading; }, std::chrono::seconds(10));
  ASSERT_EQ(texture->get_state(), AutoTexture::ImageReady);
  ASSERT_TRUE(render_400(context));
  // The image fills the box's width and, at 0.75 of it, its whole height.
  const BoundingBox r = box->get_layout_rect();
  ASSERT_NEAR(r.height, 45, 1e-3);
  const uint32_t flat = 0xff2864a0u;  // (40, 100, 160)
  for (int pass = 0; pass < 2; ++pass) {
    std::shared_ptr<BitmapImage> image = frame(context);
    ASSERT_TRUE(image);
    for (const GPoint& p : {GPoint(0, 0), GPoint(-20, -15), GPoint(20, 15)}) {
      const uint32_t px = argb_at(*image, int(200 + 4 * p.x), int(200 + 4 * p.y));
      EXPECT_TRUE(argb_near(px, flat)) << pass << ": " << p.x << ", " << p.y << std::hex << " " << px;
    }
    // Set up again, as when the canvas gets a new GL context: the texture
    // is uploaded afresh on the next draw.
    ASSERT_FALSE(context.initializeGL().get_error());
  }
  context.release_gl_resources();
}


TEST_F(EditCoreContextGL, AnActivePerspectiveLineWithItsGridAndADashedFilledEllipse) {
  // A perspective line from (-40, 40) to the right, 2 units wide, its
  // points at image distances 0, 20, 35 and 60 of values 0, 1 m and 2 m (a
  // camera showing real x at (0.07 / 3) x / (1 + x / 6000) units), its grid always
  // shown, its labels below it; and an ellipse centred at (-10, -20) with half axes 35 and 15, its
  // first axis to the left, 3 units wide with dashes of 8 and gaps of 2.5
  // widths, filled opaque.
  const ElementColor bar_colour = ElementColor::from_rgba(200, 30, 30, 255);
  const ElementColor ellipse_colour = ElementColor::from_rgba(30, 30, 200, 255);
  const ElementColor fill_colour = ElementColor::from_rgba(30, 200, 30, 255);
  const GPoint centre(-10, -20);
  const GVector axis(-1, 0);
  const double a = 35, b = 15, width = 3;
  int32_t line_id = 0;
  auto bundle = canvas_with("perspective line and ellipse", [&](EditCore& core) {
    auto line = std::make_shared<GPerspectiveLine>();
    line_id = core.add_element(line);
    line->set_geometry({0, 20, 35, 60}, GPoint(-40, 40), GVector(1, 0));
    for (int i = 0; i < 3; ++i) {
      DimensionValue v;
      v.unit_class = UnitClass::Length;
      v.value = 1000.0 * i;
      v.undefined = false;
      line->get_dimension(i)->set_value(v);
    }
    line->set_color(bar_colour);
    line->set_line_width(2);
    line->set_grid_visibility(GRectRef::grid_always);
    auto ellipse = std::make_shared<GEllipse>();
    core.add_element(ellipse);
    const nlohmann::json geometry{{"class", "ellipse"},
                                  {"center", {{"x", centre.x + 0.0}, {"y", centre.y + 0.0}}},
                                  {"axis1", {{"x", axis.x + 0.0}, {"y", axis.y + 0.0}}},
                                  {"axis1-length", a},
                                  {"axis2-length", b}};
    JsonParser parser(geometry, "ellipse");
    parser.set_exact_coordinates(true);
    ASSERT_TRUE(ellipse->readJson(parser, current_file_format_version(), 1));
    ellipse->set_color(ellipse_colour);
    ellipse->set_line_width(width);
    ellipse->set_line_pattern(getStandardLinePattern(1));
    ellipse->set_fill_color(FillColorMode::custom, fill_colour);
    ellipse->set_fill_transparency(255);
  });
  ASSERT_TRUE(bundle);
  OpenGLBackend* backend = GLFixture::backend();
  ASSERT_TRUE(backend);
  ASSERT_FALSE(backend->beginRendering());

  EditCoreContext context(EditCoreContext::Mode_Rendering);
  ASSERT_GT(context.add_font_file(kFreeSans), -1);
  ASSERT_FALSE(context.open_data_bundle_path(bundle->get_path()).get_error());
  ASSERT_EQ(context.get_editcore()->get_elements().size(), 2u);
  const auto ellipse = std::dynamic_pointer_cast<GEllipse>(context.get_editcore()->get_elements()[1]);
  ASSERT_TRUE(ellipse);
  EXPECT_NEAR(ellipse->get_length1(), a, 1e-4);
  EXPECT_NEAR(ellipse->get_length2(), b, 1e-4);
  ASSERT_TRUE(context.get_editcore()->activateGElement(line_id));
  ASSERT_TRUE(render_fitted(context, 400));

  // The content area in 400 x 400 pixels: 4 pixels a unit, the origin at (200, 200).
  std::shared_ptr<BitmapImage> image = frame(context);
  ASSERT_TRUE(image);
  ASSERT_EQ(image->width, 400);
  const auto pixel = [&](double x, double y) { return argb_at(*image, int(200 + 4 * x), int(200 + 4 * y)); };
  std::shared_ptr<BitmapImage> plain =
      empty_canvas_frame("empty perspective line", BoundingBox(-50, -50, 100, 100), 400, 400);
  ASSERT_TRUE(plain);
  const auto plain_pixel = [&](double x, double y) { return argb_at(*plain, int(200 + 4 * x), int(200 + 4 * y)); };
  const uint32_t bar_argb = bar_colour.to_rgba(false, 0, true);
  const uint32_t grid_argb = bar_colour.to_rgba(false, 0, false);
  const uint32_t ellipse_argb = ellipse_colour.to_rgba(false, 0, false);
  const uint32_t fill_argb = ellipse->get_fill_rgba(0, false);

  // The bar between its points, away from their ticks and triangles.
  for (const GPoint& p : {GPoint(-30, 40), GPoint(12, 40)})
    EXPECT_TRUE(argb_near(pixel(p.x, p.y), bar_argb)) << p.x << ", " << p.y << std::hex << " " << pixel(p.x, p.y);
  // The grid line of 3 m crosses the bar at 20 + 80/3 units from the zero
  // point; 25 units above the bar it is one pixel wide, and halfway to the
  // 2 m line (at point 2) the canvas shows.
  const double grid_x = -40 + (0.07 / 3) * 3000 / (1 + 3000 / 6000.0);
  const int column = int(200 + 4 * grid_x);
  const uint32_t grid_pixel[] = {argb_at(*image, column, 260), argb_at(*image, column + 1, 260),
                                 argb_at(*image, column - 1, 260)};
  EXPECT_TRUE(argb_near(grid_pixel[0], grid_argb) || argb_near(grid_pixel[1], grid_argb) ||
              argb_near(grid_pixel[2], grid_argb))
      << grid_x << std::hex << " " << grid_pixel[0] << " " << grid_pixel[1] << " " << grid_pixel[2];
  EXPECT_EQ(pixel((grid_x - 5) / 2, 15), plain_pixel((grid_x - 5) / 2, 15));

  // The fill inside the ellipse, between the grid lines of 0 and 1 m.
  for (const GPoint& p : {GPoint(-30, -20), GPoint(-25, -13)})
    EXPECT_TRUE(argb_near(pixel(p.x, p.y), fill_argb)) << p.x << ", " << p.y << std::hex << " " << pixel(p.x, p.y);
  // The border's first dash and gap from the end of the first axis, by arc
  // length along the outline: the dash's middle in the line colour, the
  // gap's middle just outside the outline the canvas's own.
  const GVector pa = axis * a, pb = GVector(axis.y, -axis.x) * b;
  std::vector<GPoint> outline = GEllipse::outline_points(centre, pa, pb);
  outline.push_back(outline.front());
  double length = 0;
  for (size_t i = 1; i < outline.size(); ++i) length += point_distance(outline[i - 1], outline[i]);
  const double period = (8 + 2.5) * width;
  const double stretch = length / (std::round(length / period) * period);
  const auto at = [&](double s, double outward) {
    for (size_t i = 1; i < outline.size(); ++i) {
      const double l = point_distance(outline[i - 1], outline[i]);
      if (s <= l) {
        const GPoint p = point_along(outline[i - 1], outline[i], s);
        GVector n = normalized(p - centre);
        return p + n * outward;
      }
      s -= l;
    }
    return outline.back();
  };
  const GPoint dash = at(4 * width * stretch, 0.5);
  const GPoint gap = at((8 + 1.25) * width * stretch, 1);
  EXPECT_TRUE(argb_near(pixel(dash.x, dash.y), ellipse_argb))
      << dash.x << ", " << dash.y << std::hex << " " << pixel(dash.x, dash.y);
  EXPECT_EQ(pixel(gap.x, gap.y), plain_pixel(gap.x, gap.y)) << gap.x << ", " << gap.y;
  EXPECT_NE(pixel(dash.x, dash.y), plain_pixel(dash.x, dash.y));
  context.release_gl_resources();
}

TEST_F(EditCoreContextGL, ASectorOfACircleInATiltedPlane) {
  // A circle of 100 mm about (200, 150) of the perspective reference's plane,
  // its labels hidden, opaque fill, lines 6 units wide, segment 1 switched
  // off; the blank canvas's content area 0..220 in 440 x 440 pixels.
  const ElementColor line_colour = ElementColor::from_rgba(200, 30, 30, 255);
  const ElementColor fill_colour = ElementColor::from_rgba(30, 200, 30, 255);
  const BoundingBox content(0, 0, 220, 220);
  EditCoreContext context(EditCoreContext::Mode_Rendering);
  ASSERT_TRUE(open_blank_canvas(context, "circle", content));
  EditCore& core = *context.get_editcore();
  auto reference = std::make_shared<PerspectiveReference>();
  core.add_element(reference);
  auto circle = std::make_shared<GCircle>();
  core.add_element(circle);
  circle->set_reference_id(reference->get_id());
  std::array<GPoint, 3> points;
  for (size_t i = 0; i < 3; ++i) {
    const double a = static_cast<double>(i) * 2 * M_PI / 3 + 0.4;
    points[i] = reference->plane_to_image(200 + 100 * std::cos(a), 150 + 100 * std::sin(a));
  }
  circle->set_three_points(points);
  circle->set_color(line_colour);
  circle->set_line_width(6);
  circle->set_fill_color(FillColorMode::custom, fill_colour);
  circle->set_fill_transparency(255);
  circle->set_show_radius(false);
  circle->set_show_diameter(false);
  circle->set_show_area(false);
  circle->set_show_circumference(false);
  circle->set_show_angle(false);
  circle->toggle_segment(1);
  ASSERT_FALSE(context.load_auxiliary_textures().get_error());
  context.resize(440, 440, 96);
  context.fit_image_to_view(EditCoreContext::Fit_Fit, false);
  ASSERT_FALSE(context.initializeGL().get_error());
  ASSERT_TRUE(context.is_gl_ready());
  core.issueRendering();
  context.wait_until_rendered();
  ASSERT_TRUE(circle->is_outline_valid());

  // 2 pixels a unit, the origin at the corner.
  std::shared_ptr<BitmapImage> image = frame(context);
  ASSERT_TRUE(image);
  ASSERT_EQ(image->width, 440);
  std::shared_ptr<BitmapImage> plain = empty_canvas_frame("empty circle", content, 440, 440);
  ASSERT_TRUE(plain);
  const auto pixel = [&](const GPoint& p) { return argb_at(*image, int(2 * p.x), int(2 * p.y)); };
  const auto plain_pixel = [&](const GPoint& p) { return argb_at(*plain, int(2 * p.x), int(2 * p.y)); };
  const uint32_t line_argb = line_colour.to_rgba(false, 0, false);
  const uint32_t fill_argb = circle->get_fill_rgba(0, false);
  const GPoint c = circle->get_center();
  const auto towards_centre = [&](const GPoint& p, double f) { return c + (p - c) * f; };
  const std::vector<CircleArc> arcs = circle->get_arcs();
  ASSERT_EQ(arcs.size(), 3u);
  const LinePattern pattern = getStandardLinePattern(1);
  LinePatternState cursor(pattern);
  for (const CircleArc& arc : arcs) {
    ASSERT_EQ(arc.polylines.size(), 1u);
    const std::vector<GPoint>& polyline = arc.polylines.front();
    const GPoint middle = polyline[polyline.size() / 2];
    SCOPED_TRACE(arc.segment);
    if (arc.segment != 1) {
      // A solid arc in the line colour, the sector inside it filled.
      EXPECT_TRUE(argb_near(pixel(middle), line_argb)) << std::hex << pixel(middle);
      EXPECT_TRUE(argb_near(pixel(towards_centre(middle, 0.6)), fill_argb)) << std::hex
                                                                            << pixel(towards_centre(middle, 0.6));
      continue;
    }
    // The disabled arc: its first dash in the line colour, the gap after it
    // the canvas's own, and inside it the canvas unshaded.
    const auto dashes = LinePattern::applyLinePatternToPath(polyline, pattern, cursor, 6);
    ASSERT_GE(dashes.size(), 2u);
    const std::vector<GPoint>& first = dashes[0].points;
    const GPoint dash = first[first.size() / 2];
    const GPoint gap = (first.back() + dashes[1].points.front()) * 0.5;
    EXPECT_TRUE(argb_near(pixel(dash), line_argb)) << std::hex << pixel(dash);
    EXPECT_EQ(pixel(gap), plain_pixel(gap)) << gap.x << ", " << gap.y;
    EXPECT_FALSE(argb_near(pixel(gap), line_argb));
    const GPoint inside = towards_centre(middle, 0.6);
    EXPECT_EQ(pixel(inside), plain_pixel(inside)) << inside.x << ", " << inside.y;
    EXPECT_FALSE(argb_near(pixel(inside), fill_argb));
  }
  context.release_gl_resources();
}

TEST_F(EditCoreContextGL, AFilledMeasuredRectangle) {
  // A canvas holding an opaque filled measured rectangle from (-40, -40) to
  // (40, 40), its lines 4 units wide and its labels hidden.
  const ElementColor line_colour = ElementColor::from_rgba(30, 30, 200, 255);
  const ElementColor fill_colour = ElementColor::from_rgba(200, 200, 30, 255);
  auto bundle = canvas_with("rectangle", [&](EditCore& core) {
    auto rectangle = std::make_shared<GRectangle>();
    core.add_element(rectangle);
    rectangle->set_geometry(GPoint(-40, -40), GPoint(40, 40), 0);
    rectangle->move_point(2, false, GPoint(40, 40));
    rectangle->set_color(line_colour);
    rectangle->set_line_width(4);
    rectangle->set_fill_color(FillColorMode::custom, fill_colour);
    rectangle->set_fill_transparency(255);
    rectangle->set_show_edge_lengths(false);
  });
  ASSERT_TRUE(bundle);
  EditCoreContext context(EditCoreContext::Mode_Rendering);
  std::shared_ptr<GRectangle> rectangle;
  ASSERT_TRUE(open_rendered(context, bundle, [&](EditCore& core) {
    ASSERT_EQ(core.get_elements().size(), 1u);
    rectangle = std::dynamic_pointer_cast<GRectangle>(core.get_elements()[0]);
  }));
  ASSERT_TRUE(rectangle);
  ASSERT_TRUE(rectangle->is_geometry_drawable());

  // The content area in 400 x 400 pixels: 4 pixels a unit, the origin at (200, 200).
  std::shared_ptr<BitmapImage> image = frame(context);
  ASSERT_TRUE(image);
  const auto pixel = [&](double x, double y) { return argb_at(*image, int(200 + 4 * x), int(200 + 4 * y)); };
  std::shared_ptr<BitmapImage> plain =
      empty_canvas_frame("empty rectangle", BoundingBox(-50, -50, 100, 100), 400, 400);
  ASSERT_TRUE(plain);
  const uint32_t line_argb = line_colour.to_rgba(false, 0, false);
  const uint32_t fill_argb = rectangle->get_fill_rgba(0, false);
  // The band on every side, the fill inside the ring, the canvas outside.
  for (const GPoint& p : {GPoint(-40, 0), GPoint(0, -40), GPoint(40, 10), GPoint(10, 40)})
    EXPECT_TRUE(argb_near(pixel(p.x, p.y), line_argb)) << p.x << ", " << p.y << std::hex << " " << pixel(p.x, p.y);
  for (const GPoint& p : {GPoint(0, 0), GPoint(-30, 30), GPoint(30, -30)})
    EXPECT_TRUE(argb_near(pixel(p.x, p.y), fill_argb)) << p.x << ", " << p.y << std::hex << " " << pixel(p.x, p.y);
  for (const GPoint& p : {GPoint(-46, 0), GPoint(0, 46)})
    EXPECT_EQ(pixel(p.x, p.y), argb_at(*plain, int(200 + 4 * p.x), int(200 + 4 * p.y))) << p.x << ", " << p.y;
  context.release_gl_resources();
}

TEST_F(EditCoreContextGL, ADashedFreehandStroke) {
  // A canvas holding one free-hand stroke along y = 0 from x -40 to 40, 4
  // units wide, dashed with the pattern of dashes 4 and gaps 2.5 line widths
  // long: dashes from -40 to -24 and from -14 to 2, a gap between.
  const ElementColor colour = ElementColor::from_rgba(30, 30, 200, 255);
  auto bundle = canvas_with("freehand", [&](EditCore& core) {
    auto f = std::make_shared<GFreehand>();
    core.add_element(f);
    f->add_stroke({{GPoint(-40, 0), GPoint(-40.0 / 3, 0), GPoint(40.0 / 3, 0), GPoint(40, 0)}});
    f->set_active(true);
    f->set_color(colour);
    f->set_active(false);
    f->set_line_width(true, 4);
    f->set_line_pattern(getStandardLinePattern(2), true);
  });
  ASSERT_TRUE(bundle);
  OpenGLBackend* backend = GLFixture::backend();
  ASSERT_TRUE(backend);
  ASSERT_FALSE(backend->beginRendering());

  EditCoreContext context(EditCoreContext::Mode_Rendering);
  ASSERT_GT(context.add_font_file(kFreeSans), -1);
  ASSERT_FALSE(context.open_data_bundle_path(bundle->get_path()).get_error());
  ASSERT_EQ(context.get_editcore()->get_elements().size(), 1u);
  // 4 pixels a unit, the origin at (200, 200).
  std::shared_ptr<BitmapImage> image = rendered_square_frame(context, 400);
  ASSERT_TRUE(image);
  const auto pixel = [&](double x, double y) { return argb_at(*image, int(200 + 4 * x), int(200 + 4 * y)); };
  std::shared_ptr<BitmapImage> plain = empty_canvas_frame("empty freehand", BoundingBox(-50, -50, 100, 100), 400, 400);
  ASSERT_TRUE(plain);
  const auto plain_pixel = [&](double x, double y) { return argb_at(*plain, int(200 + 4 * x), int(200 + 4 * y)); };
  const uint32_t stroke_argb = colour.to_rgba(false, 0, false);
  for (const GPoint& p : {GPoint(-32, 0), GPoint(-6, 0)})
    EXPECT_TRUE(argb_near(pixel(p.x, p.y), stroke_argb)) << p.x << std::hex << " " << pixel(p.x, p.y);
  EXPECT_EQ(pixel(-19, 0), plain_pixel(-19, 0)) << "a gap shows the canvas";
  EXPECT_FALSE(argb_near(pixel(-19, 0), stroke_argb));
  context.release_gl_resources();
}

}  // namespace

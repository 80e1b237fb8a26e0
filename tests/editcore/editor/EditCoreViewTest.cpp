// Zoom within its limits, the view kept over the image, quarter turns and
// the mirror of a live picture, and the extents they rest on.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "editcore/editor/EditCore.h"
#include "editcore/editor/EditCoreFixture.h"
#include "editcore/graphics/backgrounds/BkgImage_Camera.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage_Canvas.h"
#include "editcore/support/SyntheticCamera.h"
#include "editcore/support/TapElement.h"
#include "editcore/support/TouchGraphics.h"

namespace {

class EditCoreView : public EditCoreFixture {
 public:
  void SetUp() override {
    EditCoreFixture::SetUp();
    graphics = std::make_shared<TouchGraphics>();
    core->set_graphics(graphics);
    core->set_background(canvas);
    listener = std::make_shared<std::function<void(double)>>([this](double s) { scales.push_back(s); });
    core->view_changed_listeners().add_listener(listener);
  }
  const AffineTransform& display() const { return graphics->get_view_port().displayTransform; }
  // The image point under the view point.
  GPoint under(const GPoint& view) const { return display().inverse().apply(view); }

  std::shared_ptr<TouchGraphics> graphics;
  // 20000 x 20000 units: in the 1000 x 800 view its fit scale is 0.04.
  std::shared_ptr<GLBackgroundImage_Canvas> canvas = std::make_shared<GLBackgroundImage_Canvas>();
  std::shared_ptr<std::function<void(double)>> listener;
  std::vector<double> scales;
};

TEST_F(EditCoreView, ScaleLimits) {
  EXPECT_DOUBLE_EQ(core->get_scale_limits().first, 0.04);
  EXPECT_EQ(core->get_scale_limits().second, 100.0);
  graphics->set_mm_per_unit(0.5);  // view scale 5
  EXPECT_DOUBLE_EQ(core->get_zoom_factor_limits().first, 0.04 / 5);
  EXPECT_DOUBLE_EQ(core->get_zoom_factor_limits().second, 20.0);
}

TEST_F(EditCoreView, WheelFactors) {
  core->zoom_in_at(0, 0);
  EXPECT_DOUBLE_EQ(core->get_view_scale(), 1.100000023841858);
  graphics->set_mm_per_unit(0.1);
  core->zoom_out_at(0, 0);
  EXPECT_DOUBLE_EQ(core->get_view_scale(), 0.9090908893868948);
}

TEST_F(EditCoreView, WheelZoomStopsAtTheMaximum) {
  graphics->set_mm_per_unit(9.9);  // view scale 99
  core->zoom_in_at(0, 0);
  EXPECT_NEAR(core->get_view_scale(), 100.0, 1e-4);
  core->zoom_in_at(0, 0);
  EXPECT_NEAR(core->get_view_scale(), 100.0, 1e-4);
  ASSERT_EQ(scales.size(), 2u);
  EXPECT_NEAR(scales[1], 100.0, 1e-4);
}

TEST_F(EditCoreView, WheelZoomStopsAtTheFitScale) {
  for (int i = 0; i < 60; ++i) core->zoom_out_at(0, 0);
  EXPECT_NEAR(core->get_view_scale(), 0.04, 1e-8);
  const AffineTransform before = display();
  core->zoom_out_at(0, 0);
  EXPECT_NEAR(display().a, before.a, 1e-8);
  EXPECT_NEAR(display().tx, before.tx, 1e-6);
}

// Factors that are not usable come out at a limit through the clamp.
TEST_F(EditCoreView, BadFactorsClampToTheLimits) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double factor, scale;
  } cases[] = {{0, 0.04}, {-3, 0.04}, {std::nan(""), 0.04}, {inf, 100}, {-inf, 0.04}, {1e300, 100}};
  for (const Case& c : cases) {
    graphics->set_mm_per_unit(0.1);  // view scale 1
    core->zoom_at(0, 0, c.factor);
    EXPECT_NEAR(core->get_view_scale(), c.scale, 1e-6) << c.factor;
    EXPECT_TRUE(std::isfinite(display().tx) && std::isfinite(display().a)) << c.factor;
  }
}

TEST_F(EditCoreView, AViewWithoutScaleIsNotZoomed) {
  graphics->setDisplayTransform_NoInteraction(AffineTransform(0, 0, 0, 0, 3, 4));
  for (double factor : {1.1, 0.5, 0.0, std::nan("")}) core->zoom_at(10, 10, factor);
  core->zoom_to_scale_at(0, 0, 2.0);
  EXPECT_EQ(display().a, 0.0);
  EXPECT_EQ(display().tx, 3.0);
  EXPECT_TRUE(scales.empty());
  EXPECT_EQ(core->get_zoom_factor_limits(), std::make_pair(0.0, 0.0));
}

TEST_F(EditCoreView, ZoomKeepsThePointUnderThePointer) {
  const GPoint pointer(100, 50);
  const GPoint before = under(pointer);
  core->zoom_at(pointer.x, pointer.y, 2.0);
  EXPECT_NEAR(core->get_view_scale(), 2.0, 1e-12);
  EXPECT_NEAR(under(pointer).x, before.x, 1e-9);
  EXPECT_NEAR(under(pointer).y, before.y, 1e-9);
  core->zoom_to_scale_at(0, 0, 4.0);
  EXPECT_NEAR(core->get_view_scale(), 4.0, 1e-9);
  EXPECT_EQ(scales.size(), 2u);
}

// When the view centre would leave the extent, the view moves just far
// enough that the nearest extent point sits under the centre.
TEST_F(EditCoreView, ZoomKeepsTheViewCentreOnTheImage) {
  graphics->setDisplayTransform_NoInteraction(AffineTransform::translation(-9990, 0));
  core->zoom_at(-400, 0, 0.5);
  EXPECT_NEAR(under(GPoint(0, 0)).x, 10000, 1e-9);
  EXPECT_NEAR(under(GPoint(0, 0)).y, 0, 1e-9);
  EXPECT_NEAR(core->get_view_scale(), 0.5, 1e-12);
}

// A note standing out above the photo: zoomed out as far as it goes, the
// photo and the note fit in the view together, and the view may be centred
// on both (the centre is not pulled back onto the photo).
TEST_F(EditCoreView, ZoomedOutThePictureAndAnElementBeyondItFitTogether) {
  SyntheticCamera synthetic;
  auto camera = std::make_shared<BkgImage_Camera>();
  ASSERT_TRUE(camera->set_camera_spec(SyntheticCamera::spec(1600, 1200)));
  core->set_background(camera);
  const BoundingBox photo = camera->get_extent();
  const BoundingBox note_box(photo.x, photo.y - 900, 400, 300);
  core->add_element(std::make_shared<TapElement>(GPoint(note_box.x, note_box.y),
                                                 GPoint(note_box.x + note_box.width, note_box.y + note_box.height)));
  BoundingBox both = photo;
  both.add_box(note_box);
  for (int i = 0; i < 200; ++i) core->zoom_out_at(0, 0);
  const double scale = core->get_view_scale();
  EXPECT_LE(scale * both.width, 1000.0 + 1e-6);
  EXPECT_LE(scale * both.height, 800.0 + 1e-6);
  const GPoint centre(both.x + both.width / 2, both.y + both.height / 2);
  graphics->setDisplayTransform_NoInteraction(AffineTransform::scaling(scale) *
                                              AffineTransform::translation(-centre.x, -centre.y));
  core->zoom_at(0, 0, 1.0);
  EXPECT_NEAR(under(GPoint(0, 0)).x, centre.x, 1e-6);
  EXPECT_NEAR(under(GPoint(0, 0)).y, centre.y, 1e-6);
}

TEST_F(EditCoreView, ResetViewOffsetCentresTheImageOrigin) {
  graphics->setDisplayTransform_NoInteraction(AffineTransform(2, 0, 0, 2, 300, -200));
  core->reset_view_offset();
  EXPECT_EQ(display().apply(GPoint(0, 0)), GPoint(0, 0));
  EXPECT_EQ(display().a, 2.0);
  EXPECT_TRUE(scales.empty());
}

TEST_F(EditCoreView, CanvasContentBoxWithoutElements) {
  EXPECT_EQ(core->get_content_bounding_box(), BoundingBox(-10000, -10000, 20000, 20000));
  EXPECT_EQ(core->get_background_rect(), BoundingBox(-10000, -10000, 20000, 20000));
}

TEST_F(EditCoreView, ExtentsFromElementsAndBackground) {
  // No element box yet: the canvas extent and its image area.
  add_test();
  EXPECT_TRUE(core->get_elements_bounding_box().is_empty());
  EXPECT_EQ(core->get_document_extent(), canvas->get_image_area());
  auto a = std::make_shared<TapElement>(GPoint(0, 0), GPoint(100, 0));
  auto b = std::make_shared<TapElement>(GPoint(50, 40), GPoint(60, 50));
  auto hidden = std::make_shared<TapElement>(GPoint(-500, -500), GPoint(-400, -400));
  core->add_element(a);
  core->add_element(b);
  core->add_element(hidden);
  hidden->set_hidden(true);
  EXPECT_EQ(core->get_elements_bounding_box(), BoundingBox(0, 0, 100, 50));
  // Without a bounded picture: 5 percent of the larger side around the elements.
  EXPECT_EQ(core->get_content_bounding_box(), BoundingBox(-5, -5, 110, 60));
  EXPECT_EQ(core->get_document_extent(), BoundingBox(-5, -5, 110, 60));
  // A flat box counts as 1 unit high in the document extent.
  b->set_hidden(true);
  EXPECT_EQ(core->get_document_extent(), BoundingBox(-5, -5, 110, 11));

  // A live picture: its extent, and the elements grown by 3 units joined to it.
  SyntheticCamera synthetic;
  auto camera = std::make_shared<BkgImage_Camera>();
  ASSERT_TRUE(camera->set_camera_spec(SyntheticCamera::spec(1600, 1200)));
  core->set_background(camera);
  EXPECT_EQ(core->get_content_bounding_box(), camera->get_extent());
  BoundingBox joined = camera->get_image_area();
  joined.add_box(BoundingBox(-3, -3, 106, 6));
  EXPECT_EQ(core->get_document_extent(), joined);
}

class EditCoreRotation : public EditCoreView {
 public:
  void SetUp() override {
    EditCoreView::SetUp();
    camera = std::make_shared<BkgImage_Camera>();
    ASSERT_TRUE(camera->set_camera_spec(SyntheticCamera::spec(1600, 1200)));
    {
      UndoOp quiet = core->get_undo_history().suppress();
      core->set_background(camera);
      element = add_test(10);  // points (10, 0) and (20, 5)
    }
  }
  // The points of the test element; an undo replaces the element objects.
  std::vector<GPoint> points() const {
    return std::dynamic_pointer_cast<TestElement>(core->get_elements().front())->points;
  }
  static void expect_points(const std::vector<GPoint>& got, const std::vector<GPoint>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].x, want[i].x) << i;
      EXPECT_EQ(got[i].y, want[i].y) << i;
    }
  }

  SyntheticCamera synthetic;
  std::shared_ptr<BkgImage_Camera> camera;
  std::shared_ptr<TestElement> element;
};

// The rotation stays in [0, 360) and the elements turn with it, exactly: a
// quarter turn takes (x, y) to (-y, x).
TEST_F(EditCoreRotation, QuarterTurnsOfPictureAndElements) {
  struct Case {
    std::vector<int32_t> turns;
    float rotation;
    std::vector<GPoint> points;
  } cases[] = {
      {{90}, 90, {{0, 10}, {-5, 20}}},
      {{-90}, 270, {{0, -10}, {5, -20}}},
      {{90, 90, 90, 90}, 0, {{10, 0}, {20, 5}}},
      {{180, 270}, 90, {{0, 10}, {-5, 20}}},
      {{450}, 90, {{0, 10}, {-5, 20}}},
      {{-450}, 270, {{0, -10}, {5, -20}}},
      {{-270}, 90, {{0, 10}, {-5, 20}}},
      {{720}, 0, {{10, 0}, {20, 5}}},
      {{90 * 1001}, 90, {{0, 10}, {-5, 20}}},
  };
  for (const Case& c : cases) {
    SetUp();
    for (int32_t t : c.turns) core->rotate_image(t);
    EXPECT_EQ(camera->get_rotation(), c.rotation) << c.turns.front();
    expect_points(points(), c.points);
  }
}

TEST_F(EditCoreRotation, ARotationIsOneUndoStep) {
  core->rotate_image(90);
  EXPECT_EQ(steps(), 1);
  // A following turn merges into the same step.
  core->rotate_image(90);
  EXPECT_EQ(steps(), 1);
  EXPECT_EQ(camera->get_rotation(), 180.0f);
  core->undo();
  EXPECT_EQ(camera->get_rotation(), 0.0f);
  EXPECT_EQ(points(), (std::vector<GPoint>{{10, 0}, {20, 5}}));
  core->redo();
  EXPECT_EQ(camera->get_rotation(), 180.0f);
  // Whole turns record nothing.
  core->rotate_image(360);
  EXPECT_EQ(steps(), 1);
}

TEST_F(EditCoreRotation, ThePictureTurnsAboutTheViewCentre) {
  graphics->setDisplayTransform_NoInteraction(AffineTransform::translation(100, 0));
  core->rotate_image(90);
  // The image origin was at view (100, 0); turned about the centre it is at (0, 100).
  const GPoint origin = display().apply(GPoint(0, 0));
  EXPECT_NEAR(origin.x, 0, 1e-9);
  EXPECT_NEAR(origin.y, 100, 1e-9);
}

TEST_F(EditCoreRotation, TurningOnACanvasTurnsTheElementsOnly) {
  core->set_background(canvas);
  core->rotate_image(-90);
  EXPECT_EQ(canvas->get_rotation(), 0.0f);
  expect_points(points(), {{0, -10}, {5, -20}});
  core->undo();
  EXPECT_EQ(points(), (std::vector<GPoint>{{10, 0}, {20, 5}}));
}

TEST_F(EditCoreRotation, FlipMirrorsTheCameraPictureAndTheElements) {
  core->rotate_image(90);
  core->flip_image();
  EXPECT_TRUE(camera->get_hflip());
  // The camera's own step turns 90 into 270 when mirroring.
  EXPECT_EQ(camera->get_rotation(), 270.0f);
  expect_points(points(), {{0, 10}, {5, 20}});
  EXPECT_EQ(steps(), 2);
  core->undo();
  EXPECT_FALSE(camera->get_hflip());
  EXPECT_EQ(camera->get_rotation(), 90.0f);
  expect_points(points(), {{0, 10}, {-5, 20}});
}

TEST_F(EditCoreRotation, FlipDoesNothingWithoutALiveCamera) {
  core->set_background(canvas);
  core->flip_image();
  EXPECT_EQ(element->points, (std::vector<GPoint>{{10, 0}, {20, 5}}));
  EXPECT_EQ(steps(), 0);
}

TEST_F(EditCoreRotation, ReferencesTellEveryElementAfterATransform) {
  auto reference = add_reference();
  element->reference_changes.clear();
  core->transform_elements(AffineTransform::translation(1, 2));
  EXPECT_EQ(element->reference_changes, (std::vector<int32_t>{reference->get_id()}));
  EXPECT_EQ(element->points.front(), GPoint(11, 2));
}

}  // namespace

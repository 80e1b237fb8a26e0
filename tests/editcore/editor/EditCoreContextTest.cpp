#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bundles/LibraryBundles.h"
#include "base/core/VNError_ParseError.h"
#include "base/files/FileErrors.h"
#include "base/locks/ChangeOperation.h"
#include "editcore/document/AnnotationBundle.h"
#include "editcore/element/ElementClassTable.h"
#include "editcore/fileformat/FileVersionInfo.h"
#include "editcore/document/GElementsJson.h"
#include "editcore/document/VNMFile.h"
#include "editcore/editor/EditCore.h"
#include "editcore/editor/EditCoreContext.h"
#include "editcore/editor/VNError_DataBundle_CannotOpen.h"
#include "editcore/graphics/EditCoreGraphics_OpenGLES2.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage.h"
#include "editcore/support/BoxElement.h"
#include "editcore/support/FakeAnnotationBundle.h"
#include "editcore/support/TestUIControl.h"
#include "support/FsScratch.h"

using nlohmann::json;

namespace {

// The stored array of box elements, one per list of points.
json boxes(const std::vector<std::vector<GPoint>>& point_lists) {
  std::vector<std::shared_ptr<GElement>> elements;
  int32_t id = 1;
  for (const auto& points : point_lists) {
    auto e = std::make_shared<BoxElement>();
    e->points = points;
    e->set_id(id++);
    elements.push_back(e);
  }
  FileVersionInfo version;
  return gelements_to_json(elements, version);
}

class EditCoreContextTest : public ::testing::Test {
 protected:
  void SetUp() override { register_box_element_class(); }
  LibraryBundles library;
};

TEST_F(EditCoreContextTest, ModesDecideWorkersAndInteractiveGraphics) {
  struct Row {
    int32_t mode;
    int32_t workers;
    bool interactive;
  };
  const Row rows[] = {{EditCoreContext::Mode_DxfExport, 0, false},
                      {EditCoreContext::Mode_Rendering, 3, false},
                      {EditCoreContext::Mode_Editor, 3, true}};
  auto bundle = library.make_canvas("modes", boxes({{GPoint(1, 2)}}));
  ASSERT_TRUE(bundle);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.mode);
    EditCoreContext context(row.mode);
    EXPECT_EQ(context.get_graphics()->is_interactive(), row.interactive);
    EXPECT_EQ(context.get_editcore()->get_render_thread_count(), 0);  // nothing before loading
    ASSERT_FALSE(context.open_data_bundle_path(bundle->get_path()).get_error());
    EXPECT_EQ(context.get_editcore()->get_render_thread_count(), row.workers);
    EXPECT_EQ(context.get_annotation_state(), EditCoreContext::State_Loaded);
    EXPECT_EQ(context.get_editcore()->get_elements().size(), 1u);
    EXPECT_TRUE(context.get_background());
    EXPECT_EQ(context.get_graphics()->get_background(), context.get_background());
  }
}

TEST_F(EditCoreContextTest, BundlesThatDoNotOpenGiveCannotOpenWithOneCause) {
  // A folder without annotation, and one whose annotation is not readable.
  fs_mkdir(library.root() / "empty");
  auto broken = library.make_canvas("broken");
  ASSERT_TRUE(broken);
  const Path folders[] = {library.root() / "missing", library.root() / "empty"};
  for (const Path& folder : folders) {
    SCOPED_TRACE(folder.to_string());
    EditCoreContext context(EditCoreContext::Mode_Editor);
    VNResult<void> opened = context.open_data_bundle_path(folder);
    const VNErrorPtr& error = opened.get_error();
    ASSERT_TRUE(error);
    auto* cannot = dynamic_cast<const VNError_DataBundle_CannotOpen*>(error.get());
    ASSERT_TRUE(cannot);
    EXPECT_EQ(cannot->get_path(), folder.to_string());
    ASSERT_EQ(error->causes.size(), 1u);
    EXPECT_TRUE(error->causes[0]);
    EXPECT_EQ(context.get_annotation_state(), EditCoreContext::State_LoadFailed);
    EXPECT_EQ(context.get_editcore()->get_render_thread_count(), 0);
  }
  // A bundle read from disk whose annotation another program then wrote
  // over: the cause is the reading error, not the headline again.
  auto listed = library.reopen(broken->get_path());
  ASSERT_TRUE(listed);
  fs_write_text(broken->get_path() / "annotation.vnm", "not an annotation");
  {
    EditCoreContext context(EditCoreContext::Mode_Editor);
    VNResult<void> opened = context.open_data_bundle(listed);
    ASSERT_TRUE(opened.get_error());
    EXPECT_TRUE(dynamic_cast<const VNError_DataBundle_CannotOpen*>(opened.get_error().get()));
    ASSERT_EQ(opened.get_error()->causes.size(), 1u);
    EXPECT_TRUE(dynamic_cast<const VNError_Files_CorruptedFileCompression*>(opened.get_error()->causes[0].get()))
        << opened.get_error()->get_full_message();
    EXPECT_EQ(context.get_annotation_state(), EditCoreContext::State_LoadFailed);
  }
  // An annotation object whose elements cannot be read: the same error and state, no workers.
  auto fake = std::make_shared<FakeAnnotationBundle>(library.root() / "fake");
  fake->annotation = std::make_shared<VNMFile>();
  fake->annotation->document() = {{"elements", {{{"class", "no-such-class"}, {"id", 1}}}}};
  EditCoreContext context(EditCoreContext::Mode_Editor);
  VNResult<void> loaded = context.open_data_bundle(fake);
  ASSERT_TRUE(loaded.get_error());
  EXPECT_TRUE(dynamic_cast<const VNError_DataBundle_CannotOpen*>(loaded.get_error().get()));
  EXPECT_EQ(loaded.get_error()->causes.size(), 1u);
  EXPECT_EQ(context.get_annotation_state(), EditCoreContext::State_LoadFailed);
  EXPECT_EQ(context.get_editcore()->get_render_thread_count(), 0);
}

// An element whose reader fails without a word: the image opens with the
// others, the element is named by its place and class, and a save through
// the bundle writes it back unchanged in its place.
TEST_F(EditCoreContextTest, AnElementThatReadsSilentlyWrongIsKeptAndSavedBack) {
  class SilentlyFailing : public BoxElement {
   public:
    bool readJson(JsonParser&, CoreVersion, uint32_t) override { return false; }
  };
  ElementClassTable::register_class("silent-box", [] { return std::make_shared<SilentlyFailing>(); });
  json elements = boxes({{GPoint(0, 0), GPoint(10, 10)}, {GPoint(5, 5), GPoint(20, 20)}, {GPoint(1, 1), GPoint(2, 2)}});
  elements[1]["class"] = "silent-box";
  auto bundle = library.make_canvas("silent", elements);
  ASSERT_TRUE(bundle);
  const json stored = bundle->get_vnm_file()->document()["elements"];

  EditCoreContext context(EditCoreContext::Mode_Editor);
  VNResult<void> opened = context.open_data_bundle_path(bundle->get_path());
  ElementClassTable::unregister_class("silent-box");
  ASSERT_FALSE(opened.get_error()) << opened.get_error()->get_full_message();
  EXPECT_EQ(context.get_annotation_state(), EditCoreContext::State_Loaded);
  const std::shared_ptr<EditCore> core = context.get_editcore();
  EXPECT_EQ(core->get_elements().size(), 2u);
  ASSERT_EQ(core->get_unreadable_elements().size(), 1u);
  const UnreadableElement& kept = core->get_unreadable_elements()[0];
  EXPECT_EQ(kept.index, 1);
  EXPECT_EQ(kept.class_name, "silent-box");
  const auto* detail = dynamic_cast<const VNError_ParseError*>(kept.error.get());
  ASSERT_TRUE(detail);
  EXPECT_NE(detail->get_detail().find("element 1 of class silent-box"), std::string::npos);

  ASSERT_FALSE(context.save_annotation().get_error());
  auto reopened = AnnotationBundle::open_folder(bundle->get_path());
  ASSERT_TRUE(reopened.ok());
  const json saved = reopened.value()->get_vnm_file()->document()["elements"];
  ASSERT_EQ(saved.size(), 3u);
  EXPECT_EQ(saved[1].dump(), stored[1].dump());
}

TEST_F(EditCoreContextTest, ANewerFormatLoadsWithStateTwoAndASaveMakesItThree) {
  auto bundle = library.make_canvas("newer", boxes({{GPoint(0, 0), GPoint(10, 10)}}));
  ASSERT_TRUE(bundle);
  std::shared_ptr<VNMFile> file = bundle->get_vnm_file();
  file->version_info().set_required_version(current_file_format_version() + 1);
  ASSERT_FALSE(file->version_info().is_supported());

  EditCoreContext context(EditCoreContext::Mode_DxfExport);
  ASSERT_FALSE(context.open_data_bundle(bundle).get_error());
  EXPECT_EQ(context.get_annotation_state(), EditCoreContext::State_NewerFormat);
  library.notices.clear();
  ASSERT_FALSE(context.save_annotation().get_error());
  EXPECT_EQ(context.get_annotation_state(), EditCoreContext::State_Loaded);
  ASSERT_EQ(library.notices.size(), 1u);
  const ChangeOperation& notice = library.notices[0];
  EXPECT_EQ(notice.entity_kind, ChangeOperation::data_bundle);
  EXPECT_EQ(notice.operation, ChangeOperation::content_changed);
  EXPECT_EQ(notice.path, bundle->get_path().to_string());
  EXPECT_TRUE(notice.old_path.empty());
  EXPECT_EQ(notice.origin, "EditCoreContext:save_annotation");
}

TEST_F(EditCoreContextTest, SavesTheContentAreaOfCanvasAndPhoto) {
  const float m = 0.05f;  // 5 % of the side of 1 that an empty box counts as
  // Photo rows place their points relative to the picture's rectangle P.
  struct Row {
    const char* name;
    bool photo;
    bool extend;
    std::vector<GPoint> points;
    BoundingBox expected;  // relative to P's corner for photos
    bool expected_is_picture;
  };
  const Row rows[] = {
      // A point on a canvas: the box of side 1 with the margin.
      {"point", false, true, {GPoint(7, 9)}, BoundingBox(7 - m, 9 - m, 1 + 2 * m, 1 + 2 * m), false},
      // A box on a canvas: 5 % of its larger side on every side.
      {"box", false, true, {GPoint(0, 0), GPoint(200, 100)}, BoundingBox(-10, -10, 220, 120), false},
      // The elements reach 50 units beyond the photo's right edge, and 3 units more.
      {"photo", true, true, {GPoint(10, 10), GPoint(1074, 20)}, BoundingBox(0, 0, 1077, 768), false},
      // Without the extend flag only the photo.
      {"photo-only", true, false, {GPoint(10, 10), GPoint(1074, 20)}, BoundingBox(), true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto bundle = row.photo ? library.make_photo(row.name, 40, 30) : library.make_canvas(row.name);
    ASSERT_TRUE(bundle);
    BoundingBox picture(0, 0, 0, 0);
    if (row.photo) {
      EditCoreContext probe(EditCoreContext::Mode_DxfExport);
      ASSERT_FALSE(probe.open_data_bundle(bundle).get_error());
      picture = probe.get_background()->get_image_area();
      ASSERT_EQ(picture.width, 1024);  // a photo is 1024 units wide
    }
    std::vector<GPoint> points;
    for (const GPoint& p : row.points) points.emplace_back(p.x + picture.x, p.y + picture.y);
    library.set_elements(*bundle, boxes({points}));
    EditCoreContext context(EditCoreContext::Mode_DxfExport);
    ASSERT_FALSE(context.open_data_bundle(bundle).get_error());
    context.get_editcore()->get_image_settings().extend_content_to_elements = row.extend;
    ASSERT_FALSE(context.save_annotation().get_error());
    BoundingBox expected = row.expected_is_picture ? picture : row.expected;
    if (!row.expected_is_picture) {
      expected.x += picture.x;
      expected.y += picture.y;
    }
    auto reread = library.reopen(bundle->get_path());
    ASSERT_TRUE(reread);
    const BoundingBox area = reread->get_content_area();
    EXPECT_NEAR(area.x, expected.x, 1e-6);
    EXPECT_NEAR(area.y, expected.y, 1e-6);
    EXPECT_NEAR(area.width, expected.width, 1e-6);
    EXPECT_NEAR(area.height, expected.height, 1e-6);
    const double ppu = context.get_background()->get_pixels_per_unit();
    EXPECT_EQ(reread->get_vnm_file()->get_original_pixels_per_unit(), ppu);
    EXPECT_EQ(reread->get_vnm_file()->get_suggested_pixels_per_unit(), ppu);
  }
}

TEST_F(EditCoreContextTest, AFolderThatCannotBeWrittenFailsTheSaveWithoutANotice) {
  auto bundle = library.make_canvas("readonly", boxes({{GPoint(1, 1)}}));
  ASSERT_TRUE(bundle);
  const Path folder = bundle->get_path();
  const std::string before = fs_read_text(folder / "annotation.vnm");
  // The tests run as root, who writes anywhere: the save runs as nobody.
  const int result = fs_run_unprivileged([&]() -> int {
    EditCoreContext context(EditCoreContext::Mode_DxfExport);
    if (context.open_data_bundle_path(folder).get_error()) return 10;
    library.notices.clear();
    if (!context.save_annotation().get_error()) return 11;
    if (!library.notices.empty()) return 12;
    if (context.get_annotation_state() != EditCoreContext::State_Loaded) return 13;
    return 0;
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(fs_read_text(folder / "annotation.vnm"), before);
}

class RecordingBundle : public FakeAnnotationBundle {
 public:
  using FakeAnnotationBundle::FakeAnnotationBundle;
  BoundingBox get_content_area() override { return area; }
  BoundingBox area;
};

TEST_F(EditCoreContextTest, FitsCentreTheContentAreaAndFallBackForUnusableOnes) {
  const double nan = std::nan("");
  struct Row {
    const char* name;
    BoundingBox area;
    int32_t mode;
    bool flip;
    double scale;  // expected
    GPoint centre;  // image point at the view centre
  };
  const Row rows[] = {
      {"fit", BoundingBox(0, 0, 400, 100), EditCoreContext::Fit_Fit, false, 2.0, GPoint(200, 50)},
      {"fill", BoundingBox(0, 0, 400, 100), EditCoreContext::Fit_Fill, false, 4.0, GPoint(200, 50)},
      {"mean", BoundingBox(0, 0, 400, 100), EditCoreContext::Fit_GeometricMean, false, std::sqrt(8.0),
       GPoint(200, 50)},
      {"flipped", BoundingBox(0, 0, 400, 100), EditCoreContext::Fit_Fit, true, 2.0, GPoint(200, 50)},
      {"unreadable", BoundingBox(-500, -500, 1000, 1000), EditCoreContext::Fit_Fit, false, 0.4, GPoint(0, 0)},
      {"zero width", BoundingBox(5, 5, 0, 100), EditCoreContext::Fit_Fit, false, 0.4, GPoint(0, 0)},
      {"negative", BoundingBox(5, 5, 100, -3), EditCoreContext::Fit_Fit, false, 0.4, GPoint(0, 0)},
      {"nan", BoundingBox(5, 5, nan, 100), EditCoreContext::Fit_Fit, false, 0.4, GPoint(0, 0)},
      {"infinite", BoundingBox(5, 5, 100, INFINITY), EditCoreContext::Fit_Fit, false, 0.4, GPoint(0, 0)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto bundle = std::make_shared<RecordingBundle>(library.root() / "fake");
    bundle->area = row.area;
    EditCoreContext context(EditCoreContext::Mode_DxfExport);
    context.get_graphics()->set_view_size(800, 400, 0, 0);
    (void)context.open_data_bundle(bundle).get_error();
    const AffineTransform t = context.compute_fit_transform(row.mode, row.flip);
    EXPECT_NEAR(t.scale_factor(), static_cast<float>(row.scale), 1e-9);
    const GPoint c = t.apply(row.centre);
    EXPECT_NEAR(c.x, 0.0, 1e-9);
    EXPECT_NEAR(c.y, 0.0, 1e-9);
    EXPECT_EQ(t.is_mirroring(), row.flip);
    // Computing changes nothing; fitting stores and applies.
    EXPECT_FALSE(context.is_view_fitted());
    context.fit_image_to_view(row.mode, row.flip);
    EXPECT_TRUE(context.is_view_fitted());
    EXPECT_EQ(context.get_fit_mode(), row.mode);
    EXPECT_EQ(context.get_graphics()->get_view_port().displayTransform.scale_factor(), t.scale_factor());
  }
}

class ResizeTest : public EditCoreContextTest {
 protected:
  void SetUp() override {
    EditCoreContextTest::SetUp();
    bundle = library.make_canvas("resize", boxes({{GPoint(0, 0), GPoint(400, 100)}}));
    ASSERT_TRUE(bundle);
    ASSERT_FALSE(context.open_data_bundle(bundle).get_error());
    ASSERT_FALSE(context.load_auxiliary_textures().get_error());
    listener = context.view_fitted_listeners().subscribe([this] { ++fits; });
  }
  const AffineTransform& display() const { return context.get_graphics()->get_view_port().displayTransform; }

  EditCoreContext context{EditCoreContext::Mode_Editor};
  std::shared_ptr<AnnotationBundle> bundle;
  std::shared_ptr<std::function<void()>> listener;
  int fits = 0;
};

TEST_F(ResizeTest, AFittedViewKeepsTheUserZoomAndPanRelativeToTheFit) {
  context.resize(800, 400, 96);
  EXPECT_TRUE(context.is_view_size_known());
  EXPECT_EQ(fits, 0);  // not fitted yet: nothing to keep
  context.fit_image_to_view(EditCoreContext::Fit_GeometricMean, false);
  const double fit_scale = context.get_fit_transform().scale_factor();
  // The user zooms by 2 about a point and pans.
  const AffineTransform user = AffineTransform::translation(30, -20) * AffineTransform::scaling(2.0);
  const AffineTransform old_fit = context.get_fit_transform();
  context.apply_view_transform(user * old_fit);

  context.resize(1600, 800, 96);
  EXPECT_EQ(fits, 1);
  EXPECT_NEAR(context.get_fit_transform().scale_factor(), 2 * fit_scale, 1e-5);
  const AffineTransform relative = context.get_fit_transform().inverse() * display();
  const AffineTransform expected = old_fit.inverse() * user * old_fit;
  // The user's change, seen from the fit, is the same as before the resize.
  EXPECT_NEAR(display().scale_factor() / context.get_fit_transform().scale_factor(), 2.0, 1e-9);
  EXPECT_NEAR(relative.a, expected.a, 1e-9);
  EXPECT_NEAR(relative.tx, expected.tx, 1e-6);
  EXPECT_NEAR(relative.ty, expected.ty, 1e-6);
  EXPECT_DOUBLE_EQ(context.get_graphics()->get_view_port().dotsPerMM, static_cast<double>(96.0f / 25.4f));
}

TEST_F(ResizeTest, ViewsWithoutASizeKeepFitAndZoom) {
  context.resize(800, 400, 96);
  context.fit_image_to_view(EditCoreContext::Fit_GeometricMean, false);
  context.apply_view_transform(AffineTransform::scaling(2.0) * context.get_fit_transform());
  const AffineTransform fit = context.get_fit_transform();
  const AffineTransform shown = display();
  const int sizes[][2] = {{0, 0}, {-5, 300}, {300, -1}, {0, 400}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size[0]) + " x " + std::to_string(size[1]));
    context.resize(size[0], size[1], 96);
    EXPECT_EQ(context.get_fit_transform().a, fit.a);
    EXPECT_EQ(display().a, shown.a);
    EXPECT_EQ(display().tx, shown.tx);
    EXPECT_TRUE(std::isfinite(display().a) && std::isfinite(display().tx) && std::isfinite(display().ty));
  }
  // Back to a real size the zoom of 2 is still there.
  context.resize(800, 400, 96);
  EXPECT_NEAR(display().scale_factor() / context.get_fit_transform().scale_factor(), 2.0, 1e-9);
  EXPECT_NEAR(context.get_fit_transform().a, fit.a, 1e-12);
}

TEST_F(ResizeTest, AFitWhileTheViewHadNoSizeIsMadeAgainAtTheFirstSize) {
  context.resize(0, 0, 96);
  context.fit_image_to_view(EditCoreContext::Fit_Fit, false);
  context.resize(800, 400, 96);
  // The canvas's 1000 units in 400 pixels: the smaller scale.
  EXPECT_NEAR(display().scale_factor(), 0.4, 1e-6);
  EXPECT_NEAR(display().scale_factor(), context.get_fit_transform().scale_factor(), 1e-12);
  EXPECT_TRUE(std::isfinite(display().tx));
}

TEST_F(EditCoreContextTest, NoFrameWithoutGLAndReleasingWithoutGLDoesNothing) {
  auto bundle = library.make_canvas("nogl");
  ASSERT_TRUE(bundle);
  EditCoreContext context(EditCoreContext::Mode_Rendering);
  ASSERT_FALSE(context.open_data_bundle(bundle).get_error());
  EXPECT_FALSE(context.render_frame());
  context.release_gl_resources();
  EXPECT_FALSE(context.is_gl_ready());
  EXPECT_FALSE(context.get_graphics()->isInitialized());
}

TEST_F(EditCoreContextTest, PixelsPerUnitComeFromTheFileUnlessItStoresZero) {
  auto bundle = library.make_photo("ppu", 40, 30);
  ASSERT_TRUE(bundle);
  EditCoreContext context(EditCoreContext::Mode_DxfExport);
  ASSERT_FALSE(context.open_data_bundle(bundle).get_error());
  const double background = context.get_background()->get_pixels_per_unit();
  bundle->get_vnm_file()->set_original_pixels_per_unit(0);
  bundle->get_vnm_file()->set_suggested_pixels_per_unit(2.5);
  EXPECT_EQ(context.get_original_pixels_per_unit(), background);
  EXPECT_EQ(context.get_suggested_pixels_per_unit(), 2.5);
}

TEST_F(EditCoreContextTest, DetachingStopsTheWorkersAndKeepsTheDocument) {
  auto bundle = library.make_canvas("detach", boxes({{GPoint(1, 1)}}));
  ASSERT_TRUE(bundle);
  auto context = std::make_unique<EditCoreContext>(EditCoreContext::Mode_Rendering);
  ASSERT_FALSE(context->open_data_bundle(bundle).get_error());
  TestUIControl ui;
  context->set_ui_control(&ui);
  EXPECT_EQ(context->get_editcore()->get_ui_control(), &ui);
  std::shared_ptr<EditCore> editcore = context->detach_editcore();
  EXPECT_EQ(editcore->get_render_thread_count(), 0);
  EXPECT_EQ(editcore->get_ui_control(), nullptr);
  context.reset();
  EXPECT_EQ(editcore->get_elements().size(), 1u);
  EXPECT_EQ(editcore->get_graphics(), nullptr);
}

}  // namespace

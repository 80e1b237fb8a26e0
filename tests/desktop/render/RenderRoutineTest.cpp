// The data-bundle render routine on real bundles with Mesa's off-screen
// context, the read-back picture taken before it is encoded: the bounded
// wait for an incomplete frame, the supersampling read-back, hidden value
// labels, the title overlay and the opaque clear.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RenderFixtures.h"
#include "base/files/FileIO.h"
#include "base/platform/Environment.h"
#include "desktop/graphics/FontProvider_Qt.h"
#include "desktop/graphics/OpenGLBackend_Qt.h"
#include "editcore/document/VNMFile.h"
#include "editcore/prefs/EditCorePreferences.h"
#include "editcore/support/TestPreferences.h"
#include "library/storage/DataBundle.h"
#include "media/image/BitmapImage.h"
#include "render/background/RenderingTask_DataBundle_UnsavedAnnotatedImage.h"
#include "support/SettingsDirectories.h"

namespace {

// Keeps the read-back picture instead of encoding it.
class PictureTask : public RenderingTask_DataBundle_UnsavedAnnotatedImage {
 public:
  using RenderingTask_DataBundle_UnsavedAnnotatedImage::RenderingTask_DataBundle_UnsavedAnnotatedImage;
  VNErrorPtr finish(const std::shared_ptr<BitmapImage>& bitmap, const Exif*) override {
    picture = bitmap;
    return nullptr;
  }
  std::shared_ptr<BitmapImage> picture;
};

// Records the sleeps of the frame retry instead of sleeping.
class CountingEnvironment : public Environment {
 public:
  void sleep_ms(int ms) override { sleeps.push_back(ms); }
  std::vector<int> sleeps;
};

class LogoPreferences : public TestPreferences {
 public:
  CompanyLogoSettings get_company_logo_settings() const override { return logo; }
  CompanyLogoSettings logo;
};

using Rgba = std::array<int, 4>;

Rgba pixel(const BitmapImage& image, int x, int y) {
  const uint8_t* p = image.row(y) + 4 * x;
  return {p[0], p[1], p[2], p[3]};
}

// Whether the two pictures agree in the rectangle x0 <= x < x1, y0 <= y < y1.
bool same_region(const BitmapImage& a, const BitmapImage& b, int x0, int y0, int x1, int y1) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (pixel(a, x, y) != pixel(b, x, y)) return false;
  return true;
}

// The smallest rectangle holding every pixel in which the pictures differ
// (x0, y0, x1, y1); all -1 when none does.
std::array<int, 4> difference_box(const BitmapImage& a, const BitmapImage& b) {
  std::array<int, 4> box{-1, -1, -1, -1};
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      if (pixel(a, x, y) == pixel(b, x, y)) continue;
      if (box[0] < 0) box = {x, y, x + 1, y + 1};
      box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x + 1), std::max(box[3], y + 1)};
    }
  return box;
}

class RenderRoutineTest : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    FontProvider::set_instance(std::make_shared<FontProvider_Qt>());
    previous_environment = Environment::get_instance();
    Environment::set_instance(environment);
    backend = std::make_shared<OpenGLBackend_Qt>();
    backend->createSurface();
    ASSERT_FALSE(backend->initialize());
  }
  void TearDown() override {
    backend->release();
    backend->destroySurface();
    Environment::set_instance(previous_environment);
    FontProvider::set_instance(nullptr);
    LibraryTest::TearDown();
  }

  // The read-back picture of an export render at width x height (times the
  // supersampling factor), with the other render settings as given.
  std::shared_ptr<BitmapImage> render(const std::shared_ptr<DataBundle>& bundle, RenderSpec spec, int width,
                                      int height) {
    spec.output_width = width;
    spec.output_height = height;
    PictureTask task(bundle, spec, nullptr);
    VNErrorPtr error = task.render(backend);
    EXPECT_FALSE(error) << (error ? error->get_message() : "");
    return task.picture;
  }

  // Render settings drawn at the output size, without logo.
  static RenderSpec plain_spec() {
    RenderSpec spec;
    spec.supersampling_factor = 1;
    spec.show_company_logo = false;
    return spec;
  }

  std::shared_ptr<OpenGLBackend_Qt> backend;
  std::shared_ptr<CountingEnvironment> environment = std::make_shared<CountingEnvironment>();
  std::shared_ptr<Environment> previous_environment;
};

TEST_F(RenderRoutineTest, AFrameThatNeverCompletesIsDrawn51Times100MsApartAndThenUsed) {
  // A company logo whose file is missing never becomes ready.
  FsScratchDir settings;
  SettingsDirectories directories(settings.path().to_string());
  auto prefs = std::make_shared<LogoPreferences>();
  prefs->logo.enabled = true;
  prefs->logo.filename = Path("missing.png");
  EditCorePreferences::set_instance(prefs);
  const std::shared_ptr<void> uninstall(nullptr, [](void*) { EditCorePreferences::set_instance(nullptr); });
  auto bundle = make_bundle("slow", 80, 60);
  ASSERT_TRUE(bundle);
  struct Case {
    bool logo;
    size_t sleeps;
  };
  for (const Case c : {Case{true, 50}, Case{false, 0}}) {
    environment->sleeps.clear();
    RenderSpec spec = plain_spec();
    spec.show_company_logo = c.logo;
    std::shared_ptr<BitmapImage> picture = render(bundle, spec, 80, 60);
    EXPECT_EQ(environment->sleeps, std::vector<int>(c.sleeps, 100)) << "logo " << c.logo;
    ASSERT_TRUE(picture) << "logo " << c.logo;
    // The last frame, incomplete or not, shows the photo: green in the middle.
    const Rgba middle = pixel(*picture, 40, 40);
    EXPECT_TRUE(middle[1] > 180 && middle[0] < 90 && middle[2] < 90) << "logo " << c.logo;
  }
}

TEST_F(RenderRoutineTest, ASupersampledPictureIsHalvedOnceWhateverTheFactor) {
  auto bundle = make_bundle("sharp", 120, 80);
  ASSERT_TRUE(bundle);
  struct Case {
    int factor, width, height;
  };
  for (const Case c : {Case{1, 60, 40}, Case{2, 60, 40}, Case{3, 90, 60}, Case{4, 120, 80}}) {
    RenderSpec spec = plain_spec();
    spec.supersampling_factor = c.factor;
    std::shared_ptr<BitmapImage> picture = render(bundle, spec, 60, 40);
    ASSERT_TRUE(picture) << "factor " << c.factor;
    EXPECT_EQ(picture->width, c.width) << "factor " << c.factor;
    EXPECT_EQ(picture->height, c.height) << "factor " << c.factor;
  }
}

TEST_F(RenderRoutineTest, HiddenLabelsLeaveOnlyTheLineAndTheAnnotationFileAsItWas) {
  auto bundle = make_bundle("labels", 400, 300);
  ASSERT_TRUE(bundle);
  std::shared_ptr<VNMFile> file = bundle->get_vnm_file();
  ASSERT_TRUE(file);
  // A horizontal measure across the green middle of the photo.
  const BoundingBox area = bundle->get_content_area();
  const double y = area.y + 0.6 * area.height;
  file->document()["elements"] = {{{"class", "measure"},
                                   {"id", 1},
                                   {"pts", {{{"x", area.x + 0.3 * area.width}, {"y", y}},
                                            {{"x", area.x + 0.7 * area.width}, {"y", y}}}}}};
  file->mark_modified();
  ASSERT_FALSE(bundle->write_vnm_file());
  const Path annotation(bundle->get_annotation_file_path());
  const VNResult<std::vector<uint8_t>> before = read_file(annotation);
  ASSERT_TRUE(before.ok());

  std::shared_ptr<BitmapImage> shown = render(bundle, plain_spec(), 400, 300);
  RenderSpec hiding = plain_spec();
  hiding.hide_all_measurement_labels = true;
  std::shared_ptr<BitmapImage> hidden = render(bundle, hiding, 400, 300);
  ASSERT_TRUE(shown && hidden);
  // The label sits at the middle of the line: only there do the pictures differ.
  const std::array<int, 4> box = difference_box(*shown, *hidden);
  ASSERT_GE(box[0], 0) << "the label was drawn in both";
  EXPECT_GT(box[0], 120);
  EXPECT_LT(box[2], 280);
  EXPECT_GT(box[1], 120);
  EXPECT_LT(box[3], 240);

  const VNResult<std::vector<uint8_t>> after = read_file(annotation);
  ASSERT_TRUE(after.ok());
  EXPECT_EQ(after.value(), before.value());
}

TEST_F(RenderRoutineTest, TheTitleIsDrawnAtTheBottomLeftAndNothingElseChanges) {
  auto bundle = make_bundle("North wall", 400, 300);
  ASSERT_TRUE(bundle);
  // At this size one pixel is one unit of the content area.
  const BoundingBox area = bundle->get_content_area();
  const int width = static_cast<int>(area.width), height = static_cast<int>(area.height);
  std::shared_ptr<BitmapImage> plain = render(bundle, plain_spec(), width, height);
  ASSERT_TRUE(plain);
  auto title_box = [&](const char* expression) {
    RenderSpec spec = plain_spec();
    spec.show_title = true;
    spec.text_overlay_expr = expression;
    std::shared_ptr<BitmapImage> titled = render(bundle, spec, width, height);
    EXPECT_TRUE(titled) << expression;
    if (!titled) return std::array<int, 4>{-1, -1, -1, -1};
    EXPECT_TRUE(same_region(*plain, *titled, width / 2, 0, width, height / 2)) << expression;
    return difference_box(*plain, *titled);
  };
  for (const char* expression : {"{image.title}", "Site 4: {image}"}) {
    // 20 units in from the left, its bottom 20 above the bottom, 25 units high.
    const std::array<int, 4> box = title_box(expression);
    ASSERT_GE(box[0], 0) << expression << ": no title";
    EXPECT_GE(box[0], 20) << expression;
    EXPECT_LE(box[0], 25) << expression;
    EXPECT_LE(box[3], height - 18) << expression;
    EXPECT_GE(box[3], height - 30) << expression;
    EXPECT_GE(box[1], height - 20 - 40) << expression;
  }
  // A longer text reaches further right.
  EXPECT_GT(title_box("{image.title} {image.title}")[2], title_box("{image.title}")[2] + 80);
}

TEST_F(RenderRoutineTest, TheClearIsOpaqueWhateverTheColoursHighestByte) {
  // A square photo fitted into a wide picture leaves bands of the clear at its sides.
  auto bundle = make_bundle("square", 100, 100);
  ASSERT_TRUE(bundle);
  for (const uint32_t colour : {0x00336699u, 0x80336699u, 0xff336699u}) {
    RenderSpec spec = plain_spec();
    spec.image_fit_mode = 0;
    spec.background_color = colour;
    std::shared_ptr<BitmapImage> picture = render(bundle, spec, 200, 100);
    ASSERT_TRUE(picture) << std::hex << colour;
    for (int x : {5, 194}) EXPECT_EQ(pixel(*picture, x, 50), (Rgba{0x99, 0x66, 0x33, 0xff})) << std::hex << colour;
  }
}

// A photo with nothing over it, drawn at its own size, is finished with its
// decoded pixels and no GL, and they are the pixels a draw gives; anything
// drawn over it or changed leaves it to the draw, which then renders the
// bundle the task has opened as a fresh task would.
TEST_F(RenderRoutineTest, APhotoAloneAtItsOwnSizeIsFinishedWithTheDrawnPixelsWithoutGL) {
  const nlohmann::json measure = {{"class", "measure"},
                                  {"id", 1},
                                  {"pts", {{{"x", -40.0}, {"y", 10.0}}, {{"x", 40.0}, {"y", 10.0}}}}};
  struct Case {
    const char* what;
    std::function<void(nlohmann::json&)> annotate;
    std::function<void(RenderSpec&)> settings;
    int width, height;
    bool photo_only;
  };
  const auto none = [](nlohmann::json&) {};
  const auto plain = [](RenderSpec&) {};
  const Case cases[] = {
      {"the photo alone", none, plain, 320, 240, true},
      {"a measure over it", [&](nlohmann::json& d) { d["elements"] = nlohmann::json::array({measure}); }, plain, 320, 240, false},
      {"brightened", [](nlohmann::json& d) { d["background"]["brightness"] = 0.25; }, plain, 320, 240, false},
      {"faded", [](nlohmann::json& d) { d["background"]["opacity"] = 0.5; }, plain, 320, 240, false},
      {"turned", [](nlohmann::json& d) { d["background"]["rotation"] = 180.0; }, plain, 320, 240, false},
      {"with its title", none, [](RenderSpec& s) { s.show_title = true; }, 320, 240, false},
      {"supersampled", none, [](RenderSpec& s) { s.supersampling_factor = 2; }, 320, 240, false},
      {"at half its size", none, plain, 160, 120, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    auto bundle = make_bundle("alone" + std::to_string(n++), 320, 240);
    ASSERT_TRUE(bundle) << c.what;
    std::shared_ptr<VNMFile> file = bundle->get_vnm_file();
    ASSERT_TRUE(file) << c.what;
    c.annotate(file->document());
    file->mark_modified();
    ASSERT_FALSE(bundle->write_vnm_file()) << c.what;
    RenderSpec spec = plain_spec();
    c.settings(spec);
    std::shared_ptr<BitmapImage> drawn = render(bundle, spec, c.width, c.height);
    ASSERT_TRUE(drawn) << c.what;

    spec.output_width = c.width;
    spec.output_height = c.height;
    PictureTask task(bundle, spec, nullptr);
    VNResult<bool> finished = task.finish_photo_only(*backend);
    ASSERT_TRUE(finished.ok()) << c.what;
    EXPECT_EQ(finished.value(), c.photo_only) << c.what;
    if (!finished.value()) {
      EXPECT_FALSE(task.picture) << c.what;
      VNErrorPtr error = task.render(backend);
      ASSERT_FALSE(error) << c.what << ": " << error->get_message();
    }
    ASSERT_TRUE(task.picture) << c.what;
    ASSERT_EQ(task.picture->width, drawn->width) << c.what;
    ASSERT_EQ(task.picture->height, drawn->height) << c.what;
    EXPECT_EQ(difference_box(*task.picture, *drawn), (std::array<int, 4>{-1, -1, -1, -1})) << c.what;
  }
}

}  // namespace

namespace {

// How far a channel of two GL renders of the same picture may differ: the
// GL tests' tolerance. A window drawn with its viewport moved rounds some
// vertex and texture positions differently (glyph edges come out one level
// apart here and there).
constexpr int kGlTolerance = 3;

// The largest difference of one channel between two pictures of one size.
int largest_difference(const BitmapImage& a, const BitmapImage& b) {
  int largest = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const Rgba p = pixel(a, x, y), q = pixel(b, x, y);
      for (int k = 0; k < 4; ++k) largest = std::max(largest, std::abs(p[k] - q[k]));
    }
  return largest;
}

// Elements over a photo drawn one to one are drawn only in the window they
// cover and pasted into the decoded photo; the result is the whole render's
// picture within the GL tolerance. A title, a logo, a turned or processed
// photo, and drawings that run beyond the window's margin take the whole
// render.
TEST_F(RenderRoutineTest, ElementsOverAPhotoAreCompositedIntoTheDrawnPixels) {
  FsScratchDir settings;
  SettingsDirectories directories(settings.path().to_string());
  auto prefs = std::make_shared<LogoPreferences>();
  prefs->logo.enabled = true;
  prefs->logo.filename = Path("missing.png");
  EditCorePreferences::set_instance(prefs);
  const std::shared_ptr<void> uninstall(nullptr, [](void*) { EditCorePreferences::set_instance(nullptr); });

  // The photo covers -512..512 x -384..384 image units.
  const auto measure = [](int id, double x0, double y0, double x1, double y1) {
    return nlohmann::json{{"class", "measure"},
                          {"id", id},
                          {"pts", {{{"x", x0}, {"y", y0}}, {{"x", x1}, {"y", y1}}}}};
  };
  const auto elements = [](nlohmann::json list) {
    return [list](nlohmann::json& d) { d["elements"] = list; };
  };
  const auto middle = elements(nlohmann::json::array({measure(1, -40.0, 10.0, 40.0, 10.0)}));
  const auto plain = [](RenderSpec&) {};
  struct Case {
    const char* what;
    std::function<void(nlohmann::json&)> annotate;
    std::function<void(RenderSpec&)> settings;
    bool composited;
  };
  const Case cases[] = {
      {"a measure in the middle", middle, plain, true},
      {"a slanted measure across the left edge", elements(nlohmann::json::array({measure(1, -700.0, -200.0, -100.0, 50.0)})),
       plain, true},
      {"a measure across the bottom right corner", elements(nlohmann::json::array({measure(1, 300.0, 300.0, 700.0, 500.0)})),
       plain, true},
      {"two measures far apart",
       elements(nlohmann::json::array({measure(1, -450.0, -330.0, -350.0, -300.0), measure(2, 350.0, 300.0, 450.0, 330.0)})),
       plain, true},
      {"a measure wholly outside", elements(nlohmann::json::array({measure(1, 600.0, 0.0, 800.0, 0.0)})), plain, true},
      {"labels hidden", middle, [](RenderSpec& s) { s.hide_all_measurement_labels = true; }, true},
      // Lines far wider than the window's margin reach its edge: the whole render.
      {"a measure wider than the margin",
       [&](nlohmann::json& d) {
         nlohmann::json wide = measure(1, -40.0, 10.0, 40.0, 10.0);
         wide["style"] = {{"line-width", 150.0}};
         d["elements"] = nlohmann::json::array({wide});
       },
       plain, false},
      {"with its title", middle, [](RenderSpec& s) { s.show_title = true; }, false},
      {"with a logo", middle, [](RenderSpec& s) { s.show_company_logo = true; }, false},
      {"turned",
       [&](nlohmann::json& d) {
         middle(d);
         d["background"]["rotation"] = 180.0;
       },
       plain, false},
      {"brightened",
       [&](nlohmann::json& d) {
         middle(d);
         d["background"]["brightness"] = 0.25;
       },
       plain, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    auto bundle = make_bundle("composite" + std::to_string(n++), 320, 240);
    ASSERT_TRUE(bundle) << c.what;
    std::shared_ptr<VNMFile> file = bundle->get_vnm_file();
    ASSERT_TRUE(file) << c.what;
    c.annotate(file->document());
    file->mark_modified();
    ASSERT_FALSE(bundle->write_vnm_file()) << c.what;
    RenderSpec spec = plain_spec();
    c.settings(spec);
    std::shared_ptr<BitmapImage> drawn = render(bundle, spec, 320, 240);
    ASSERT_TRUE(drawn) << c.what;

    spec.output_width = 320;
    spec.output_height = 240;
    PictureTask task(bundle, spec, nullptr);
    VNResult<bool> finished = task.finish_composited(backend);
    ASSERT_TRUE(finished.ok()) << c.what << ": " << finished.get_error()->get_message();
    EXPECT_EQ(finished.value(), c.composited) << c.what;
    if (!finished.value()) {
      EXPECT_FALSE(task.picture) << c.what;
      VNErrorPtr error = task.render(backend);
      ASSERT_FALSE(error) << c.what << ": " << error->get_message();
    }
    ASSERT_TRUE(task.picture) << c.what;
    ASSERT_EQ(task.picture->width, drawn->width) << c.what;
    ASSERT_EQ(task.picture->height, drawn->height) << c.what;
    if (c.composited)
      EXPECT_LE(largest_difference(*task.picture, *drawn), kGlTolerance) << c.what;
    else
      if (c.composited)
      EXPECT_LE(largest_difference(*task.picture, *drawn), kGlTolerance) << c.what;
    else
      EXPECT_EQ(difference_box(*task.picture, *drawn), (std::array<int, 4>{-1, -1, -1, -1})) << c.what;
  }
}

}  // namespace

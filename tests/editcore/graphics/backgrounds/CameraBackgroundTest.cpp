// The live camera background without frames: JSON, extents, the implicit
// unit length, setters and their undo steps, refused settings records and bad input,
// a background without a camera, and grabbed frames from the placeholder.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "BackgroundChecks.h"
#include "base/json/JsonParser.h"
#include "editcore/fileformat/FileVersionInfo.h"
#include "editcore/graphics/backgrounds/BkgImage_Camera.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage.h"
#include "editcore/graphics/backgrounds/QuarterTurns.h"
#include "editcore/graphics/backgrounds/VNError_EditCore_CannotReadBackgroundImage.h"
#include "editcore/graphics/textures/TextureGenerator_Camera.h"
#include "editcore/graphics/textures/TextureGenerator_Camera_Factory.h"
#include "editcore/support/JsonProblems.h"
#include "editcore/support/SyntheticCamera.h"
#include "editcore/support/SyntheticCameraGenerator.h"
#include "editcore/support/TestBackgroundOwner.h"
#include "media/camera/VNError_UnknownCameraBackend.h"
#include "media/image/BitmapImage.h"
#include "support/CrashLogRecorder.h"

namespace {

using Json = nlohmann::json;

// With is_cannot_read this sorts the errors of a read: unknown backend, unreadable camera
// settings, or neither, which the tests count as the parser's.
bool is_unknown_backend(const VNErrorPtr& e) {
  return dynamic_cast<const VNError_UnknownCameraBackend*>(e.get()) != nullptr;
}

// Adds the outer level that readJson expects and writeJson leaves out.
Json annotation(const Json& background) { return Json{{"background", background}}; }

// Entries of extra are copied last, so they replace a member of the same name.
Json camera_object(int32_t width, int32_t height, const Json& extra = Json::object()) {
  Json bkg = {{"class", "camera"}, {"camera", SyntheticCamera::spec_json(width, height)}};
  for (auto it = extra.begin(); it != extra.end(); ++it) bkg[it.key()] = it.value();
  return bkg;
}

// The parser ends with the call, and its problem list with it; a test that wants json_problems has
// to build its own parser.
VNResult<void> read(BkgImage_Camera& b, const Json& doc) {
  JsonParser parser(doc, "[root]");
  return b.readJson(parser, Path(), BkgImageLoadMode::FullImage);
}

// Gives the inner object, which needs annotation() around it before it can be read again.
Json written(const BkgImage_Camera& b) {
  FileVersionInfo version;
  return b.writeJson(version);
}

void expect_box(const BoundingBox& got, double x, double y, double w, double h) {
  EXPECT_NEAR(got.x, x, 1e-9);
  EXPECT_NEAR(got.y, y, 1e-9);
  EXPECT_NEAR(got.width, w, 1e-9);
  EXPECT_NEAR(got.height, h, 1e-9);
}

class CameraBackground : public ::testing::Test {
 public:
  // The synthetic camera has to be there before a spec is set or read, since without a backend the
  // read fails with an unknown backend. Declared first, it also outlives the fixture's own hold on
  // the background.
  SyntheticCamera camera;
  std::shared_ptr<BkgImage_Camera> bkg = std::make_shared<BkgImage_Camera>();
};

// --- JSON

TEST_F(CameraBackground, DefaultsWriteOnlyClassAndCameraAndReadBack) {
  ASSERT_TRUE(bkg->set_camera_spec(SyntheticCamera::spec(1600, 1200)));
  const Json out = written(*bkg);
  // Settings at their defaults are left out of the JSON, so the reader must supply the same
  // defaults, which the checks below compare one by one.
  EXPECT_EQ(out, (Json{{"class", "camera"}, {"camera", SyntheticCamera::spec_json(1600, 1200)}}));

  auto other = std::make_shared<BkgImage_Camera>();
  ASSERT_FALSE(read(*other, annotation(out)).get_error());
  EXPECT_EQ(other->get_rotation(), 0.0f);
  EXPECT_EQ(other->get_saturation(), 1.0f);
  EXPECT_EQ(other->get_brightness(), 0.0f);
  EXPECT_EQ(other->get_contrast(), 1.0f);
  EXPECT_EQ(other->get_opacity(), 1.0f);
  EXPECT_FALSE(other->get_hflip());
  EXPECT_FALSE(other->has_implicit_dpi());
  EXPECT_EQ(written(*other), out);
}

TEST_F(CameraBackground, EverySetValueReadsBackEqual) {
  // Fractions such as 0.25 and 0.75 have exact float forms, so the JSON compares equal without a
  // tolerance after passing through the float settings.
  const Json extra = {{"rotation", 90.0},   {"saturation", 0.25},  {"brightness", -0.5}, {"contrast", 1.5},
                      {"opacity", 0.75},    {"h-flip", true},      {"implicit-resolution-dpi", 96.0}};
  const Json object = camera_object(1600, 1200, extra);
  ASSERT_FALSE(read(*bkg, annotation(object)).get_error());
  EXPECT_EQ(written(*bkg), object);
  EXPECT_TRUE(bkg->has_implicit_dpi());
  EXPECT_EQ(bkg->get_implicit_dpi(), 96.0);
}

// One member set in the JSON and the full state expected after it. The defaults read 0, 1, 0, 1,
// 1, false, false in the order of the fields, so a row differs from that only where its member was
// accepted.
struct MemberCase {
  const char* name;
  Json extra;
  float rotation, saturation, brightness, contrast, opacity;
  bool flip;
  bool dpi_set;
  std::vector<std::string> notes;  // crash-log tags expected
};

class CameraBackgroundMembers : public ::testing::TestWithParam<MemberCase> {};

TEST_P(CameraBackgroundMembers, ReadAsTheyStand) {
  const MemberCase& c = GetParam();
  SyntheticCamera camera;
  BkgImage_Camera b;
  // Has to exist before the read, or the notes made during it would be missed.
  CrashLogRecorder log;
  ASSERT_FALSE(read(b, annotation(camera_object(64, 48, c.extra))).get_error());
  EXPECT_EQ(b.get_rotation(), c.rotation);
  EXPECT_EQ(b.get_saturation(), c.saturation);
  EXPECT_EQ(b.get_brightness(), c.brightness);
  EXPECT_EQ(b.get_contrast(), c.contrast);
  EXPECT_EQ(b.get_opacity(), c.opacity);
  EXPECT_EQ(b.get_hflip(), c.flip);
  EXPECT_EQ(b.has_implicit_dpi(), c.dpi_set);
  // Checks that the listed tags are present; a further note does not fail the case.
  for (const std::string& tag : c.notes) EXPECT_TRUE(log.has_tag(tag)) << tag;
}

// A valid JSON number far beyond the float range. The rotation is a float, so the value must be
// refused with a note and not turned into infinity.
const double kHuge = std::numeric_limits<double>::max();

// A null counts as absent and leaves a note. Rotations are kept as written, so 450 stays 450 and
// is not reduced to 90. A resolution has to be above zero: 0 and -72 leave it unset and are noted,
// 300 is taken.
INSTANTIATE_TEST_SUITE_P(
    Cases, CameraBackgroundMembers,
    ::testing::Values(
        MemberCase{"absent", Json::object(), 0, 1, 0, 1, 1, false, false, {}},
        MemberCase{"saturation_null", {{"saturation", nullptr}}, 0, 1, 0, 1, 1, false, false,
                   {"null value read for tag: saturation"}},
        MemberCase{"every_member_null",
                   {{"rotation", nullptr},
                    {"brightness", nullptr},
                    {"contrast", nullptr},
                    {"opacity", nullptr},
                    {"h-flip", nullptr},
                    {"implicit-resolution-dpi", nullptr}},
                   0, 1, 0, 1, 1, false, false,
                   {"null value read for tag: rotation", "null value read for tag: h-flip",
                    "null value read for tag: implicit-resolution-dpi"}},
        MemberCase{"rotation_450", {{"rotation", 450}}, 450, 1, 0, 1, 1, false, false, {}},
        MemberCase{"rotation_minus_90", {{"rotation", -90}}, -90, 1, 0, 1, 1, false, false, {}},
        MemberCase{"rotation_45", {{"rotation", 45}}, 45, 1, 0, 1, 1, false, false, {}},
        MemberCase{"rotation_beyond_float", {{"rotation", kHuge}}, 0, 1, 0, 1, 1, false, false,
                   {"BkgImage_Camera::readJson"}},
        MemberCase{"dpi_zero", {{"implicit-resolution-dpi", 0}}, 0, 1, 0, 1, 1, false, false,
                   {"BkgImage_Camera::readJson"}},
        MemberCase{"dpi_negative", {{"implicit-resolution-dpi", -72}}, 0, 1, 0, 1, 1, false, false,
                   {"BkgImage_Camera::readJson"}},
        MemberCase{"dpi_set", {{"implicit-resolution-dpi", 300}}, 0, 1, 0, 1, 1, false, true, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Absent and unusable differ when a background is read twice. After 96 dpi, a document without the
// member keeps 96, while one with 0 clears it, and the member is then no longer written.
TEST_F(CameraBackground, AnUnusableResolutionClearsOneThatWasSet) {
  ASSERT_FALSE(read(*bkg, annotation(camera_object(64, 48, {{"implicit-resolution-dpi", 96}}))).get_error());
  ASSERT_TRUE(bkg->has_implicit_dpi());
  ASSERT_FALSE(read(*bkg, annotation(camera_object(64, 48))).get_error());
  EXPECT_TRUE(bkg->has_implicit_dpi()) << "an absent resolution leaves it as it was";
  ASSERT_FALSE(read(*bkg, annotation(camera_object(64, 48, {{"implicit-resolution-dpi", 0}}))).get_error());
  EXPECT_FALSE(bkg->has_implicit_dpi());
  EXPECT_FALSE(written(*bkg).contains("implicit-resolution-dpi"));
}

TEST_F(CameraBackground, FactoryMakesItForTheClassCamera) {
  const Json doc = annotation(camera_object(640, 480));
  JsonParser parser(doc, "[root]");
  // Header mode is enough to get a generator, and the new background has no owner until someone
  // attaches it.
  auto made = GLBackgroundImage::create_from_json(parser, Path(), BkgImageLoadMode::Header);
  ASSERT_FALSE(made.get_error()) << made.get_error()->get_full_message();
  auto* camera_bkg = dynamic_cast<BkgImage_Camera*>(made.value().get());
  ASSERT_NE(camera_bkg, nullptr);
  EXPECT_EQ(camera_bkg->get_owner(), nullptr);
  EXPECT_NE(camera_bkg->get_generator(), nullptr);
}

// A plain test without the fixture, so no synthetic camera is registered. The document is the one
// the factory accepts above; what differs is the missing backend, and the error must reach the
// caller as it is.
TEST(CameraBackgroundFactory, WithoutARegisteredBackendTheCameraIsUnknown) {
  const Json doc = annotation(camera_object(640, 480));
  JsonParser parser(doc, "[root]");
  auto made = GLBackgroundImage::create_from_json(parser, Path(), BkgImageLoadMode::FullImage);
  EXPECT_TRUE(is_unknown_backend(made.get_error()));
  EXPECT_FALSE(made.has_value());
}

// --- bad input keeps what the background had

struct BadCase {
  const char* name;
  // A function, so the document is built when the test body calls it and not while the cases are
  // being registered.
  std::function<Json()> doc;
  // For "parser" the test asks that there is an error and that it is neither of the other two
  // kinds.
  const char* error;  // "unknown", "cannot-read" or "parser"
};

class CameraBackgroundBadInput : public ::testing::TestWithParam<BadCase> {};

TEST_P(CameraBackgroundBadInput, KeepsSpecGeneratorAndSettings) {
  const BadCase& c = GetParam();
  SyntheticCamera camera;
  BkgImage_Camera b;
  // The settings start away from their defaults, so a reset to defaults would show up as clearly
  // as a value taken from the bad document.
  ASSERT_FALSE(read(b, annotation(camera_object(1600, 1200, {{"saturation", 0.5}, {"rotation", 90}}))).get_error());
  const auto spec = b.get_camera_spec();
  const auto generator = b.get_generator();
  const Json before = written(b);
  const BoundingBox extent = b.get_extent();

  VNResult<void> result = read(b, c.doc());
  ASSERT_TRUE(result.get_error());
  const std::string kind = c.error;
  EXPECT_EQ(is_unknown_backend(result.get_error()), kind == "unknown");
  EXPECT_EQ(is_cannot_read(result.get_error()), kind == "cannot-read");
  EXPECT_EQ(b.get_camera_spec(), spec);
  // Compares pointers: the very same generator has to stay, not an equal new one.
  EXPECT_EQ(b.get_generator(), generator);
  EXPECT_EQ(written(b), before);
  EXPECT_EQ(b.get_extent(), extent);
  // The one generator counted comes from the good read above, so a bad spec must be refused before
  // a generator is asked for.
  EXPECT_EQ(camera.made(), 1) << "no generator was made for the bad input";
}

// Carries a saturation of 0.1, unlike the 0.5 the background already has. If the reader applied
// settings before it accepted the camera, the written JSON would change and the test would fail.
Json with_camera(const Json& spec, const Json& extra = Json::object()) {
  Json bkg = {{"class", "camera"}, {"camera", spec}, {"saturation", 0.1}};
  for (auto it = extra.begin(); it != extra.end(); ++it) bkg[it.key()] = it.value();
  return annotation(bkg);
}

// Starts from a usable 64 x 48 spec, so the one member set here is the reason for the refusal. A
// key the spec lacks is added.
Json spec_with(const char* key, const Json& value) {
  Json spec = SyntheticCamera::spec_json(64, 48);
  spec[key] = value;
  return spec;
}

Json spec_without(const char* key) {
  Json spec = SyntheticCamera::spec_json(64, 48);
  spec.erase(key);
  return spec;
}

// Missing or mistyped members are the parser's errors. Sizes that are present but unusable give
// cannot-read: zero, negative, 20000 x 20000 with its 400 million pixels, or a 64 pixel width with
// 64 cut off, which leaves 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, CameraBackgroundBadInput,
    ::testing::Values(
        BadCase{"backend_not_served", [] { return with_camera(spec_with("backend", "daheng")); }, "unknown"},
        BadCase{"backend_unknown_name", [] { return with_camera(spec_with("backend", "webcam")); }, "unknown"},
        BadCase{"camera_not_object", [] { return annotation({{"class", "camera"}, {"camera", 7}}); }, "parser"},
        BadCase{"camera_missing", [] { return annotation({{"class", "camera"}}); }, "parser"},
        BadCase{"width_missing", [] { return with_camera(spec_without("width")); }, "parser"},
        BadCase{"height_missing", [] { return with_camera(spec_without("height")); }, "parser"},
        BadCase{"width_zero", [] { return with_camera(spec_with("width", 0)); }, "cannot-read"},
        BadCase{"height_negative", [] { return with_camera(spec_with("height", -48)); }, "cannot-read"},
        BadCase{"beyond_pixel_cap", [] { return with_camera(SyntheticCamera::spec_json(20000, 20000)); },
                "cannot-read"},
        BadCase{"cut_to_nothing", [] { return with_camera(spec_with("cut-width", 64)); }, "cannot-read"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraBackground, MissingBackgroundIsLeftToTheParser) {
  ASSERT_TRUE(bkg->set_camera_spec(SyntheticCamera::spec(64, 48)));
  const Json doc = Json::object();
  JsonParser parser(doc, "[root]");
  // No error is returned for a document without a background; the trouble shows in the parser's
  // list instead. The generator count stays at 1, the one from the spec set above.
  EXPECT_FALSE(bkg->readJson(parser, Path(), BkgImageLoadMode::FullImage).get_error());
  EXPECT_EQ(json_problems(parser), (std::vector<std::string>{"[root]/background: node does not exist"}));
  EXPECT_EQ(camera.made(), 1);
}

TEST_F(CameraBackground, RefusedSpecChangesNothing) {
  ASSERT_TRUE(bkg->set_camera_spec(SyntheticCamera::spec(1600, 1200)));
  const auto generator = bkg->get_generator();
  auto cut = SyntheticCamera::spec(64, 48);
  // Cutting 60 rows from 48 would leave a height of -12.
  cut->cut_height = 60;
  for (const auto& spec : {SyntheticCamera::spec(0, 48), SyntheticCamera::spec(64, -1),
                           SyntheticCamera::spec(17000, 17000), cut}) {
    EXPECT_FALSE(bkg->set_camera_spec(spec));
    EXPECT_EQ(bkg->get_generator(), generator);
    // This scale belongs to the 1600 x 1200 spec, so the refused size has not leaked into the
    // geometry.
    EXPECT_DOUBLE_EQ(bkg->get_pixels_per_unit(), 1.5625);
  }
  // A null spec is refused like an unusable one and does not detach the camera.
  EXPECT_FALSE(bkg->set_camera_spec(nullptr));
  EXPECT_EQ(bkg->get_camera_spec()->width, 1600);
}

// --- extents and scale

TEST_F(CameraBackground, ExtentFollowsRotation) {
  struct Case {
    float rotation;
    bool turned;
  };
  // The scale is sqrt(1600 * 1200 / 786432) = 1.5625, so the picture measures 1024 x 768 units,
  // centred on the origin.
  ASSERT_TRUE(bkg->set_camera_spec(SyntheticCamera::spec(1600, 1200)));
  EXPECT_DOUBLE_EQ(bkg->get_pixels_per_unit(), 1.5625);
  // Width and height swap near 90 and 270 degrees, also when the angle lies outside one turn: 450
  // acts as 90 and -270 as 90. An angle of 45 does not swap them, 89.6 does.
  for (const Case c : {Case{0, false}, Case{90, true}, Case{270, true}, Case{-90, true}, Case{450, true},
                       Case{180, false}, Case{45, false}, Case{89.6f, true}, Case{-270, true}, Case{-180, false}}) {
    SCOPED_TRACE(c.rotation);
    bkg->set_rotation(c.rotation);
    if (c.turned)
      expect_box(bkg->get_extent(), -384, -512, 768, 1024);
    else
      expect_box(bkg->get_extent(), -512, -384, 1024, 768);
    EXPECT_EQ(bkg->get_content_area(), bkg->get_extent());
    EXPECT_EQ(bkg->get_image_area(), bkg->get_extent());
  }
}

TEST_F(CameraBackground, RotationThatIsNotFiniteIsRefused) {
  ASSERT_TRUE(bkg->set_camera_spec(SyntheticCamera::spec(1600, 1200)));
  // Starting from 90 and not 0 tells a refused value from one that resets the rotation.
  bkg->set_rotation(90);
  bkg->set_rotation(std::numeric_limits<float>::quiet_NaN());
  bkg->set_rotation(std::numeric_limits<float>::infinity());
  EXPECT_EQ(bkg->get_rotation(), 90.0f);
}

// Quarter means lying on its side, near 90 or 270, so 0 and 180 are not quarter turns. The nearest
// turn is a separate question with an answer for every row.
TEST(QuarterTurnsTable, NormalisedIntoOneTurn) {
  struct Case {
    float rotation;
    bool quarter;
    int nearest;
  };
  // Halves round upwards after the angle is brought into one turn: 45 gives 90, while -45 becomes
  // 315, rounds to 360 and so gives 0. Angles that are not finite count as 0.
  const Case cases[] = {{0, false, 0},      {90, true, 90},    {270, true, 270},  {450, true, 90},
                        {-90, true, 270},   {-270, true, 90},  {180, false, 180}, {45, false, 90},
                        {44.9f, false, 0},  {89.5f, true, 90}, {-45, false, 0},   {359, false, 0},
                        {720, false, 0},    {-450, true, 270}, {std::numeric_limits<float>::quiet_NaN(), false, 0},
                        {std::numeric_limits<float>::infinity(), false, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(is_quarter_turn(c.rotation), c.quarter) << c.rotation;
    EXPECT_EQ(nearest_quarter_turn(c.rotation), c.nearest) << c.rotation;
  }
}

TEST_F(CameraBackground, PixelsPerUnitComeFromTheDeliveredSizeAlways) {
  // 2048 x 1536 with 512 pixels cut off the width delivers 1536 x 1536.
  auto cropped = SyntheticCamera::spec(2048, 1536);
  cropped->cut_width = 512;
  // 1536 * 1536 / 786432 is 3, so the scale is about 1.732. The uncut 2048 x 1536 would give 2,
  // which is how the test sees that the delivered size counts.
  const double ppu = std::sqrt(1536.0 * 1536.0 / 786432.0);
  ASSERT_TRUE(bkg->set_camera_spec(cropped));
  EXPECT_NEAR(bkg->get_pixels_per_unit(), ppu, 1e-12);
  expect_box(bkg->get_extent(), -1536 / ppu / 2, -1536 / ppu / 2, 1536 / ppu, 1536 / ppu);

  auto reopened = std::make_shared<BkgImage_Camera>();
  ASSERT_FALSE(read(*reopened, annotation(written(*bkg))).get_error());
  // Compared exactly: the reopened background has to reach the same number from the saved sizes,
  // with no rounding on the way.
  EXPECT_EQ(reopened->get_pixels_per_unit(), bkg->get_pixels_per_unit()) << "the scale survives saving";
  EXPECT_EQ(reopened->get_extent(), bkg->get_extent());
}

TEST_F(CameraBackground, ImplicitUnitLength) {
  // 1280 x 960 gives 1.25 pixels per unit.
  ASSERT_FALSE(read(*bkg, annotation(camera_object(1280, 960, {{"implicit-resolution-dpi", 96}}))).get_error());
  ASSERT_DOUBLE_EQ(bkg->get_pixels_per_unit(), 1.25);
  const DimensionValue v = bkg->get_implicit_unit_length();
  EXPECT_EQ(v.unit_class, UnitClass::Length);
  EXPECT_FALSE(v.undefined);
  EXPECT_FALSE(v.illegal);
  EXPECT_EQ(v.error_radius, 0);
  // One unit is 1.25 pixels; at 96 pixels per inch and 25.4 mm per inch that is about 0.3307 mm.
  EXPECT_NEAR(v.value, 1.25 * 25.4 / 96, 1e-12);
  EXPECT_NEAR(v.value, 0.3307, 1e-4);
}

// These answers do not depend on a camera, so they are asked before a spec is set. The camera's
// name is the exception and comes last, after the spec.
TEST_F(CameraBackground, FixedAnswers) {
  EXPECT_TRUE(bkg->is_bounded());
  EXPECT_TRUE(bkg->has_pixel_resolution());
  EXPECT_FALSE(bkg->has_clear_color());
  EXPECT_EQ(bkg->get_clear_color(), 0u);
  EXPECT_TRUE(bkg->has_unsaved_content());
  EXPECT_TRUE(bkg->is_image_based());
  EXPECT_FALSE(bkg->has_exif());
  EXPECT_EQ(bkg->get_exif(), nullptr);
  EXPECT_TRUE(bkg->get_auxiliary_files().empty());
  EXPECT_FALSE(bkg->get_image_filename().has_value());
  EXPECT_FALSE(bkg->is_canvas());
  EXPECT_FALSE(bkg->initGL().get_error());
  ASSERT_TRUE(bkg->set_camera_spec(SyntheticCamera::spec(64, 48)));
  EXPECT_EQ(bkg->get_camera_name(), "Synthetic synthetic");
}

// --- without a camera or a generator

TEST(CameraBackgroundUnattached, TouchesNothingThatIsMissing) {
  // No spec and no generator, so each call has to cope with both being absent. The scale is 1
  // rather than 0, which keeps a division by it finite.
  BkgImage_Camera b;
  EXPECT_EQ(b.get_extent(), BoundingBox());
  EXPECT_EQ(b.get_pixels_per_unit(), 1.0);
  EXPECT_TRUE(is_unknown_backend(b.start_camera().get_error()));
  EXPECT_FALSE(b.is_streaming());
  b.stop_camera();
  b.set_paused(true);
  // Pausing is not remembered without a generator, so the background does not turn into a still
  // image.
  EXPECT_FALSE(b.is_still_image());
  EXPECT_EQ(b.get_current_image(), nullptr);
  EXPECT_EQ(b.grab_frame(), nullptr);
  EXPECT_EQ(b.get_bitmap(), nullptr);
  EXPECT_EQ(b.get_camera_name(), "");
  b.draw(nullptr);
  b.releaseGL();
  // With no spec the camera member is left out altogether, not written as null.
  EXPECT_EQ(written(b), (Json{{"class", "camera"}}));
}

TEST(CameraBackgroundUnattached, SpecWithoutAFactoryHasNoGenerator) {
  SyntheticCameraBackend backend;  // settings records, but no generator factory
  BkgImage_Camera b;
  // The backend can read the spec, so the read succeeds and the extent is known from the sizes.
  // The missing generator shows up when the camera is started.
  ASSERT_FALSE(read(b, annotation(camera_object(1600, 1200))).get_error());
  EXPECT_EQ(b.get_generator(), nullptr);
  expect_box(b.get_extent(), -512, -384, 1024, 768);
  EXPECT_TRUE(is_unknown_backend(b.start_camera().get_error()));
  EXPECT_EQ(b.grab_frame(), nullptr);
  b.set_paused(true);
  b.draw(nullptr);
  // The spec is written back although no generator exists, so saving does not lose the camera.
  EXPECT_EQ(written(b), annotation(camera_object(1600, 1200))["background"]);
}

// A generator that keeps every default operation.
class DefaultsGenerator : public TextureGenerator_Camera {
 public:
  // Pausing, the current picture and the questions about images are not overridden here, so the
  // test below sees the base class's answers.
  TextureSize get_size() const override { return {}; }
  void upload(TextureRenderer&, const TextureRect&) override {}
  VNResult<void> start_camera(std::shared_ptr<const CameraSpec>) override { return {}; }
  void stop_camera() override {}
};

// Registers itself for its lifetime. The list holds a plain pointer and the destructor removes the
// last entry, so this object has to be the last one in the list when it goes.
class DefaultsFactory : public TextureGenerator_Camera_Factory {
 public:
  DefaultsFactory() { camera_texture_generator_factories().push_back(this); }
  ~DefaultsFactory() override { camera_texture_generator_factories().pop_back(); }
  std::shared_ptr<TextureGenerator_Camera> create(const CameraId&) override {
    return std::make_shared<DefaultsGenerator>();
  }
};

TEST(CameraBackgroundDefaults, PauseAndPictureOfAGeneratorWithTheDefaults) {
  SyntheticCameraBackend backend;
  DefaultsFactory factory;
  BkgImage_Camera b;
  ASSERT_TRUE(b.set_camera_spec(SyntheticCamera::spec(64, 48)));
  ASSERT_NE(b.get_generator(), nullptr);
  EXPECT_TRUE(b.get_generator()->is_live_source());
  EXPECT_FALSE(b.get_generator()->has_image());
  EXPECT_FALSE(b.get_generator()->has_new_image());
  EXPECT_FALSE(b.get_generator()->shows_placeholder());
  // Starting succeeds here because the generator above returns no error, so what follows is about
  // the defaults and not about a failed start.
  EXPECT_FALSE(b.start_camera().get_error());
  b.set_paused(true);
  EXPECT_FALSE(b.is_still_image()) << "the default never pauses";
  EXPECT_EQ(b.get_current_image(), nullptr);
  // No current picture means nothing to grab, and the result is null, not an empty picture.
  EXPECT_EQ(b.grab_frame(), nullptr);
  b.set_paused(false);
  b.stop_camera();
}

// --- setters and undo

TEST_F(CameraBackground, SettersMergeIntoOneUndoStepPerValue) {
  ASSERT_TRUE(bkg->set_camera_spec(SyntheticCamera::spec(64, 48)));
  TestBackgroundOwner owner(bkg);
  // Pairs each label with its setter and getter so that one loop can run the same sequence over
  // the five settings.
  struct Case {
    const char* label;
    std::function<void(float)> set;
    std::function<float()> get;
  };
  const Case cases[] = {
      {"bkg:image:saturation", [&](float v) { bkg->set_saturation(v); }, [&] { return bkg->get_saturation(); }},
      {"bkg:image:brightness", [&](float v) { bkg->set_brightness(v); }, [&] { return bkg->get_brightness(); }},
      {"bkg:image:contrast", [&](float v) { bkg->set_contrast(v); }, [&] { return bkg->get_contrast(); }},
      {"bkg:image:opacity", [&](float v) { bkg->set_opacity(v); }, [&] { return bkg->get_opacity(); }},
      {"bkg:rotation", [&](float v) { bkg->set_rotation(v); }, [&] { return bkg->get_rotation(); }},
  };
  // Runs on across the cases: steps do not merge over different labels, so each setting adds
  // exactly one.
  int steps = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const float before = c.get();
    // Clears the labels of the previous setting, so the three found below belong to this one.
    owner.labels.clear();
    c.set(0.3f);
    c.set(0.4f);
    c.set(0.5f);
    EXPECT_EQ(owner.steps(), ++steps) << "one step for three changes";
    EXPECT_EQ(owner.labels, std::vector<std::string>(3, c.label));
    c.set(0.5f);
    EXPECT_EQ(owner.steps(), steps) << "an unchanged value records nothing";
    // The image settings must mark the background for redrawing; for the rotation either answer
    // passes.
    EXPECT_TRUE(bkg->needs_redraw() || std::string(c.label) == "bkg:rotation");
    // Undo goes back over the three merged changes to the value before 0.3. The redo then restores
    // 0.5 and the step count that the next case builds on.
    ASSERT_TRUE(owner.undo());
    EXPECT_EQ(c.get(), before);
    ASSERT_TRUE(owner.redo());
    EXPECT_EQ(c.get(), 0.5f);
  }
  EXPECT_TRUE(owner.restore_errors.empty());
}

// Without an owner there is no one to record a step, and the setters must still take effect.
TEST_F(CameraBackground, DetachedSettersChangeWithoutSteps) {
  ASSERT_TRUE(bkg->set_camera_spec(SyntheticCamera::spec(64, 48)));
  bkg->set_saturation(0.0f);
  bkg->set_hflip(true);
  bkg->set_rotation(90);
  EXPECT_EQ(bkg->get_saturation(), 0.0f);
  EXPECT_TRUE(bkg->get_hflip());
  EXPECT_EQ(bkg->get_rotation(), 90.0f);
}

TEST_F(CameraBackground, FlipAsksTheOwnerForARedraw) {
  ASSERT_TRUE(bkg->set_camera_spec(SyntheticCamera::spec(64, 48)));
  TestBackgroundOwner owner(bkg);
  // Drawing clears the redraw mark left by setting the spec; otherwise the check after the flip
  // would prove nothing.
  bkg->draw(nullptr);
  EXPECT_FALSE(bkg->needs_redraw());
  bkg->set_hflip(true);
  EXPECT_EQ(owner.redraw_requests, std::vector<int>{1});
  EXPECT_TRUE(bkg->needs_redraw());
  EXPECT_EQ(owner.labels, std::vector<std::string>{"bkg:camera:hflip"});
  // The same value again must not reach the owner, so the count of requests stays at one.
  bkg->set_hflip(true);
  EXPECT_EQ(owner.redraw_requests.size(), 1u) << "no change, no redraw";
}

TEST(CameraBackgroundFlip, TogglingTurnsQuarterTurnsTheOtherWay) {
  struct Case {
    float rotation;
    float after_one, after_two;
  };
  SyntheticCamera camera;
  // Mirroring comes before the turn, so mirroring what the user sees of a picture turned by 90
  // means flipping it and turning it by 270. The swap applies to the stored values 90 and 270 as
  // they stand: 450 and -90 are left alone although they are quarter turns too.
  const Case cases[] = {{90, 270, 90}, {270, 90, 270}, {45, 45, 45}, {450, 450, 450}, {0, 0, 0}, {-90, -90, -90}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rotation);
    auto bkg = std::make_shared<BkgImage_Camera>();
    ASSERT_TRUE(bkg->set_camera_spec(SyntheticCamera::spec(64, 48)));
    // Set before the owner is attached, so it records no step and the one counted below is the
    // toggle's.
    bkg->set_rotation(c.rotation);
    TestBackgroundOwner owner(bkg);
    bkg->toggle_hflip();
    EXPECT_EQ(bkg->get_rotation(), c.after_one);
    EXPECT_TRUE(bkg->get_hflip());
    EXPECT_EQ(owner.steps(), 1) << "one step for the toggle";
    EXPECT_EQ(owner.labels.front(), "bkg:camera:hflip-toggle");
    // Flip and rotation belong to one step and have to come back together; undoing just one would
    // leave the picture turned the wrong way.
    ASSERT_TRUE(owner.undo());
    EXPECT_EQ(bkg->get_rotation(), c.rotation);
    EXPECT_FALSE(bkg->get_hflip());
    ASSERT_TRUE(owner.redo());
    EXPECT_EQ(bkg->get_rotation(), c.after_one);
    EXPECT_TRUE(bkg->get_hflip());
    bkg->toggle_hflip();
    EXPECT_EQ(bkg->get_rotation(), c.after_two);
    EXPECT_FALSE(bkg->get_hflip());
    EXPECT_TRUE(owner.restore_errors.empty());
  }
}

TEST_F(CameraBackground, ReadingReplacesGeneratorAndListener) {
  const Json doc = annotation(camera_object(64, 48));
  ASSERT_FALSE(read(*bkg, doc).get_error());
  // A weak pointer, so the test does not itself keep the first generator alive and can see it
  // released.
  std::weak_ptr<SyntheticCameraGenerator> first = camera.newest();
  ASSERT_FALSE(first.expired());
  ASSERT_FALSE(read(*bkg, doc).get_error());
  // Reading the same document again still makes a new generator; an equal spec does not reuse the
  // old one.
  EXPECT_EQ(camera.made(), 2);
  EXPECT_TRUE(first.expired()) << "the old generator is released";
  EXPECT_EQ(bkg->get_generator(), camera.newest());
  EXPECT_TRUE(camera.newest()->shows_placeholder());
  // The size comes from the spec, before any frame has been delivered.
  EXPECT_EQ(camera.newest()->get_size(), (TextureSize{64, 48}));
}

// --- grabbed frames

TEST_F(CameraBackground, GrabbedFrameIsTheCopyTheUserSees) {
  struct Case {
    bool flip;
    float rotation;
    int turn;  // quarter turn applied after mirroring
  };
  ASSERT_TRUE(bkg->set_camera_spec(SyntheticCamera::spec(16, 12)));
  const std::shared_ptr<BitmapImage> picture = bkg->get_current_image();
  ASSERT_NE(picture, nullptr) << "the placeholder";
  // A second copy, since picture is the generator's own object and could be changed by a grab that
  // worked in place.
  const std::shared_ptr<BitmapImage> pristine = picture->clone();
  // The turn is the nearest quarter: 450 gives 90, -90 gives 270, 45 gives 90 and 10 gives 0. A
  // slanted picture is therefore grabbed upright or on its side, not at its angle.
  const Case cases[] = {{false, 0, 0},   {true, 0, 0},     {false, 90, 90}, {true, 90, 90},  {true, 270, 270},
                        {false, 450, 90}, {false, -90, 270}, {true, 45, 90},  {false, 10, 0},  {false, 180, 180}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.flip << " " << c.rotation);
    bkg->set_hflip(c.flip);
    bkg->set_rotation(c.rotation);
    std::shared_ptr<BitmapImage> expected = picture->clone();
    // The order matters: for turns of 90 and 270, mirroring after the turn would give a different
    // picture.
    if (c.flip) expected->mirror_horizontally();
    if (c.turn != 0) expected = expected->rotated(c.turn);
    const std::shared_ptr<BitmapImage> got = bkg->grab_frame();
    ASSERT_NE(got, nullptr);
    ASSERT_EQ(got->width, expected->width);
    ASSERT_EQ(got->height, expected->height);
    // Compares width * 4 bytes of each row, so padding at the end of a row does not count.
    for (int y = 0; y < got->height; ++y)
      ASSERT_EQ(0, memcmp(got->row(y), expected->row(y), size_t(got->width) * 4)) << "row " << y;
    // With no flip and a turn of 0 the generator's own picture is handed out, also at 10 degrees.
    // A caller who wants to change the result has to reckon with that.
    EXPECT_EQ(got == picture, !c.flip && c.turn == 0) << "a copy only when one is needed";
    for (int y = 0; y < picture->height; ++y)
      ASSERT_EQ(0, memcmp(picture->row(y), pristine->row(y), size_t(picture->width) * 4))
          << "the generator's picture is untouched";
  }
}

TEST_F(CameraBackground, GrabbedFrameIsNothingWhenNoCopyCanBeMade) {
  // A picture whose copy cannot be allocated: a picture without pixels.
  class NoPixels : public DefaultsGenerator {
   public:
    // Claims 70000 x 70000 pixels at 4 bytes, about 19.6 GB, without holding any. Copying it has
    // to fail, and that failure must come out as null.
    std::shared_ptr<BitmapImage> get_current_image() const override {
      auto image = std::make_shared<BitmapImage>();
      image->width = 70000;
      image->height = 70000;
      image->bytes_per_row = 280000;
      image->format = PixelFormat::RGBA8;
      return image;
    }
  };
  class Factory : public TextureGenerator_Camera_Factory {
   public:
    std::shared_ptr<TextureGenerator_Camera> create(const CameraId&) override { return std::make_shared<NoPixels>(); }
  } factory;
  auto& factories = camera_texture_generator_factories();
  // Put at the front so that it is asked before the synthetic camera's factory, which the fixture
  // has already registered.
  factories.insert(factories.begin(), &factory);
  BkgImage_Camera b;
  const bool attached = b.set_camera_spec(SyntheticCamera::spec(64, 48));
  // Removed before the assertion below: a failing ASSERT leaves the test at once, and the list
  // would keep a pointer to a local object that is gone.
  factories.erase(factories.begin());
  ASSERT_TRUE(attached);
  // A flip and a turn each need a copy, so both ways of failing are tried, one at a time.
  b.set_hflip(true);
  EXPECT_EQ(b.grab_frame(), nullptr);
  b.set_hflip(false);
  b.set_rotation(90);
  EXPECT_EQ(b.grab_frame(), nullptr);
}

}  // namespace

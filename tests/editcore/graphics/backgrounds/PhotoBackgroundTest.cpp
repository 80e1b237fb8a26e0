/*
 * Exercises the photo background: extents from pixel size and rotation, loading in the four modes,
 * file names, resolutions and scale ratios, colour processing, and the JSON form. A photo starts
 * either from create_from_file, through the helper from_file, or from readJson, through read;
 * written turns it back into JSON for comparison. Tests that need image files write them into a
 * PhotoFixtures directory, and the others read with NoImage so that no file has to exist. Setters
 * record undo steps when the photo belongs to a TestBackgroundOwner and work without one too.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "BackgroundChecks.h"
#include "PhotoFixtures.h"
#include "base/core/EventConsumer.h"
#include "base/files/FileErrors.h"
#include "base/json/JsonParser.h"
#include "editcore/fileformat/FileVersionInfo.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage_Native.h"
#include "editcore/graphics/backgrounds/VNError_EditCore_CannotReadBackgroundImage.h"
#include "editcore/support/JsonProblems.h"
#include "editcore/support/TestBackgroundOwner.h"
#include "editcore/support/TestPreferences.h"
#include "media/image/BitmapImage.h"
#include "media/image/VNError_ImageReader_UnsupportedFormat.h"
#include "support/CrashLogRecorder.h"

namespace {

using Photo = GLBackgroundImage_Native;

// For checks that must hold however much of the file is loaded. NoImage and MetadataOnly leave the
// pixel size at 0, Header supplies it, and FullImage also decodes the bitmap.
constexpr BkgImageLoadMode kAllModes[] = {BkgImageLoadMode::MetadataOnly, BkgImageLoadMode::Header,
                                          BkgImageLoadMode::NoImage, BkgImageLoadMode::FullImage};

// On failure the test is marked as failed and an empty photo is returned, so callers can use the
// pointer without checking it. The message after << is evaluated only when the expectation fails,
// so the null error of a success is not dereferenced.
std::shared_ptr<Photo> from_file(const Path& path, BkgImageLoadMode mode = BkgImageLoadMode::Header) {
  auto made = Photo::create_from_file(path, mode);
  EXPECT_FALSE(made.get_error()) << made.get_error()->get_full_message();
  return made.has_value() ? made.value() : std::make_shared<Photo>();
}

// Reads annotation into photo; the error, or empty.
VNErrorPtr read(Photo& photo, const nlohmann::json& annotation, const Path& base, BkgImageLoadMode mode,
                std::vector<std::string>* problems = nullptr) {
  // The annotation is the whole document, not just the background object, which lets tests pass
  // the older layout with "image" as well. A null result means success, hence the ASSERT_FALSE
  // around calls to this helper.
  JsonParser parser(annotation, "[root]");
  VNResult<void> r = photo.readJson(parser, base, mode);
  if (problems) *problems = json_problems(parser);
  return r.get_error();
}

// writeJson raises the version in info to what the written members need, and the optional pointer
// hands that number to tests that care.
nlohmann::json written(const Photo& photo, int* version = nullptr) {
  FileVersionInfo info;
  nlohmann::json out = photo.writeJson(info);
  if (version) *version = info.get_version(nullptr);
  return out;
}

// Extents come from a division by pixels per unit, so they are compared with a small tolerance
// instead of exactly.
void expect_box(const BoundingBox& got, const BoundingBox& want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 1e-9) << what;
  EXPECT_NEAR(got.y, want.y, 1e-9) << what;
  EXPECT_NEAR(got.width, want.width, 1e-9) << what;
  EXPECT_NEAR(got.height, want.height, 1e-9) << what;
}


// --- extents and rotations

struct ExtentCase {
  int width, height;
  float rotation;
  double pixels_per_unit;
  BoundingBox extent;
};

// The longer side always becomes 1024 image units, centred on the origin. For 4000 x 3000 there
// are 4000 / 1024 = 3.90625 pixels per unit, and 3000 / 3.90625 = 768 units remain for the height.
// A quarter turn swaps width and height of the extent; half a turn does not.
TEST(PhotoExtent, FromPixelSizeAndRotation) {
  const BoundingBox landscape(-512, -384, 1024, 768), portrait(-384, -512, 768, 1024);
  const ExtentCase cases[] = {
      {4000, 3000, 0, 3.90625, landscape},  {4000, 3000, 90, 3.90625, portrait},
      {4000, 3000, 270, 3.90625, portrait}, {4000, 3000, -90, 3.90625, portrait},
      {4000, 3000, 450, 3.90625, portrait}, {4000, 3000, 180, 3.90625, landscape},
      {3024, 4032, 0, 3.9375, portrait},    {1024, 768, 0, 1.0, landscape},
  };
  PhotoFixtures files;
  for (const auto& c : cases) {
    const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height) + "@" + std::to_string(c.rotation);
    files.jpeg_claiming("p.jpg", c.width, c.height);
    auto photo = from_file(files / "p.jpg");
    photo->set_rotation(c.rotation);
    // The pixel width stays that of the file whatever the rotation; the swap concerns the extent
    // alone.
    EXPECT_EQ(photo->get_width(), c.width) << what;
    EXPECT_DOUBLE_EQ(photo->get_pixels_per_unit(), c.pixels_per_unit) << what;
    expect_box(photo->get_extent(), c.extent, what);
    expect_box(photo->get_content_area(), c.extent, what);
    expect_box(photo->get_image_area(), c.extent, what);
  }
}

// The angle is taken modulo full turns and to the nearest degree: 89.6 counts as 90 and 89.4 does
// not. Infinite and NaN rotations are never quarter turns.
TEST(PhotoExtent, QuarterTurns) {
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float rotation;
    bool quarter;
  } cases[] = {{90, true},     {270, true},   {-90, true},    {450, true},   {89.6f, true},
               {89.4f, false}, {0, false},    {180, false},   {-180, false}, {-270, true},
               {360, false},   {inf, false},  {-inf, false},  {std::nanf(""), false}};
  for (const auto& c : cases) EXPECT_EQ(Photo::is_quarter_turn(c.rotation), c.quarter) << c.rotation;
  // Huge rotations end and decide something; the loop of repeated additions would not.
  (void)Photo::is_quarter_turn(-1e30f);
  (void)Photo::is_quarter_turn(3e38f);
}

// A refused value must leave no trace: the old rotation and extent remain, and no undo step is
// recorded.
TEST(PhotoExtent, RotationSetterRefusesNonFiniteValues) {
  PhotoFixtures files;
  files.jpeg_claiming("p.jpg", 4000, 3000);
  auto photo = from_file(files / "p.jpg");
  TestBackgroundOwner owner(photo);
  photo->set_rotation(std::numeric_limits<float>::quiet_NaN());
  photo->set_rotation(std::numeric_limits<float>::infinity());
  EXPECT_EQ(photo->get_rotation(), 0);
  EXPECT_EQ(owner.steps(), 0);
  expect_box(photo->get_extent(), BoundingBox(-512, -384, 1024, 768), "unchanged");
}

TEST(PhotoExtent, RotationFromFileThatIsHugeOrNotFinite) {
  PhotoFixtures files;
  files.jpeg_claiming("p.jpg", 4000, 3000);
  {
    // -1e30 is far outside a useful angle but finite as a float, so it is kept as read.
    Photo photo;
    ASSERT_FALSE(read(photo, photo_annotation({{"filename", "p.jpg"}, {"rotation", -1e30}}), files.dir(),
                      BkgImageLoadMode::Header));
    EXPECT_EQ(photo.get_rotation(), -1e30f);
  }
  // The recorder is created after the first read, so the entry counted below belongs to the 1e300
  // case. That number fits a double but becomes infinite as a float.
  CrashLogRecorder log;
  Photo photo;
  ASSERT_FALSE(read(photo, photo_annotation({{"filename", "p.jpg"}, {"rotation", 1e300}}), files.dir(),
                    BkgImageLoadMode::Header));
  EXPECT_EQ(photo.get_rotation(), 0) << "beyond the float range: infinite, read as 0";
  EXPECT_GT(log.count(), 0u);
}

// The extent depends on the rotation, so putting back the rotation alone would leave a turned box
// around an unturned photo. Both undo and redo have to compute it again.
TEST(PhotoExtent, UndoRestoreOfAQuarterTurnRecomputesTheExtent) {
  PhotoFixtures files;
  files.jpeg_claiming("p.jpg", 4000, 3000);
  auto photo = from_file(files / "p.jpg");
  TestBackgroundOwner owner(photo, files.dir());
  photo->set_rotation(90);
  expect_box(photo->get_extent(), BoundingBox(-384, -512, 768, 1024), "turned");
  ASSERT_TRUE(owner.undo());
  EXPECT_EQ(photo->get_rotation(), 0);
  expect_box(photo->get_extent(), BoundingBox(-512, -384, 1024, 768), "restored");
  ASSERT_TRUE(owner.redo());
  expect_box(photo->get_extent(), BoundingBox(-384, -512, 768, 1024), "redone");
  EXPECT_TRUE(owner.restore_errors.empty());
}

// --- making a photo from a file

TEST(PhotoFromFile, ExifOrientation) {
  // Orientations 6, 3 and 8 become rotations of 90, 180 and 270 degrees. Orientation 2 is a mirror
  // image without a turn and gives 0, and 0 in the table stands for a file without EXIF data. The
  // file has 64 x 48 pixels, so its longer side is scaled up to 1024 units at 0.0625 pixels per
  // unit.
  const struct {
    uint16_t orientation;
    float rotation;
    BoundingBox extent;
  } cases[] = {{6, 90, BoundingBox(-384, -512, 768, 1024)},
               {2, 0, BoundingBox(-512, -384, 1024, 768)},
               {3, 180, BoundingBox(-512, -384, 1024, 768)},
               {8, 270, BoundingBox(-384, -512, 768, 1024)},
               {0, 0, BoundingBox(-512, -384, 1024, 768)}};
  PhotoFixtures files;
  for (const auto& c : cases) {
    files.jpeg("p.jpg", 64, 48, c.orientation);
    auto photo = from_file(files / "p.jpg");
    EXPECT_EQ(photo->get_rotation(), c.rotation) << c.orientation;
    expect_box(photo->get_extent(), c.extent, std::to_string(c.orientation));
    EXPECT_EQ(photo->has_exif(), c.orientation != 0) << c.orientation;
    EXPECT_EQ(photo->get_image_filename(), (files / "p.jpg").to_string());
  }
}

// An image scale of 1 says that the bitmap has as many pixels as the file, so the photo's width
// and the bitmap's width agree.
TEST(PhotoFromFile, FullImageDecodesThePicture) {
  PhotoFixtures files;
  files.jpeg("p.jpg", 64, 48);
  files.png("p.png", 30, 20);
  for (const char* name : {"p.jpg", "p.png"}) {
    auto photo = from_file(files / name, BkgImageLoadMode::FullImage);
    ASSERT_TRUE(photo->get_bitmap()) << name;
    EXPECT_EQ(photo->get_bitmap()->width, photo->get_width()) << name;
    EXPECT_EQ(photo->get_image_scale(), 1.0f) << name;
  }
}

TEST(PhotoFromFile, ReducedDecodeKeepsTheRealScale) {
  PhotoFixtures files;
  files.jpeg("p.jpg", 64, 48);
  auto full = from_file(files / "p.jpg", BkgImageLoadMode::FullImage);
  ScopedTestPreferences prefs;
  // The limit counts pixels, not the length of a side: 64 * 48 = 3072 is above 800, while half the
  // size, 32 * 24 = 768, would fit. It is set after the full decode so that only the second photo
  // is reduced.
  prefs.prefs().max_texture_resolution = 800;
  auto reduced = from_file(files / "p.jpg", BkgImageLoadMode::FullImage);
  ASSERT_TRUE(reduced->get_bitmap());
  EXPECT_LE(int64_t(reduced->get_width()) * reduced->get_height(), 800);
  EXPECT_GT(reduced->get_image_scale(), 1.0f);
  expect_box(reduced->get_extent(), full->get_extent(), "the same image units");
  full->set_implicit_dpi(300);
  reduced->set_implicit_dpi(300);
  // The resolution refers to pixels of the file. If the length were computed from the reduced
  // bitmap, it would shrink with the image scale and the two photos would disagree about their
  // real size.
  EXPECT_NEAR(reduced->get_implicit_unit_length().value, full->get_implicit_unit_length().value, 1e-9);
}

// create_from_file needs the header for the rotation, even in modes that leave the size at 0. That
// is why the rotation is 90 here while the width is 0, and why a file that is no image fails even
// with NoImage.
TEST(PhotoFromFile, ModesThatDoNotReadTheFileStillNeedItsHeader) {
  PhotoFixtures files;
  files.jpeg("p.jpg", 64, 48, 6);
  for (BkgImageLoadMode mode : {BkgImageLoadMode::NoImage, BkgImageLoadMode::MetadataOnly}) {
    auto photo = from_file(files / "p.jpg", mode);
    EXPECT_EQ(photo->get_width(), 0);
    EXPECT_FALSE(photo->get_bitmap());
    EXPECT_EQ(photo->get_rotation(), 90);
    // The EXIF data itself is kept by MetadataOnly; NoImage takes the rotation from it and keeps
    // nothing more.
    EXPECT_EQ(photo->has_exif(), mode == BkgImageLoadMode::MetadataOnly);
  }
  files.text("n.jpg", "no image");
  auto made = Photo::create_from_file(files / "n.jpg", BkgImageLoadMode::NoImage);
  // Here the error of the image reader arrives directly. When readJson fails on a file, the same
  // kind of error is found one level down, as the cause of a CannotReadBackgroundImage error.
  ASSERT_TRUE(made.get_error());
  EXPECT_NE(dynamic_cast<const VNError_ImageReader_UnsupportedFormat*>(made.get_error().get()), nullptr)
      << "the reader's error, unwrapped";
}

struct LoadFailureCase {
  const char* name;
  std::function<void(PhotoFixtures&)> write;  // writes "f.jpg" or nothing
  bool header_fails;  // also the header cannot be read
};

class PhotoLoadFailure : public ::testing::TestWithParam<LoadFailureCase> {};

// A document whose image is missing or damaged must still yield its parameters, so that they are
// not lost when it is saved again. The error is raised in the modes that open the file; the other
// two succeed without noticing.
TEST_P(PhotoLoadFailure, WrappedWithItsCauseInTheModesThatReadTheFile) {
  const LoadFailureCase& c = GetParam();
  PhotoFixtures files;
  c.write(files);
  for (BkgImageLoadMode mode : kAllModes) {
    Photo photo;
    // 0.5 differs from the default saturation, so finding it after a failed load proves that the
    // parameters were read.
    const nlohmann::json doc = photo_annotation({{"filename", "f.jpg"}, {"saturation", 0.5}});
    const VNErrorPtr e = read(photo, doc, files.dir(), mode);
    const bool fails = mode == BkgImageLoadMode::FullImage || (mode == BkgImageLoadMode::Header && c.header_fails);
    EXPECT_EQ(bool(e), fails) << int(mode);
    if (e) {
      EXPECT_TRUE(is_cannot_read(e));
      ASSERT_EQ(e->causes.size(), 1u);
      EXPECT_TRUE(e->causes[0]);
    }
    EXPECT_EQ(photo.get_saturation(), 0.5f) << "parameters are kept";
    EXPECT_FALSE(photo.get_bitmap()) << "no pixels decoded";
    EXPECT_FALSE(photo.has_exif());
    // After a failure, or in a mode that skips the file, no pixel size is known. The size is then
    // 0 and the extent empty, which code using the extent has to expect.
    if (fails || mode == BkgImageLoadMode::NoImage || mode == BkgImageLoadMode::MetadataOnly) {
      EXPECT_EQ(photo.get_width(), 0) << int(mode);
      EXPECT_TRUE(photo.get_extent().is_empty()) << int(mode);
    }
  }
}

// The name of a case becomes part of the test name, where GoogleTest accepts letters, digits and
// underscores, hence no_image with an underscore.
INSTANTIATE_TEST_SUITE_P(Cases, PhotoLoadFailure,
                         ::testing::Values(LoadFailureCase{"missing", [](PhotoFixtures&) {}, true},
                                           LoadFailureCase{"no_image",
                                                           [](PhotoFixtures& f) { f.text("f.jpg", "plain text"); },
                                                           true},
                                           LoadFailureCase{"truncated",
                                                           [](PhotoFixtures& f) { f.truncated_jpeg("f.jpg"); },
                                                           true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PhotoLoad, UnreadableFile) {
  PhotoFixtures files;
  files.jpeg("f.jpg", 32, 32);
  ASSERT_EQ(::chmod((files / "f.jpg").to_string().c_str(), 0), 0);
  // The superuser can read a file whatever its permission bits say, so the check has to run
  // without those rights. The lambda folds its conditions into a number, 0 for the expected error,
  // which is compared outside.
  const int rc = fs_run_unprivileged([&] {
    Photo photo;
    const VNErrorPtr e = read(photo, photo_annotation({{"filename", "f.jpg"}}), files.dir(), BkgImageLoadMode::Header);
    return e && is_cannot_read(e) && e->causes.size() == 1 ? 0 : 1;
  });
  EXPECT_EQ(rc, 0);
}

// --- file names

TEST(PhotoFilename, OnlyPlainNamesOfTheBundle) {
  // A name is joined to the bundle directory, so one with a slash or a dot name could lead out of
  // it and is refused. The empty name is accepted and means that there is no image, which leaves
  // the path empty as well.
  const struct {
    const char* name;
    bool accepted;
    const char* image_path;  // below the bundle "/b"
  } cases[] = {{"photo.jpg", true, "/b/photo.jpg"},
               {"", true, ""},
               {"..", false, ""},
               {".", false, ""},
               {"../other/photo.jpg", false, ""},
               {"/etc/passwd", false, ""},
               {"sub/photo.jpg", false, ""},
               {"../../x", false, ""}};
  for (const auto& c : cases) {
    for (BkgImageLoadMode mode : {BkgImageLoadMode::NoImage, BkgImageLoadMode::MetadataOnly}) {
      // The name can stand in the background object or in the older image object, and both places
      // must apply the same rule.
      for (const bool older : {false, true}) {
        Photo photo;
        const nlohmann::json doc = older ? nlohmann::json{{"image", {{"filename", c.name}}}}
                                         : photo_annotation({{"filename", c.name}});
        const VNErrorPtr e = read(photo, doc, Path("/b"), mode);
        EXPECT_EQ(!e, c.accepted) << c.name << " older " << older;
        if (e) {
          EXPECT_TRUE(is_cannot_read(e));
        }
        // A refused name is not stored, so no later step can build a path from it.
        EXPECT_EQ(photo.get_image_filename(), std::string(c.image_path)) << c.name;
      }
    }
  }
  // A NUL byte cuts the name anywhere it is used.
  Photo photo;
  // The explicit length 7 keeps the NUL byte in the string; without it the constructor would stop
  // after "a" and the name would be an ordinary one.
  const VNErrorPtr e = read(photo, photo_annotation({{"filename", std::string("a\0b.jpg", 7)}}), Path("/b"),
                            BkgImageLoadMode::NoImage);
  EXPECT_TRUE(e && is_cannot_read(e));
  // The reading modes refuse it too, before touching any file.
  for (BkgImageLoadMode mode : kAllModes) {
    Photo p;
    const VNErrorPtr err = read(p, photo_annotation({{"filename", "../x.jpg"}}), Path("/b"), mode);
    ASSERT_TRUE(err);
    // An error without causes marks a name that was refused. A file that could not be read gives
    // the same error type with one cause.
    EXPECT_TRUE(err->causes.empty()) << int(mode);
  }
}

// The listed name is relative to the bundle although the photo's own path is complete. The type
// follows from the extension, whose case does not matter: .JPG gives image/jpeg.
TEST(PhotoFilename, AuxiliaryFileIsTheLastPart) {
  Photo photo;
  ASSERT_FALSE(read(photo, photo_annotation({{"filename", "IMG_1.JPG"}}), Path("/lib/bundle"), BkgImageLoadMode::NoImage));
  const auto files = photo.get_auxiliary_files();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].filename, "IMG_1.JPG");
  EXPECT_EQ(files[0].mime_type, "image/jpeg");
  EXPECT_EQ(files[0].kind, 0);
  EXPECT_EQ(photo.get_image_filename(), std::string("/lib/bundle/IMG_1.JPG"));
}

// --- resolutions and scale ratios

TEST(PhotoResolution, ImplicitUnitLength) {
  // The length of one image unit is pixels per unit * 25.4 mm / dpi: 3.90625 * 25.4 / 300 =
  // 0.33073 mm. A scale ratio of 50 multiplies it to about 16.54 mm. Without a resolution the
  // value is marked undefined, so callers must look at that flag before using the number.
  PhotoFixtures files;
  files.jpeg_claiming("p.jpg", 4000, 3000);
  auto photo = from_file(files / "p.jpg");
  EXPECT_TRUE(photo->get_implicit_unit_length().undefined) << "no resolution set";
  photo->set_implicit_dpi(300);
  DimensionValue v = photo->get_implicit_unit_length();
  EXPECT_EQ(v.unit_class, UnitClass::Length);
  EXPECT_FALSE(v.undefined);
  EXPECT_FALSE(v.illegal);
  EXPECT_NEAR(v.value, 3.90625 * 25.4 / 300, 1e-12);
  EXPECT_NEAR(v.value, 0.33073, 1e-5);
  ScaleRatio ratio;
  ASSERT_TRUE(ratio.set_unitless(true, 50));
  photo->set_scale_ratio(ratio);
  EXPECT_NEAR(photo->get_implicit_unit_length().value, 50 * 3.90625 * 25.4 / 300, 1e-10);
}

// The resolution is a divisor, so zero, negative and non-finite values cannot give a length.
// Passing one to a setter clears the resolution instead of keeping the previous one.
TEST(PhotoResolution, UnusableResolutionsCountAsNotSet) {
  const double values[] = {0, -300, std::nan(""), std::numeric_limits<double>::infinity()};
  for (double dpi : values) {
    Photo photo;
    photo.set_implicit_dpi(dpi);
    EXPECT_FALSE(photo.has_implicit_dpi()) << dpi;
    EXPECT_TRUE(photo.get_implicit_unit_length().undefined) << dpi;
    photo.set_implicit_dpi(300);
    photo.set_implicit_dpi(dpi);
    EXPECT_FALSE(photo.has_implicit_dpi()) << dpi << " clears a set one";
    photo.set_confirmed_implicit_dpi(dpi);
    EXPECT_FALSE(photo.has_confirmed_implicit_dpi()) << dpi;
  }
  // The loop is limited to finite values because JSON has no numbers for NaN and infinity.
  for (double dpi : {0.0, -300.0}) {
    CrashLogRecorder log;
    Photo photo;
    // A usable resolution is set first to show that an unusable one in the file clears it, unlike
    // an absent member, which keeps it.
    photo.set_implicit_dpi(150);
    ASSERT_FALSE(read(photo,
                      photo_annotation({{"implicit-resolution-dpi", dpi}, {"confirmed-implicit-resolution-dpi", dpi}}),
                      Path(), BkgImageLoadMode::NoImage));
    EXPECT_FALSE(photo.has_implicit_dpi()) << dpi;
    EXPECT_FALSE(photo.has_confirmed_implicit_dpi()) << dpi;
    EXPECT_TRUE(photo.get_implicit_unit_length().undefined);
    EXPECT_GT(log.count(), 0u);
  }
}

// Notifications and undo steps follow separate rules. A change of resolution does both, an equal
// scale ratio only notifies, and a change of numerator only records a step.
TEST(PhotoResolution, NotificationsAndSteps) {
  auto photo = std::make_shared<Photo>();
  TestBackgroundOwner owner(photo);
  int notified = 0;
  EventConsumer consumer;
  photo->changed.subscribe(consumer, [&] { ++notified; });

  photo->reset_implicit_dpi();
  EXPECT_EQ(notified, 0) << "no resolution to reset";
  EXPECT_EQ(owner.steps(), 0);

  photo->set_implicit_dpi(300);
  EXPECT_EQ(notified, 1);
  EXPECT_EQ(owner.steps(), 1);
  photo->set_implicit_dpi(300);
  EXPECT_EQ(notified, 1) << "the same value while set";
  EXPECT_EQ(owner.steps(), 1);

  photo->set_scale_ratio(photo->get_scale_ratio());
  EXPECT_EQ(notified, 2) << "notified also when equal";
  EXPECT_EQ(owner.steps(), 1) << "but no step";

  photo->reset_implicit_dpi();
  EXPECT_EQ(notified, 3);
  EXPECT_EQ(owner.steps(), 1) << "merges with the last bkg:implicit-dpi";
  // A reset leaves the number in place, so get_implicit_dpi alone does not tell whether a
  // resolution is set; has_implicit_dpi does.
  EXPECT_EQ(photo->get_implicit_dpi(), 300) << "the value stays";

  photo->set_scale_numerator(2);
  EXPECT_EQ(notified, 3) << "numerator and denominator send nothing";
  EXPECT_EQ(owner.steps(), 2);
  EXPECT_EQ(photo->get_scale_ratio().get_ratio(), 2);
}

// An absent resolution leaves the present one as it is. Rotation behaves differently: when it is
// absent from the background object, it becomes 0.
TEST(PhotoResolution, RestoreWithoutResolutionKeepsIt) {
  Photo photo;
  photo.set_implicit_dpi(200);
  ASSERT_FALSE(read(photo, photo_annotation({{"filename", ""}}), Path(), BkgImageLoadMode::NoImage));
  EXPECT_TRUE(photo.has_implicit_dpi());
  EXPECT_EQ(photo.get_implicit_dpi(), 200);
}

// The value is stored and the step recorded before the exception reaches the caller. Both depth
// counters must be back at 0, or later changes would be taken as part of an unfinished step or
// emission.
TEST(PhotoResolution, ThrowingListenerLeavesTheStepClosed) {
  auto photo = std::make_shared<Photo>();
  TestBackgroundOwner owner(photo);
  EventConsumer consumer;
  photo->changed.subscribe(consumer, [] { throw std::runtime_error("listener"); });
  EXPECT_THROW(photo->set_implicit_dpi(300), std::runtime_error);
  EXPECT_EQ(photo->changed.get_emit_depth(), 0);
  EXPECT_EQ(owner.history().get_depth(), 0u);
  EXPECT_EQ(owner.steps(), 1);
  EXPECT_TRUE(photo->has_implicit_dpi());
}

// --- colour processing setters

TEST(PhotoProcessing, StepsMergeAndUnchangedValuesRecordNothing) {
  auto photo = std::make_shared<Photo>();
  TestBackgroundOwner owner(photo);
  // Drawing clears the redraw flag even without a graphics object, which gives the test a known
  // state before the first change.
  photo->draw(nullptr);
  EXPECT_FALSE(photo->needs_redraw());
  photo->set_brightness(0.1f);
  photo->set_brightness(0.2f);
  photo->set_brightness(0.3f);
  EXPECT_EQ(owner.steps(), 1);
  EXPECT_TRUE(photo->needs_redraw());
  photo->set_contrast(1.0f);
  EXPECT_EQ(owner.steps(), 1) << "unchanged";
  photo->set_contrast(1.5f);
  photo->set_saturation(0);
  photo->set_opacity(0.5f);
  EXPECT_EQ(owner.steps(), 4);
  // Contrast and opacity alternate so that neighbouring steps cannot merge. That makes four more
  // steps, 5 to 8. The last one is recorded because NaN never equals NaN, so the comparison always
  // sees a change.
  photo->set_contrast(1.2f);
  photo->set_opacity(std::nanf(""));
  photo->set_contrast(1.3f);
  photo->set_opacity(std::nanf(""));
  EXPECT_EQ(owner.steps(), 8) << "NaN counts as a change, also over NaN";
  // The first undo goes from NaN back to the NaN of step 6; the second takes back contrast 1.3 and
  // reveals 1.2.
  ASSERT_TRUE(owner.undo());
  EXPECT_TRUE(std::isnan(photo->get_opacity()));
  ASSERT_TRUE(owner.undo());
  EXPECT_FLOAT_EQ(photo->get_contrast(), 1.2f);
  EXPECT_EQ(owner.labels.front(), "bkg:image:brightness");

  Photo detached;
  detached.set_brightness(0.5f);
  EXPECT_EQ(detached.get_brightness(), 0.5f);
}

TEST(PhotoProcessing, DrawParameters) {
  PhotoFixtures files;
  files.jpeg_claiming("p.jpg", 4000, 3000);
  auto photo = from_file(files / "p.jpg");
  photo->set_brightness(0.5f);
  photo->set_contrast(1.0f);
  photo->set_saturation(0.25f);
  photo->set_opacity(0.75f);
  photo->set_rotation(90);
  Photo::DrawParameters p = photo->get_draw_parameters();
  EXPECT_FLOAT_EQ(p.width, 1024) << "unswapped: the angle turns the rectangle";
  EXPECT_FLOAT_EQ(p.height, 768);
  EXPECT_FLOAT_EQ(p.angle, float(M_PI / 2));
  EXPECT_FLOAT_EQ(p.saturation, 0.25f);
  EXPECT_FLOAT_EQ(p.opacity, 0.75f);
  EXPECT_FLOAT_EQ(p.brightness, 0.5f) << "the offset";
  EXPECT_FLOAT_EQ(p.contrast, 0.5f) << "the multiplier";
  // Hiding acts on the result alone: opacity becomes 0 and saturation 1, while the offset for
  // brightness is still computed from the setting.
  photo->set_drawing_mode(BkgDrawingMode::hide);
  p = photo->get_draw_parameters();
  EXPECT_FLOAT_EQ(p.saturation, 1);
  EXPECT_FLOAT_EQ(p.opacity, 0);
  EXPECT_FLOAT_EQ(p.brightness, 0.5f);
}

// --- JSON

TEST(PhotoJson, NewPhotoWritesClassAndFilename) {
  Photo photo;
  int version = 0;
  EXPECT_EQ(written(photo, &version), (nlohmann::json{{"class", "image"}, {"filename", ""}}));
  EXPECT_EQ(version, 1);
  PhotoFixtures files;
  files.jpeg("a.jpg", 16, 16);
  EXPECT_EQ(written(*from_file(files / "a.jpg")), (nlohmann::json{{"class", "image"}, {"filename", "a.jpg"}}));
}

// The version is the lowest one that can carry the written members: a drawing mode other than
// normal needs 4, while the members for processing, rotation, resolution and unitless ratios stay
// at 1. An unnamed mode is written as an empty string and needs 4 as well.
TEST(PhotoJson, KeysAndVersions) {
  const struct {
    const char* name;
    std::function<void(Photo&)> change;
    nlohmann::json extra;
    int version;
  } cases[] = {
      {"hidden", [](Photo& p) { p.set_drawing_mode(BkgDrawingMode::hide); }, {{"drawing-mode", "hide"}}, 4},
      {"unnamed_mode", [](Photo& p) { p.set_drawing_mode(BkgDrawingMode(7)); }, {{"drawing-mode", ""}}, 4},
      {"processing",
       [](Photo& p) {
         // These values are exact in binary, so a float written as a double compares equal to the
         // literal. A value such as 0.1f would not.
         p.set_saturation(0.5f);
         p.set_brightness(-0.25f);
         p.set_contrast(2);
         p.set_opacity(0.75f);
       },
       {{"saturation", 0.5}, {"brightness", -0.25}, {"contrast", 2.0}, {"opacity", 0.75}},
       1},
      {"rotation", [](Photo& p) { p.set_rotation(90); }, {{"rotation", 90.0}}, 1},
      {"resolutions",
       [](Photo& p) {
         p.set_implicit_dpi(300);
         p.set_confirmed_implicit_dpi(150);
       },
       {{"implicit-resolution-dpi", 300.0}, {"confirmed-implicit-resolution-dpi", 150.0}},
       1},
      {"unitless_ratio",
       [](Photo& p) {
         p.set_scale_numerator(50);
         p.set_scale_denominator(2);
       },
       {{"scale-numerator", 50.0}, {"scale-denominator", 2.0}},
       1},
  };
  for (const auto& c : cases) {
    Photo photo;
    c.change(photo);
    nlohmann::json want = {{"class", "image"}, {"filename", ""}};
    want.update(c.extra);
    int version = 0;
    EXPECT_EQ(written(photo, &version), want) << c.name;
    EXPECT_EQ(version, c.version) << c.name;
  }
}

// A ratio of two lengths keeps its units and texts, so it is written as an object under
// "scale-ratio" and raises the version to 11, in place of the two plain numbers. The ratio is 2 m
// to 1 cm, 2000 mm / 10 mm = 200.
TEST(PhotoJson, LengthRatioWritesTheObject) {
  Photo photo;
  ScaleRatio ratio;
  DisplayedValue cm;
  cm.unit_class = UnitClass::Length;
  ASSERT_EQ(cm.set_decimal_text("1", Unit{BaseUnit::Meter, MetricPrefix::Centi}), 0);
  // The copy takes over the unit class Length; set_decimal_text then replaces number and unit, and
  // returns 0 on success.
  DisplayedValue m = cm;
  ASSERT_EQ(m.set_decimal_text("2", Unit{BaseUnit::Meter, MetricPrefix::None}), 0);
  ratio.set_length(true, m);
  ratio.set_length(false, cm);
  ASSERT_EQ(ratio.get_ratio_kind(), ScaleRatioKind::LengthRatio);
  photo.set_scale_ratio(ratio);
  int version = 0;
  const nlohmann::json out = written(photo, &version);
  EXPECT_EQ(version, 11);
  EXPECT_EQ(out.at("scale-ratio"), ratio.writeJson());
  EXPECT_FALSE(out.contains("scale-numerator"));
  Photo back;
  ASSERT_FALSE(read(back, photo_annotation(out), Path(), BkgImageLoadMode::NoImage));
  EXPECT_TRUE(back.get_scale_ratio() == ratio);
  EXPECT_NEAR(back.get_scale_ratio().get_ratio(), 200, 1e-9);
}

TEST(PhotoJson, EveryWrittenObjectReadsBackEqual) {
  Photo photo;
  photo.set_saturation(0.5f);
  photo.set_brightness(0.25f);
  photo.set_contrast(1.5f);
  photo.set_opacity(0.5f);
  photo.set_drawing_mode(BkgDrawingMode::hide);
  photo.set_rotation(270);
  photo.set_implicit_dpi(96);
  photo.set_confirmed_implicit_dpi(96);
  photo.set_scale_numerator(3);
  nlohmann::json named = written(photo);
  // The photo has no file, so the name is put into the JSON and read back in. NoImage lets this
  // work although no /b/x.png is needed.
  named["filename"] = "x.png";
  ASSERT_FALSE(read(photo, photo_annotation(named), Path("/b"), BkgImageLoadMode::NoImage));
  const nlohmann::json first = written(photo);
  Photo back;
  std::vector<std::string> problems;
  ASSERT_FALSE(read(back, photo_annotation(first), Path("/b"), BkgImageLoadMode::NoImage, &problems));
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(written(back), first);
  EXPECT_EQ(back.get_image_filename(), std::string("/b/x.png"));
}

// Older documents keep the photo in an "image" object. When both objects exist, the background
// object decides, and the older one only supplies a file name that is missing there. Its rotation
// is not taken over: 90 in "image" still gives 0.
TEST(PhotoJson, OlderImageObject) {
  Photo old_only;
  ASSERT_FALSE(read(old_only, {{"image", {{"filename", "old.jpg"}, {"rotation", 90}}}}, Path("/b"),
                    BkgImageLoadMode::NoImage));
  EXPECT_EQ(old_only.get_image_filename(), std::string("/b/old.jpg"));
  EXPECT_EQ(old_only.get_rotation(), 90);

  Photo both;
  ASSERT_FALSE(read(both, {{"image", {{"filename", "old.jpg"}, {"rotation", 90}}}, {"background", {{"class", "image"}}}},
                    Path("/b"), BkgImageLoadMode::NoImage));
  EXPECT_EQ(both.get_image_filename(), std::string("/b/old.jpg"));
  EXPECT_EQ(both.get_rotation(), 0) << "the background object's absent rotation is 0";

  Photo newer;
  ASSERT_FALSE(read(newer, {{"image", {{"filename", "old.jpg"}}}, {"background", {{"filename", "new.jpg"}}}},
                    Path("/b"), BkgImageLoadMode::NoImage));
  EXPECT_EQ(newer.get_image_filename(), std::string("/b/new.jpg"));
}

// Three kinds of bad input lead to different results. A wrong type is reported as a problem and
// keeps the present value, a null leaves a log entry and counts as not given, and an unknown
// drawing mode becomes normal without a problem.
TEST(PhotoJson, BadMembers) {
  CrashLogRecorder log;
  Photo photo;
  // 0.5 is set beforehand because a kept value and the default would otherwise look the same.
  photo.set_saturation(0.5f);
  std::vector<std::string> problems;
  ASSERT_FALSE(read(photo,
                    photo_annotation({{"saturation", "much"},
                                      {"brightness", nullptr},
                                      {"filename", nullptr},
                                      {"implicit-resolution-dpi", nullptr},
                                      {"drawing-mode", "blink"},
                                      {"rotation", true}}),
                    Path("/b"), BkgImageLoadMode::NoImage, &problems));
  EXPECT_EQ(problems, (std::vector<std::string>{"[root]/background/rotation: wrong type",
                                                "[root]/background/saturation: wrong type"}));
  EXPECT_EQ(photo.get_saturation(), 0.5f) << "a wrong type keeps the value";
  EXPECT_EQ(photo.get_brightness(), 0.0f);
  EXPECT_EQ(photo.get_drawing_mode(), BkgDrawingMode::normal);
  EXPECT_FALSE(photo.has_implicit_dpi());
  for (const char* member : {"brightness", "filename", "implicit-resolution-dpi"})
    EXPECT_TRUE(log.has_tag(std::string("null value read for tag: ") + member)) << member;
}

}  // namespace

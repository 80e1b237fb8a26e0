/*
 * Tests how a texture generator decodes pictures within a pixel budget, hands them to a renderer
 * and reports failures. Tests of decoded sizes, real files and damaged input go through the real
 * image readers, using JPEG and PNG bytes built in memory. Tests of decode limits, memory
 * shortages and call order install a FakeImageReader through the reader factory, then inspect what
 * it was asked or choose what it returns. Preferences are process-wide state, so tests that depend
 * on them either install a scoped set or clear the instance before loading. Uploads follow the
 * order load, begin_upload, upload, end_upload, and a RecordingTextureRenderer keeps the arguments
 * for checking.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "base/core/VNError_OutOfMemory.h"
#include "base/files/FileErrors.h"
#include "editcore/graphics/textures/TextureGenerator_ImageReader.h"
#include "editcore/prefs/EditCorePreferences.h"
#include "FakeImageReader.h"
#include "RecordingTextureRenderer.h"
#include "editcore/support/TestPreferences.h"
#include "media/image/BitmapImage.h"
#include "media/image/ImageReader.h"
#include "media/image/VNError_ImageReader_CannotReadImage.h"
#include "media/image/VNError_ImageReader_ReaderError.h"
#include "media/image/VNError_ImageReader_UnsupportedFormat.h"
#include "media/support/TestImages.h"
#include "support/FsScratch.h"

namespace texture_generator_image_reader_test {

// ASSERT_TRUE returns from the enclosing function, so this helper has to return void. A failed
// write marks the test as failed but ends only the helper, and the calling test runs on.
void write_bytes(const Path& path, const Bytes& bytes) {
  std::ofstream out(path.to_string(), std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  ASSERT_TRUE(out.good()) << path.to_string();
}

// The colour types used here are those of the PNG format: 0 is grey, 2 is RGB and 6 is RGBA.
PngSpec png_spec(int width, int height, int colour_type) {
  PngSpec spec;
  spec.width = width;
  spec.height = height;
  spec.colour_type = colour_type;
  return spec;
}

// A PNG whose byte at offset is changed (a damaged chunk fails its CRC).
Bytes damaged(Bytes png, size_t offset) {
  // XOR with a nonzero value always changes the byte, whatever it held. In a PNG, 8 signature
  // bytes, 4 of length, 4 of type and 4 of width put the height at bytes 20 to 23, high byte
  // first. For a height of 16, offset 20 turns 00 into 5A. The index is unchecked, so offset must
  // be below png.size().
  png[offset] ^= 0x5A;
  return png;
}

// A generator whose reader is the given fake.
std::shared_ptr<TextureGenerator_ImageReader> with_reader(const std::shared_ptr<FakeImageReader>& reader) {
  auto generator = std::make_shared<TextureGenerator_ImageReader>();
  // The factory ignores the bytes it is given, which is why tests can load placeholders such as
  // {0}. It captures the shared pointer, so every load reaches the same fake, and a test can
  // change its answers between loads and read its records afterwards.
  generator->set_reader_factory(
      [reader](const std::vector<uint8_t>&) -> VNResult<std::shared_ptr<ImageReader>> { return std::shared_ptr<ImageReader>(reader); });
  return generator;
}

std::shared_ptr<BitmapImage> bitmap(int width, int height, PixelFormat format) {
  auto made = BitmapImage::create(width, height, format);
  // EXPECT is used because ASSERT cannot appear in a function that returns a value.
  EXPECT_TRUE(made.ok());
  return made.value();
}

// The decoded size, format and factor for images and budgets.
struct BudgetCase {
  const char* name;
  Bytes bytes;
  std::optional<uint32_t> preference;  // no value: unlimited
  // 0 means not set, and then the preference decides. Any other value replaces the preference,
  // whether it is higher or lower.
  uint32_t max_pixels;
  int width, height;
  PixelFormat format;
  // Full size divided by decoded size, so 1200 pixels decoded to 600 give 2.0.
  double scale;
};

class TextureBudget : public testing::TestWithParam<BudgetCase> {};

TEST_P(TextureBudget, DecodesWithinTheBudgetAndKeepsTheFactor) {
  const BudgetCase& c = GetParam();
  // The budget is read from the preferences during load, so they have to be in place before it and
  // stay alive until it has returned.
  ScopedTestPreferences prefs;
  prefs.prefs().max_texture_resolution = c.preference;
  TextureGenerator_ImageReader generator;
  generator.max_pixels = c.max_pixels;
  ASSERT_EQ(generator.load(c.bytes), nullptr);
  ASSERT_TRUE(generator.has_image());
  EXPECT_EQ(generator.get_size(), (TextureSize{c.width, c.height}));
  EXPECT_EQ(generator.get_image()->width, c.width);
  EXPECT_EQ(generator.get_image()->format, c.format);
  EXPECT_DOUBLE_EQ(generator.scale, c.scale);
  // Repeats the order of precedence: max_pixels if nonzero, else the preference, else 0 for
  // unlimited. This checks the table's own expected sizes against the budget, so a mistyped row
  // fails too.
  const uint32_t budget = c.max_pixels ? c.max_pixels : c.preference.value_or(0);
  if (budget) {
    EXPECT_LE(int64_t(c.width) * c.height, int64_t(budget));
  }
}

// The expected factors are the smallest powers of two that fit the budget. For example, 1200 x 900
// is 1,080,000 pixels; with a budget of 400,000, halving gives 600 x 450 = 270,000, which fits.
// With 100,000 that is still too much, so the factor becomes 4 and the size 300 x 225 = 67,500.
// The narrow JPEG goes from 24 x 3000 = 72,000 to 12 x 1500 = 18,000, under its 20,000. RGB
// without alpha still comes out as RGBA8, while grey input stays one channel.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextureBudget,
    testing::Values(
        BudgetCase{"UnlimitedJpegInFull", make_test_jpeg(1200, 900, 3), std::nullopt, 0, 1200, 900, PixelFormat::RGBA8, 1.0},
        BudgetCase{"PreferenceReducesJpeg", make_test_jpeg(1200, 900, 3), 400000u, 0, 600, 450, PixelFormat::RGBA8, 2.0},
        BudgetCase{"PreferenceAboveTheSizeKeepsItWhole", make_test_jpeg(1200, 900, 3), 4000000u, 0, 1200, 900,
                   PixelFormat::RGBA8, 1.0},
        BudgetCase{"MaxPixelsOverridesALowerPreference", make_test_jpeg(1200, 900, 3), 400000u, 2000000, 1200, 900,
                   PixelFormat::RGBA8, 1.0},
        BudgetCase{"MaxPixelsOverridesUnlimited", make_test_jpeg(1200, 900, 3), std::nullopt, 100000, 300, 225,
                   PixelFormat::RGBA8, 4.0},
        BudgetCase{"GreyJpegStaysGrey", make_test_jpeg(640, 480, 1), 100000u, 0, 320, 240, PixelFormat::Grey8, 2.0},
        BudgetCase{"TallNarrowJpeg", make_test_jpeg(24, 3000, 3), 20000u, 0, 12, 1500, PixelFormat::RGBA8, 2.0},
        BudgetCase{"RgbaPngWithAlpha", make_test_png(png_spec(300, 200, 6)), std::nullopt, 0, 300, 200,
                   PixelFormat::RGBA8, 1.0},
        BudgetCase{"RgbaPngReduced", make_test_png(png_spec(300, 200, 6)), 20000u, 0, 150, 100, PixelFormat::RGBA8, 2.0},
        BudgetCase{"RgbPngWithoutAlpha", make_test_png(png_spec(30, 20, 2)), std::nullopt, 0, 30, 20,
                   PixelFormat::RGBA8, 1.0},
        BudgetCase{"GreyPng", make_test_png(png_spec(40, 30, 0)), std::nullopt, 0, 40, 30, PixelFormat::Grey8, 1.0}),
    [](const testing::TestParamInfo<BudgetCase>& info) { return std::string(info.param.name); });

TEST(TextureGeneratorImageReader, NoPreferencesInstalledMeansNoLimit) {
  // Clears the process-wide instance, so the query below has to cope with no preferences at all
  // and report no value instead of a number.
  EditCorePreferences::set_instance(nullptr);
  EXPECT_FALSE(EditCorePreferences::max_texture_resolution().has_value());
  TextureGenerator_ImageReader generator;
  ASSERT_EQ(generator.load(make_test_jpeg(400, 300, 3)), nullptr);
  EXPECT_EQ(generator.get_size(), (TextureSize{400, 300}));
}

// Every decode is asked for at most the hard cap, whatever the budget.
TEST(TextureGeneratorImageReader, DecodeLimitsNeverExceedTheCap) {
  struct Case {
    std::optional<uint32_t> preference;
    uint32_t max_pixels;
    // The smaller of the effective budget and kMaxDecodePixels; no budget counts as the cap. So
    // 300,000,000 is cut to the cap, 256,000,000 passes unchanged, and 9,000 wins over a
    // preference of 4,000,000.
    uint32_t asked;
  } cases[] = {{std::nullopt, 0, kMaxDecodePixels},
               {std::nullopt, 300000000u, kMaxDecodePixels},
               {4000000u, 0, 4000000u},
               {256000000u, 0, 256000000u},
               {4000000u, 9000u, 9000u}};
  for (const Case& c : cases) {
    ScopedTestPreferences prefs;
    prefs.prefs().max_texture_resolution = c.preference;
    auto reader = std::make_shared<FakeImageReader>();
    // The fake needs an image to hand back, since a load whose reader yields none fails. Its 4 x 4
    // size plays no part; what counts is the limit recorded for the decode.
    reader->image = bitmap(4, 4, PixelFormat::RGBA8);
    auto generator = with_reader(reader);
    generator->max_pixels = c.max_pixels;
    ASSERT_EQ(generator->load({1, 2, 3}), nullptr);
    ASSERT_EQ(reader->decode_limits.size(), 1u);
    EXPECT_EQ(reader->decode_limits[0].max_pixels, c.asked) << c.max_pixels;
    // An edge limit of 0 shows that the request is bounded by pixel count alone.
    EXPECT_EQ(reader->decode_limits[0].max_edge, 0u);
  }
}

// A few hundred bytes that claim 65500 x 65500 pixels decode reduced under
// the cap instead of asking for gigabytes, and the factor says so.
TEST(TextureGeneratorImageReader, HugeClaimedSizeDecodesReducedWithoutABudget) {
  EditCorePreferences::set_instance(nullptr);
  // Only the frame size in the header is changed; the picture data stays that of a 16 x 16 JPEG.
  // The full claim would be 4,290,250,000 pixels, and a factor of 4 would still leave 16375 x
  // 16375 = 268,140,625. A factor of 8 gives 65500 / 8 = 8187.5, rounded up to 8188 per side, or
  // 67,043,344 pixels.
  const Bytes huge = with_frame_size(make_test_jpeg(16, 16, 1), 65500, 65500);
  ASSERT_LT(huge.size(), 2000u);
  TextureGenerator_ImageReader generator;
  ASSERT_EQ(generator.load(huge), nullptr);
  // The product is taken in 64 bits because an unreduced 65500 x 65500 would overflow int and
  // could slip past the comparison.
  EXPECT_LE(int64_t(generator.get_size().width) * generator.get_size().height, int64_t(kMaxDecodePixels));
  EXPECT_DOUBLE_EQ(generator.scale, 8.0);
  EXPECT_EQ(generator.get_size().width, 8188);
}

TEST(TextureGeneratorImageReader, UploadPassesTheImageMemoryStrideAndFormat) {
  struct Case {
    PixelFormat format;
    uint32_t gl_format;
  } cases[] = {{PixelFormat::RGBA8, kTextureFormatRGBA}, {PixelFormat::Grey8, kTextureFormatLuminance}};
  for (const Case& c : cases) {
    auto reader = std::make_shared<FakeImageReader>();
    reader->image = bitmap(50, 40, c.format);
    auto generator = with_reader(reader);
    ASSERT_EQ(generator->load({0}), nullptr);
    RecordingTextureRenderer renderer;
    // The rectangle starts inside the 50 x 40 image and ends at its far corner: 16 + 34 = 50 and 8
    // + 32 = 40.
    generator->upload(renderer, TextureRect{16, 8, 34, 32});
    ASSERT_EQ(renderer.uploads.size(), 1u);
    // The renderer is given the start of the image memory, not the address of the rectangle's
    // first pixel. The offset travels in the rectangle, and the stride is the image's own
    // bytes_per_row, so nothing is copied or repacked on the way.
    EXPECT_EQ(renderer.uploads[0].data, reader->image->data);
    EXPECT_EQ(renderer.uploads[0].stride, reader->image->bytes_per_row);
    EXPECT_EQ(renderer.uploads[0].format, c.gl_format);
    EXPECT_EQ(renderer.uploads[0].rect, (TextureRect{16, 8, 34, 32}));
  }
}

TEST(TextureGeneratorImageReader, NewImageFlagFollowsLoadsAndUploads) {
  TextureGenerator_ImageReader generator;
  EXPECT_FALSE(generator.has_image());
  EXPECT_FALSE(generator.has_new_image());
  EXPECT_EQ(generator.get_size(), (TextureSize{0, 0}));
  ASSERT_EQ(generator.load(make_test_jpeg(32, 16, 3)), nullptr);
  EXPECT_TRUE(generator.has_new_image());
  RecordingTextureRenderer renderer;
  generator.begin_upload();
  generator.upload(renderer, TextureRect{0, 0, 32, 16});
  // One upload call may cover just part of the image, so the flag stays set until end_upload
  // closes the round.
  EXPECT_TRUE(generator.has_new_image());
  generator.end_upload();
  EXPECT_FALSE(generator.has_new_image());
  EXPECT_TRUE(generator.has_image());
  // A failed load changes nothing; a new image must be uploaded again.
  EXPECT_NE(generator.load(fs_bytes("no image")), nullptr);
  EXPECT_FALSE(generator.has_new_image());
  ASSERT_EQ(generator.load(make_test_jpeg(20, 10, 3)), nullptr);
  EXPECT_TRUE(generator.has_new_image());
  EXPECT_EQ(generator.get_size(), (TextureSize{20, 10}));
  generator.release_image();
  EXPECT_FALSE(generator.has_image());
  EXPECT_FALSE(generator.has_new_image());
  EXPECT_FALSE(generator.is_live_source());
}

// A picture read from a file is let go once the texture holds it and decoded
// from the file again, to the same pixels, when a new upload or a copy needs
// it; one decoded from bytes alone is kept.
TEST(TextureGeneratorImageReader, APictureFromAFileIsLetGoOnceUploaded) {
  FsScratchDir dir;
  const std::vector<uint8_t> jpeg = make_test_jpeg(32, 16, 3);
  write_bytes(dir / "photo.jpg", jpeg);
  struct Case {
    const char* label;
    bool from_file;
    bool release;
    bool kept;  // the image is held after the upload
  };
  // Letting go takes both the option and a file to decode from again. Bytes passed to load leave
  // no such source, so the third case keeps its image although release is true.
  const Case cases[] = {
      {"file, let go", true, true, false},
      {"file, kept without the option", true, false, true},
      {"bytes, kept", false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TextureGenerator_ImageReader generator;
    generator.release_after_upload = c.release;
    ASSERT_EQ(c.from_file ? generator.load_file(dir / "photo.jpg") : generator.load(jpeg), nullptr);
    // The pixels are copied out before the upload, because the generator may drop its image in
    // end_upload. The 16 is the height of the test picture.
    const std::vector<uint8_t> pixels(generator.get_image()->data,
                                      generator.get_image()->data + generator.get_image()->bytes_per_row * 16);
    RecordingTextureRenderer renderer;
    generator.begin_upload();
    generator.upload(renderer, TextureRect{0, 0, 32, 16});
    generator.end_upload();
    EXPECT_EQ(generator.get_image() != nullptr, c.kept);
    // After a release get_image is null, yet has_image stays true and the size is still known: the
    // generator can produce the picture again, so callers must not take has_image as proof that
    // pixels are in memory.
    EXPECT_TRUE(generator.has_image());
    EXPECT_FALSE(generator.has_new_image());
    EXPECT_EQ(generator.get_size(), (TextureSize{32, 16}));
    // Returns the held image, or decodes the file again if it was let go. The fresh decode is not
    // stored in the generator, as the check of get_image below shows.
    auto copy = generator.get_or_decode_image();
    ASSERT_TRUE(copy);
    EXPECT_EQ(std::vector<uint8_t>(copy->data, copy->data + copy->bytes_per_row * 16), pixels);
    EXPECT_EQ(generator.get_image() != nullptr, c.kept);  // the copy is the caller's
    copy.reset();
    // A texture made anew (another context) uploads the same pixels again.
    generator.begin_upload();
    // begin_upload itself brings a released image back, so the pixels are there before the first
    // upload call. No new load was needed, and end_upload lets them go again under the same rule.
    ASSERT_TRUE(generator.get_image());
    EXPECT_EQ(std::vector<uint8_t>(generator.get_image()->data, generator.get_image()->data + pixels.size()), pixels);
    generator.upload(renderer, TextureRect{0, 0, 32, 16});
    generator.end_upload();
    EXPECT_EQ(renderer.uploads.size(), 2u);
    EXPECT_EQ(generator.get_image() != nullptr, c.kept);
  }
}

TEST(TextureGeneratorImageReader, ReadSizeGivesTheFullSizeAndTouchesNothing) {
  FsScratchDir dir;
  write_bytes(dir / "big.jpg", make_test_jpeg(1600, 1000, 3));
  write_bytes(dir / "small.png", make_test_png(png_spec(7, 5, 6)));
  TextureGenerator_ImageReader generator;
  // The budget forces a reduced decode of the 1,600,000 pixel file, so the full size from
  // read_size can be told apart from the size of the loaded image.
  generator.max_pixels = 10000;
  ASSERT_EQ(generator.load_file(dir / "big.jpg"), nullptr);
  const auto image = generator.get_image();
  const TextureSize decoded = generator.get_size();
  EXPECT_LT(decoded.width, 1600);
  auto size = generator.read_size(dir / "big.jpg");
  ASSERT_TRUE(size.ok());
  EXPECT_EQ(size.value().width, 1600u);
  EXPECT_EQ(size.value().height, 1000u);
  auto png = generator.read_size(dir / "small.png");
  ASSERT_TRUE(png.ok());
  EXPECT_EQ(png.value().width, 7u);
  // Compares identity, not content: read_size must not replace the held image even with an equal
  // one.
  EXPECT_EQ(generator.get_image(), image);
  EXPECT_EQ(generator.get_size(), decoded);
  EXPECT_FALSE(generator.read_size(dir / "missing.png").ok());
}

// Bad files give the errors of the file and image layers and keep the image.
struct BadInputCase {
  const char* name;
  std::function<void(const Path&)> make;  // writes the file (or not)
  // A type_info cannot be copied but lives until the program ends, so the stored cases can hold a
  // reference here and a pointer for the optional cause.
  const std::type_info& error;
  const std::type_info* cause;  // of the error's first cause, when it matters
};

class TextureBadInput : public testing::TestWithParam<BadInputCase> {};

TEST_P(TextureBadInput, FailsWithTheLayersErrorAndKeepsTheEarlierImage) {
  const BadInputCase& c = GetParam();
  FsScratchDir dir;
  const Path good = dir / "good.jpg";
  const Path bad = dir / "bad";
  write_bytes(good, make_test_jpeg(40, 30, 3));
  c.make(bad);
  TextureGenerator_ImageReader generator;
  ASSERT_EQ(generator.load_file(good), nullptr);
  const auto image = generator.get_image();
  // A 40 x 30 image loaded without reduction has a factor of 1.0, so 3.0 is a value that a load
  // would not set itself. If the failing load reset or recomputed the factor, the last check would
  // see it.
  generator.scale = 3.0;  // the factor of the kept image stays too
  const VNErrorPtr error = generator.load_file(bad);
  ASSERT_NE(error, nullptr);
  // typeid gives the dynamic type only when applied to the object, not to the pointer. The
  // comparison is exact, so an error of a derived class would not match.
  const VNError& failure = *error;
  EXPECT_EQ(typeid(failure), c.error) << error->get_full_message();
  if (c.cause) {
    ASSERT_FALSE(error->causes.empty());
    const VNError& cause = *error->causes[0];
    EXPECT_EQ(typeid(cause), *c.cause);
  }
  // Damaged input must not be mistaken for a memory shortage, which load reports by a rule of its
  // own.
  EXPECT_EQ(find_out_of_memory_error(error), nullptr);
  EXPECT_EQ(generator.get_image(), image);
  EXPECT_EQ(generator.get_size(), (TextureSize{40, 30}));
  EXPECT_EQ(generator.scale, 3.0);
}

Bytes png_cut_in_data() {
  const Bytes png = make_test_png(png_spec(64, 64, 6));
  // The first half keeps the PNG signature, so the format is still recognised and the failure
  // comes from reading the image instead of from an unsupported format.
  return Bytes(png.begin(), png.begin() + long(png.size() / 2));
}

// The cases split by layer. A path that cannot be read fails in the file layer, with the precise
// reason as its cause when the file is missing. Bytes without a known signature, including none at
// all, give UnsupportedFormat; a known signature followed by broken content gives CannotReadImage.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextureBadInput,
    testing::Values(
        BadInputCase{"MissingFile", [](const Path&) {}, typeid(VNError_Files_CannotReadFile),
                     &typeid(VNError_Files_FileDoesNotExist)},
        BadInputCase{"Directory", [](const Path& p) { fs_mkdir(p); }, typeid(VNError_Files_CannotReadFile), nullptr},
        BadInputCase{"EmptyFile", [](const Path& p) { write_bytes(p, {}); },
                     typeid(VNError_ImageReader_UnsupportedFormat), nullptr},
        BadInputCase{"NoImage", [](const Path& p) { fs_write_text(p, "GIF89a is not read here"); },
                     typeid(VNError_ImageReader_UnsupportedFormat), nullptr},
        BadInputCase{"JpegCutInItsHeader",
                     [](const Path& p) {
                       const Bytes jpeg = make_test_jpeg(40, 30, 3);
                       // Half of the offset where the scan data starts lies inside the header
                       // segments, so no picture data remains at all. The cast to long keeps the
                       // iterator arithmetic signed.
                       write_bytes(p, Bytes(jpeg.begin(), jpeg.begin() + long(scan_data_offset(jpeg) / 2)));
                     },
                     typeid(VNError_ImageReader_CannotReadImage), nullptr},
        BadInputCase{"PngCutInItsData", [](const Path& p) { write_bytes(p, png_cut_in_data()); },
                     typeid(VNError_ImageReader_CannotReadImage), nullptr},
        // Byte 20 lies in the header chunk's height: the CRC no longer matches.
        BadInputCase{"PngWithADamagedChunk",
                     [](const Path& p) { write_bytes(p, damaged(make_test_png(png_spec(16, 16, 2)), 20)); },
                     typeid(VNError_ImageReader_CannotReadImage), nullptr}),
    [](const testing::TestParamInfo<BadInputCase>& info) { return std::string(info.param.name); });

TEST(TextureGeneratorImageReader, UnreadableFile) {
  FsScratchDir dir;
  const Path path = dir / "locked.jpg";
  write_bytes(path, make_test_jpeg(8, 8, 3));
  ASSERT_EQ(::chmod(path.to_string().c_str(), 0000), 0);
  // Mode 0000 does not stop root from reading, so the load has to run without privileges for the
  // test to hold under any user. The outcome comes back as a number: 0 for the expected error, 1
  // for no error, 2 for an error of another type.
  const int code = fs_run_unprivileged([&] {
    TextureGenerator_ImageReader generator;
    const VNErrorPtr error = generator.load_file(path);
    if (!error) return 1;
    return dynamic_cast<const VNError_Files_CannotReadFile*>(error.get()) ? 0 : 2;
  });
  EXPECT_EQ(code, 0);
}

// The out-of-memory rule: small images report the shortage itself, larger
// ones the decoder's error; the file's size stands in for a missing budget.
TEST(TextureGeneratorImageReader, OutOfMemoryWhileDecoding) {
  // The number tested is the budget, or width x height when there is none. 640 x 480 = 307,200
  // still counts as small, while 641 x 480 = 307,680 does not. A budget of 1,000,000 makes the
  // same small image report the decoder's error, and one of 300,000 makes a 48,000,000 pixel image
  // report the shortage. If the size is needed but its query fails, that error is returned
  // instead.
  struct Case {
    const char* name;
    uint32_t width, height;
    uint32_t budget;
    int depth;       // where the shortage sits: 0 the error itself, 1 its cause, 2 below
    bool size_fails; // the size query of the reader fails
    const char* expected;  // "oom", "decoder" or "size"
  } cases[] = {
      {"SmallImageWithoutBudget", 640, 480, 0, 1, false, "oom"},
      {"SameFailureWithABudget", 640, 480, 1000000, 1, false, "decoder"},
      {"JustOverTheSmallLimit", 641, 480, 0, 1, false, "decoder"},
      {"SmallBudgetDeepShortage", 8000, 6000, 300000, 2, false, "oom"},
      {"ShortageItself", 100, 100, 0, 0, false, "oom"},
      {"SizeQueryFails", 640, 480, 0, 1, true, "size"},
  };
  for (const Case& c : cases) {
    auto reader = std::make_shared<FakeImageReader>();
    reader->size = ImageSize{c.width, c.height};
    auto oom = std::make_shared<VNError_OutOfMemory>(int64_t(c.width) * c.height * 4, true);
    VNErrorPtr decoder = oom;
    // Wraps the shortage once per level, after an unrelated first cause, so a search that follows
    // only the first cause would miss it. Depth 2 gives CannotReadImage, then CannotReadImage,
    // then the shortage; depth 0 leaves the shortage as the decoder's own error.
    for (int d = 0; d < c.depth; ++d) {
      auto outer = std::make_shared<VNError_ImageReader_CannotReadImage>();
      outer->causes = {std::make_shared<VNError_ImageReader_ReaderError>(), decoder};
      decoder = outer;
    }
    reader->decode_error = decoder;
    const VNErrorPtr size_error = std::make_shared<VNError_ImageReader_ReaderError>();
    if (c.size_fails) reader->size_error = size_error;
    auto generator = with_reader(reader);
    generator->max_pixels = c.budget;
    const VNErrorPtr error = generator->load({0});
    const std::string expected = c.expected;
    if (expected == "oom") {
      // Error pointers are compared, so load has to return the very object from inside the chain,
      // not a new error of the same type.
      EXPECT_EQ(error, VNErrorPtr(oom)) << c.name;
    } else if (expected == "size") {
      EXPECT_EQ(error, size_error) << c.name;
    } else {
      EXPECT_EQ(error, decoder) << c.name;
    }
    // This was the generator's first load, so a failure has to leave it empty with the factor at
    // its initial 1.0.
    EXPECT_FALSE(generator->has_image()) << c.name;
    EXPECT_EQ(generator->scale, 1.0) << c.name;
  }
}

TEST(TextureGeneratorImageReader, ReaderWithoutImageOrHeaderFailsAndKeepsTheImage) {
  auto reader = std::make_shared<FakeImageReader>();
  reader->image = bitmap(3, 2, PixelFormat::RGBA8);
  auto generator = with_reader(reader);
  ASSERT_EQ(generator->load({0}), nullptr);
  const auto kept = generator->get_image();
  reader->image.reset();
  // The fake now reports neither an image nor an error. The generator must turn that into an error
  // of its own instead of accepting an empty result.
  EXPECT_NE(generator->load({0}), nullptr);
  reader->header_error = std::make_shared<VNError_ImageReader_ReaderError>();
  EXPECT_EQ(generator->load({0}), reader->header_error);
  // Three loads but two decodes: the header error ends the third load before a decode is asked
  // for.
  EXPECT_EQ(reader->decode_limits.size(), 2u);
  EXPECT_EQ(generator->get_image(), kept);
  EXPECT_EQ(generator->get_size(), (TextureSize{3, 2}));
}

TEST(TextureGeneratorImageReader, FindsTheFirstShortageDepthFirst) {
  auto first = std::make_shared<VNError_OutOfMemory>(1, true);
  auto second = std::make_shared<VNError_OutOfMemory>(2, true);
  auto left = std::make_shared<VNError_ImageReader_ReaderError>();
  left->causes = {std::make_shared<VNError_ImageReader_ReaderError>(), first};
  auto top = std::make_shared<VNError_ImageReader_CannotReadImage>();
  // The second shortage sits directly below top and the first one a level deeper, inside left. A
  // breadth-first search would return second; going through left completely before its sibling
  // returns first. The null entry must be skipped without ending the search.
  top->causes = {nullptr, left, second};
  EXPECT_EQ(find_out_of_memory_error(top), VNErrorPtr(first));
  // An error without causes and a null error both give null, so callers can pass on any result
  // unchecked.
  EXPECT_EQ(find_out_of_memory_error(left->causes[0]), nullptr);
  EXPECT_EQ(find_out_of_memory_error(nullptr), nullptr);
}

}  // namespace texture_generator_image_reader_test

// Camera frames into RGBA pictures: YUYV built by hand and checked against
// the BT.601 video-range formula, JPEG written with the project's writer and
// checked against the project's own (libjpeg-turbo) reader, the frame
// checks, and the pool that never writes a picture someone holds.

#include "media/camera/CameraFrameConverter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "media/image/BitmapImage.h"
#include "media/image/ImageReader_JPEG.h"
#include "media/image/ImageWriter_JPEG.h"
#include "media/support/TestImages.h"

namespace CameraFrameConverterTest {

// Pixel limit handed to the converters in these tests: 16,777,216. The int product still fits
// before it is widened to uint64_t. The tests for refused frames go past it with 8192 x 4096 and
// with a claimed 9000 x 9000.
constexpr uint64_t kCap = 4096 * 4096;

struct Yuv {
  int y, u, v;
};

// Clamping has to come before the narrowing cast: a plain cast of 298 would wrap to 42 and turn a
// bright channel dark.
uint8_t clip(int v) { return uint8_t(std::clamp(v, 0, 255)); }

// BT.601, video range.
std::array<uint8_t, 3> expected_rgb(Yuv c) {
  // Worked for {81, 90, 240}: y is 75.68, u is -38 and v is 112, so red is 254.44, green -0.48 and
  // blue -0.97. After adding 0.5, cutting to int and clipping, the pixel is {254, 0, 0}.
  const double y = 1.164383 * (c.y - 16), u = c.u - 128, v = c.v - 128;
  return {clip(int(y + 1.596027 * v + 0.5)), clip(int(y - 0.391762 * u - 0.812968 * v + 0.5)),
          clip(int(y + 2.017232 * u + 0.5))};
}

// A YUYV frame whose row y has colour colours[y % n]; lines padded to bytes_per_line.
std::vector<uint8_t> yuyv_bytes(int width, int height, int bytes_per_line, const std::vector<Yuv>& colours) {
  // Bytes that no pixel covers stay 0xee, so a converter that reads line padding as pixels
  // produces a colour the test does not expect.
  std::vector<uint8_t> bytes(size_t(bytes_per_line) * height, 0xee);
  for (int y = 0; y < height; ++y) {
    const Yuv c = colours[y % colours.size()];
    // Four bytes hold two pixels with one shared u and v, so the loop steps by pairs and leaves an
    // odd last pixel as filler. Both pixels get the same y, which makes the expected colour the
    // same for the whole row.
    for (int x = 0; x + 1 < width; x += 2) {
      // A pixel takes two bytes on average: with lines of 64 bytes, row 2 and x = 4 start at 2 *
      // 64 + 8 = 136.
      uint8_t* p = &bytes[size_t(y) * bytes_per_line + size_t(x) * 2];
      p[0] = uint8_t(c.y);
      p[1] = uint8_t(c.u);
      p[2] = uint8_t(c.y);
      p[3] = uint8_t(c.v);
    }
  }
  return bytes;
}

// The frame only points into bytes, so the vector must outlive it; a temporary vector would leave
// data dangling. The size comes from the vector and not from the dimensions, which lets a test
// claim a width or height that the bytes do not back.
CameraFrame frame_of(CameraFrame::Format format, int width, int height, int bytes_per_line,
                     const std::vector<uint8_t>& bytes) {
  CameraFrame f;
  f.format = format;
  f.width = width;
  f.height = height;
  f.bytes_per_line = bytes_per_line;
  f.data = bytes.data();
  f.size = bytes.size();
  return f;
}

// Largest absolute difference at one pixel over the first channels values. Passing 3 leaves alpha
// out, passing 4 includes it.
int channel_error(const BitmapImage& picture, int x, int y, const uint8_t* want, int channels) {
  int worst = 0;
  for (int c = 0; c < channels; ++c) worst = std::max(worst, std::abs(int(picture.row(y)[x * 4 + c]) - int(want[c])));
  return worst;
}

TEST(FrameConverter, YuyvColoursByTheVideoRangeFormula) {
  const std::vector<Yuv> colours = {{16, 128, 128},  {235, 128, 128}, {81, 90, 240},  {145, 54, 34},
                                    {41, 240, 110},  {126, 128, 128}, {200, 100, 160}, {60, 200, 60}};
  struct Row {
    const char* name;
    int width, height, bytes_per_line;
    std::vector<Yuv> colours;
  };
  // The padded row uses only 20 of its 64 bytes per line, and the pixel pair is the smallest frame
  // YUYV can hold. Sixteen lines with eight colours show each stripe twice.
  const Row rows[] = {
      {"flat grey", 16, 4, 32, {colours[5]}},
      {"flat red", 6, 3, 12, {colours[2]}},
      {"stripes of eight colours", 8, 16, 16, colours},
      {"padded lines", 10, 8, 64, colours},
      {"one pixel pair", 2, 1, 4, {colours[7]}},
  };
  // One converter serves all the rows, so the picture size also changes between calls here.
  CameraFrameConverter converter(kCap);
  for (const Row& r : rows) {
    const std::vector<uint8_t> bytes = yuyv_bytes(r.width, r.height, r.bytes_per_line, r.colours);
    const auto picture = converter.convert(frame_of(CameraFrame::Format::yuyv, r.width, r.height, r.bytes_per_line, bytes));
    ASSERT_NE(picture, nullptr) << r.name;
    ASSERT_EQ(picture->width, r.width) << r.name;
    ASSERT_EQ(picture->height, r.height) << r.name;
    EXPECT_EQ(picture->format, PixelFormat::RGBA8);
    for (int y = 0; y < r.height; ++y) {
      // Picks the colour with the same modulo as yuyv_bytes, so the two must change together.
      const auto want = expected_rgb(r.colours[y % r.colours.size()]);
      for (int x = 0; x < r.width; ++x) {
        // Two steps per channel leave room for a converter that rounds differently from the
        // floating-point formula. Alpha has no such margin and must be exactly 255.
        ASSERT_LE(channel_error(*picture, x, y, want.data(), 3), 2) << r.name << " at " << x << "," << y;
        ASSERT_EQ(picture->row(y)[x * 4 + 3], 255) << r.name;
      }
    }
  }
}

// Four blocks of distinct colours, so that a turned, mirrored or shifted copy shows.
std::shared_ptr<BitmapImage> four_blocks(int width, int height) {
  // The last two arguments of fill_rect are the far corner, not a size: for 64 x 48 the second
  // block spans x from 32 to 64 and y from 0 to 24.
  auto image = BitmapImage::create(width, height, PixelFormat::RGBA8).value();
  image->fill_rect(0, 0, width / 2, height / 2, 0xe02020ffu);
  image->fill_rect(width / 2, 0, width, height / 2, 0x20e020ffu);
  image->fill_rect(0, height / 2, width / 2, height, 0x2020e0ffu);
  image->fill_rect(width / 2, height / 2, width, height, 0xe0e020ffu);
  return image;
}

// Uses EXPECT because the fatal ASSERT macros cannot be used in a function that returns a value. A
// failed decode comes back as null, which the caller has to check before reading rows.
std::shared_ptr<BitmapImage> decode_reference(const std::vector<uint8_t>& jpeg) {
  ImageReader_JPEG reader;
  reader.set_source_bytes(jpeg);
  EXPECT_TRUE(reader.read_header().ok());
  auto decoded = reader.decode(DecodeLimits{}, nullptr);
  EXPECT_TRUE(decoded.ok());
  return decoded.ok() ? decoded.value() : nullptr;
}

TEST(FrameConverter, JpegAsTheProjectsReaderDecodesIt) {
  const std::vector<uint8_t> jpeg = ImageWriter_JPEG(90).write(four_blocks(64, 48), nullptr);
  ASSERT_FALSE(jpeg.empty());
  const auto reference = decode_reference(jpeg);
  ASSERT_NE(reference, nullptr);
  struct Row {
    const char* name;
    int frame_width, frame_height;
  };
  // A frame that claims another size than the JPEG holds gets what both share.
  for (const Row& r : {Row{"same size", 64, 48}, Row{"frame narrower and taller", 32, 64}, Row{"frame smaller", 10, 6}}) {
    CameraFrameConverter converter(kCap);
    // The line length is 0 because compressed data has no lines; for a JPEG the converter has to
    // accept that.
    const auto picture = converter.convert(frame_of(CameraFrame::Format::jpeg, r.frame_width, r.frame_height, 0, jpeg));
    ASSERT_NE(picture, nullptr) << r.name;
    ASSERT_EQ(picture->width, r.frame_width) << r.name;
    ASSERT_EQ(picture->height, r.frame_height) << r.name;
    for (int y = 0; y < r.frame_height; ++y) {
      for (int x = 0; x < r.frame_width; ++x) {
        // 64 and 48 are the JPEG's own size. The picture is cropped or filled from the top left
        // corner, never scaled: the 32 x 64 frame gets the left half of the JPEG and opaque black
        // in rows 48 to 63.
        if (x < 64 && y < 48) {
          ASSERT_LE(channel_error(*picture, x, y, reference->row(y) + x * 4, 4), 3) << r.name << " at " << x << "," << y;
        } else {
          const uint8_t black[4] = {0, 0, 0, 255};
          ASSERT_EQ(channel_error(*picture, x, y, black, 4), 0) << r.name << " outside the JPEG at " << x << "," << y;
        }
      }
    }
  }
}

TEST(FrameConverter, FramesThatGiveNoPicture) {
  const std::vector<uint8_t> yuyv = yuyv_bytes(8, 4, 16, {{100, 128, 128}});
  const std::vector<uint8_t> jpeg = ImageWriter_JPEG(90).write(four_blocks(16, 16), nullptr);
  const std::vector<uint8_t> not_jpeg(200, 0x5a);
  // Needs a JPEG of at least 20 bytes, otherwise the end iterator would run past the vector.
  const std::vector<uint8_t> cut_short(jpeg.begin(), jpeg.begin() + 20);
  // A few bytes whose header claims 9000 x 9000: above the cap, never decoded.
  const std::vector<uint8_t> huge_claim = with_frame_size(make_test_jpeg(16, 16, 3, {}, 80), 9000, 9000);
  // Just 64 bytes back a frame that claims 16384 * 4096, so the refusal has to come before any row
  // is read.
  std::vector<uint8_t> big(64);
  struct Row {
    const char* name;
    CameraFrame frame;
  };
  // Works on a copy of the frame and changes only the claimed size; the bytes behind it stay
  // complete.
  auto with_size = [](CameraFrame f, size_t size) {
    f.size = size;
    return f;
  };
  auto without_data = [](CameraFrame f) {
    f.data = nullptr;
    return f;
  };
  // Several rows sit one step past a limit: 15 bytes per line where 8 pixels need 16, and 63 bytes
  // where four lines need 64. The sides of 1 << 30 multiply to 2^60, which 32-bit arithmetic could
  // not hold.
  const Row rows[] = {
      {"0 x 0", frame_of(CameraFrame::Format::yuyv, 0, 0, 0, yuyv)},
      {"negative width", frame_of(CameraFrame::Format::yuyv, -8, 4, 16, yuyv)},
      {"odd width", frame_of(CameraFrame::Format::yuyv, 7, 4, 16, yuyv)},
      {"lines shorter than two bytes a pixel", frame_of(CameraFrame::Format::yuyv, 8, 2, 15, yuyv)},
      {"cut short", with_size(frame_of(CameraFrame::Format::yuyv, 8, 4, 16, yuyv), 16 * 4 - 1)},
      {"no bytes", without_data(frame_of(CameraFrame::Format::yuyv, 8, 4, 16, yuyv))},
      {"above the pixel cap", frame_of(CameraFrame::Format::yuyv, 8192, 4096, 16384, big)},
      {"huge claimed size", frame_of(CameraFrame::Format::jpeg, 1 << 30, 1 << 30, 0, jpeg)},
      {"another pixel format", frame_of(CameraFrame::Format::other, 8, 4, 16, yuyv)},
      {"JPEG that does not decode", frame_of(CameraFrame::Format::jpeg, 16, 16, 0, not_jpeg)},
      {"JPEG cut inside its header", frame_of(CameraFrame::Format::jpeg, 16, 16, 0, cut_short)},
      {"JPEG claiming more pixels than the cap", frame_of(CameraFrame::Format::jpeg, 16, 16, 0, huge_claim)},
  };
  CameraFrameConverter converter(kCap);
  for (const Row& r : rows) EXPECT_EQ(converter.convert(r.frame), nullptr) << r.name;
  // The count covers the JPEG rows as well, so a bad or oversized header has to be noticed before
  // a picture is taken from the pool.
  EXPECT_EQ(converter.allocations(), 0) << "no picture is made for a frame that cannot be converted";
}

TEST(FrameConverter, AJpegCutInItsDataGivesAFrameSizedPictureOrNone) {
  const std::vector<uint8_t> jpeg = ImageWriter_JPEG(90).write(four_blocks(64, 48), nullptr);
  CameraFrameConverter converter(kCap);
  // The cuts fall in the middle, just before the two-byte end marker, and after 400 bytes, so the
  // JPEG must be at least that long. Null and a full-sized picture are both accepted; a picture of
  // another size is not.
  for (size_t keep : {jpeg.size() / 2, jpeg.size() - 2, size_t(400)}) {
    const std::vector<uint8_t> cut(jpeg.begin(), jpeg.begin() + keep);
    const auto picture = converter.convert(frame_of(CameraFrame::Format::jpeg, 64, 48, 0, cut));
    if (picture) {
      EXPECT_EQ(picture->width, 64) << keep;
      EXPECT_EQ(picture->height, 48) << keep;
    }
  }
}

uint8_t first_red(const std::shared_ptr<BitmapImage>& picture) { return picture->row(0)[0]; }

TEST(FrameConverter, AHeldPictureIsNeverWrittenAgain) {
  const std::vector<uint8_t> dark = yuyv_bytes(8, 4, 16, {{30, 128, 128}});
  const std::vector<uint8_t> light = yuyv_bytes(8, 4, 16, {{220, 128, 128}});
  CameraFrameConverter converter(kCap);
  const auto held = converter.convert(frame_of(CameraFrame::Format::yuyv, 8, 4, 16, dark));
  ASSERT_NE(held, nullptr);
  const uint8_t before = first_red(held);
  std::shared_ptr<BitmapImage> latest;
  // Repeating the call gives the pool several chances to hand out the held picture by mistake.
  // Comparing addresses catches reuse even if the pixels happened to match.
  for (int i = 0; i < 5; ++i) {
    latest = converter.convert(frame_of(CameraFrame::Format::yuyv, 8, 4, 16, light));
    ASSERT_NE(latest, nullptr);
    EXPECT_NE(latest.get(), held.get());
  }
  EXPECT_EQ(first_red(held), before) << "the held picture kept its pixels";
  // By the formula, y = 30 gives about 16 and y = 220 about 238, so a gap of 100 is passed easily
  // when the new frame was really written.
  EXPECT_GT(first_red(latest), before + 100);
}

TEST(FrameConverter, TwoPicturesServeASteadyStreamAndEverySizeGetsItsOwn) {
  CameraFrameConverter converter(kCap);
  std::shared_ptr<BitmapImage> latest;  // as the stream holds it
  const std::vector<uint8_t> bytes = yuyv_bytes(16, 8, 32, {{100, 128, 128}});
  // The old picture is released only after convert returns, so one is in use during every call but
  // the first. The first two calls allocate one each, and from then on the two take turns, giving
  // 2 allocations for 20 frames.
  for (int i = 0; i < 20; ++i) latest = converter.convert(frame_of(CameraFrame::Format::yuyv, 16, 8, 32, bytes));
  EXPECT_EQ(converter.allocations(), 2);

  struct Row {
    int width, height;
  };
  // Sizes return after a change, so a pooled picture left from another size would show up as a
  // wrong width, height or row length.
  for (const Row& r : {Row{4, 2}, Row{16, 8}, Row{2, 8}, Row{16, 8}, Row{4, 2}}) {
    const std::vector<uint8_t> sized = yuyv_bytes(r.width, r.height, r.width * 2, {{100, 128, 128}});
    latest = converter.convert(frame_of(CameraFrame::Format::yuyv, r.width, r.height, r.width * 2, sized));
    ASSERT_NE(latest, nullptr);
    EXPECT_EQ(latest->width, r.width);
    EXPECT_EQ(latest->height, r.height);
    EXPECT_EQ(latest->bytes_per_row, r.width * 4);
  }
}

}  // namespace CameraFrameConverterTest

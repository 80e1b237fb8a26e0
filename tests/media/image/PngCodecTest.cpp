/*
 * Decodes generated PNG files and compares the bytes with values calculated from the same PngSpec,
 * then feeds the reader damaged files and checks which cause its error carries. A reader goes
 * through a fixed order here: a source is set, read_header succeeds, then decode runs, and a
 * further decode is preceded by a new read_header. The row downscaler is tested alone first, and
 * then through decode with limits. Files from the writer are read back both by this reader and by
 * Qt, so that an error shared by reader and writer would still show.
 */
#include "media/image/ImageReader_PNG.h"
#include "media/image/ImageWriter_PNG.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include <QImage>

#include "base/core/VNError_OutOfMemory.h"
#include "media/exif/Exif.h"
#include "media/exif/ExifHeader.h"
#include "media/image/ImageLoading.h"
#include "media/image/MimeTypes.h"
#include "media/image/RowDownscaler.h"
#include "media/image/VNError_ImageReader_CannotReadImage.h"
#include "media/image/VNError_ImageReader_CorruptedImage.h"
#include "media/image/VNError_ImageReader_ReaderError.h"
#include "media/support/TestImages.h"
#include "support/FsScratch.h"

namespace {

// True only for a CannotReadImage error with exactly one cause, and that cause an E. A null error
// gives false, because the cast of a null pointer yields null and the causes are then not looked
// at.
template <typename E>
bool caused_by(const VNErrorPtr& error) {
  return dynamic_cast<const VNError_ImageReader_CannotReadImage*>(error.get()) && error->causes.size() == 1 &&
         dynamic_cast<const E*>(error->causes[0].get());
}

std::shared_ptr<ImageReader> png_reader(const Bytes& png) {
  auto r = ImageReader::create_for_bytes(png);
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.value()->get_mime_type(), "image/png");
  return r.value();
}

// A header failure is returned as it is and decode is not called. scale may stay null when the
// caller does not want the reduction factor.
VNResult<std::shared_ptr<BitmapImage>> decode(const Bytes& png, DecodeLimits limits = {}, double* scale = nullptr) {
  auto reader = png_reader(png);
  auto header = reader->read_header();
  if (!header.ok()) return header.get_error();
  return reader->decode(limits, scale);
}

// The bytes a pixel of spec decodes to (Grey8: 1, RGBA8: 4).
std::vector<int> expected_pixel(const PngSpec& s, int x, int y) {
  // Brings one sample to 8 bits. A 16-bit sample keeps its high byte, so 0x1234 becomes 0x12. Grey
  // below 8 bits is stretched to the full range: at depth 2 the value 2 becomes 2 * 255 / 3 = 170.
  // Palette indexes must stay unscaled, hence the test for colour type 0.
  auto sample = [&](int c) {
    const int v = png_test_sample(x, y, c, s.bit_depth, s.colour_type);
    if (s.bit_depth == 16) return v >> 8;
    if (s.bit_depth < 8 && s.colour_type == 0) return v * 255 / ((1 << s.bit_depth) - 1);
    return v;
  };
  // A tRNS chunk counts for palette pictures only: grey stays one byte per pixel with it, and RGB
  // keeps alpha 255.
  switch (s.colour_type) {
    case 0: return {sample(0)};
    case 2: return {sample(0), sample(1), sample(2), 255};
    // Palette entry i holds the colour (10i, 20i, 30i), each taken modulo 256. Entry 13 is thus
    // (130, 4, 134). With tRNS its alpha is 255 - 7 * 13 = 164.
    case 3: {
      const int i = sample(0);
      return {(10 * i) & 0xFF, (20 * i) & 0xFF, (30 * i) & 0xFF, s.trns ? 255 - 7 * i : 255};
    }
    case 4: return {sample(0), sample(0), sample(0), sample(1)};
    default: return {sample(0), sample(1), sample(2), sample(3)};
  }
}

TEST(PngReader, EveryColourTypeAndBitDepth) {
  struct Case {
    const char* name;
    int colour, depth;
    bool trns, interlace;
  } cases[] = {
      {"grey 1", 0, 1, false, false},   {"grey 2", 0, 2, false, false},  {"grey 2 with tRNS", 0, 2, true, false},
      {"grey 4", 0, 4, false, false},   {"grey 8", 0, 8, false, false},  {"grey 8 with tRNS", 0, 8, true, false},
      {"grey 16", 0, 16, false, false}, {"grey 16 with tRNS", 0, 16, true, false},
      {"RGB 8", 2, 8, false, false},    {"RGB 8 with tRNS", 2, 8, true, false}, {"RGB 16", 2, 16, false, false},
      {"palette 1", 3, 1, false, false}, {"palette 2", 3, 2, true, false}, {"palette 4", 3, 4, false, false},
      {"palette 8", 3, 8, false, false}, {"palette 8 with tRNS", 3, 8, true, false},
      {"grey+alpha 8", 4, 8, false, false}, {"grey+alpha 16", 4, 16, false, false},
      {"RGBA 8", 6, 8, false, false},   {"RGBA 16", 6, 16, false, false},
      {"RGBA 8 interlaced", 6, 8, false, true}, {"grey 4 interlaced", 0, 4, false, true},
  };
  for (const auto& c : cases) {
    PngSpec spec;
    // With 13 pixels a row at 1, 2 or 4 bits ends in the middle of a byte (13, 26 and 52 bits), so
    // the unused bits at the row's end must not turn up as pixels. The 7 rows also leave the 8 x 8
    // interlacing pattern incomplete.
    spec.width = 13;
    spec.height = 7;
    spec.colour_type = c.colour;
    spec.bit_depth = c.depth;
    spec.trns = c.trns;
    spec.interlace = c.interlace;
    // Starts at a value that no decode reports, so the check for 1.0 shows that decode has written
    // it.
    double scale = 0;
    auto img = decode(make_test_png(spec), DecodeLimits{}, &scale);
    ASSERT_TRUE(img.ok()) << c.name;
    const BitmapImage& b = *img.value();
    EXPECT_EQ(b.width, 13) << c.name;
    EXPECT_EQ(b.height, 7) << c.name;
    EXPECT_EQ(scale, 1.0) << c.name;
    EXPECT_EQ(b.format, c.colour == 0 ? PixelFormat::Grey8 : PixelFormat::RGBA8) << c.name;
    // Ends both pixel loops at the first wrong byte, so a broken case reports one failure and the
    // next case still runs.
    bool same = true;
    for (int y = 0; y < b.height && same; ++y) {
      for (int x = 0; x < b.width && same; ++x) {
        const std::vector<int> want = expected_pixel(spec, x, y);
        for (size_t k = 0; k < want.size(); ++k) {
          if (b.row(y)[x * bytes_per_pixel(b.format) + k] != want[k]) {
            ADD_FAILURE() << c.name << " pixel " << x << "," << y << " byte " << k << ": "
                          << int(b.row(y)[x * bytes_per_pixel(b.format) + k]) << " != " << want[k];
            same = false;
            break;
          }
        }
      }
    }
  }
}

TEST(RowDownscaler, FactorAndOutputSize) {
  struct Case {
    const char* name;
    int32_t w, h;
    // Limits on the output, where 0 means no limit. Reaching a limit exactly is allowed: 500 x 500
    // fits in 250000 with factor 1.
    uint32_t pixels, edge;
    // The factor and the output size. The width is rounded down and the height up, so 1000 x 1001
    // at factor 3 becomes 333 x 334. Factor 2 is not enough there, since 1001000 / 4 = 250250 is
    // over the budget of 250000.
    int32_t f, ow, oh;
  } cases[] = {
      {"no limit", 1000, 1000, 0, 0, 1, 1000, 1000},
      {"fits", 500, 500, 250000, 0, 1, 500, 500},
      {"1000 x 1000 in 250000", 1000, 1000, 250000, 0, 2, 500, 500},
      {"1000 x 1001 in 250000", 1000, 1001, 250000, 0, 3, 333, 334},
      {"10000 x 10000 in 4 MP", 10000, 10000, 4000000, 0, 5, 2000, 2000},
      {"edge folded in", 4000, 1000, 0, 1000, 4, 1000, 250},
      {"edge and pixels", 4000, 3000, 12000000, 999, 5, 800, 600},
      {"factor capped at the width", 2, 100000, 4, 0, 2, 1, 50000},
      {"empty", 0, 0, 10, 0, 1, 0, 0},
  };
  for (const auto& c : cases) {
    // When both limits are given, the stricter one decides: 4000 x 3000 fits its 12000000 pixels
    // unreduced, but an edge of 999 needs factor 5, because 4000 / 4 is still 1000. The 2 x 100000
    // picture stays far over its budget of 4, as a factor above 2 would leave no column at all.
    RowDownscaler d(c.w, c.h, PixelFormat::RGBA8, c.pixels, c.edge);
    EXPECT_EQ(d.get_factor(), c.f) << c.name;
    EXPECT_EQ(d.get_output_width(), c.ow) << c.name;
    EXPECT_EQ(d.get_output_height(), c.oh) << c.name;
    EXPECT_EQ(d.is_full_size(), c.f == 1) << c.name;
  }
}

TEST(RowDownscaler, BlockMeansAndTheLastRowRepeated) {
  // 4 x 5 grey, f = 2 -> 2 x 3; the last block holds row 4 twice.
  RowDownscaler d(4, 5, PixelFormat::Grey8, 5);
  // The pixel budget bounds the area divided by the factor squared, 20 / 4 = 5, and not the
  // rounded output, which has 2 x 3 = 6 pixels.
  ASSERT_EQ(d.get_factor(), 2);
  // The output is allocated before the first row is pushed.
  ASSERT_TRUE(d.allocate_output().ok());
  const uint8_t rows[5][4] = {{0, 2, 10, 11}, {4, 6, 20, 21}, {1, 1, 1, 1}, {2, 2, 2, 3}, {9, 8, 7, 6}};
  // Rows go in from top to bottom, each once. No finishing call follows, so the incomplete last
  // block has to be filled up without one.
  for (const auto& r : rows) d.push_row(r);
  const BitmapImage& out = *d.get_output();
  EXPECT_EQ(out.row(0)[0], (0 + 2 + 4 + 6) / 4);
  // The sum is 62, and the mean drops the remainder: 15, not 16.
  EXPECT_EQ(out.row(0)[1], (10 + 11 + 20 + 21) / 4);
  EXPECT_EQ(out.row(1)[1], (1 + 1 + 2 + 3) / 4);
  EXPECT_EQ(out.row(2)[0], (9 + 8 + 9 + 8) / 4);
  EXPECT_EQ(out.row(2)[1], (7 + 6 + 7 + 6) / 4);
  // Odd width: the rightmost column belongs to no block and is dropped.
  RowDownscaler odd(3, 2, PixelFormat::Grey8, 1);
  ASSERT_EQ(odd.get_factor(), 2);
  ASSERT_TRUE(odd.allocate_output().ok());
  // The 255 in the third column would lift the mean well above 6 if that column were counted.
  const uint8_t a[3] = {4, 8, 255}, b[3] = {4, 8, 255};
  odd.push_row(a);
  odd.push_row(b);
  EXPECT_EQ(odd.get_output()->width, 1);
  EXPECT_EQ(odd.get_output()->row(0)[0], 6);
}

TEST(PngReader, BudgetedDecode) {
  PngSpec spec;
  spec.width = 100;
  spec.height = 101;
  spec.colour_type = 6;
  const Bytes png = make_test_png(spec);
  double scale = 0;
  // 100 x 101 is 10100 pixels. Factor 2 would leave 2525, just over the budget of 2500, so 3 is
  // expected, with 100 / 3 rounded down to 33 and 101 / 3 rounded up to 34.
  auto img = decode(png, DecodeLimits{2500, 0}, &scale);
  ASSERT_TRUE(img.ok());
  EXPECT_EQ(scale, 3.0);
  EXPECT_EQ(img.value()->width, 33);
  EXPECT_EQ(img.value()->height, 34);
  // Output (0, 0) is the mean of the 3 x 3 block, channel by channel.
  int sum = 0;
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) sum += expected_pixel(spec, x, y)[0];
  EXPECT_EQ(img.value()->row(0)[0], sum / 9);
  // Last output row: input row 99 once and row 100 twice.
  sum = 0;
  // Output row 33 covers input rows 99 to 101, and row 101 does not exist. Repeating row 100 keeps
  // the divisor at 9.
  for (int y : {99, 100, 100})
    for (int x = 0; x < 3; ++x) sum += expected_pixel(spec, x, y)[1];
  EXPECT_EQ(img.value()->row(33)[1], sum / 9);

  // Here the height decides: 101 / 2 is still over 40, while 101 / 3 rounded up is 34.
  auto edge = decode(png, DecodeLimits{0, 40}, &scale);
  ASSERT_TRUE(edge.ok());
  EXPECT_EQ(scale, 3.0);
  EXPECT_LE(edge.value()->width, 40);
  EXPECT_LE(edge.value()->height, 40);

  // Interlacing spreads the pixels of a row over several passes. Such a file is expected at full
  // size even with a budget, and scale tells the caller so.
  spec.interlace = true;
  auto interlaced = decode(make_test_png(spec), DecodeLimits{2500, 0}, &scale);
  ASSERT_TRUE(interlaced.ok());
  EXPECT_EQ(scale, 1.0);
  EXPECT_EQ(interlaced.value()->width, 100);
}

// A header claiming 100000 x 100000: refused at full size before any
// allocation, read within a budget through the downscaler (and then found
// short of image data).
TEST(PngReader, HugeClaimedSize) {
  // Only the first rows: the file is cut inside its image data.
  PngSpec small;
  small.width = 8;
  small.height = 2;
  small.colour_type = 0;
  small.bit_depth = 1;
  Bytes png = make_test_png(small);
  // Patch IHDR (width at 16, height at 20) and its CRC.
  Bytes huge = png;
  // 0x000186A0 is 100000, with the high byte first as PNG stores numbers. It is written once for
  // the width and once for the height.
  const uint8_t size[8] = {0, 1, 0x86, 0xA0, 0, 1, 0x86, 0xA0};
  std::copy(size, size + 8, huge.begin() + 16);
  uint32_t crc = 0xFFFFFFFFu;
  // A chunk's CRC covers its type and data but not its length: 4 bytes of type and 13 of IHDR
  // data, which are bytes 12 to 28. The CRC itself follows at 29. Without the new value the header
  // would be refused for its checksum and the size would not matter.
  for (size_t i = 12; i < 29; ++i) {
    crc ^= huge[i];
    // One bit of the CRC. 0 - (crc & 1) is all ones when the low bit is set and 0 otherwise, so
    // the polynomial is applied only for a set bit.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  crc ^= 0xFFFFFFFFu;
  huge[29] = uint8_t(crc >> 24), huge[30] = uint8_t(crc >> 16), huge[31] = uint8_t(crc >> 8), huge[32] = uint8_t(crc);
  auto reader = png_reader(huge);
  ASSERT_TRUE(reader->read_header().ok());
  EXPECT_EQ(reader->get_size().value().width, 100000u);
  auto full = reader->decode(DecodeLimits{}, nullptr);
  // The claimed size does not fail in read_header; it is refused when decode needs 10^10 pixels at
  // full size.
  ASSERT_TRUE(caused_by<VNError_OutOfMemory>(full.get_error()));
  ASSERT_TRUE(reader->read_header().ok());
  // 10^10 pixels in 4000000 is a reduction by 2500 in area, so factor 50 and an output of only
  // 2000 x 2000. The allocation therefore succeeds and decoding reaches the point where the data
  // runs out.
  auto budget = reader->decode(DecodeLimits{4000000, 0}, nullptr);
  EXPECT_TRUE(caused_by<VNError_ImageReader_CorruptedImage>(budget.get_error()));
}

TEST(PngReader, ExifChunkInFrontOnly) {
  // Tag 274 is Exif's orientation. The value 6 differs from the 1 that is reported without Exif
  // data, so the two files can be told apart.
  const Bytes exif = TiffBlock().shorts(TiffBlock::Ifd0, 274, {6}).build();
  PngSpec front;
  front.exif = exif;
  PngSpec behind = front;
  behind.exif_after = true;
  auto a = png_reader(make_test_png(front));
  ASSERT_TRUE(a->read_header().ok());
  EXPECT_EQ(a->get_exif_data(), exif);
  EXPECT_EQ(a->get_orientation(), 6);
  EXPECT_TRUE(a->decode(DecodeLimits{}, nullptr).ok());
  auto b = png_reader(make_test_png(behind));
  ASSERT_TRUE(b->read_header().ok());
  // An eXIf chunk behind the image data has not been met when the header is read. The orientation
  // then falls back to 1, and the late chunk must not disturb decoding.
  EXPECT_TRUE(b->get_exif_data().empty());
  EXPECT_EQ(b->get_orientation(), 1);
  EXPECT_TRUE(b->decode(DecodeLimits{}, nullptr).ok());

  Exif from_memory;
  auto r = from_memory.read_from_memory(make_test_png(front));
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(r.value());
  EXPECT_EQ(from_memory.get_header()->get_orientation(), 6);
}

TEST(PngReader, BadInput) {
  const Bytes good = make_test_png(PngSpec{});
  Bytes bad_crc = good;
  // Turns the width from 8 into 264 without renewing the CRC, which no longer matches the data.
  bad_crc[18] ^= 0x01;  // inside IHDR's data
  Bytes bad_ihdr = good;
  bad_ihdr[24] = 3;  // bit depth 3
  // The closing IEND chunk takes 12 bytes, so cutting 20 also removes the last 8 bytes of the
  // chunk in front of it: its CRC and 4 bytes of data.
  Bytes cut_in_idat(good.begin(), good.begin() + long(good.size() - 20));
  // 20 bytes are the signature, the length and type of IHDR, and the width alone.
  const Bytes cut_in_header(good.begin(), good.begin() + 20);
  Bytes not_png = good;
  not_png.resize(8);
  not_png.insert(not_png.end(), {1, 2, 3, 4, 5, 6, 7, 8});
  // An eXIf chunk claiming 2 GB: libpng may not allocate that much for a small file.
  PngSpec with_exif;
  with_exif.exif = TiffBlock().shorts(TiffBlock::Ifd0, 274, {6}).build();
  Bytes huge_exif = make_test_png(with_exif);
  const std::string tag = "eXIf";
  const auto at = std::search(huge_exif.begin(), huge_exif.end(), tag.begin(), tag.end());
  ASSERT_NE(at, huge_exif.end());
  // The length field is the 4 bytes in front of the chunk type. 0x7B000242 is 2063598146, still
  // below PNG's limit of 2^31 - 1, so the number is valid in form and only its size is a reason to
  // refuse it.
  const uint8_t claimed[4] = {0x7B, 0x00, 0x02, 0x42};
  std::copy(claimed, claimed + 4, at - 4);
  struct Case {
    const char* name;
    const Bytes* data;
    // Tells where the damage must show: in read_header, or only in decode. A cut inside IDAT
    // leaves the header intact.
    bool header_fails;
  } cases[] = {
      {"CRC error in IHDR", &bad_crc, true},   {"bad IHDR", &bad_ihdr, true},
      {"eXIf claiming 2 GB", &huge_exif, true},
      {"cut inside the header", &cut_in_header, true}, {"cut inside IDAT", &cut_in_idat, false},
      {"garbage after the signature", &not_png, true},
  };
  for (const auto& c : cases) {
    auto reader = png_reader(*c.data);
    auto header = reader->read_header();
    if (c.header_fails) {
      EXPECT_TRUE(caused_by<VNError_ImageReader_CorruptedImage>(header.get_error())) << c.name;
      continue;
    }
    ASSERT_TRUE(header.ok()) << c.name;
    // Runs decode without a limit and with a budget of 20 pixels. Both must report the same cause,
    // and neither may hand out the rows decoded so far as a picture.
    for (uint32_t budget : {0u, 20u}) {
      ASSERT_TRUE(reader->read_header().ok());
      auto img = reader->decode(DecodeLimits{budget, 0}, nullptr);
      EXPECT_TRUE(caused_by<VNError_ImageReader_CorruptedImage>(img.get_error())) << c.name << " " << budget;
      EXPECT_FALSE(img.has_value()) << c.name;
    }
  }
  // After a failure, a new header reading of good data works.
  auto reader = std::make_shared<ImageReader_PNG>();
  reader->set_source_bytes(cut_in_idat);
  ASSERT_TRUE(reader->read_header().ok());
  EXPECT_FALSE(reader->decode(DecodeLimits{}, nullptr).ok());
  reader->set_source_bytes(good);
  ASSERT_TRUE(reader->read_header().ok());
  EXPECT_TRUE(reader->decode(DecodeLimits{}, nullptr).ok());

  // A source that is unset or cannot be opened is a ReaderError, kept apart from CorruptedImage,
  // which is about the content.
  auto unset = std::make_shared<ImageReader_PNG>();
  EXPECT_TRUE(caused_by<VNError_ImageReader_ReaderError>(unset->read_header().get_error()));
  FsScratchDir dir;
  auto missing = std::make_shared<ImageReader_PNG>();
  missing->set_source_file(dir / "missing.png");
  EXPECT_TRUE(caused_by<VNError_ImageReader_ReaderError>(missing->read_header().get_error()));
}

TEST(PngReader, FileSourceAndLoader) {
  FsScratchDir dir;
  const Bytes png = make_test_png(PngSpec{});
  {
    // The PNG is given a .jpg name, so the type has to come from the content. The braces close the
    // stream, which writes out its buffer before the reader opens the file.
    std::ofstream out((dir / "photo.jpg").to_string(), std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  }
  auto reader = ImageReader::create_for_file(dir / "photo.jpg");
  ASSERT_TRUE(reader.ok());
  EXPECT_EQ(reader.value()->get_mime_type(), "image/png");
  ASSERT_TRUE(reader.value()->read_header().ok());
  EXPECT_TRUE(reader.value()->decode(DecodeLimits{}, nullptr).ok());
  auto loaded = load_image_from_file(dir / "photo.jpg");
  ASSERT_TRUE(loaded.ok());
  EXPECT_EQ(loaded.value()->width, 8);
}

std::shared_ptr<BitmapImage> pattern(int w, int h, PixelFormat f) {
  auto img = BitmapImage::create(w, h, f).value();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < img->bytes_per_row; ++x) img->row(y)[x] = uint8_t(x * 5 + y * 11);
  return img;
}

// Chunk types of a PNG file in order.
std::vector<std::string> chunks(const Bytes& png) {
  std::vector<std::string> names;
  // Steps from chunk to chunk behind the 8-byte signature. Each chunk has 12 bytes around its
  // data: length, type and CRC. After IHDR with its 13 bytes i goes from 8 to 33. The condition
  // keeps length and type inside the file.
  for (size_t i = 8; i + 8 <= png.size();) {
    const size_t length = size_t(png[i]) << 24 | size_t(png[i + 1]) << 16 | size_t(png[i + 2]) << 8 | png[i + 3];
    names.emplace_back(png.begin() + long(i + 4), png.begin() + long(i + 8));
    i += 12 + length;
  }
  return names;
}

TEST(PngWriter, WrittenFilesReadBack) {
  for (PixelFormat f : {PixelFormat::RGBA8, PixelFormat::Grey8}) {
    auto img = pattern(21, 9, f);
    ImageWriter_PNG writer;
    writer.set_quality(5);
    const Bytes png = writer.write(img, nullptr);
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(detect_image_mime_type(png), "image/png");
    EXPECT_EQ(png[24], 8);                                  // bit depth
    EXPECT_EQ(png[25], f == PixelFormat::RGBA8 ? 6 : 0);    // colour type
    std::vector<std::string> names = chunks(png);
    // Image data may be split into several IDAT chunks in a row, which count as one here.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
    auto back = decode(png);
    ASSERT_TRUE(back.ok());
    ASSERT_EQ(back.value()->format, f);
    EXPECT_TRUE(std::equal(img->data, img->data + img->bytes_per_row * img->height, back.value()->data));

    // Qt, a reader that is not ours, reads the same pixels.
    QImage q = QImage::fromData(png.data(), int(png.size()), "PNG");
    ASSERT_FALSE(q.isNull());
    EXPECT_EQ(q.width(), 21);
    EXPECT_EQ(q.height(), 9);
    // In RGBA, pixel (3, 2) starts at byte 12 of row 2, so its red is 12 * 5 + 2 * 11 = 82 and its
    // alpha 97. In grey it is byte 3, with the value 37.
    const QRgb p = q.pixel(3, 2);
    const uint8_t* mine = img->row(2) + 3 * bytes_per_pixel(f);
    EXPECT_EQ(qRed(p), mine[0]);
    if (f == PixelFormat::RGBA8) {
      EXPECT_EQ(qBlue(p), mine[2]);
      EXPECT_EQ(qAlpha(p), mine[3]);
    }
  }
  ImageWriter_PNG writer;
  // What cannot be written gives an empty result: an unknown pixel format, a picture without width
  // and a null image.
  EXPECT_TRUE(writer.write(BitmapImage::create(2, 2, PixelFormat(5)).value(), nullptr).empty());
  EXPECT_TRUE(writer.write(pattern(0, 3, PixelFormat::Grey8), nullptr).empty());
  EXPECT_TRUE(writer.write(nullptr, nullptr).empty());
  auto made = ImageWriter::create_for_mime_type("image/png");
  ASSERT_TRUE(made);
  EXPECT_EQ(made->get_suffix(), "png");
}

}  // namespace

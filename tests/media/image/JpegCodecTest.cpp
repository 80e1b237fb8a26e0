/*
 * Holds the JPEG reader and writer to libjpeg's own behaviour by comparing their output with
 * reference decodes and encodes made directly with the library. A reader is given a source and
 * flags, then read_header, then either one decode or begin_strips followed by read_strip until it
 * returns 0 rows; a decode uses up the header, so the next one needs read_header again. Failures
 * must come back as error values, or as empty bytes from the writer, and leave the object usable.
 * Sources are byte arrays or files, and both must lead to the same pixels. Large pictures may be
 * encoded in bands on several threads, which must not change the result beyond the restart
 * markers.
 */
#include "media/image/ImageReader_JPEG.h"
#include "media/image/ImageWriter_JPEG.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

#include <jpeglib.h>

#include "base/core/VNError_OutOfMemory.h"
#include "base/files/FileErrors.h"
#include "media/image/VNError_ImageReader_CannotReadImage.h"
#include "media/image/VNError_LibJPEG_Error.h"
#include "media/support/TestImages.h"
#include "support/FsScratch.h"

namespace {

// Goes through the factory, so the bytes must be recognisable as JPEG; tests that do not want that
// check build ImageReader_JPEG themselves. EXPECT is used because gtest's ASSERT macros cannot
// return from a function that yields a value, hence the separate null return.
std::shared_ptr<ImageReader> reader_for(const Bytes& jpeg, int flags) {
  auto r = ImageReader::create_for_bytes(jpeg);
  EXPECT_TRUE(r.ok());
  if (!r.ok()) return nullptr;
  r.value()->set_read_flags(flags);
  return r.value();
}

// True when error is CannotReadImage whose only cause is a LibJPEG_Error.
bool is_library_failure(const VNErrorPtr& error) {
  // A null error also ends here as false, so a call that unexpectedly succeeded makes the
  // expectation fail.
  if (!dynamic_cast<const VNError_ImageReader_CannotReadImage*>(error.get())) return false;
  return error->causes.size() == 1 && dynamic_cast<const VNError_LibJPEG_Error*>(error->causes[0].get());
}

// Scale choices for a 4000 x 3000 image: (edge, pixels) -> num/denom and the decoded size.
TEST(JpegScale, ChoiceFromLimits) {
  // The edge rule takes 8 * max_edge / longer side, rounded down but at least 1: 8 * 1000 / 4000 =
  // 2, while 8 * 10 / 4000 = 0 becomes 1. The pixel rule must fit the area: 2/8 gives 1000 x 750 =
  // 750000, within 1000000, while 3/8 would give 1500 x 1125 = 1687500. A limit of 12000000 equals
  // 4000 * 3000 and leaves the size alone. Zero means no limit, and pixels count when the edge
  // limit is absent or already met.
  struct Case {
    const char* name;
    uint32_t max_pixels, max_edge;
    unsigned num, denom;
  } cases[] = {
      {"pixel limit 1000000", 1000000, 0, 2, 8},
      {"pixel limit 12000000", 12000000, 0, 1, 1},
      {"pixel limit above the size", 20000000, 0, 1, 1},
      {"no limits", 0, 0, 1, 1},
      {"edge 1000", 0, 1000, 2, 8},
      {"edge met, pixels count", 1000000, 5000, 2, 8},
      {"edge so small that 8M/W is 0", 0, 10, 1, 8},
      {"edge wins over pixels", 12000000, 2000, 4, 8},
  };
  for (const auto& c : cases) {
    const JpegScale s = choose_jpeg_scale(4000, 3000, DecodeLimits{c.max_pixels, c.max_edge});
    EXPECT_EQ(s.num, c.num) << c.name;
    EXPECT_EQ(s.denom, c.denom) << c.name;
  }
  // At most 16/8 from the edge rule, even when the edge would allow more.
  EXPECT_EQ(choose_jpeg_scale(100, 50, DecodeLimits{0, 99}).num, 7u);
  // The longer side decides whichever way the picture lies: 8 * 99 / 100 = 7.92, rounded down to
  // 7. The width of 8 would have met the limit by itself.
  EXPECT_EQ(choose_jpeg_scale(8, 100, DecodeLimits{0, 99}).num, 7u);
}

// Sizes libjpeg derives from the fractions, pinned for the examples above.
TEST(JpegReader, DecodedSizesAndScaleOutput) {
  const Bytes jpeg = make_test_jpeg(4000, 3000, 1, {}, 50, TestPattern::Flat);
  struct Case {
    const char* name;
    DecodeLimits limits;
    int w, h;
    // The factor that leads from the decoded size back to the source, so 2/8 gives 4.0 and 4000 /
    // 4.0 = 1000.
    double scale;
  } cases[] = {
      {"pixel limit 1000000", {1000000, 0}, 1000, 750, 4.0},
      {"pixel limit 12000000", {12000000, 0}, 4000, 3000, 1.0},
      {"no limits", {0, 0}, 4000, 3000, 1.0},
      {"edge 1000", {0, 1000}, 1000, 750, 4.0},
      {"edge 5000 and pixels 1000000", {1000000, 5000}, 1000, 750, 4.0},
      {"edge 10", {0, 10}, 500, 375, 8.0},
  };
  for (const auto& c : cases) {
    auto reader = reader_for(jpeg, 1);
    ASSERT_TRUE(reader->read_header().ok()) << c.name;
    double scale = 0;
    auto img = reader->decode(c.limits, &scale);
    ASSERT_TRUE(img.ok()) << c.name;
    EXPECT_EQ(img.value()->width, c.w) << c.name;
    EXPECT_EQ(img.value()->height, c.h) << c.name;
    EXPECT_DOUBLE_EQ(scale, c.scale) << c.name;
    // The size from the header must survive a reduced decode; callers can still ask for the full
    // dimensions afterwards.
    auto size = reader->get_size();
    ASSERT_TRUE(size.ok());
    EXPECT_EQ(size.value().width, 4000u) << c.name;
    EXPECT_EQ(size.value().height, 3000u) << c.name;
  }
  // A scale of 3/8 divides by 8/3 in single precision, widened.
  const Bytes small = make_test_jpeg(80, 80, 1);
  auto reader = reader_for(small, 1);
  ASSERT_TRUE(reader->read_header().ok());
  double scale = 0;
  // 8 * 30 / 80 = 3, so the decode runs at 3/8 and 80 pixels become 30.
  auto img = reader->decode(DecodeLimits{0, 30}, &scale);
  ASSERT_TRUE(img.ok());
  EXPECT_EQ(img.value()->width, 30);
  // Compared exactly on purpose: 8/3 has no finite binary form, so a quotient computed in double
  // would differ from the widened float.
  EXPECT_EQ(scale, double(8.0f / 3.0f));
}

// The pixels equal libjpeg's own decoding byte for byte, at full and reduced size.
TEST(JpegReader, PixelsEqualLibjpegDecoding) {
  // num is the numerator over 8 given to the reference decoder and has to match what the limits
  // lead to. For a width of 157, an edge of 60 gives 8 * 60 / 157 = 3, and an edge of 10 gives 0,
  // raised to 1.
  struct Case {
    const char* name;
    int components;
    DecodeLimits limits;
    unsigned num;
  } cases[] = {
      {"colour", 3, {}, 8}, {"grey", 1, {}, 8}, {"colour at 3/8", 3, {0, 60}, 3}, {"grey at 1/8", 1, {0, 10}, 1}};
  for (const auto& c : cases) {
    // Neither 157 nor 93 is a multiple of 8, so the partly filled blocks at the right and bottom
    // edges are compared too.
    const Bytes jpeg = make_test_jpeg(157, 93, c.components);
    auto reader = reader_for(jpeg, 1);
    ASSERT_TRUE(reader->read_header().ok()) << c.name;
    auto img = reader->decode(c.limits, nullptr);
    ASSERT_TRUE(img.ok()) << c.name;
    const BitmapImage& b = *img.value();
    const ReferenceDecode ref = reference_decode(jpeg, c.num, 8);
    ASSERT_EQ(b.width, ref.width) << c.name;
    ASSERT_EQ(b.height, ref.height) << c.name;
    EXPECT_EQ(b.format, c.components == 1 ? PixelFormat::Grey8 : PixelFormat::RGBA8) << c.name;
    // One flag for the whole picture, which also ends both loops, so a mismatch is reported once
    // and not for each pixel.
    bool same = true;
    for (int y = 0; y < b.height && same; ++y) {
      for (int x = 0; x < b.width && same; ++x) {
        // The reader's rows are reached through row() and may have their own stride, while the
        // reference pixels are packed tightly. For colour, the fourth byte has no counterpart in
        // the reference and must be 255.
        const uint8_t* p = b.row(y) + x * bytes_per_pixel(b.format);
        const uint8_t* q = ref.pixels.data() + (size_t(y) * ref.width + x) * ref.components;
        same = std::memcmp(p, q, size_t(ref.components)) == 0 && (ref.components == 1 || p[3] == 255);
      }
    }
    EXPECT_TRUE(same) << c.name;
  }
}

// Strips of any height put together give the whole decode's bytes, size and scale.
TEST(JpegReader, StripsEqualTheWholeDecode) {
  struct Case {
    const char* name;
    int components;
    DecodeLimits limits;
    int32_t strip_rows;
  } cases[] = {
      {"colour, one row at a time", 3, {}, 1},
      {"colour, 7 rows", 3, {}, 7},
      {"colour, more rows than the image", 3, {}, 500},
      {"grey, 16 rows", 1, {}, 16},
      {"colour at 3/8, 5 rows", 3, {0, 60}, 5},
      {"colour, 40 rows (more than libjpeg gives at once)", 3, {}, 40},
  };
  for (const auto& c : cases) {
    const Bytes jpeg = make_test_jpeg(157, 93, c.components);
    // The whole decode and the strips use separate readers, since one decode consumes the header
    // state of its reader.
    auto whole_reader = reader_for(jpeg, 1);
    ASSERT_TRUE(whole_reader->read_header().ok()) << c.name;
    double whole_scale = 0;
    auto whole = whole_reader->decode(c.limits, &whole_scale);
    ASSERT_TRUE(whole.ok()) << c.name;
    const BitmapImage& b = *whole.value();

    auto reader = reader_for(jpeg, 1);
    ASSERT_TRUE(reader->supports_strips());
    ASSERT_TRUE(reader->read_header().ok()) << c.name;
    auto info = reader->begin_strips(c.limits);
    ASSERT_TRUE(info.ok()) << c.name;
    EXPECT_EQ(info->width, b.width) << c.name;
    EXPECT_EQ(info->height, b.height) << c.name;
    EXPECT_EQ(info->format, b.format) << c.name;
    EXPECT_DOUBLE_EQ(info->scale, whole_scale) << c.name;
    std::vector<uint8_t> pixels(size_t(b.bytes_per_row) * b.height);
    int32_t y = 0, calls = 0;
    for (;;) {
      // Asks for up to one row more than is left, so the last call, with y at the height, still
      // asks for 1 row and must get 0. With 7-row strips over 93 rows, 91 rows leave 2, and the
      // request is 3. The buffer holds exactly the image, so this relies on the reader stopping at
      // the last row.
      const int32_t ask = std::min(c.strip_rows, b.height - y + 1);
      auto got = reader->read_strip(pixels.data() + size_t(y) * b.bytes_per_row, b.bytes_per_row, ask);
      ASSERT_TRUE(got.ok()) << c.name;
      ASSERT_LE(got.value(), ask) << c.name;
      if (got.value() == 0) break;
      // A call may deliver fewer rows than asked, so the position moves by what was returned.
      y += got.value();
      ASSERT_LT(++calls, 10000) << c.name;
    }
    EXPECT_EQ(y, b.height) << c.name;
    // Both buffers use the same row stride, so a single comparison covers the whole picture.
    EXPECT_EQ(std::memcmp(pixels.data(), b.data, pixels.size()), 0) << c.name;
  }
}

// Strip decodes fail where a whole decode fails, with the same errors.
TEST(JpegReader, StripErrors) {
  // Room for one row of 64 RGBA pixels, the widest picture whose strips are read here; each call
  // below asks for a single row.
  uint8_t row[64 * 4];
  // Without read_header neither call has anything to work on, and both must report it as a library
  // failure.
  auto unread = reader_for(make_test_jpeg(16, 16, 3), 1);
  EXPECT_TRUE(is_library_failure(unread->begin_strips(DecodeLimits{}).get_error()));
  EXPECT_TRUE(is_library_failure(unread->read_strip(row, sizeof row, 1).get_error()));

  // Four-component files pass the header and are refused when decoding starts, so a good header
  // does not promise a decode.
  auto cmyk = reader_for(make_test_jpeg(16, 16, 4), 1);
  ASSERT_TRUE(cmyk->read_header().ok());
  EXPECT_TRUE(is_library_failure(cmyk->begin_strips(DecodeLimits{}).get_error()));

  // The claimed size is accepted by the header and refused before strips begin, with the
  // out-of-memory cause that a whole decode gives.
  auto huge = reader_for(with_frame_size(make_test_jpeg(16, 16, 3), 65500, 65500), 1);
  ASSERT_TRUE(huge->read_header().ok());
  auto refused = huge->begin_strips(DecodeLimits{});
  ASSERT_FALSE(refused.ok());
  ASSERT_EQ(refused.get_error()->causes.size(), 1u);
  EXPECT_NE(dynamic_cast<const VNError_OutOfMemory*>(refused.get_error()->causes[0].get()), nullptr);

  // A cut scan gives its rows with the rest filled, as a whole decode does.
  const Bytes good = make_test_jpeg(64, 48, 3);
  const Bytes cut(good.begin(), good.begin() + scan_data_offset(good) + 40);
  auto short_scan = reader_for(cut, 1);
  ASSERT_TRUE(short_scan->read_header().ok());
  ASSERT_TRUE(short_scan->begin_strips(DecodeLimits{}).ok());
  int32_t rows = 0;
  // Each call asks for 1 row, so 48 calls plus one returning 0 are enough; the bound of 100 stops
  // the loop if the end is not reported.
  for (int k = 0; k < 100; ++k) {
    auto got = short_scan->read_strip(row, sizeof row, 1);
    ASSERT_TRUE(got.ok());
    if (got.value() == 0) break;
    rows += got.value();
  }
  EXPECT_EQ(rows, 48);

  // The base reader has no strips.
  ImageReader base;
  // Callers can test supports_strips first, but calling begin_strips anyway gives an error result.
  EXPECT_FALSE(base.supports_strips());
  EXPECT_FALSE(base.begin_strips(DecodeLimits{}).ok());
}

TEST(JpegReader, ExifBlockByFlagsAndSegments) {
  const Bytes tiff = TiffBlock().shorts(TiffBlock::Ifd0, 274, {6}).build();
  // 0xE1 is the APP1 marker and 0xE2 is APP2; EXIF data counts in APP1 alone.
  const Bytes with_exif = make_test_jpeg(16, 16, 3, {{0xE1, exif_payload(tiff)}});
  // XMP also lives in APP1, so the search must go on past an APP1 segment that is not EXIF.
  const Bytes xmp_first = make_test_jpeg(16, 16, 3, {{0xE1, xmp_payload()}, {0xE1, exif_payload(tiff)}});
  const Bytes bare_id = make_test_jpeg(16, 16, 3, {{0xE1, exif_payload({})}});
  // The identifier is "Exif" and two zero bytes. Here the second zero is a 1, so comparing only
  // the letters would wrongly accept the segment.
  const Bytes wrong_id = make_test_jpeg(16, 16, 3, {{0xE1, Bytes{'E', 'x', 'i', 'f', 0, 1, 'I', 'I'}}});
  const Bytes in_app2 = make_test_jpeg(16, 16, 3, {{0xE2, exif_payload(tiff)}});
  // The table points at the byte arrays above instead of copying them, so those must outlive it.
  struct Case {
    const char* name;
    const Bytes* jpeg;
    int flags;
    bool expect_block;
    int orientation;
  } cases[] = {
      {"flag 8", &with_exif, 8, true, 6},
      {"flag 4", &with_exif, 4, true, 6},
      {"never set (255)", &with_exif, 255, true, 6},
      {"flag 1", &with_exif, 1, false, 1},
      {"flag 2", &with_exif, 2, false, 1},
      {"XMP segment in front", &xmp_first, 8, true, 6},
      {"identifier only", &bare_id, 8, false, 1},
      {"wrong identifier", &wrong_id, 8, false, 1},
      {"EXIF in APP2", &in_app2, 8, false, 1},
  };
  for (const auto& c : cases) {
    auto reader = reader_for(*c.jpeg, c.flags);
    ASSERT_TRUE(reader->read_header().ok()) << c.name;
    // The returned block starts at the TIFF header, with the "Exif" identifier stripped. Flags 1
    // and 2 do not keep the block, so the orientation is 1 even though the file says 6.
    EXPECT_EQ(reader->get_exif_data(), c.expect_block ? tiff : Bytes{}) << c.name;
    EXPECT_EQ(reader->get_orientation(), c.orientation) << c.name;
  }
}

TEST(JpegReader, BadInputEndsInTheReadersError) {
  const Bytes good = make_test_jpeg(64, 48, 3);
  const size_t scan = scan_data_offset(good);
  // Makes sure that the cut at 100 bytes really falls inside the header and not in the scan.
  ASSERT_GT(scan, 100u);
  const Bytes cut_in_header(good.begin(), good.begin() + 100);
  const Bytes cmyk = make_test_jpeg(16, 16, 4);
  const Bytes tables = make_tables_only_jpeg();
  // The start marker and an APP0 marker whose length field reads 0x0102 = 258, with only 5 bytes
  // left, those two included.
  const Bytes not_jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3, 4, 5};
  // With flag 1 a broken header is reported by read_header. With flag 2 the same bytes pass
  // read_header, and the failure appears in decode, so callers must check both results.
  struct Case {
    const char* name;
    const Bytes* data;
    int flags;
    bool header_fails;
  } cases[] = {
      {"cut inside the header, flag 1", &cut_in_header, 1, true},
      {"cut inside the header, flag 2", &cut_in_header, 2, false},
      {"tables only, flag 1", &tables, 1, true},
      {"tables only, flag 2", &tables, 2, false},
      {"CMYK", &cmyk, 1, false},
      {"garbage after the start", &not_jpeg, 1, true},
  };
  for (const auto& c : cases) {
    // Built directly, so the outcome does not depend on the factory recognising the bytes.
    auto reader = std::make_shared<ImageReader_JPEG>();
    reader->set_source_bytes(*c.data);
    reader->set_read_flags(c.flags);
    auto header = reader->read_header();
    if (c.header_fails) {
      ASSERT_FALSE(header.ok()) << c.name;
      EXPECT_TRUE(is_library_failure(header.get_error())) << c.name;
      continue;
    }
    ASSERT_TRUE(header.ok()) << c.name;
    auto img = reader->decode(DecodeLimits{}, nullptr);
    ASSERT_FALSE(img.ok()) << c.name;
    EXPECT_TRUE(is_library_failure(img.get_error())) << c.name;
    EXPECT_FALSE(img.has_value()) << c.name;
  }
  // An empty source and a source never set must both end in an error from read_header; which error
  // it is stays open here.
  auto empty = std::make_shared<ImageReader_JPEG>();
  empty->set_source_bytes({});
  EXPECT_FALSE(empty->read_header().ok());
  auto unset = std::make_shared<ImageReader_JPEG>();
  EXPECT_FALSE(unset->read_header().ok());
}

TEST(JpegReader, TruncatedScanDecodesWithTheRestFilled) {
  const Bytes good = make_test_jpeg(64, 48, 3);
  const size_t scan = scan_data_offset(good);
  // Keeps the complete headers and 40 bytes of coded data. Missing scan data is tolerated, while
  // missing header data is an error.
  const Bytes cut(good.begin(), good.begin() + scan + 40);
  auto reader = reader_for(cut, 1);
  ASSERT_TRUE(reader->read_header().ok());
  auto img = reader->decode(DecodeLimits{}, nullptr);
  ASSERT_TRUE(img.ok());
  EXPECT_EQ(img.value()->width, 64);
}

// A header claiming 65500 x 65500 is refused before any pixel buffer is made.
TEST(JpegReader, HugeClaimedSize) {
  const Bytes huge = with_frame_size(make_test_jpeg(16, 16, 3), 65500, 65500);
  auto reader = reader_for(huge, 1);
  ASSERT_TRUE(reader->read_header().ok());
  EXPECT_EQ(reader->get_size().value().width, 65500u);
  auto img = reader->decode(DecodeLimits{}, nullptr);
  ASSERT_FALSE(img.ok());
  ASSERT_EQ(img.get_error()->causes.size(), 1u);
  auto* oom = dynamic_cast<const VNError_OutOfMemory*>(img.get_error()->causes[0].get());
  ASSERT_NE(oom, nullptr);
  // 65500 * 65500 * 4 = 17161000000 bytes. The cast comes first because the product does not fit
  // in 32 bits.
  EXPECT_EQ(oom->get_bytes(), int64_t(65500) * 65500 * 4);

}

TEST(JpegReader, UsableAgainAfterAFailedDecode) {
  const Bytes cmyk = make_test_jpeg(16, 16, 4);
  const Bytes good = make_test_jpeg(16, 16, 3);
  auto reader = reader_for(cmyk, 1);
  ASSERT_TRUE(reader->read_header().ok());
  ASSERT_FALSE(reader->decode(DecodeLimits{}, nullptr).ok());
  // A new source needs a new read_header before decoding; nothing of the failed CMYK decode may
  // carry over.
  reader->set_source_bytes(good);
  ASSERT_TRUE(reader->read_header().ok());
  EXPECT_TRUE(reader->decode(DecodeLimits{}, nullptr).ok());
  // A second decode without a new header fails cleanly.
  EXPECT_TRUE(is_library_failure(reader->decode(DecodeLimits{}, nullptr).get_error()));
  // Reading the header again is enough to decode the same source once more; the bytes need not be
  // set again.
  ASSERT_TRUE(reader->read_header().ok());
  EXPECT_TRUE(reader->decode(DecodeLimits{}, nullptr).ok());
}

TEST(JpegReader, FileSource) {
  FsScratchDir dir;
  const Bytes jpeg = make_test_jpeg(20, 10, 3);
  {
    // The inner block closes the stream, so the data is on disk before the factory opens the file.
    std::ofstream out((dir / "p.png").to_string(), std::ios::binary);
    out.write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
  }
  auto reader = ImageReader::create_for_file(dir / "p.png");
  ASSERT_TRUE(reader.ok());
  EXPECT_EQ(reader.value()->get_mime_type(), "image/jpeg");
  ASSERT_TRUE(reader.value()->read_header().ok());
  // Reading the header again reopens the file.
  ASSERT_TRUE(reader.value()->read_header().ok());
  auto img = reader.value()->decode(DecodeLimits{}, nullptr);
  ASSERT_TRUE(img.ok());
  EXPECT_EQ(img.value()->width, 20);

  // Set up without the factory, which would already have failed on the missing file. The file
  // error is the result itself here, not a cause inside CannotReadImage as with
  // load_image_from_file.
  auto gone = std::make_shared<ImageReader_JPEG>();
  gone->set_source_file(dir / "missing.jpg");
  auto header = gone->read_header();
  ASSERT_FALSE(header.ok());
  EXPECT_NE(dynamic_cast<const VNError_Files_CannotReadFile*>(header.get_error().get()), nullptr);
}

// Read from a file, a stream decodes as from its bytes: across many refills
// of the reader's buffer, a segment skipped across a refill, a scan cut short.
TEST(JpegReader, FileSourceDecodesAsTheBytesDo) {
  FsScratchDir dir;
  const Bytes photo = make_test_jpeg(1200, 900, 3, {}, 95);
  // A segment's 16-bit length allows at most 65533 bytes of data, so 65000 is near the maximum;
  // two in a row force long skips.
  const Bytes skipped = make_test_jpeg(40, 30, 3, {{0xE2, Bytes(65000, 7)}, {0xE3, Bytes(65000, 9)}});
  const size_t scan = scan_data_offset(photo);
  // Keeps the headers and half of the scan data.
  const Bytes cut(photo.begin(), photo.begin() + scan + (photo.size() - scan) / 2);
  struct Case {
    const char* name;
    const Bytes* data;
  } cases[] = {{"several buffers", &photo}, {"segments skipped across refills", &skipped}, {"cut in the scan", &cut}};
  // 3 << 16 is 196608 bytes, so the photo needs several refills even with a 64 KiB buffer. Should
  // the test picture shrink, this fails instead of silently testing less.
  ASSERT_GT(photo.size(), size_t(3) << 16);
  for (const auto& c : cases) {
    const Path file = dir / "photo.jpg";
    {
      std::ofstream out(file.to_string(), std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(c.data->data()), std::streamsize(c.data->size()));
    }
    auto from_file = std::make_shared<ImageReader_JPEG>();
    from_file->set_source_file(file);
    ASSERT_TRUE(from_file->read_header().ok()) << c.name;
    auto read = from_file->decode(DecodeLimits{}, nullptr);
    auto from_bytes = reader_for(*c.data, 1);
    ASSERT_TRUE(from_bytes->read_header().ok()) << c.name;
    auto want = from_bytes->decode(DecodeLimits{}, nullptr);
    ASSERT_TRUE(read.ok() && want.ok()) << c.name;
    ASSERT_EQ(read.value()->height, want.value()->height) << c.name;
    for (int y = 0; y < want.value()->height; ++y)
      ASSERT_EQ(std::memcmp(read.value()->row(y), want.value()->row(y), size_t(want.value()->bytes_per_row)), 0)
          << c.name << ", row " << y;
  }
  // The temporary stream creates the file and closes it at the end of the statement. The file can
  // be opened, so the lack of data is a library failure and not a file error.
  std::ofstream((dir / "empty.jpg").to_string(), std::ios::binary);
  auto empty = std::make_shared<ImageReader_JPEG>();
  empty->set_source_file(dir / "empty.jpg");
  auto header = empty->read_header();
  ASSERT_FALSE(header.ok());
  EXPECT_TRUE(is_library_failure(header.get_error()));
}

// Fills every byte of each row from its position, not pixel by pixel: byte 10 of row 2 is 10 * 3 +
// 2 * 5 = 40. The values wrap at 256, which gives the coder sharp steps. The creation must
// succeed, as value() is taken unchecked.
std::shared_ptr<BitmapImage> pattern_image(int w, int h, PixelFormat f) {
  auto img = BitmapImage::create(w, h, f).value();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < img->bytes_per_row; ++x) img->row(y)[x] = uint8_t((x * 3 + y * 5) & 0xFF);
  if (f == PixelFormat::RGBA8)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) img->row(y)[4 * x + 3] = 17;  // alpha is dropped
  return img;
}

TEST(JpegWriter, WrittenFilesReadBack) {
  struct Case {
    PixelFormat format;
    int components;
  } cases[] = {{PixelFormat::RGBA8, 3}, {PixelFormat::Grey8, 1}};
  for (const auto& c : cases) {
    ImageWriter_JPEG writer(80);
    const Bytes file = writer.write(pattern_image(33, 21, c.format), nullptr);
    ASSERT_GT(file.size(), 100u);
    // A complete stream begins with the start marker FF D8 and ends with the end marker FF D9, so
    // a lost last piece of output would show here.
    EXPECT_EQ(file[0], 0xFF);
    EXPECT_EQ(file[1], 0xD8);
    EXPECT_EQ(file[file.size() - 2], 0xFF);
    EXPECT_EQ(file[file.size() - 1], 0xD9);
    // Checked first with the reference decoder and then with our reader, so an error shared by our
    // writer and reader cannot hide itself.
    const ReferenceDecode ref = reference_decode(file);
    EXPECT_EQ(ref.width, 33);
    EXPECT_EQ(ref.height, 21);
    EXPECT_EQ(ref.components, c.components);
    auto reader = reader_for(file, 1);
    ASSERT_TRUE(reader->read_header().ok());
    auto img = reader->decode(DecodeLimits{}, nullptr);
    ASSERT_TRUE(img.ok());
    // RGBA is stored as three components and comes back as RGBA, while grey stays grey.
    EXPECT_EQ(img.value()->format, c.format);
  }
}

TEST(JpegWriter, OutputGrowsPastOneStep) {
  ImageWriter_JPEG writer(100);
  const Bytes file = writer.write(pattern_image(300, 200, PixelFormat::RGBA8), nullptr);
  // The result must exceed 2 * 16384 = 32768 bytes, so the output has to be extended more than
  // once if it grows by 16384 at a time.
  EXPECT_GT(file.size(), 16384u * 2);
  EXPECT_EQ(reference_decode(file).width, 300);
}

TEST(JpegWriter, QualityChangesTheOutput) {
  auto img = pattern_image(64, 64, PixelFormat::RGBA8);
  ImageWriter_JPEG writer(80);
  const Bytes q80 = writer.write(img, nullptr);
  // A changed quality applies to the next write of the same writer.
  writer.set_quality(10);
  const Bytes q10 = writer.write(img, nullptr);
  EXPECT_LT(q10.size(), q80.size());
}

// The restart interval a JPEG stream declares (its DRI segment); 0 without one.
unsigned restart_interval_of(const Bytes& jpeg) {
  // Starts behind the two bytes of the start marker and walks from segment to segment; anything
  // other than FF at a segment start ends the walk.
  for (size_t pos = 2; pos + 4 <= jpeg.size() && jpeg[pos] == 0xFF;) {
    const uint8_t marker = jpeg[pos + 1];
    // Coded data follows the scan header and is not made of segments, so the walk has to stop
    // here.
    if (marker == 0xDA) break;
    // The interval is the big-endian number after the length: FF DD 00 04 01 F4 gives 500.
    if (marker == 0xDD && pos + 6 <= jpeg.size()) return unsigned(jpeg[pos + 4]) << 8 | jpeg[pos + 5];
    // The length counts its own two bytes but not the marker: a length of 4 moves on by 6.
    pos += 2 + (size_t(jpeg[pos + 2]) << 8 | jpeg[pos + 3]);
  }
  return 0;
}

// libjpeg alone encoding image as the writer sets it up, with a restart
// marker every interval MCUs (0: none).
Bytes libjpeg_encode(const BitmapImage& image, int quality, unsigned interval) {
  jpeg_compress_struct j{};
  jpeg_error_mgr errors{};
  // The standard handler ends the process on an error, so pass only images that libjpeg accepts.
  j.err = jpeg_std_error(&errors);
  jpeg_create_compress(&j);
  // Starting from null makes jpeg_mem_dest allocate and enlarge the buffer itself; the caller then
  // owns it and must free it.
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&j, &buffer, &size);
  const bool grey = image.format == PixelFormat::Grey8;
  j.image_width = JDIMENSION(image.width);
  j.image_height = JDIMENSION(image.height);
  j.input_components = grey ? 1 : 4;
  // The fourth byte of each pixel is read past and ignored, which is how alpha is dropped.
  j.in_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_RGBX;
  // Needs in_color_space to be set already, and resets the quality tables and the restart
  // interval, so both are set after it.
  jpeg_set_defaults(&j);
  jpeg_set_quality(&j, quality, TRUE);
  j.restart_interval = interval;
  jpeg_start_compress(&j, TRUE);
  // jpeg_write_scanlines advances next_scanline, which makes the loop end.
  while (j.next_scanline < j.image_height) {
    JSAMPROW row = image.row(int32_t(j.next_scanline));
    jpeg_write_scanlines(&j, &row, 1);
  }
  jpeg_finish_compress(&j);
  // The final buffer address and size are known only after jpeg_finish_compress, so the copy comes
  // after it and before the free.
  Bytes out(buffer, buffer + size);
  free(buffer);
  jpeg_destroy_compress(&j);
  return out;
}

// Large pictures are encoded in bands on several threads; put together they
// are the bytes libjpeg writes alone with a restart marker after each band
// (a height that ends in a part of an MCU row, grey, widths that are no
// multiple of an MCU). Small pictures are libjpeg's bytes without restarts.
TEST(JpegWriter, BandsAreLibjpegsOwnEncodingWithRestartMarkers) {
  // With libjpeg's default sampling a colour MCU is 16 x 16, so 1037 rows are 64 MCU rows and 13
  // lines. Grey MCUs are 8 x 8: a width of 60000 makes 7500 per row, and since a restart interval
  // is a 16-bit number, a band there can hold at most 8 rows (60000; 9 would be 67500).
  struct Case {
    const char* what;
    int width, height;
    PixelFormat format;
    bool banded;
  } cases[] = {
      {"12 megapixels", 4000, 3000, PixelFormat::RGBA8, true},
      {"a last band of a part of an MCU row", 2050, 1037, PixelFormat::RGBA8, true},
      {"grey", 1537, 1400, PixelFormat::Grey8, true},
      {"so wide that a band holds few MCU rows", 60000, 520, PixelFormat::Grey8, true},
      {"small", 300, 200, PixelFormat::RGBA8, false},
  };
  // With one hardware thread, or when the count is unknown and reported as 0, no bands are
  // expected, and even large pictures must match the encoding without restarts.
  const bool threads = std::thread::hardware_concurrency() > 1;
  for (const Case& c : cases) {
    // Noise as well as edges, so that the coded data holds stuffed bytes.
    auto image = pattern_image(c.width, c.height, c.format);
    // The fixed start value makes the noise the same on each run. The top byte is used because the
    // low bits of such a generator repeat quickly.
    uint32_t state = 12345;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < image->bytes_per_row; x += 7) {
        state = state * 1103515245u + 12345u;
        image->row(y)[x] = uint8_t(state >> 24);
      }
    ImageWriter_JPEG writer(85);
    const Bytes written = writer.write(image, nullptr);
    ASSERT_FALSE(written.empty()) << c.what;
    // Taken from the writer's own output and handed to libjpeg, so the test does not prescribe how
    // tall a band is.
    const unsigned interval = restart_interval_of(written);
    EXPECT_EQ(interval > 0, c.banded && threads) << c.what;
    // Compared inside EXPECT_TRUE so that a failure does not print the byte arrays.
    EXPECT_TRUE(written == libjpeg_encode(*image, 85, interval)) << c.what;
    const ReferenceDecode ref = reference_decode(written);
    EXPECT_EQ(ref.width, c.width) << c.what;
    EXPECT_EQ(ref.height, c.height) << c.what;
  }
}

// libjpeg's own limit: the writer gives an empty result instead of ending the process.
TEST(JpegWriter, RefusedImagesGiveEmptyBytes) {
  ImageWriter_JPEG writer;
  // One more than libjpeg's largest dimension of 65500. An empty width, a format number that the
  // writer does not handle and a null image follow, and each must give empty bytes.
  EXPECT_TRUE(writer.write(pattern_image(65501, 1, PixelFormat::Grey8), nullptr).empty());
  EXPECT_TRUE(writer.write(pattern_image(0, 5, PixelFormat::RGBA8), nullptr).empty());
  EXPECT_TRUE(writer.write(BitmapImage::create(4, 4, PixelFormat(9)).value(), nullptr).empty());
  EXPECT_TRUE(writer.write(nullptr, nullptr).empty());
  // The same writer still works afterwards.
  EXPECT_FALSE(writer.write(pattern_image(8, 8, PixelFormat::Grey8), nullptr).empty());
}

// djpeg, a reader that is not ours, decodes a written file.
TEST(JpegWriter, DjpegReadsTheOutput) {
  // The shell's lookup decides whether the tool exists; without it the test is skipped, not
  // failed.
  if (std::system("command -v djpeg >/dev/null 2>&1") != 0) GTEST_SKIP() << "djpeg is not installed";
  FsScratchDir dir;
  ImageWriter_JPEG writer;
  const Bytes file = writer.write(pattern_image(40, 30, PixelFormat::RGBA8), nullptr);
  const std::string in = (dir / "w.jpg").to_string(), out = (dir / "w.ppm").to_string();
  {
    // The stream must be closed before djpeg starts, or the tool could see an incomplete file.
    std::ofstream f(in, std::ios::binary);
    f.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
  }
  // The single quotes keep paths with spaces in one piece.
  ASSERT_EQ(std::system(("djpeg -outfile '" + out + "' '" + in + "'").c_str()), 0);
  std::ifstream f(out, std::ios::binary);
  std::string magic;
  int w = 0, h = 0;
  // A PPM header is text separated by white space, so >> can read it from a binary file. P6 is the
  // colour variant, which shows that the file was not written as grey.
  f >> magic >> w >> h;
  EXPECT_EQ(magic, "P6");
  EXPECT_EQ(w, 40);
  EXPECT_EQ(h, 30);
}

}  // namespace

/*
 * Pins how a picture's type is derived from a suffix, a file name or its leading bytes, and how
 * that type selects a reader or a writer. The MIME type string links the steps: detection yields
 * one, and the reader factories answer with a reader for it or with an error that tells an
 * unreadable file from unrecognised content. Whole-image loading sits on top and wraps that error
 * as the single cause of its own. Tests that need files write them into a scratch directory of
 * their own, so no test depends on another.
 */
#include "media/image/ImageReader.h"

#include <gtest/gtest.h>

#include <fstream>

#include "base/files/FileErrors.h"
#include "media/image/ImageLoading.h"
#include "media/image/ImageWriter.h"
#include "media/image/MimeTypes.h"
#include "media/image/VNError_ImageReader_CannotReadImage.h"
#include "media/image/VNError_ImageReader_UnsupportedFormat.h"
#include "media/support/TestImages.h"
#include "support/FsScratch.h"

namespace {

// The stream's destructor flushes and closes the file, so a reader may open it as soon as this
// returns.
void write_bytes(const Path& path, const Bytes& bytes) {
  std::ofstream out(path.to_string(), std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A null error gives false, because dynamic_cast of a null pointer is null; the expectation then
// fails instead of crashing.
template <typename E>
bool is(const VNErrorPtr& e) {
  return dynamic_cast<const E*>(e.get()) != nullptr;
}

TEST(MimeTypes, SuffixTables) {
  // Suffixes match in any letter case, and an unknown or empty one gives an empty string rather
  // than an error.
  struct Case {
    const char* suffix;
    const char* mime;
  } cases[] = {{"JPG", "image/jpeg"}, {"Jpeg", "image/jpeg"}, {"PNG", "image/png"}, {"ppm", "image/x-portable-pixmap"},
               {"vni", "application/vnd.vindral.image+zip"}, {"VNF", "application/vnd.vindral.folder+zip"},
               {"pdf", "application/pdf"}, {"heic", "image/heic"}, {"avif", "image/avif"},
               {"tif", ""}, {"gif", ""}, {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(mime_type_for_suffix(c.suffix), c.mime) << c.suffix;

  EXPECT_EQ(mime_type_for_filename("photo.final.JPG"), "image/jpeg");
  // The dot belongs to the directory, not to the last path component, so it must not count as a
  // suffix.
  EXPECT_EQ(mime_type_for_filename("dir.png/README"), "");
  EXPECT_EQ(mime_type_for_filename("noextension"), "");

  // The way back is narrower: it is case-sensitive, and the pixmap and PDF types, though known by
  // suffix above, come back as "unknown".
  struct Back {
    const char* mime;
    const char* suffix;
  } back[] = {{"image/jpeg", "jpg"}, {"image/png", "png"}, {"image/heic", "heic"}, {"image/avif", "avif"},
              {"application/vnd.vindral.image+zip", "vni"}, {"application/vnd.vindral.folder+zip", "vnf"},
              {"IMAGE/JPEG", "unknown"}, {"image/x-portable-pixmap", "unknown"}, {"application/pdf", "unknown"},
              {"", "unknown"}};
  for (const auto& c : back) EXPECT_EQ(suffix_for_mime_type(c.mime), c.suffix) << c.mime;
}

TEST(MimeTypes, RecognitionFromTheFirstBytes) {
  const Bytes png = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
  // PNG needs its full 8 bytes and JPEG needs 4. After FF D8 FF the fourth byte decides: DB, E1
  // and EF pass, while C0 and F0, just outside the accepted values, do not.
  struct Case {
    const char* name;
    Bytes data;
    const char* mime;
  } cases[] = {
      {"PNG signature", png, "image/png"},
      {"7 bytes of PNG", Bytes(png.begin(), png.begin() + 7), ""},
      {"FF D8 FF E1", {0xFF, 0xD8, 0xFF, 0xE1}, "image/jpeg"},
      {"FF D8 FF DB", {0xFF, 0xD8, 0xFF, 0xDB}, "image/jpeg"},
      {"FF D8 FF EF", {0xFF, 0xD8, 0xFF, 0xEF}, "image/jpeg"},
      {"FF D8 FF C0", {0xFF, 0xD8, 0xFF, 0xC0}, ""},
      {"FF D8 FF F0", {0xFF, 0xD8, 0xFF, 0xF0}, ""},
      {"3 bytes of JPEG", {0xFF, 0xD8, 0xFF}, ""},
      {"empty", {}, ""},
      {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(detect_image_mime_type(c.data), c.mime) << c.name;
}

TEST(MimeTypes, SupportedByPurpose) {
  // The second argument selects the purpose: a pixmap is refused under 0 and accepted under 1, PNG
  // passes under both, and HEIC under neither although its suffix is known.
  EXPECT_TRUE(is_supported_image_mime_type("image/jpeg", 0));
  EXPECT_TRUE(is_supported_image_mime_type("image/png", 0));
  EXPECT_TRUE(is_supported_image_mime_type("image/png", 1));
  EXPECT_FALSE(is_supported_image_mime_type("image/x-portable-pixmap", 0));
  EXPECT_TRUE(is_supported_image_mime_type("image/x-portable-pixmap", 1));
  EXPECT_FALSE(is_supported_image_mime_type("image/heic", 0));
  EXPECT_FALSE(is_supported_image_mime_type("image/heic", 1));
}

TEST(ImageReaderFactory, ByMimeType) {
  auto jpeg = ImageReader::create_for_mime_type("image/jpeg");
  ASSERT_TRUE(jpeg);
  EXPECT_EQ(jpeg->get_mime_type(), "image/jpeg");
  EXPECT_EQ(jpeg->get_read_flags(), 255);
  // An unsupported type gives a null reader, not an error object, and the comparison is
  // case-sensitive.
  EXPECT_FALSE(ImageReader::create_for_mime_type("image/JPEG"));
  EXPECT_FALSE(ImageReader::create_for_mime_type("image/heic"));
  // Just the low 8 bits are kept: 0x10008 & 0xFF = 8. A reader whose flags were not set reports
  // 255, as checked above.
  jpeg->set_read_flags(0x10008);
  EXPECT_EQ(jpeg->get_read_flags(), 8);
}

TEST(ImageReaderFactory, ChoosesByContentNotByName) {
  FsScratchDir dir;
  // Both names contradict their contents, so a choice by suffix would fail in both directions.
  write_bytes(dir / "photo.png", make_test_jpeg(8, 8, 3));
  write_bytes(dir / "notes.jpg", {'j', 'u', 's', 't', ' ', 't', 'e', 'x', 't'});
  auto reader = ImageReader::create_for_file(dir / "photo.png");
  ASSERT_TRUE(reader.ok());
  EXPECT_EQ(reader.value()->get_mime_type(), "image/jpeg");

  auto text = ImageReader::create_for_file(dir / "notes.jpg");
  ASSERT_FALSE(text.ok());
  EXPECT_TRUE(is<VNError_ImageReader_UnsupportedFormat>(text.get_error()));

  // With no bytes to examine, the failure to read must come through as itself and not be reported
  // as an unsupported format.
  auto missing = ImageReader::create_for_file(dir / "missing.jpg");
  ASSERT_FALSE(missing.ok());
  EXPECT_FALSE(is<VNError_ImageReader_UnsupportedFormat>(missing.get_error()));
  EXPECT_TRUE(is<VNError_Files_CannotReadFile>(missing.get_error()));
}

TEST(ImageReaderFactory, BytesAndMemory) {
  const Bytes jpeg = make_test_jpeg(8, 8, 1);
  auto from_bytes = ImageReader::create_for_bytes(jpeg);
  ASSERT_TRUE(from_bytes.ok());
  ASSERT_TRUE(from_bytes.value()->read_header().ok());
  auto from_memory = ImageReader::create_for_memory(jpeg.data(), jpeg.size());
  ASSERT_TRUE(from_memory.ok());
  ASSERT_TRUE(from_memory.value()->read_header().ok());
  EXPECT_EQ(from_memory.value()->get_size().value().width, 8u);

  // No bytes match no signature, so empty input is an unsupported format. In the memory variant
  // the length alone decides, even though the pointer is valid.
  EXPECT_TRUE(is<VNError_ImageReader_UnsupportedFormat>(ImageReader::create_for_bytes({}).get_error()));
  EXPECT_TRUE(is<VNError_ImageReader_UnsupportedFormat>(ImageReader::create_for_memory(jpeg.data(), 0).get_error()));
  // Detection compares a prefix: bytes after the 8-byte signature do not disturb it.
  const Bytes png = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0, 0};
  EXPECT_EQ(detect_image_mime_type(png), "image/png");
}

TEST(ImageWriterFactory, ByMimeType) {
  auto jpeg = ImageWriter::create_for_mime_type("image/jpeg");
  ASSERT_TRUE(jpeg);
  EXPECT_EQ(jpeg->get_suffix(), "jpg");
  // The writer knows its suffix itself; suffix_for_mime_type gives "unknown" for this same type.
  auto ppm = ImageWriter::create_for_mime_type("image/x-portable-pixmap");
  ASSERT_TRUE(ppm);
  EXPECT_EQ(ppm->get_suffix(), "ppm");
  EXPECT_FALSE(ImageWriter::create_for_mime_type("image/heic"));
  EXPECT_FALSE(ImageWriter::create_for_mime_type("image/Jpeg"));
}

TEST(LoadImageFromFile, WholeImageOrTheReason) {
  FsScratchDir dir;
  write_bytes(dir / "a.jpg", make_test_jpeg(12, 7, 3));
  write_bytes(dir / "t.jpg", {'t', 'e', 'x', 't'});
  write_bytes(dir / "tables.jpg", make_tables_only_jpeg());
  auto img = load_image_from_file(dir / "a.jpg");
  ASSERT_TRUE(img.ok());
  EXPECT_EQ(img.value()->width, 12);
  EXPECT_EQ(img.value()->height, 7);

  // The outer error is the same in both cases, so callers have to look at its one cause to tell a
  // missing file from a file that is no image.
  struct Case {
    const char* name;
    const char* file;
    bool cause_is_file_error;
  } cases[] = {{"missing", "missing.jpg", true}, {"not an image", "t.jpg", false}};
  for (const auto& c : cases) {
    auto r = load_image_from_file(dir / c.file);
    ASSERT_FALSE(r.ok()) << c.name;
    ASSERT_TRUE(is<VNError_ImageReader_CannotReadImage>(r.get_error())) << c.name;
    ASSERT_EQ(r.get_error()->causes.size(), 1u) << c.name;
    if (c.cause_is_file_error)
      EXPECT_TRUE(is<VNError_Files_CannotReadFile>(r.get_error()->causes[0])) << c.name;
    else
      EXPECT_TRUE(is<VNError_ImageReader_UnsupportedFormat>(r.get_error()->causes[0])) << c.name;
  }
  // Read flag 1: a stream of tables only fails at the header.
  auto tables = load_image_from_file(dir / "tables.jpg");
  ASSERT_FALSE(tables.ok());
  EXPECT_TRUE(is<VNError_ImageReader_CannotReadImage>(tables.get_error()));
}

// The orientation is taken from tag 274 stored as a SHORT, in either byte order; otherwise it is
// 1. Values are not range-checked: 9 comes back as 9, so a caller can receive a number outside
// EXIF's 1 to 8.
TEST(OrientationFromExifData, OneShortOrOne) {
  struct Case {
    const char* name;
    Bytes exif;
    int orientation;
  } cases[] = {
      {"empty", {}, 1},
      {"no tag 274", TiffBlock().shorts(TiffBlock::Ifd0, 296, {2}).build(), 1},
      {"274 as LONG", TiffBlock().longs(TiffBlock::Ifd0, 274, {6}).build(), 1},
      {"274 as SHORT 8", TiffBlock().shorts(TiffBlock::Ifd0, 274, {8}).build(), 8},
      {"274 as SHORT 9, kept", TiffBlock().shorts(TiffBlock::Ifd0, 274, {9}).build(), 9},
      {"big-endian", TiffBlock(true).shorts(TiffBlock::Ifd0, 274, {3}).build(), 3},
  };
  for (const auto& c : cases) EXPECT_EQ(orientation_from_exif_data(c.exif), c.orientation) << c.name;
}

}  // namespace

#pragma once
// Test images made here, never downloaded: JPEG streams written with libjpeg
// (with chosen APP segments), PNG files written with libpng, TIFF blocks built byte by byte, and libjpeg's
// own decoding as the reference. Shared by the media tests, the fuzz seeds
// and the benchmarks.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using Bytes = std::vector<uint8_t>;

// One APP segment: its marker code (0xE0 to 0xEF) and payload.
struct TestSegment {
  int marker;
  Bytes payload;
};

// Pixel content of a test image.
enum class TestPattern { Photo, Flat };

// A baseline JPEG of width x height with 1 (grey), 3 (RGB) or 4 (CMYK)
// components; segments are written right after libjpeg's JFIF header (or
// instead of it when jfif is false).
Bytes make_test_jpeg(int width, int height, int components, const std::vector<TestSegment>& segments = {},
                     int quality = 90, TestPattern pattern = TestPattern::Photo, bool jfif = true);
// A stream that holds only coding tables (no frame, no scan).
Bytes make_tables_only_jpeg();
// The payload of an EXIF APP1 segment: "Exif", two zero bytes, the block.
Bytes exif_payload(const Bytes& tiff);
// An XMP packet payload of an APP1 segment.
Bytes xmp_payload();
// The same stream with the frame header claiming width x height.
Bytes with_frame_size(Bytes jpeg, int width, int height);
// The offset of the first byte after the start-of-scan header, or 0.
size_t scan_data_offset(const Bytes& jpeg);

// The pixels libjpeg decodes from jpeg: grey or RGB, rows packed.
struct ReferenceDecode {
  int width = 0;
  int height = 0;
  int components = 0;
  Bytes pixels;
};
ReferenceDecode reference_decode(const Bytes& jpeg, unsigned scale_num = 1, unsigned scale_denom = 1);

// A PNG written with libpng. Sample (x, y, c) holds png_test_sample; palette
// entry i is (10i, 20i, 30i) with alpha 255 - 7i when trns is set; for grey
// and RGB images trns names the colour of pixel (0, 0).
struct PngSpec {
  int width = 8;
  int height = 6;
  int colour_type = 2;  // 0 grey, 2 RGB, 3 palette, 4 grey+alpha, 6 RGBA
  int bit_depth = 8;
  bool trns = false;
  bool interlace = false;
  Bytes exif;               // an eXIf chunk when not empty
  bool exif_after = false;  // behind the image data instead of in front
};
Bytes make_test_png(const PngSpec& spec);
// The stored value of sample c of pixel (x, y) at a bit depth (palette: the index).
int png_test_sample(int x, int y, int c, int bit_depth, int colour_type);
// An RGBA or grey PNG of photo-like content, rows made on the fly (for large images).
Bytes make_large_png(int width, int height);

// Raw EXIF bytes (a TIFF block) built entry by entry. IFD0 starts at 8; the
// Exif and GPS directories follow with pointer entries added to IFD0 (LONG)
// when they have entries. Values longer than 4 bytes follow each directory.
class TiffBlock {
 public:
  enum Dir { Ifd0 = 0, ExifDir = 1, GpsDir = 2 };
  explicit TiffBlock(bool big_endian = false) : big_(big_endian) {}

  TiffBlock& ascii(Dir d, uint16_t tag, const std::string& text);  // count = length + 1
  TiffBlock& shorts(Dir d, uint16_t tag, const std::vector<uint16_t>& values);
  TiffBlock& longs(Dir d, uint16_t tag, const std::vector<uint32_t>& values);
  TiffBlock& slongs(Dir d, uint16_t tag, const std::vector<int32_t>& values);
  TiffBlock& rationals(Dir d, uint16_t tag, const std::vector<std::pair<uint32_t, uint32_t>>& values);
  TiffBlock& srationals(Dir d, uint16_t tag, const std::vector<std::pair<int32_t, int32_t>>& values);
  TiffBlock& bytes(Dir d, uint16_t tag, uint16_t type, const Bytes& values);
  // An entry whose value bytes are given already encoded, with any count.
  TiffBlock& raw(Dir d, uint16_t tag, uint16_t type, uint32_t count, const Bytes& encoded);
  Bytes build() const;

  // Encoding in the block's byte order.
  Bytes u16(uint16_t v) const;
  Bytes u32(uint32_t v) const;

 private:
  struct Entry {
    uint16_t tag;
    uint16_t type;
    uint32_t count;
    Bytes data;
  };
  void put16(Bytes& b, size_t pos, uint16_t v) const;
  void put32(Bytes& b, size_t pos, uint32_t v) const;
  // Appends the directory at the end of b; returns the positions of the value fields by entry index.
  std::vector<size_t> write_dir(Bytes& b, const std::vector<Entry>& entries) const;

  bool big_;
  std::vector<Entry> dirs_[3];
};

// A realistic camera block: make, model, orientation, capture time, exposure,
// a maker note of maker_note_bytes, and a GPS position.
Bytes make_camera_exif(uint16_t orientation = 6, size_t maker_note_bytes = 600);

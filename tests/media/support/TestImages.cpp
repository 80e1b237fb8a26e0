/*
 * Generates JPEG, PNG and EXIF data from formulas, so a test can compute the input samples instead
 * of storing files. The JPEG and PNG writers feed rows to the libraries and collect the output in
 * memory. EXIF blocks are gathered as entries per directory and laid out only in build; the result
 * can go through exif_payload into a JPEG segment, or directly into a PNG chunk. Other helpers
 * patch or measure finished JPEG streams, or decode them for comparison.
 */
#include "media/support/TestImages.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <algorithm>

#include <jpeglib.h>
#include <png.h>

namespace {

uint8_t pattern_value(TestPattern pattern, int x, int y, int c) {
  // Components 0 to 3 get 40, 100, 160 and 220.
  if (pattern == TestPattern::Flat) return uint8_t(40 + 60 * c);
  // Smooth gradients with some texture, like a photo rather than noise.
  const unsigned h = unsigned(x * 7919 + y * 104729 + c * 31) * 2654435761u;
  // Four bits of the hash add 0 to 15 to the gradient, the same for the same x, y and c on each
  // run.
  const int texture = int((h >> 27) & 15);
  return uint8_t(((x * (c + 1) + y * (3 - c)) / 4 + texture) & 0xFF);
}

void write_marker_bytes(j_compress_ptr j, int marker, const Bytes& payload) {
  // JPEG_APP0 is itself 0xE0, so marker 0xE1 arrives as APP1. The library adds the length field;
  // payload holds only what follows it.
  jpeg_write_marker(j, JPEG_APP0 + (marker - 0xE0), payload.data(), unsigned(payload.size()));
}

}  // namespace

Bytes make_test_jpeg(int width, int height, int components, const std::vector<TestSegment>& segments, int quality,
                     TestPattern pattern, bool jfif) {
  jpeg_compress_struct j;
  jpeg_error_mgr err;
  j.err = jpeg_std_error(&err);
  jpeg_create_compress(&j);
  unsigned char* out = nullptr;
  unsigned long out_size = 0;
  jpeg_mem_dest(&j, &out, &out_size);
  j.image_width = JDIMENSION(width);
  j.image_height = JDIMENSION(height);
  j.input_components = components;
  j.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
  // The defaults depend on in_color_space, so that is set before. They also choose the JFIF flag
  // and the quality, so both overrides come after.
  jpeg_set_defaults(&j);
  j.write_JFIF_header = jfif ? TRUE : FALSE;
  jpeg_set_quality(&j, quality, TRUE);
  jpeg_start_compress(&j, TRUE);
  // Extra markers are allowed only between jpeg_start_compress, which writes the file header, and
  // the first scanline.
  for (const auto& s : segments) write_marker_bytes(&j, s.marker, s.payload);
  Bytes row(size_t(width) * components);
  while (j.next_scanline < j.image_height) {
    const int y = int(j.next_scanline);
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < components; ++c) row[size_t(x) * components + c] = pattern_value(pattern, x, y, c);
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&j, &r, 1);
  }
  jpeg_finish_compress(&j);
  // jpeg_finish_compress flushes the last bytes and sets out and out_size, so the copy waits for
  // it. The buffer is malloc memory that jpeg_destroy_compress leaves to the caller, hence the
  // free.
  Bytes result(out, out + out_size);
  jpeg_destroy_compress(&j);
  std::free(out);
  return result;
}

Bytes make_tables_only_jpeg() {
  jpeg_compress_struct j;
  jpeg_error_mgr err;
  j.err = jpeg_std_error(&err);
  jpeg_create_compress(&j);
  unsigned char* out = nullptr;
  unsigned long out_size = 0;
  jpeg_mem_dest(&j, &out, &out_size);
  j.image_width = 8;
  j.image_height = 8;
  j.input_components = 3;
  j.in_color_space = JCS_RGB;
  jpeg_set_defaults(&j);
  // This call writes a complete stream of its own, without start or finish. The size of 8 x 8
  // never reaches it, since no frame header is written; the defaults above supply the tables.
  jpeg_write_tables(&j);
  Bytes result(out, out + out_size);
  jpeg_destroy_compress(&j);
  std::free(out);
  return result;
}

Bytes exif_payload(const Bytes& tiff) {
  static const uint8_t id[6] = {'E', 'x', 'i', 'f', 0, 0};
  Bytes p(sizeof id + tiff.size(), 0);
  std::copy(id, id + sizeof id, p.begin());
  // The block starts at byte 6 of the payload. Its inner offsets count from the block's own start,
  // so they need no change.
  std::copy(tiff.begin(), tiff.end(), p.begin() + long(sizeof id));
  return p;
}

Bytes xmp_payload() {
  // The zero byte is added as a char because a zero inside the literal would end the string there.
  const std::string text =
      std::string("http://ns.adobe.com/xap/1.0/") + '\0' +
      "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF/></x:xmpmeta>";
  return Bytes(text.begin(), text.end());
}

Bytes with_frame_size(Bytes jpeg, int width, int height) {
  for (size_t i = 2; i + 9 < jpeg.size(); ++i) {
    // Looks for a baseline (C0) or progressive (C2) frame header. After the marker come two length
    // bytes and one precision byte, so height is at i + 5 and width at i + 7, high byte first: 300
    // is stored as 01 2C. Without such a header the stream returns unchanged.
    if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
      jpeg[i + 5] = uint8_t(height >> 8);
      jpeg[i + 6] = uint8_t(height);
      jpeg[i + 7] = uint8_t(width >> 8);
      jpeg[i + 8] = uint8_t(width);
      return jpeg;
    }
  }
  return jpeg;
}

// Walks from segment to segment, starting behind the two-byte start-of-image marker. A position
// that does not hold 0xFF, or running out of bytes before a scan header, gives 0.
size_t scan_data_offset(const Bytes& jpeg) {
  size_t i = 2;
  while (i + 4 <= jpeg.size()) {
    if (jpeg[i] != 0xFF) return 0;
    const int marker = jpeg[i + 1];
    const size_t length = size_t(jpeg[i + 2]) << 8 | jpeg[i + 3];
    if (marker == 0xDA) return i + 2 + length;
    // The length counts its own two bytes but not the marker: a segment at 2 with length 16 is
    // followed by one at 20.
    i += 2 + length;
  }
  return 0;
}

ReferenceDecode reference_decode(const Bytes& jpeg, unsigned scale_num, unsigned scale_denom) {
  jpeg_decompress_struct d;
  jpeg_error_mgr err;
  // The standard handler ends the process on a fatal error, so jpeg must be a stream the library
  // can decode.
  d.err = jpeg_std_error(&err);
  jpeg_create_decompress(&d);
  jpeg_mem_src(&d, jpeg.data(), jpeg.size());
  jpeg_read_header(&d, TRUE);
  // Scale and output colour must be set after the header is read, which fills in defaults, and
  // before decompression starts, which computes the output size. A width of 65 at 1/2 gives 33, as
  // libjpeg rounds up.
  d.scale_num = scale_num;
  d.scale_denom = scale_denom;
  d.out_color_space = d.jpeg_color_space == JCS_GRAYSCALE ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_start_decompress(&d);
  ReferenceDecode r;
  r.width = int(d.output_width);
  r.height = int(d.output_height);
  r.components = d.output_components;
  r.pixels.resize(size_t(r.width) * r.height * r.components);
  while (d.output_scanline < d.output_height) {
    // jpeg_read_scanlines advances output_scanline, so each pass points at the next packed row.
    JSAMPROW row = r.pixels.data() + size_t(d.output_scanline) * r.width * r.components;
    jpeg_read_scanlines(&d, &row, 1);
  }
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
  return r;
}

Bytes TiffBlock::u16(uint16_t v) const {
  // 0x0112 becomes 01 12 in a big-endian block and 12 01 in a little-endian one.
  return big_ ? Bytes{uint8_t(v >> 8), uint8_t(v)} : Bytes{uint8_t(v), uint8_t(v >> 8)};
}

Bytes TiffBlock::u32(uint32_t v) const {
  if (big_) return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
  return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}

void TiffBlock::put16(Bytes& b, size_t pos, uint16_t v) const {
  // Overwrites bytes in place; b must already reach past pos + 1.
  const Bytes e = u16(v);
  std::memcpy(&b[pos], e.data(), 2);
}

void TiffBlock::put32(Bytes& b, size_t pos, uint32_t v) const {
  const Bytes e = u32(v);
  std::memcpy(&b[pos], e.data(), 4);
}

TiffBlock& TiffBlock::ascii(Dir d, uint16_t tag, const std::string& text) {
  Bytes data(text.begin(), text.end());
  // The closing zero is part of the value and of the count: "N" has count 2.
  data.push_back(0);
  return raw(d, tag, 2, uint32_t(data.size()), data);
}

TiffBlock& TiffBlock::shorts(Dir d, uint16_t tag, const std::vector<uint16_t>& values) {
  Bytes data;
  for (auto v : values) {
    const Bytes e = u16(v);
    data.insert(data.end(), e.begin(), e.end());
  }
  return raw(d, tag, 3, uint32_t(values.size()), data);
}

TiffBlock& TiffBlock::longs(Dir d, uint16_t tag, const std::vector<uint32_t>& values) {
  Bytes data;
  for (auto v : values) {
    const Bytes e = u32(v);
    data.insert(data.end(), e.begin(), e.end());
  }
  return raw(d, tag, 4, uint32_t(values.size()), data);
}

TiffBlock& TiffBlock::slongs(Dir d, uint16_t tag, const std::vector<int32_t>& values) {
  Bytes data;
  for (auto v : values) {
    // The cast keeps the two's complement bits, so -1 is written as four FF bytes.
    const Bytes e = u32(uint32_t(v));
    data.insert(data.end(), e.begin(), e.end());
  }
  return raw(d, tag, 9, uint32_t(values.size()), data);
}

TiffBlock& TiffBlock::rationals(Dir d, uint16_t tag, const std::vector<std::pair<uint32_t, uint32_t>>& values) {
  Bytes data;
  for (auto v : values) {
    // Numerator, then denominator, each in the block's byte order. The count is in pairs, so one
    // value is 8 bytes with count 1 and does not fit in the entry.
    const Bytes n = u32(v.first), m = u32(v.second);
    data.insert(data.end(), n.begin(), n.end());
    data.insert(data.end(), m.begin(), m.end());
  }
  return raw(d, tag, 5, uint32_t(values.size()), data);
}

TiffBlock& TiffBlock::srationals(Dir d, uint16_t tag, const std::vector<std::pair<int32_t, int32_t>>& values) {
  Bytes data;
  for (auto v : values) {
    const Bytes n = u32(uint32_t(v.first)), m = u32(uint32_t(v.second));
    data.insert(data.end(), n.begin(), n.end());
    data.insert(data.end(), m.begin(), m.end());
  }
  return raw(d, tag, 10, uint32_t(values.size()), data);
}

TiffBlock& TiffBlock::bytes(Dir d, uint16_t tag, uint16_t type, const Bytes& values) {
  return raw(d, tag, type, uint32_t(values.size()), values);
}

TiffBlock& TiffBlock::raw(Dir d, uint16_t tag, uint16_t type, uint32_t count, const Bytes& encoded) {
  // Entries are written in the order of the calls, without sorting, and count is not checked
  // against encoded. That lets a test build irregular blocks, while a regular one needs its tags
  // added in ascending order.
  dirs_[d].push_back(Entry{tag, type, count, encoded});
  return *this;
}

// b must hold the block from its first byte, because offsets are taken from b.size(). The returned
// positions are indexes, so they stay valid when b grows.
std::vector<size_t> TiffBlock::write_dir(Bytes& b, const std::vector<Entry>& entries) const {
  const size_t start = b.size();
  // Two bytes for the number of entries, 12 for each entry and 4 for the next directory's offset,
  // which stays 0 to end the chain. One entry at start 8 takes 18 bytes, so longer values begin at
  // 26.
  b.resize(start + 2 + 12 * entries.size() + 4, 0);
  put16(b, start, uint16_t(entries.size()));
  std::vector<size_t> fields;
  for (size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    const size_t p = start + 2 + 12 * i;
    put16(b, p, e.tag);
    put16(b, p + 2, e.type);
    put32(b, p + 4, e.count);
    fields.push_back(p + 8);
    // A short value sits at the front of the field itself in either byte order, with zeros behind
    // it; a longer one leaves its offset there.
    if (e.data.size() <= 4) {
      if (!e.data.empty()) std::memcpy(&b[p + 8], e.data.data(), e.data.size());
    } else {
      // TIFF offsets must be even, so an odd end is padded before the offset is taken.
      if (b.size() % 2) b.push_back(0);
      put32(b, p + 8, uint32_t(b.size()));
      b.insert(b.end(), e.data.begin(), e.data.end());
    }
  }
  return fields;
}

Bytes TiffBlock::build() const {
  Bytes b = big_ ? Bytes{'M', 'M', 0, 42, 0, 0, 0, 8} : Bytes{'I', 'I', 42, 0, 8, 0, 0, 0};
  // Pointer entries go into a copy, so build leaves the object unchanged and can be called again.
  std::vector<Entry> ifd0 = dirs_[Ifd0];
  size_t exif_index = SIZE_MAX, gps_index = SIZE_MAX;
  if (!dirs_[ExifDir].empty()) {
    exif_index = ifd0.size();
    // The directory's offset is not known yet; 0 holds the place. Pointers come after the caller's
    // IFD0 entries, so those need lower tags for ascending order.
    ifd0.push_back(Entry{34665, 4, 1, u32(0)});
  }
  if (!dirs_[GpsDir].empty()) {
    gps_index = ifd0.size();
    ifd0.push_back(Entry{34853, 4, 1, u32(0)});
  }
  const std::vector<size_t> fields = write_dir(b, ifd0);
  if (exif_index != SIZE_MAX) {
    if (b.size() % 2) b.push_back(0);
    // Now that the directory's start is known, it replaces the 0 in the pointer entry.
    put32(b, fields[exif_index], uint32_t(b.size()));
    write_dir(b, dirs_[ExifDir]);
  }
  if (gps_index != SIZE_MAX) {
    if (b.size() % 2) b.push_back(0);
    put32(b, fields[gps_index], uint32_t(b.size()));
    write_dir(b, dirs_[GpsDir]);
  }
  return b;
}

Bytes make_camera_exif(uint16_t orientation, size_t maker_note_bytes) {
  TiffBlock t;
  Bytes note(maker_note_bytes);
  // A repeatable byte sequence, 11, 48, 85 and so on, lets a test tell whether the note survived
  // unmoved and uncut.
  for (size_t i = 0; i < note.size(); ++i) note[i] = uint8_t(i * 37 + 11);
  // Tags ascend within each directory. Fractions are scaled integers: 56/10 is 5.6, and the GPS
  // seconds 3015/100 are 30.15. The value -1/3 needs the signed form.
  t.ascii(TiffBlock::Ifd0, 271, "Canon")
      .ascii(TiffBlock::Ifd0, 272, "Canon EOS 5D Mark IV")
      .shorts(TiffBlock::Ifd0, 274, {orientation})
      .rationals(TiffBlock::Ifd0, 282, {{72, 1}})
      .rationals(TiffBlock::Ifd0, 283, {{72, 1}})
      .shorts(TiffBlock::Ifd0, 296, {2})
      .ascii(TiffBlock::Ifd0, 305, "Firmware 1.2.3")
      .ascii(TiffBlock::Ifd0, 306, "2019:07:04 13:05:09")
      .rationals(TiffBlock::ExifDir, 33434, {{1, 250}})
      .rationals(TiffBlock::ExifDir, 33437, {{56, 10}})
      .shorts(TiffBlock::ExifDir, 34855, {400})
      .bytes(TiffBlock::ExifDir, 36864, 7, {'0', '2', '3', '0'})
      .ascii(TiffBlock::ExifDir, 36867, "2019:07:04 13:05:09")
      .ascii(TiffBlock::ExifDir, 36868, "2019:07:04 13:05:09")
      .srationals(TiffBlock::ExifDir, 37380, {{-1, 3}})
      .rationals(TiffBlock::ExifDir, 37386, {{50, 1}})
      .bytes(TiffBlock::ExifDir, 37500, 7, note)
      .bytes(TiffBlock::GpsDir, 0, 1, {2, 3, 0, 0})
      .ascii(TiffBlock::GpsDir, 1, "N")
      .rationals(TiffBlock::GpsDir, 2, {{47, 1}, {22, 1}, {3015, 100}})
      .ascii(TiffBlock::GpsDir, 3, "E")
      .rationals(TiffBlock::GpsDir, 4, {{8, 1}, {32, 1}, {1234, 100}})
      .bytes(TiffBlock::GpsDir, 5, 1, {0})
      .rationals(TiffBlock::GpsDir, 6, {{408, 1}});
  return t.build();
}

namespace {

int channels_of(int colour_type) {
  switch (colour_type) {
    case 0: return 1;
    case 2: return 3;
    // A palette pixel is one index, not three colours.
    case 3: return 1;
    case 4: return 2;
    default: return 4;
  }
}

void png_to_vector(png_structp png, png_bytep data, size_t length) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  // libpng delivers the file in pieces of varying length; appending them in order rebuilds it.
  out->insert(out->end(), data, data + length);
}

// A null flush function would make libpng use its own, which treats the io pointer as a FILE; here
// it is a vector.
void png_no_flush(png_structp) {}

}  // namespace

int png_test_sample(int x, int y, int c, int bit_depth, int colour_type) {
  const int base = x * 7 + y * 13 + c * 5 + 3;
  // An index must name an existing palette entry: at 2 bits it stays below 4, at 8 bits below 16.
  if (colour_type == 3) return (x * 7 + y * 13 + 3) % std::min(16, 1 << bit_depth);
  // High and low byte differ in most samples, so swapped bytes show up: x = 1, y = 0, c = 0 has
  // base 10 and gives 10 * 256 + 30 = 2590.
  if (bit_depth == 16) return (base % 256) * 256 + (base * 3) % 256;
  return base % (1 << bit_depth);
}

Bytes make_test_png(const PngSpec& spec) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, png_to_vector, png_no_flush);
  png_set_IHDR(png, info, png_uint_32(spec.width), png_uint_32(spec.height), spec.bit_depth, spec.colour_type,
               spec.interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (spec.colour_type == 3) {
    png_color palette[16];
    png_byte alpha[16];
    for (int i = 0; i < 16; ++i) {
      palette[i] = png_color{png_byte(10 * i), png_byte(20 * i), png_byte(30 * i)};
      alpha[i] = png_byte(255 - 7 * i);
    }
    // The palette may not have more entries than the bit depth can address, so 2 bits write just
    // the first 4 of 16.
    png_set_PLTE(png, info, palette, std::min(16, 1 << spec.bit_depth));
    if (spec.trns) png_set_tRNS(png, info, alpha, std::min(16, 1 << spec.bit_depth), nullptr);
  } else if (spec.trns) {
    // The colour of pixel (0, 0), so that the chunk would matter.
    png_color_16 colour{};
    colour.gray = png_uint_16(png_test_sample(0, 0, 0, spec.bit_depth, spec.colour_type));
    // Grey images use gray and RGB images use the three colours; sample 0 serves as both gray and
    // red.
    colour.red = colour.gray;
    colour.green = png_uint_16(png_test_sample(0, 0, 1, spec.bit_depth, spec.colour_type));
    colour.blue = png_uint_16(png_test_sample(0, 0, 2, spec.bit_depth, spec.colour_type));
    png_set_tRNS(png, info, nullptr, 0, &colour);
  }
  // What is set before png_write_info goes in front of the image data; the later call leaves it to
  // png_write_end.
  if (!spec.exif.empty() && !spec.exif_after)
    png_set_eXIf_1(png, info, png_uint_32(spec.exif.size()), const_cast<png_bytep>(spec.exif.data()));
  png_write_info(png, info);
  const int channels = channels_of(spec.colour_type);
  const int bits_per_pixel = channels * spec.bit_depth;
  // Rows end on whole bytes: three 4-bit grey pixels are 12 bits and take 2 bytes.
  const size_t row_bytes = (size_t(spec.width) * bits_per_pixel + 7) / 8;
  std::vector<Bytes> rows(size_t(spec.height), Bytes(row_bytes, 0));
  for (int y = 0; y < spec.height; ++y) {
    for (int x = 0; x < spec.width; ++x) {
      for (int c = 0; c < channels; ++c) {
        const int v = png_test_sample(x, y, c, spec.bit_depth, spec.colour_type);
        const size_t bit = (size_t(x) * channels + c) * spec.bit_depth;
        if (spec.bit_depth == 16) {
          rows[y][bit / 8] = uint8_t(v >> 8);
          rows[y][bit / 8 + 1] = uint8_t(v);
        } else if (spec.bit_depth == 8) {
          rows[y][bit / 8] = uint8_t(v);
        } else {
          // Small samples fill a byte from its high end. At 2 bits, pixel 1 starts at bit 2 and
          // shifts by 8 - 2 - 2 = 4. The OR relies on rows starting at zero.
          rows[y][bit / 8] |= uint8_t(v << (8 - spec.bit_depth - bit % 8));
        }
      }
    }
  }
  std::vector<png_bytep> pointers;
  for (auto& r : rows) pointers.push_back(r.data());
  // Interlacing needs several passes over the picture, so all rows are kept and handed over
  // together.
  png_write_image(png, pointers.data());
  if (!spec.exif.empty() && spec.exif_after)
    png_set_eXIf_1(png, info, png_uint_32(spec.exif.size()), const_cast<png_bytep>(spec.exif.data()));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

Bytes make_large_png(int width, int height) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, png_to_vector, png_no_flush);
  // The fastest level, since large images would otherwise spend much time in compression.
  png_set_compression_level(png, 1);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // One row buffer is refilled for each line, so the raw picture is never held whole. This works
  // because the image is not interlaced.
  Bytes row(size_t(width) * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < 4; ++c) row[size_t(x) * 4 + c] = c == 3 ? 255 : uint8_t((x * (c + 1) + y * (3 - c)) / 8);
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

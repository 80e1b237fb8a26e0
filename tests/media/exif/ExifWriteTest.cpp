/*
 * Tests that ExifHeader::write_tiff builds the expected little-endian TIFF block and that Exif
 * puts this block into a JPEG stream. The first tests check the block by byte offset and by
 * parsing it back. The embed tests start from a camera stream or a few hand-written bytes, prepare
 * a header, embed, and compare Exif::output with slices and sizes of the input. Embedding returns
 * ok even for cut or oversized input, so CrashLogRecorder is what shows that a problem was
 * noticed. The last tests cover the segment helpers and the two buffer readers on their own.
 */
#include "media/exif/Exif.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "media/exif/BufferReader_Array.h"
#include "media/exif/BufferReader_IStream.h"
#include "media/exif/ByteOrder.h"
#include "media/exif/ExifHeader.h"
#include "media/exif/JpegSegments.h"
#include "media/image/ImageWriter_JPEG.h"
#include "media/support/TestImages.h"
#include "support/CrashLogRecorder.h"
#include "support/FsScratch.h"

namespace exif_write_test {

// The type code decides which value field write_tiff reads, so the caller must fill the matching
// one: text for 2, shorts for 3, longs for 4, rationals for 5, slongs for 9, srationals for 10,
// and bytes for 1 and 7.
ExifEntry entry(uint16_t tag, uint32_t type) {
  ExifEntry e;
  e.tag = tag;
  e.type = type;
  return e;
}

// read_u16 moves the position it is given. Here pos is a copy, so the tests can pass plain
// constants. The last argument, false, selects little-endian order.
uint16_t u16_at(const Bytes& b, size_t pos) {
  return read_u16(b, pos, false);
}
uint32_t u32_at(const Bytes& b, size_t pos) {
  return read_u32(b, pos, false);
}

TEST(ExifWrite, BlockLayoutOfTwoEntries) {
  ExifHeader h;
  ExifEntry o = entry(274, 3);
  o.shorts = {6};
  ExifEntry s = entry(305, 2);
  s.text = "Vindral";
  h.ifd0.entries = {o, s};
  const Bytes block = h.write_tiff();
  // The 8-byte header, the 2-byte entry count, two 12-byte entries, the 4-byte next-directory
  // offset and 4 more zero bytes make 42. The text adds 8, giving 50. This is an ASSERT because
  // the checks below index the block by fixed offsets.
  ASSERT_EQ(block.size(), 50u);
  // The little-endian mark "II", the number 42 in two bytes, then the offset of IFD0, which starts
  // right after this header.
  EXPECT_EQ(Bytes(block.begin(), block.begin() + 8), (Bytes{'I', 'I', 42, 0, 8, 0, 0, 0}));
  EXPECT_EQ(u16_at(block, 8), 2);
  EXPECT_EQ(u16_at(block, 10), 274);
  EXPECT_EQ(u16_at(block, 12), 3);
  EXPECT_EQ(u32_at(block, 14), 1u);
  // A value of at most four bytes sits in the entry itself, at entry start + 8. The first entry
  // starts at 10, so its value is at 18.
  EXPECT_EQ(u16_at(block, 18), 6);
  EXPECT_EQ(u16_at(block, 22), 305);
  EXPECT_EQ(u32_at(block, 26), 8u);   // seven letters and the zero byte
  EXPECT_EQ(u32_at(block, 30), 42u);  // the text's offset
  EXPECT_EQ(u32_at(block, 34), 0u);   // next directory
  EXPECT_EQ(u32_at(block, 38), 0u);
  // The explicit length 8 keeps the closing zero in the expected string; without it the literal
  // would end after seven letters.
  EXPECT_EQ(std::string(block.begin() + 42, block.end()), std::string("Vindral\0", 8));
}

TEST(ExifWrite, ValueSizesAndPadding) {
  struct Case {
    const char* name;
    ExifEntry e;
    uint32_t count;
    size_t block_size;  // 8 + 22 for one entry, plus values past four bytes
  };
  auto ascii = [](const char* t) {
    ExifEntry e = entry(270, 2);
    e.text = t;
    return e;
  };
  auto bytes = [](size_t n) {
    ExifEntry e = entry(700, 7);
    e.bytes.assign(n, 9);
    return e;
  };
  ExifEntry shorts = entry(530, 3);
  shorts.shorts = {1, 2, 3};
  ExifEntry rational = entry(282, 5);
  rational.rationals = {{72, 1}};
  ExifEntry sbyte = entry(800, 6);
  sbyte.bytes = {1};  // no values are written for other types
  // The count tells the real number of values, while the block grows by the padded size. "abcd"
  // has 5 bytes with its zero, so the count is 5 but 6 bytes are added: 30 + 6 = 36. "abc" with
  // its zero is exactly 4 bytes and stays in the entry. A rational is two 32-bit numbers, so 30 +
  // 8 = 38.
  std::vector<Case> cases = {
      {"three letters inline", ascii("abc"), 4, 30},
      {"four letters take six bytes", ascii("abcd"), 5, 36},
      {"empty text", ascii(""), 1, 30},
      {"five bytes padded", bytes(5), 5, 36},
      {"four bytes inline", bytes(4), 4, 30},
      {"three shorts", shorts, 3, 36},
      {"one rational", rational, 1, 38},
      {"other type", sbyte, 0, 30},
  };
  for (const auto& c : cases) {
    ExifHeader h;
    h.ifd0.entries = {c.e};
    const Bytes block = h.write_tiff();
    EXPECT_EQ(block.size(), c.block_size) << c.name;
    // The only entry starts at 10; two bytes of tag and two of type put its count at 14.
    EXPECT_EQ(u32_at(block, 14), c.count) << c.name;
    EXPECT_EQ(block.size() % 2, 0u) << c.name;
  }
}

TEST(ExifWrite, DirectoriesAndPointers) {
  ExifHeader empty_dirs;
  empty_dirs.ifd0.entries = {entry(274, 3)};
  empty_dirs.ifd0.entries[0].shorts = {1};
  const Bytes alone = empty_dirs.write_tiff();
  EXPECT_EQ(u16_at(alone, 8), 1);  // no pointer entries

  // Pointer, size, strip and thumbnail entries are left out of IFD0; the
  // GPS pointer precedes the Exif pointer.
  ExifHeader h;
  // The 77 marks stale values. If the old 34665 or 34853 entry were copied instead of rebuilt, its
  // offset would read 77 and the count below would not be 3.
  for (uint16_t t : {34665, 256, 274, 257, 273, 278, 279, 513, 514, 34853}) {
    ExifEntry e = entry(t, t == 274 ? 3 : 4);
    if (t == 274)
      e.shorts = {6};
    else
      e.longs = {77};
    h.ifd0.entries.push_back(e);
  }
  // One entry in each of the Exif and GPS directories is what makes write_tiff create the two
  // pointers; an empty directory gets none, as the block above shows.
  ExifEntry date = entry(36867, 2);
  date.text = "2019:07:04 13:05:09";
  h.exif.entries = {date};
  ExifEntry ref = entry(1, 2);
  ref.text = "N";
  h.gps.entries = {ref};
  const Bytes block = h.write_tiff();
  ASSERT_EQ(u16_at(block, 8), 3);
  EXPECT_EQ(u16_at(block, 10), 274);
  EXPECT_EQ(u16_at(block, 22), 34853);
  EXPECT_EQ(u16_at(block, 34), 34665);
  const uint32_t exif_at = u32_at(block, 42);
  const uint32_t gps_at = u32_at(block, 30);
  // Three entries of 12 bytes make 36, after the header (8) and the count (2). The last 8 are the
  // next-directory offset and the four zero bytes, so the Exif directory starts at 54.
  EXPECT_EQ(exif_at, 8u + 2 + 36 + 8);
  EXPECT_GT(gps_at, exif_at);
  // A directory begins with its 2-byte entry count, so its first tag is at + 2.
  EXPECT_EQ(u16_at(block, exif_at + 2), 36867);
  EXPECT_EQ(u16_at(block, gps_at + 2), 1);
  EXPECT_TRUE(h.interoperability.entries.empty());
}

// Written with write_tiff and read back through libexif: the same entries.
TEST(ExifWrite, RoundTripThroughLibexif) {
  ExifHeader h;
  auto add = [](ExifIfd& d, ExifEntry e) { d.entries.push_back(std::move(e)); };
  ExifEntry a = entry(271, 2);
  a.text = "Canon";
  ExifEntry s = entry(258, 3);
  s.shorts = {8, 8, 8};
  ExifEntry l = entry(40962, 4);
  l.longs = {4000};
  ExifEntry r = entry(282, 5);
  r.rationals = {{300, 1}};
  ExifEntry b = entry(0, 1);
  b.bytes = {2, 3, 0, 0};
  ExifEntry u = entry(37500, 7);
  // Seven bytes are padded to eight in the block. The stored count stays 7, so the padding byte
  // must not come back.
  u.bytes = {1, 2, 3, 4, 5, 6, 7};
  ExifEntry sl = entry(40000, 9);
  sl.slongs = {-7, 9};
  ExifEntry sr = entry(37380, 10);
  sr.srationals = {{-1, 3}};
  // Added as 271, 258, 282, which is not tag order. The comparison below goes by position, so both
  // writing and parsing have to keep the order of insertion.
  add(h.ifd0, a);
  add(h.ifd0, s);
  add(h.ifd0, r);
  add(h.exif, l);
  add(h.exif, u);
  add(h.exif, sl);
  add(h.exif, sr);
  add(h.gps, b);
  Exif exif;
  ASSERT_TRUE(exif.parse(h.write_tiff()).ok());
  const auto back = exif.get_header();
  // Compares every value field, not just the one that belongs to the type, so a value parsed into
  // the wrong field is noticed. The size check comes first because y is indexed by x's positions.
  // It also fails if the pointers written into IFD0 come back as ordinary entries.
  auto same = [](const ExifIfd& x, const ExifIfd& y) {
    if (x.entries.size() != y.entries.size()) return false;
    for (size_t i = 0; i < x.entries.size(); ++i) {
      const ExifEntry& p = x.entries[i];
      const ExifEntry& q = y.entries[i];
      if (p.tag != q.tag || p.type != q.type || p.bytes != q.bytes || p.shorts != q.shorts || p.longs != q.longs ||
          p.slongs != q.slongs || p.text != q.text || !(p.rationals == q.rationals) ||
          !(p.srationals == q.srationals))
        return false;
    }
    return true;
  };
  EXPECT_TRUE(same(back->ifd0, h.ifd0));
  EXPECT_TRUE(same(back->exif, h.exif));
  EXPECT_TRUE(same(back->gps, h.gps));
}

// SOI, APP0, APP1 "Exif", DQT, SOF0, DHT, SOS, scan data, EOI.
struct Stream {
  Bytes bytes;
  size_t old_app1 = 0;  // bytes of the stream's own EXIF segment
  Bytes from_dqt;       // everything from DQT to the end
};

Stream camera_stream() {
  Stream s;
  const Bytes payload = exif_payload(make_camera_exif(6, 100));
  s.bytes = make_test_jpeg(24, 16, 3, {{0xE1, payload}});
  // The payload starts after the marker and the length field, two bytes each, hence + 4.
  s.old_app1 = payload.size() + 4;
  const size_t dqt = 2 + 18 + s.old_app1;  // SOI, JFIF APP0 (18), APP1
  s.from_dqt.assign(s.bytes.begin() + long(dqt), s.bytes.end());
  return s;
}

TEST(ExifEmbed, NewSegmentAfterApp0AndTheRestUnchanged) {
  const Stream s = camera_stream();
  // Confirms the offset computed in camera_stream: the slice must start with the DQT marker, or
  // the comparisons with from_dqt would cover the wrong bytes.
  ASSERT_EQ(s.from_dqt[1], 0xDB);
  Exif exif;
  ASSERT_TRUE(exif.read_from_memory(s.bytes).ok());
  auto h = exif.get_header();
  h->set_image_size(24, 16);
  h->set_orientation(1);
  h->set_software("Vindral");
  // Taken after the last change to the header, so that embedding has to produce the same bytes.
  const Bytes block = h->write_tiff();
  ASSERT_TRUE(exif.embed_into_jpeg_bytes(s.bytes.data(), s.bytes.size()).ok());
  const Bytes& out = exif.output;
  // The old EXIF segment goes and a new one comes: 2 bytes of marker, 2 of length, 6 of "Exif"
  // identifier and the block, so block.size() + 10.
  EXPECT_EQ(out.size(), s.bytes.size() - s.old_app1 + block.size() + 10);
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 20), Bytes(s.bytes.begin(), s.bytes.begin() + 20));
  EXPECT_EQ(out[20], 0xFF);
  EXPECT_EQ(out[21], 0xE1);
  // The segment length is big-endian, unlike the block itself. It counts its own two bytes and the
  // identifier but not the marker: 2 + 6 = 8 more than the block.
  EXPECT_EQ(size_t(out[22]) << 8 | out[23], block.size() + 8);
  EXPECT_TRUE(is_exif_segment(Bytes(out.begin() + 20, out.begin() + 30 + long(block.size()))));
  EXPECT_EQ(Bytes(out.begin() + 30, out.begin() + 30 + long(block.size())), block);
  // The scan data is kept byte for byte.
  EXPECT_EQ(Bytes(out.end() - long(s.from_dqt.size()), out.end()), s.from_dqt);
  // Read back: orientation reset, software named, Exif and GPS kept.
  Exif again;
  ASSERT_TRUE(again.read_from_memory(out).ok());
  EXPECT_EQ(again.get_header()->get_orientation(), 1);
  EXPECT_EQ(again.get_header()->get_ifd0_string(305), std::optional<std::string>("Vindral"));
  EXPECT_TRUE(again.get_header()->get_date_time_original().valid);
  EXPECT_TRUE(again.get_header()->get_gps_position().latitude.valid);
  // Tag 256 is one of the size entries that write_tiff leaves out, so the width set above does not
  // reach the file.
  EXPECT_EQ(again.get_header()->ifd0.find(256), nullptr);
}

TEST(ExifEmbed, StreamsWithoutHeaderOrApp0) {
  const Stream s = camera_stream();
  // No header: the stream's EXIF segment is dropped, nothing is added.
  Exif none;
  ASSERT_TRUE(none.embed_into_jpeg_bytes(s.bytes.data(), s.bytes.size()).ok());
  EXPECT_EQ(none.output.size(), s.bytes.size() - s.old_app1);
  // Extra segments follow every APP0, header or not.
  Exif extra;
  // The bytes of an extra segment include its marker and length and are written as they are. They
  // land at 20, directly after SOI (2) and APP0 (18).
  extra.extra_segments.push_back(JpegSegment{0xFFEB, 4, {0xFF, 0xEB, 0, 4, 7, 7}});
  ASSERT_TRUE(extra.embed_into_jpeg_bytes(s.bytes.data(), s.bytes.size()).ok());
  EXPECT_EQ(Bytes(extra.output.begin() + 20, extra.output.begin() + 26), (Bytes{0xFF, 0xEB, 0, 4, 7, 7}));
  // A stream without APP0 gets no EXIF segment.
  const Bytes bare = make_test_jpeg(8, 8, 1, {}, 80, TestPattern::Flat, false);
  // The new segment is written when an APP0 is met, so even a filled header leaves this stream
  // unchanged.
  Exif with_header;
  with_header.get_header()->set_software("Vindral");
  ASSERT_TRUE(with_header.embed_into_jpeg_bytes(bare.data(), bare.size()).ok());
  EXPECT_EQ(with_header.output, bare);
}

// A marker is read two bytes at a time. A pair that is no marker is dropped and the rest is
// copied, so 1 2 3 4 5 becomes 3 4 5. In the segment cut by the end, length 6 promises four bytes
// after the length field; only the 9 is there, so three zeros fill it up. APP1 and APP2 segments
// are removed, and trouble while skipping them is reported.
TEST(ExifEmbed, OddStreams) {
  CrashLogRecorder recorder;
  struct Case {
    const char* name;
    Bytes in;
    Bytes out;
    const char* report;
  } cases[] = {
      {"no JPEG", {1, 2, 3, 4, 5}, {3, 4, 5}, ""},
      {"empty", {}, {}, ""},
      {"length 0 segment", {0xFF, 0xD8, 0xFF, 0xDB, 0, 0, 0xFF, 0xD9}, {0xFF, 0xD8, 0xFF, 0xDB, 0, 0, 0xFF, 0xD9}, ""},
      {"length 1 segment", {0xFF, 0xD8, 0xFF, 0xC4, 0, 1, 0xFF, 0xD9}, {0xFF, 0xD8, 0xFF, 0xC4, 0, 1, 0xFF, 0xD9}, ""},
      {"APP2 with length 1", {0xFF, 0xD8, 0xFF, 0xE2, 0, 1, 0xFF, 0xD9}, {0xFF, 0xD8, 0xFF, 0xD9},
       "Exif::skipJPEGMarkerSegment/B"},
      {"APP1 cut in its length", {0xFF, 0xD8, 0xFF, 0xE1, 0}, {0xFF, 0xD8}, "Exif::skipJPEGMarkerSegment/A"},
      {"APP1 longer than the data", {0xFF, 0xD8, 0xFF, 0xE1, 0, 50, 1, 2}, {0xFF, 0xD8},
       "BufferReader_Array::seek_relative"},
      {"segment cut by the end", {0xFF, 0xD8, 0xFF, 0xDB, 0, 6, 9}, {0xFF, 0xD8, 0xFF, 0xDB, 0, 6, 9, 0, 0, 0}, ""},
      {"garbage where a marker belongs", {0xFF, 0xD8, 0x12, 0x34, 0x56}, {0xFF, 0xD8, 0x56}, ""},
      {"bytes after EOI", {0xFF, 0xD8, 0xFF, 0xD9, 1, 2}, {0xFF, 0xD8, 0xFF, 0xD9, 1, 2}, ""},
  };
  for (const auto& c : cases) {
    // Without this, a report from an earlier case could satisfy the check of a later one.
    recorder.clear();
    Exif exif;
    ASSERT_TRUE(exif.embed_into_jpeg_bytes(c.in.data(), c.in.size()).ok()) << c.name;
    EXPECT_EQ(exif.output, c.out) << c.name;
    // An empty string means that the case makes no claim about reports, not that there were none.
    if (*c.report) {
      EXPECT_TRUE(recorder.has_tag(c.report)) << c.name;
    }
  }
  // Several APP0 segments: the EXIF segment follows each one.
  const Bytes two_app0 = {0xFF, 0xD8, 0xFF, 0xE0, 0, 2, 0xFF, 0xE0, 0, 2, 0xFF, 0xD9};
  Exif exif;
  exif.get_header()->set_software("V");
  ASSERT_TRUE(exif.embed_into_jpeg_bytes(two_app0.data(), two_app0.size()).ok());
  // Block plus marker, length and identifier, as in the size check of the first embed test.
  const size_t segment = exif.get_header()->write_tiff().size() + 10;
  EXPECT_EQ(exif.output.size(), two_app0.size() + 2 * segment);
}

TEST(ExifEmbed, LargeMakerNoteIsLeftOut) {
  CrashLogRecorder recorder;
  const Stream s = camera_stream();
  Exif exif;
  ASSERT_TRUE(exif.read_from_memory(s.bytes).ok());
  // A JPEG segment length has 16 bits and ends at 65535, so a block with this 70000-byte note
  // cannot fit into one segment.
  ExifEntry note = entry(37500, 7);
  note.bytes.assign(70000, 1);
  // Removed first so that the directory holds a single 37500 entry, the large one.
  exif.get_header()->exif.remove_tag(37500);
  exif.get_header()->exif.entries.push_back(note);
  ASSERT_TRUE(exif.embed_into_jpeg_bytes(s.bytes.data(), s.bytes.size()).ok());
  EXPECT_TRUE(recorder.has_tag("Exif::embed_into_jpeg/A"));
  Exif back;
  ASSERT_TRUE(back.read_from_memory(exif.output).ok());
  EXPECT_EQ(back.get_header()->exif.find(37500), nullptr);
  EXPECT_TRUE(back.get_header()->get_date_time_original().valid);
  // The header keeps its maker note.
  EXPECT_NE(exif.get_header()->exif.find(37500), nullptr);

  // Still too large without it: no EXIF segment at all.
  recorder.clear();
  // The large maker note is still in the header. Leaving it out again does not help now, as this
  // entry alone exceeds the limit.
  ExifEntry comment = entry(37510, 7);
  comment.bytes.assign(70000, 2);
  exif.get_header()->exif.entries.push_back(comment);
  ASSERT_TRUE(exif.embed_into_jpeg_bytes(s.bytes.data(), s.bytes.size()).ok());
  EXPECT_TRUE(recorder.has_tag("Exif::embed_into_jpeg/B"));
  // Only the old segment is missing. The size also shows that a second call replaces output
  // instead of appending to it.
  EXPECT_EQ(exif.output.size(), s.bytes.size() - s.old_app1);
}

// The stream is closed on return, so the bytes are in the file before a test reads it. Binary mode
// keeps line-end bytes from being translated on platforms that do so.
void write_file(const Path& path, const Bytes& bytes) {
  std::ofstream out(path.to_string(), std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

TEST(ExifEmbed, Files) {
  FsScratchDir dir;
  const Stream s = camera_stream();
  write_file(dir / "in.jpg", s.bytes);
  // Known old content lets the failed call below prove that it did not truncate or replace the
  // file. That call must come before the successful one, which overwrites it.
  write_file(dir / "out.jpg", {'o', 'l', 'd'});
  Exif exif;
  ASSERT_TRUE(exif.read_from_memory(s.bytes).ok());
  exif.get_header()->set_software("Vindral");
  // An unreadable input leaves the output file alone.
  auto missing = exif.embed_into_jpeg_file(dir / "missing.jpg", dir / "out.jpg");
  EXPECT_FALSE(missing.ok());
  EXPECT_EQ(fs_read_text(dir / "out.jpg"), "old");
  ASSERT_TRUE(exif.embed_into_jpeg_file(dir / "in.jpg", dir / "out.jpg").ok());
  const std::string written = fs_read_text(dir / "out.jpg");
  EXPECT_EQ(Bytes(written.begin(), written.end()), exif.output);
  Exif bytes_way;
  bytes_way.get_header()->set_software("Vindral");
  *bytes_way.get_header() = *exif.get_header();
  // With equal headers and equal input, the file route and the memory route must give identical
  // bytes.
  ASSERT_TRUE(bytes_way.embed_into_jpeg_bytes(s.bytes.data(), s.bytes.size()).ok());
  EXPECT_EQ(bytes_way.output, exif.output);
}

// Readers that are not ours: djpeg decodes an exported file and exiv2 lists its tags.
TEST(ExifEmbed, ExportedJpegReadByDjpegAndExiv2) {
  // The shell returns 0 only if both programs are found; otherwise the test is skipped and not
  // failed.
  if (std::system("command -v djpeg >/dev/null 2>&1 && command -v exiv2 >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "djpeg or exiv2 is not installed";
  FsScratchDir dir;
  auto image = BitmapImage::create(40, 30, PixelFormat::RGBA8).value();
  image->fill(0x336699FF);
  const Bytes encoded = ImageWriter_JPEG().write(image, nullptr);
  Exif exif;
  ASSERT_TRUE(exif.parse(make_camera_exif(6, 200)).ok());
  auto h = exif.get_header();
  h->set_image_size(40, 30);
  h->set_orientation(1);
  h->set_software("Vindral");
  // This relies on the encoder writing an APP0 segment: without one no EXIF segment is added, and
  // the tag checks below would fail.
  ASSERT_TRUE(exif.embed_into_jpeg_bytes(encoded.data(), encoded.size()).ok());
  write_file(dir / "export.jpg", exif.output);
  const std::string file = (dir / "export.jpg").to_string();
  // A nonzero exit status means that djpeg could not decode the file with the new segment in it.
  ASSERT_EQ(std::system(("djpeg -outfile /dev/null '" + file + "'").c_str()), 0);
  const std::string listing = (dir / "tags.txt").to_string();
  // exiv2 may warn about the test's made-up maker note; the listing counts.
  const int listed = std::system(("exiv2 -q -Pkv '" + file + "' > '" + listing + "' 2>/dev/null").c_str());
  (void)listed;
  std::ifstream in(listing);
  std::stringstream text;
  text << in.rdbuf();
  const std::string tags = text.str();
  // The listing has keys and values, so names and the software text can be searched for directly.
  // It is printed when a check fails.
  EXPECT_NE(tags.find("Exif.Image.Software"), std::string::npos) << tags;
  EXPECT_NE(tags.find("Vindral"), std::string::npos) << tags;
  EXPECT_NE(tags.find("Exif.Image.Orientation"), std::string::npos) << tags;
  EXPECT_NE(tags.find("Exif.Photo.DateTimeOriginal"), std::string::npos) << tags;
  EXPECT_NE(tags.find("Exif.GPSInfo.GPSLatitude"), std::string::npos) << tags;
}

TEST(JpegSegments, Helpers) {
  EXPECT_TRUE(jpeg_marker_has_length(0xFFE0));
  EXPECT_TRUE(jpeg_marker_has_length(0xFF01));
  // SOI, restart markers and EOI stand alone. Treating the bytes after them as a length would skip
  // real data.
  EXPECT_FALSE(jpeg_marker_has_length(0xFFD8));
  EXPECT_FALSE(jpeg_marker_has_length(0xFFD0));
  EXPECT_FALSE(jpeg_marker_has_length(0xFFD9));
  // SOS does have a length, for its header; the scan data that follows is not counted in it.
  EXPECT_TRUE(jpeg_marker_has_length(0xFFDA));
  // The high byte must be 0xFF for the value to be a marker at all.
  EXPECT_FALSE(jpeg_marker_has_length(0x00E0));

  const Bytes jfif = {0xFF, 0xE0, 0, 22, 'J', 'F', 'I', 'F', 0, 1, 2, 1, 0, 72, 0, 96, 1, 1, 9, 8, 7};
  EXPECT_TRUE(is_jfif_segment(jfif));
  EXPECT_FALSE(is_jfif_segment(Bytes(jfif.begin(), jfif.begin() + 6)));
  JfifRecord r;
  parse_jfif_segment(jfif, r);
  EXPECT_EQ(r.version_major, 1);
  EXPECT_EQ(r.version_minor, 2);
  EXPECT_EQ(r.density_unit, 1);
  EXPECT_EQ(r.density_x, 72);
  EXPECT_EQ(r.density_y, 96);
  // The bytes 1, 1 before the thumbnail give its size in pixels. With three bytes per pixel, 1 * 1
  // * 3 = 3 bytes are expected.
  EXPECT_EQ(r.thumbnail, (Bytes{9, 8, 7}));
  Bytes wrong_thumb = jfif;
  wrong_thumb.push_back(1);
  // Four bytes follow where three are expected. The record is reused on purpose: it still holds 9,
  // 8, 7, so parsing has to clear the old thumbnail.
  parse_jfif_segment(wrong_thumb, r);
  EXPECT_TRUE(r.thumbnail.empty());

  Bytes exif_seg = {0xFF, 0xE1, 0, 16, 'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0};
  EXPECT_TRUE(is_exif_segment(exif_seg));
  // Index 10 is the first byte of the TIFF byte-order mark, so the "Exif" identifier alone is not
  // enough.
  exif_seg[10] = 'X';
  EXPECT_FALSE(is_exif_segment(exif_seg));
  // One byte short of the identifier plus a complete 8-byte TIFF header: 4 + 6 + 8 = 18.
  EXPECT_FALSE(is_exif_segment(Bytes(exif_seg.begin(), exif_seg.begin() + 17)));

  Bytes le;
  append_u16_le(le, 0x1234);
  EXPECT_EQ(le, (Bytes{0x34, 0x12}));
  size_t pos = 1;
  EXPECT_EQ(read_u16(le, pos, true), 0x1200);  // the byte past the end reads as 0
  // The position stops at the end of the data and does not go to 3.
  EXPECT_EQ(pos, 2u);
}

TEST(BufferReaders, ArrayAndStream) {
  CrashLogRecorder recorder;
  const Bytes data = {1, 2, 3, 4, 5};
  BufferReader_Array a(data.data(), data.size());
  uint8_t buf[8] = {};
  EXPECT_EQ(a.read(buf, 3), 3);
  a.seek_relative(1);
  // Three bytes read and one skipped leave the position at 4, so a request for 8 returns just the
  // last byte.
  EXPECT_EQ(a.read(buf, 8), 1);
  EXPECT_EQ(buf[0], 5);
  EXPECT_TRUE(a.at_end());
  EXPECT_EQ(a.read(buf, 1), 0);
  // Already at the end, so any step forward leaves the array. The report gives the position before
  // the seek and the one it would have reached: 5 + 3 = 8.
  a.seek_relative(3);
  ASSERT_TRUE(recorder.has_tag("BufferReader_Array::seek_relative"));
  EXPECT_EQ(recorder.reports().back().payload, "size:5 pos:5 n:3 new-pos:8\n");

  std::istringstream stream(std::string("\x01\x02\x03", 3));
  BufferReader_IStream s(&stream);
  EXPECT_FALSE(s.at_end());
  s.seek_relative(1);
  EXPECT_EQ(s.read(buf, 8), 2);
  EXPECT_EQ(buf[0], 2);
  EXPECT_TRUE(s.at_end());
  // A read cut short by the end of the stream is a normal end and does not count as a failure.
  EXPECT_FALSE(s.failed());
}

}  // namespace exif_write_test

#include "media/exif/Exif.h"

#include <gtest/gtest.h>

#include <fstream>

#include "base/files/FileErrors.h"
#include "media/exif/ExifHeader.h"
#include "media/image/VNError_ImageReader_UnsupportedFormat.h"
#include "media/support/TestImages.h"
#include "support/CrashLogRecorder.h"
#include "support/FsScratch.h"

namespace exif_read_test {

std::shared_ptr<ExifHeader> parse(const Bytes& raw) {
  Exif exif;
  auto r = exif.parse(raw);
  EXPECT_TRUE(r.ok());
  return exif.get_header();
}

std::vector<uint16_t> tags(const ExifIfd& ifd) {
  std::vector<uint16_t> t;
  for (const auto& e : ifd.entries) t.push_back(e.tag);
  return t;
}

void write_bytes(const Path& path, const Bytes& bytes) {
  std::ofstream out(path.to_string(), std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

TEST(ExifParse, EmptyBytesKeepTheHeader) {
  Exif exif;
  auto first = exif.parse(TiffBlock().shorts(TiffBlock::Ifd0, 274, {6}).build());
  ASSERT_TRUE(first.ok());
  EXPECT_TRUE(first.value());
  auto held = exif.get_header_if_any();
  auto empty = exif.parse({});
  ASSERT_TRUE(empty.ok());
  EXPECT_FALSE(empty.value());
  EXPECT_EQ(exif.get_header_if_any(), held);
  // A later parse makes a new header; a holder keeps the old one unchanged.
  ASSERT_TRUE(exif.parse(TiffBlock().shorts(TiffBlock::Ifd0, 274, {3}).build()).ok());
  EXPECT_NE(exif.get_header_if_any(), held);
  EXPECT_EQ(held->get_orientation(), 6);
  EXPECT_EQ(exif.get_header()->get_orientation(), 3);
}

TEST(ExifParse, ShortBlocksGiveEmptyDirectories) {
  for (size_t n = 1; n <= 7; ++n) {
    Exif exif;
    auto r = exif.parse(Bytes(n, 'I'));
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r.value()) << n;
    auto h = exif.get_header();
    EXPECT_TRUE(h->ifd0.entries.empty() && h->exif.entries.empty() && h->gps.entries.empty() &&
                h->interoperability.entries.empty())
        << n;
  }
}

TEST(ExifParse, GetHeaderMakesAnEmptyOne) {
  Exif exif;
  EXPECT_FALSE(exif.get_header_if_any());
  auto h = exif.get_header();
  ASSERT_TRUE(h);
  EXPECT_EQ(exif.get_header(), h);
  exif.output = {1, 2};
  exif.extra_segments.push_back({});
  exif.jfif.version_major = 1;
  exif.reset();
  EXPECT_FALSE(exif.get_header_if_any());
  EXPECT_TRUE(exif.output.empty());
  EXPECT_TRUE(exif.extra_segments.empty());
  EXPECT_EQ(exif.jfif.version_major, 0);
}

// Every value type read in both byte orders, from the value field and through an offset.
TEST(ExifParse, EntriesOfEveryTypeInFileOrder) {
  for (bool big : {false, true}) {
    TiffBlock t(big);
    t.ascii(TiffBlock::Ifd0, 271, "Make")
        .ascii(TiffBlock::Ifd0, 272, "")
        .shorts(TiffBlock::Ifd0, 258, {8, 8})
        .shorts(TiffBlock::Ifd0, 530, {2, 1, 7})
        .longs(TiffBlock::Ifd0, 273, {70000})
        .rationals(TiffBlock::Ifd0, 282, {{300, 1}})
        .bytes(TiffBlock::Ifd0, 700, 1, {1, 2, 3, 4, 5})
        .slongs(TiffBlock::ExifDir, 40000, {-5, 6})
        .srationals(TiffBlock::ExifDir, 37380, {{-2, 3}})
        .bytes(TiffBlock::ExifDir, 36864, 7, {'0', '2', '3', '0'})
        .raw(TiffBlock::ExifDir, 41000, 11, 1, t.u32(0x3F800000))  // FLOAT: tag and type only
        .ascii(TiffBlock::GpsDir, 1, "N");
    auto h = parse(t.build());
    const std::string order = big ? "big" : "little";
    EXPECT_EQ(tags(h->ifd0), (std::vector<uint16_t>{271, 272, 258, 530, 273, 282, 700})) << order;
    EXPECT_EQ(h->ifd0.find(271)->text, "Make") << order;
    EXPECT_EQ(h->ifd0.find(271)->type, 2u) << order;
    EXPECT_EQ(h->ifd0.find(272)->text, "") << order;
    EXPECT_EQ(h->ifd0.find(258)->shorts, (std::vector<uint16_t>{8, 8})) << order;
    EXPECT_EQ(h->ifd0.find(530)->shorts, (std::vector<uint16_t>{2, 1, 7})) << order;
    EXPECT_EQ(h->ifd0.find(273)->longs, (std::vector<uint32_t>{70000})) << order;
    ASSERT_EQ(h->ifd0.find(282)->rationals.size(), 1u) << order;
    EXPECT_EQ(h->ifd0.find(282)->rationals[0], (Rational{300, 1})) << order;
    EXPECT_EQ(h->ifd0.find(700)->bytes, (std::vector<uint8_t>{1, 2, 3, 4, 5})) << order;
    EXPECT_EQ(h->exif.find(40000)->slongs, (std::vector<int32_t>{-5, 6})) << order;
    EXPECT_EQ(h->exif.find(37380)->srationals[0], (SRational{-2, 3})) << order;
    EXPECT_EQ(h->exif.find(36864)->bytes.size(), 4u) << order;
    const ExifEntry* f = h->exif.find(41000);
    ASSERT_NE(f, nullptr) << order;
    EXPECT_EQ(f->type, 11u);
    EXPECT_TRUE(f->bytes.empty() && f->longs.empty() && f->text.empty());
    EXPECT_EQ(h->gps.find(1)->text, "N") << order;
  }
}

TEST(ExifParse, ByteOrderFromTheFirstByteOnly) {
  // The mark and the 42 are rewritten for libexif: only the first byte counts.
  struct Case {
    const char* name;
    bool big;
    uint8_t first, second, magic_hi, magic_lo;
  } cases[] = {
      {"MM", true, 'M', 'M', 0, 42},  {"M and junk", true, 'M', 'x', 1, 2},
      {"II", false, 'I', 'I', 42, 0}, {"invalid mark", false, 'Z', 'Q', 0, 0},
  };
  for (const auto& c : cases) {
    Bytes b = TiffBlock(c.big).shorts(TiffBlock::Ifd0, 274, {6}).build();
    b[0] = c.first, b[1] = c.second, b[2] = c.magic_hi, b[3] = c.magic_lo;
    EXPECT_EQ(parse(b)->get_orientation(), 6) << c.name;
  }
  // Little-endian data read big-endian gives nothing useful, without failing.
  Bytes swapped = TiffBlock(false).shorts(TiffBlock::Ifd0, 274, {6}).build();
  swapped[0] = 'M';
  EXPECT_EQ(parse(swapped)->get_orientation(), 1);
}

TEST(ExifParse, AsciiCounts) {
  // Count 1: only the terminating zero, an empty text.
  auto one = parse(TiffBlock().raw(TiffBlock::Ifd0, 270, 2, 1, {0}).build());
  ASSERT_NE(one->ifd0.find(270), nullptr);
  EXPECT_EQ(one->ifd0.find(270)->text, "");
  // Count 5 "Make\0" is read through the offset in the value field.
  auto five = parse(TiffBlock().raw(TiffBlock::Ifd0, 271, 2, 5, {'M', 'a', 'k', 'e', 0}).build());
  EXPECT_EQ(five->get_ifd0_string(271), std::optional<std::string>("Make"));
  // Zero bytes inside the text are kept; the last byte is dropped whatever it is.
  auto inner = parse(TiffBlock().raw(TiffBlock::Ifd0, 270, 2, 6, {'a', 0, 'b', 'c', 'd', 'e'}).build());
  EXPECT_EQ(inner->ifd0.find(270)->text, std::string("a\0bcd", 5));
}

// Where libexif reads a malformed block differently from a literal reading,
// these cases pin what it does.
TEST(ExifParse, MalformedBlocks) {
  const TiffBlock le;
  struct Case {
    const char* name;
    Bytes block;
    std::vector<uint16_t> ifd0, exif, gps;
  };
  std::vector<Case> cases;
  {
    Bytes b = TiffBlock().shorts(TiffBlock::Ifd0, 274, {6}).build();
    b[4] = 0xF0, b[5] = 0xFF;  // IFD0 offset past the end
    cases.push_back({"IFD0 offset past the end", b, {}, {}, {}});
  }
  {
    Bytes b = TiffBlock().shorts(TiffBlock::Ifd0, 274, {6}).build();
    b[8] = 0xFF, b[9] = 0xFF;  // 65535 entries claimed, one present
    cases.push_back({"huge entry count", b, {274}, {}, {}});
  }
  {
    // An entry whose values run past the end is dropped (not read as zeros).
    Bytes b = TiffBlock().longs(TiffBlock::Ifd0, 273, {1, 2, 3}).shorts(TiffBlock::Ifd0, 274, {6}).build();
    const Bytes count = le.u32(0x10000000);
    std::copy(count.begin(), count.end(), b.begin() + 8 + 2 + 4);
    cases.push_back({"count past the end", b, {274}, {}, {}});
  }
  {
    // A value offset past the end drops the entry too.
    Bytes b = TiffBlock().ascii(TiffBlock::Ifd0, 271, "Canon EOS").shorts(TiffBlock::Ifd0, 274, {6}).build();
    const Bytes off = le.u32(0xFFFFFF00);
    std::copy(off.begin(), off.end(), b.begin() + 8 + 2 + 8);
    cases.push_back({"value offset past the end", b, {274}, {}, {}});
  }
  cases.push_back({"zero tags and types skipped",
                   TiffBlock().raw(TiffBlock::Ifd0, 0, 0, 0, {}).shorts(TiffBlock::Ifd0, 274, {6}).build(),
                   {274},
                   {},
                   {}});
  cases.push_back({"count 0 dropped",
                   TiffBlock().raw(TiffBlock::Ifd0, 305, 2, 0, {}).shorts(TiffBlock::Ifd0, 274, {6}).build(),
                   {274},
                   {},
                   {}});
  cases.push_back({"unknown type code dropped",
                   TiffBlock().raw(TiffBlock::Ifd0, 305, 99, 1, {1}).shorts(TiffBlock::Ifd0, 274, {6}).build(),
                   {274},
                   {},
                   {}});
  cases.push_back({"repeated tag keeps the first",
                   TiffBlock().shorts(TiffBlock::Ifd0, 274, {6}).shorts(TiffBlock::Ifd0, 274, {3}).build(),
                   {274},
                   {},
                   {}});
  {
    // The pointer entries are followed and consumed; thumbnail entries are not kept either.
    Bytes b = TiffBlock()
                  .shorts(TiffBlock::Ifd0, 274, {1})
                  .longs(TiffBlock::Ifd0, 513, {0})
                  .longs(TiffBlock::Ifd0, 514, {0})
                  .ascii(TiffBlock::ExifDir, 36867, "2019:07:04 13:05:09")
                  .ascii(TiffBlock::GpsDir, 1, "N")
                  .build();
    cases.push_back({"pointers followed, not kept", b, {274}, {36867}, {1}});
  }
  {
    // An Exif pointer stored as SHORT is followed all the same.
    TiffBlock t;
    Bytes b = t.shorts(TiffBlock::Ifd0, 274, {1}).shorts(TiffBlock::Ifd0, 34665, {0}).build();
    const size_t exif_at = b.size();
    const Bytes dir = {1, 0, 0x03, 0x90, 2, 0, 1, 0, 0, 0, 'X', 0, 0, 0, 0, 0, 0, 0, 0, 0};
    b.insert(b.end(), dir.begin(), dir.end());
    // value field of the second IFD0 entry
    b[8 + 2 + 12 + 8] = uint8_t(exif_at);
    cases.push_back({"SHORT pointer followed", b, {274}, {36867}, {}});
  }
  {
    // Exif and GPS pointers that point at each other: each directory is read once.
    TiffBlock t;
    Bytes b = t.shorts(TiffBlock::Ifd0, 274, {1}).build();
    // IFD0 gets a second entry: rebuild by hand. IFD0 at 8: count 2.
    b = {'I', 'I', 42, 0, 8, 0, 0, 0};
    auto add = [&](const Bytes& x) { b.insert(b.end(), x.begin(), x.end()); };
    add(le.u16(2));
    add(le.u16(274)), add(le.u16(3)), add(le.u32(1)), add(le.u32(1));
    add(le.u16(34665)), add(le.u16(4)), add(le.u32(1)), add(le.u32(38));
    add(le.u32(0));
    // Exif IFD at 38: one entry pointing at the GPS IFD at 56, which points back.
    add(le.u16(1));
    add(le.u16(34853)), add(le.u16(4)), add(le.u32(1)), add(le.u32(56));
    add(le.u32(0));
    add(le.u16(2));
    add(le.u16(34665)), add(le.u16(4)), add(le.u32(1)), add(le.u32(38));
    add(le.u16(1)), add(le.u16(2)), add(le.u32(2)), add(Bytes{'S', 0, 0, 0});
    add(le.u32(0));
    cases.push_back({"pointers at each other", b, {274}, {}, {1}});
  }
  for (const auto& c : cases) {
    auto h = parse(c.block);
    EXPECT_EQ(tags(h->ifd0), c.ifd0) << c.name;
    EXPECT_EQ(tags(h->exif), c.exif) << c.name;
    EXPECT_EQ(tags(h->gps), c.gps) << c.name;
    EXPECT_TRUE(h->interoperability.entries.empty()) << c.name;
  }
}

TEST(ExifParse, LongBlocksAreCutAt64KiB) {
  // An entry whose values lie beyond 65,534 bytes (counted from the TIFF header) is dropped.
  TiffBlock t;
  t.bytes(TiffBlock::Ifd0, 700, 7, Bytes(70000, 1)).shorts(TiffBlock::Ifd0, 274, {6});
  auto h = parse(t.build());
  EXPECT_EQ(tags(h->ifd0), (std::vector<uint16_t>{274}));
  TiffBlock fits;
  fits.bytes(TiffBlock::Ifd0, 700, 7, Bytes(60000, 1));
  EXPECT_EQ(parse(fits.build())->ifd0.find(700)->bytes.size(), 60000u);
}

TEST(ExifRead, FromMemoryAndFromFile) {
  FsScratchDir dir;
  const Bytes tiff = make_camera_exif(8);
  const Bytes jpeg = make_test_jpeg(32, 16, 3, {{0xE1, xmp_payload()}, {0xE1, exif_payload(tiff)}});
  write_bytes(dir / "a.jpg", jpeg);
  write_bytes(dir / "plain.jpg", make_test_jpeg(8, 8, 3));
  write_bytes(dir / "t.jpg", {'t', 'e', 'x', 't', '!'});

  Exif from_memory;
  auto m = from_memory.read_from_memory(jpeg);
  ASSERT_TRUE(m.ok());
  EXPECT_TRUE(m.value());
  EXPECT_EQ(from_memory.get_header()->get_orientation(), 8);

  Exif from_file;
  auto f = from_file.readFromImageFile((dir / "a.jpg").to_string(), 326);
  ASSERT_TRUE(f.ok());
  EXPECT_TRUE(f.value());
  EXPECT_EQ(from_file.get_header()->get_ifd0_string(272), std::optional<std::string>("Canon EOS 5D Mark IV"));

  Exif none;
  auto n = none.readFromImage((dir / "plain.jpg").to_string(), 54);
  ASSERT_TRUE(n.ok());
  EXPECT_FALSE(n.value());
  EXPECT_FALSE(none.get_header_if_any());

  Exif missing;
  auto gone = missing.readFromImageFile((dir / "nothing.jpg").to_string(), 54);
  ASSERT_FALSE(gone.ok());
  auto* read_error = dynamic_cast<const VNError_Files_CannotReadFile*>(gone.get_error().get());
  ASSERT_NE(read_error, nullptr);
  EXPECT_EQ(read_error->get_path(), (dir / "nothing.jpg").to_string());

  Exif text;
  auto t = text.readFromImageFile((dir / "t.jpg").to_string(), 54);
  ASSERT_FALSE(t.ok());
  EXPECT_NE(dynamic_cast<const VNError_ImageReader_UnsupportedFormat*>(t.get_error().get()), nullptr);
  EXPECT_FALSE(text.read_from_memory({}).ok());
}

TEST(ExifRead, TraceTexts) {
  CrashLogRecorder recorder;
  Exif exif;
  auto r = exif.readFromImageFile("/a/b.jpg", 54);
  EXPECT_FALSE(r.ok());
  const auto reports = recorder.reports();
  ASSERT_EQ(reports.size(), 3u);
  const std::string one = "id:54 filename path (1): '/a/b.jpg'";
  const std::string two = one + "id:54 filename path (2): '/a/b.jpg'";
  EXPECT_EQ(reports[0].kind, CrashLogRecorder::Kind::trace_begin);
  EXPECT_EQ(reports[0].tag, "Exif::readFromImageFile");
  EXPECT_EQ(reports[0].payload, one);
  EXPECT_EQ(reports[1].payload, two);
  EXPECT_EQ(reports[2].payload, two + " backPart: 'b.jpg'");
  EXPECT_EQ(reports[2].trace_id, reports[0].trace_id);
}

}  // namespace exif_read_test

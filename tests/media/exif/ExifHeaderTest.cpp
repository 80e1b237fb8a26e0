#include "media/exif/ExifHeader.h"

#include <gtest/gtest.h>

#include "media/exif/Exif.h"
#include "media/exif/ExifValues.h"
#include "media/support/TestImages.h"

namespace {

std::shared_ptr<ExifHeader> parse(const Bytes& raw) {
  Exif exif;
  EXPECT_TRUE(exif.parse(raw).ok());
  return exif.get_header();
}

ExifEntry entry(uint16_t tag, uint32_t type) {
  ExifEntry e;
  e.tag = tag;
  e.type = type;
  return e;
}

TEST(ExifHeader, OrientationAndRotation) {
  struct Case {
    const char* name;
    Bytes block;
    int orientation, rotation;
  } cases[] = {
      {"SHORT 6", TiffBlock().shorts(TiffBlock::Ifd0, 274, {6}).build(), 6, 90},
      {"SHORT 3", TiffBlock().shorts(TiffBlock::Ifd0, 274, {3}).build(), 3, 180},
      {"SHORT 8", TiffBlock().shorts(TiffBlock::Ifd0, 274, {8}).build(), 8, 270},
      {"SHORT 5 (mirrored)", TiffBlock().shorts(TiffBlock::Ifd0, 274, {5}).build(), 5, 0},
      {"LONG", TiffBlock().longs(TiffBlock::Ifd0, 274, {6}).build(), 1, 0},
      {"two SHORTs", TiffBlock().shorts(TiffBlock::Ifd0, 274, {6, 6}).build(), 1, 0},
      {"missing", TiffBlock().shorts(TiffBlock::Ifd0, 296, {2}).build(), 1, 0},
  };
  for (const auto& c : cases) {
    auto h = parse(c.block);
    EXPECT_EQ(h->get_orientation(), c.orientation) << c.name;
    EXPECT_EQ(h->get_rotation(), c.rotation) << c.name;
  }
  struct Rot {
    int orientation, degrees;
  } rotations[] = {{1, 0}, {2, 0}, {3, 180}, {4, 0}, {5, 0}, {6, 90}, {7, 0}, {8, 270}, {0, 0}, {9, 0}, {-3, 0}};
  for (const auto& r : rotations) EXPECT_EQ(exif_orientation_to_rotation(r.orientation), r.degrees) << r.orientation;
}

TEST(ExifHeader, Ifd0Strings) {
  auto h = parse(make_camera_exif());
  EXPECT_EQ(h->get_ifd0_string(271), std::optional<std::string>("Canon"));
  EXPECT_EQ(h->get_ifd0_string(272), std::optional<std::string>("Canon EOS 5D Mark IV"));
  EXPECT_EQ(h->get_ifd0_string(274), std::nullopt);  // not ASCII
  EXPECT_EQ(h->get_ifd0_string(315), std::nullopt);  // missing
  // 36867 lives in the Exif IFD, not IFD0
  EXPECT_EQ(h->get_ifd0_string(36867), std::nullopt);
}

TEST(ExifHeader, DateTimeOriginal) {
  struct Case {
    const char* name;
    std::string text;
    bool valid;
    int y, mo, d, h, mi, s;
  } cases[] = {
      {"standard", "2019:07:04 13:05:09", true, 2019, 7, 4, 13, 5, 9},
      {"ISO separators", "2019-07-04T13:05:09", true, 2019, 7, 4, 13, 5, 9},
      {"20 characters", "2019:07:04 13:05:09 ", false, 2017, 1, 1, 0, 0, 0},
      {"18 characters", "2019:07:04 13:05:0", false, 2017, 1, 1, 0, 0, 0},
      {"month of letters", "2019:ab:04 13:05:09", false, 2017, 1, 1, 0, 0, 0},
      {"month digit and letter", "2019:7a:04 13:05:09", true, 2019, 7, 4, 13, 5, 9},
      {"blank and sign", "2019: 7:-4 13:05:09", true, 2019, 7, -4, 13, 5, 9},
      {"blanks", "    :  :     :  :  ", false, 2017, 1, 1, 0, 0, 0},
  };
  for (const auto& c : cases) {
    ExifHeader h;
    ExifEntry e = entry(36867, 2);
    e.text = c.text;
    h.exif.entries.push_back(e);
    const ExifDateTime dt = h.get_date_time_original();
    EXPECT_EQ(dt.valid, c.valid) << c.name;
    EXPECT_EQ(dt.value.year, c.y) << c.name;
    EXPECT_EQ(dt.value.month, c.mo) << c.name;
    EXPECT_EQ(dt.value.day, c.d) << c.name;
    EXPECT_EQ(dt.value.hour, c.h) << c.name;
    EXPECT_EQ(dt.value.minute, c.mi) << c.name;
    EXPECT_EQ(dt.value.second, c.s) << c.name;
    EXPECT_EQ(h.get_date_time_original_text(), c.text) << c.name;
  }
  ExifHeader none;
  EXPECT_FALSE(none.get_date_time_original().valid);
  EXPECT_EQ(none.get_date_time_original_text(), "");
  // The text is taken whatever the type of the entry.
  ExifHeader other;
  ExifEntry e = entry(36867, 7);
  e.text = "x";
  other.exif.entries.push_back(e);
  EXPECT_EQ(other.get_date_time_original_text(), "x");
}

TEST(ExifHeader, GpsPosition) {
  auto full = parse(make_camera_exif())->get_gps_position();
  EXPECT_TRUE(full.latitude.valid);
  EXPECT_EQ(full.latitude.reference, 'N');
  EXPECT_EQ(full.latitude.seconds, (Rational{3015, 100}));
  EXPECT_TRUE(full.longitude.valid);
  EXPECT_EQ(full.longitude.reference, 'E');
  EXPECT_TRUE(full.altitude_valid);
  EXPECT_EQ(full.altitude, (Rational{408, 1}));
  EXPECT_TRUE(full.above_sea_level);

  struct Case {
    const char* name;
    TiffBlock block;
    bool lat, lon, alt, above;
  };
  std::vector<Case> cases;
  cases.push_back({"two-character reference",
                   TiffBlock()
                       .ascii(TiffBlock::GpsDir, 1, "NN")
                       .rationals(TiffBlock::GpsDir, 2, {{1, 1}, {2, 1}, {3, 1}})
                       .ascii(TiffBlock::GpsDir, 3, "W")
                       .rationals(TiffBlock::GpsDir, 4, {{1, 1}, {2, 1}, {3, 1}}),
                   false, true, false, true});
  cases.push_back({"two rationals",
                   TiffBlock().ascii(TiffBlock::GpsDir, 1, "S").rationals(TiffBlock::GpsDir, 2, {{1, 1}, {2, 1}}),
                   false, false, false, true});
  cases.push_back({"altitude without reference", TiffBlock().rationals(TiffBlock::GpsDir, 6, {{12, 1}}), false, false,
                   true, true});
  cases.push_back({"below sea level",
                   TiffBlock().bytes(TiffBlock::GpsDir, 5, 1, {1}).rationals(TiffBlock::GpsDir, 6, {{12, 1}}), false,
                   false, true, false});
  cases.push_back({"reference as SHORT is ignored",
                   TiffBlock().shorts(TiffBlock::GpsDir, 5, {1}).rationals(TiffBlock::GpsDir, 6, {{12, 1}}), false,
                   false, true, true});
  for (const auto& c : cases) {
    const GPSPosition p = parse(c.block.build())->get_gps_position();
    EXPECT_EQ(p.latitude.valid, c.lat) << c.name;
    EXPECT_EQ(p.longitude.valid, c.lon) << c.name;
    EXPECT_EQ(p.altitude_valid, c.alt) << c.name;
    EXPECT_EQ(p.above_sea_level, c.above) << c.name;
  }
  const GPSPosition none;
  EXPECT_FALSE(none.latitude.valid || none.longitude.valid || none.altitude_valid);
  EXPECT_TRUE(none.above_sea_level);
}

TEST(ExifValues, FormatGpsAngle) {
  auto angle = [](Rational d, Rational m, Rational s, char ref) {
    GPSAngle a;
    a.degrees = d, a.minutes = m, a.seconds = s, a.reference = ref, a.valid = true;
    return a;
  };
  struct Case {
    const char* name;
    GPSAngle a;
    bool blanks;
    std::string text;
  } cases[] = {
      {"full", angle({47, 1}, {22, 1}, {3015, 100}, 'N'), false, "47\xC2\xB0" "22'30.15\"N"},
      {"full with blanks", angle({47, 1}, {22, 1}, {3015, 100}, 'N'), true, "47\xC2\xB0 22' 30.15\" N"},
      {"no minutes or seconds", angle({8, 1}, {0, 1}, {0, 1}, 'E'), false, "8\xC2\xB0" "E"},
      {"minutes only", angle({8, 1}, {30, 1}, {0, 1}, 'W'), false, "8\xC2\xB0" "30'W"},
      {"seconds without minutes", angle({8, 1}, {0, 1}, {5, 1}, 'S'), true, "8\xC2\xB0 0' 5\" S"},
      {"decimal degrees", angle({4712346, 100000}, {0, 1}, {0, 1}, 'N'), false, "47.1235\xC2\xB0" "N"},
      {"zero seconds denominator", angle({8, 1}, {0, 1}, {0, 0}, 'E'), false, ""},
      {"zero degrees denominator", angle({8, 0}, {0, 1}, {0, 1}, 'E'), false, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(format_gps_angle(c.a, c.blanks), c.text) << c.name;
  GPSAngle invalid = angle({8, 1}, {0, 1}, {0, 1}, 'E');
  invalid.valid = false;
  EXPECT_EQ(format_gps_angle(invalid, true), "");
}

TEST(ExifIfd, GetOrAddAndRemove) {
  ExifIfd ifd;
  ExifEntry& added = ifd.get_or_add(270);
  EXPECT_EQ(added.type, 2u);  // from the IFD0 table
  EXPECT_EQ(ifd.get_or_add(256).type, 4u);
  EXPECT_EQ(ifd.get_or_add(34853).type, 4u);
  EXPECT_EQ(ifd.get_or_add(263).type, 0u);  // not in the table
  ifd.entries[0].text = "old";
  ifd.entries[0].type = 7;
  ExifEntry& again = ifd.get_or_add(270);
  EXPECT_EQ(again.text, "");
  EXPECT_EQ(again.type, 7u);  // an existing entry keeps its type
  EXPECT_EQ(ifd.entries.size(), 4u);

  ExifIfd r;
  for (uint16_t t : {1, 2, 1, 3, 1}) r.entries.push_back(entry(t, 3));
  r.remove_tag(1);
  // [1 2 1 3 1] -> the last entry (1) moves into place 0 unexamined -> [1 2 1 3]
  // -> place 2 gets 3 -> [1 2 3].
  std::vector<uint16_t> left;
  for (const auto& e : r.entries) left.push_back(e.tag);
  EXPECT_EQ(left, (std::vector<uint16_t>{1, 2, 3}));
  EXPECT_EQ(r.find(2)->tag, 2);
  EXPECT_EQ(r.find(9), nullptr);
}

TEST(ExifHeader, Setters) {
  ExifHeader h;
  h.set_orientation(6);
  ASSERT_NE(h.ifd0.find(274), nullptr);
  EXPECT_EQ(h.ifd0.find(274)->type, 3u);
  EXPECT_EQ(h.get_orientation(), 6);
  // An existing LONG 274 keeps its type and its LONG values.
  ExifHeader l;
  ExifEntry o = entry(274, 4);
  o.longs = {9};
  o.shorts = {1, 2};
  l.ifd0.entries.push_back(o);
  l.set_orientation(1);
  EXPECT_EQ(l.ifd0.find(274)->type, 4u);
  EXPECT_EQ(l.ifd0.find(274)->longs, (std::vector<uint32_t>{9}));
  EXPECT_EQ(l.ifd0.find(274)->shorts, (std::vector<uint16_t>{1}));

  auto parsed = parse(TiffBlock().longs(TiffBlock::Ifd0, 256, {10}).longs(TiffBlock::Ifd0, 257, {20}).build());
  parsed->set_image_size(640, 480);
  EXPECT_EQ(parsed->ifd0.find(256)->longs, (std::vector<uint32_t>{640}));
  EXPECT_EQ(parsed->ifd0.find(257)->longs, (std::vector<uint32_t>{480}));

  h.set_software("Vindral");
  h.set_image_description("Plan");
  EXPECT_EQ(h.get_ifd0_string(305), std::optional<std::string>("Vindral"));
  EXPECT_EQ(h.get_ifd0_string(270), std::optional<std::string>("Plan"));
  h.set_software("Again");
  EXPECT_EQ(h.get_ifd0_string(305), std::optional<std::string>("Again"));
}

}  // namespace

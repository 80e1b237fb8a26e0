/*
 * Checks the three Exif tag tables (IFD0, Exif and GPS) by their sizes, by selected rows and by
 * lookups through find_exif_tag. Each table is its own key space, so a tag number has a meaning
 * only together with the table it is looked up in. A lookup gives a pointer to the row, or nullptr
 * when that table has no such tag.
 */
#include "base/enums/ExifTagNames.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ExifTagNames, TableSizes) {
  EXPECT_EQ(enum_names::exif_ifd0_tags().size(), 32u);
  EXPECT_EQ(enum_names::exif_exif_tags().size(), 57u);
  // The GPS tags run from 0 to 30 without a gap, which makes 31 rows.
  EXPECT_EQ(enum_names::exif_gps_tags().size(), 31u);
}

TEST(ExifTagNames, Rows) {
  struct Case {
    const ExifTagTable& table;
    uint16_t tag;
    const char* name;
    uint32_t type;
    uint16_t count;
  } cases[] = {
      {enum_names::exif_ifd0_tags(), 256, "Image width", 4, 1},
      {enum_names::exif_ifd0_tags(), 270, "Image title", 2, 0},
      {enum_names::exif_ifd0_tags(), 301, "Transfer function", 3, 768},
      {enum_names::exif_ifd0_tags(), 305, "Software used", 2, 0},
      {enum_names::exif_ifd0_tags(), 34665, "Exif IFD Pointer", 4, 1},
      {enum_names::exif_ifd0_tags(), 34853, "GPS Info IFD Pointer", 4, 1},
      {enum_names::exif_exif_tags(), 41991, "Gain control", 5, 1},
      {enum_names::exif_exif_tags(), 40965, "Interoperability IFD Pointer", 4, 1},
      {enum_names::exif_exif_tags(), 42016, "Unique image ID", 2, 33},
      {enum_names::exif_exif_tags(), 37500, "Manufacturer notes", 7, 0},
      {enum_names::exif_gps_tags(), 0, "GPS tag version", 1, 4},
      {enum_names::exif_gps_tags(), 7, "GPS time (atomic clock)", 5, 3},
      {enum_names::exif_gps_tags(), 30, "GPS differential correction", 3, 1},
  };
  for (const auto& c : cases) {
    const ExifTagInfo* info = find_exif_tag(c.table, c.tag);
    // ASSERT ends the test on a null result, because the next lines dereference info.
    ASSERT_NE(info, nullptr) << c.tag;
    EXPECT_EQ(std::string(info->name), c.name) << c.tag;
    EXPECT_EQ(info->type, c.type) << c.tag;
    EXPECT_EQ(info->count, c.count) << c.tag;
  }
}

TEST(ExifTagNames, LookupStaysInItsOwnTable) {
  EXPECT_EQ(find_exif_tag(enum_names::exif_ifd0_tags(), 263), nullptr);
  // GPS tag 2 is "Latitude"; IFD0 has no tag 2 and the Exif table no 274.
  EXPECT_EQ(find_exif_tag(enum_names::exif_ifd0_tags(), 2), nullptr);
  EXPECT_EQ(find_exif_tag(enum_names::exif_exif_tags(), 274), nullptr);
  // The same number can be valid elsewhere: 256 is the image width in IFD0.
  EXPECT_EQ(find_exif_tag(enum_names::exif_gps_tags(), 256), nullptr);
  // Every GPS tag from 0 to 30 is known.
  for (uint16_t t = 0; t <= 30; ++t) EXPECT_NE(find_exif_tag(enum_names::exif_gps_tags(), t), nullptr) << t;
}

}  // namespace

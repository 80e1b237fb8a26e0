/*
 * Checks a colour palette whose visible grid is a window on a storage grid that can be larger.
 * Cells are reached either by row and column in storage or by a running colour number over the
 * visible grid, and resizing changes the window without discarding hidden cells. The later tests
 * write the palette to JSON and read it back, including malformed input that has to leave it
 * unchanged. JSON text serves as the measure of equality there, and it covers only the visible
 * cells.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/json/JsonParser.h"
#include "editcore/fileformat/FileVersionInfo.h"
#include "editcore/style/ColorPalette.h"
#include "editcore/support/JsonProblems.h"
#include "support/TestTranslations.h"

namespace {

using Strings = std::vector<std::string>;

// Fully opaque and not indexed, so comparing with it checks the kind of colour as well as its
// value.
const ElementColor kWhite = ElementColor::from_rgba_word(0xFFFFFFFF);

// Every cell of the storage up to (rows, columns), visible or not.
std::vector<uint32_t> cells(const ColorPalette& p, int rows, int columns) {
  // Filled row by row, so cell (r, c) ends up at r * columns + c. The growth test depends on this
  // when it looks up before[r * 8 + c].
  std::vector<uint32_t> out;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) out.push_back(p.get_color_at(r, c).rgba());
  return out;
}

TEST(ColorPalette, StandardPalette) {
  // Declared before the palette so the translated name is available however early the palette asks
  // for it.
  ScopedTranslationPool texts{{"editor:styling:color-palette:standard:name", "Standard"}};
  const ColorPalette p;
  EXPECT_EQ(p.get_id(), "standard");
  EXPECT_EQ(p.get_name(), "Standard");
  EXPECT_EQ(p.get_rows(), 6);
  EXPECT_EQ(p.get_columns(), 8);
  // With 8 columns, number 9 is 1 * 8 + 1, and the last cell, 47, is 5 * 8 + 7.
  EXPECT_EQ(p.get_color(9).rgba(), 0xFFFF8080u);  // row 1, column 1
  EXPECT_EQ(p.get_color(9), p.get_color_at(1, 1));
  EXPECT_EQ(p.get_color(0).rgba(), 0xFFFFFFFFu);
  EXPECT_EQ(p.get_color(47).rgba(), 0xFF800080u);
  EXPECT_EQ(p.get_color_at(3, 3).rgba(), 0xFFF0E000u);
  EXPECT_FALSE(p.get_color(0).is_indexed());
}

TEST(ColorPalette, ShrinkingHidesAndGrowingShowsAgain) {
  ColorPalette p;
  const std::vector<uint32_t> before = cells(p, 6, 8);
  // resize takes columns first and rows second, the reverse of get_color_at. Here 8 columns stay
  // and 3 of the 6 rows remain visible.
  p.resize(8, 3);
  EXPECT_EQ(p.get_rows(), 3);
  EXPECT_EQ(p.get_columns(), 8);
  p.resize(8, 6);
  EXPECT_EQ(cells(p, 6, 8), before);
}

TEST(ColorPalette, GrowingAddsOpaqueWhite) {
  ColorPalette p;
  const std::vector<uint32_t> before = cells(p, 6, 8);
  p.resize(10, 6);
  EXPECT_EQ(p.get_columns(), 10);
  for (int r = 0; r < 6; ++r) {
    // The old cells must keep their row and column although the width changed. Extending a flat
    // array without moving its rows would shift everything after row 0.
    for (int c = 0; c < 8; ++c) EXPECT_EQ(p.get_color_at(r, c).rgba(), before[r * 8 + c]);
    EXPECT_EQ(p.get_color_at(r, 8), kWhite);
    EXPECT_EQ(p.get_color_at(r, 9), kWhite);
  }
  // Colour numbers now count over 10 columns.
  EXPECT_EQ(p.get_color(10), p.get_color_at(1, 0));
  // Growing the rows of a narrower grid keeps the wider storage.
  p.resize(4, 8);
  // The grid shows 4 columns and 8 rows now, but the storage is still 10 wide, so the new rows are
  // white up to column 9 and the old colours stay in place.
  EXPECT_EQ(p.get_color_at(7, 9), kWhite);
  EXPECT_EQ(p.get_color_at(0, 1).rgba(), 0xFFFFC0C0u);
}

TEST(ColorPalette, CellsOutsideTheStorage) {
  ColorPalette p;
  // Reading outside the storage yields a default colour instead of failing, for indexes that are
  // too large as well as negative ones.
  EXPECT_EQ(p.get_color_at(6, 0), ElementColor());
  EXPECT_EQ(p.get_color_at(0, -1), ElementColor());
  p.set_color_at(100, 100, kWhite);  // no effect, no crash
  p.resize(0, 0);
  // With no columns a colour number cannot be split into row and column, so this must be caught
  // before dividing by the width.
  EXPECT_EQ(p.get_color(3), ElementColor());
  p.set_color(3, kWhite);
  // Negative sizes are raised to 0.
  p.resize(-3, -1);
  EXPECT_EQ(p.get_rows(), 0);
  EXPECT_EQ(p.get_columns(), 0);
}

TEST(ColorPalette, SetColorCountsOverTheVisibleGrid) {
  ColorPalette p;
  p.resize(3, 2);
  // With 3 visible columns, number 4 is row 1, column 1. Counting over the 8 stored columns would
  // hit row 0, column 4 instead.
  p.set_color(4, ElementColor::from_index(2));
  EXPECT_EQ(p.get_color_at(1, 1), ElementColor::from_index(2));
}

TEST(ColorPalette, WriteRaisesTheVersionAndListsTheVisibleGrid) {
  ColorPalette p;
  p.set_name("Mine");
  p.resize(2, 1);
  p.set_color(1, ElementColor::from_index(4));
  FileVersionInfo info;
  info.set_required_version(3);
  nlohmann::json j;
  p.writeJson(j, info);
  // Writing raises the required version from 3 to 5, the least this palette needs.
  EXPECT_EQ(info.get_version(nullptr), 5);
  EXPECT_EQ(j, nlohmann::json::parse(R"({"version": 1, "name": "Mine", "id": "standard", "rows": 1,
      "columns": 2, "colors": [{"rgba": [255, 255, 255, 255]}, {"index": 4}]})"));
  FileVersionInfo newer;
  newer.set_required_version(9);
  // Writes into the same object again; the keys are replaced, so j still equals a single fresh
  // write in the comparison that follows.
  p.writeJson(j, newer);
  EXPECT_EQ(newer.get_version(nullptr), 9);  // never lowered
  EXPECT_EQ(p.to_json_string(), j.dump());
  EXPECT_EQ(p.to_json_string().find('\n'), std::string::npos);
}

TEST(ColorPalette, JsonStringRoundTrip) {
  ColorPalette p;
  p.set_id("custom");
  p.set_name("Custom");
  p.resize(3, 4);
  // Number 11 is the last cell of 4 rows by 3 columns. Four different channel values would reveal
  // a swapped channel.
  p.set_color(11, ElementColor::from_rgba(1, 2, 3, 4));
  ColorPalette q;
  q.set_from_json_string(p.to_json_string());
  EXPECT_EQ(q.to_json_string(), p.to_json_string());
  EXPECT_EQ(q.get_id(), "custom");
  EXPECT_EQ(q.get_rows(), 4);
  EXPECT_EQ(q.get_columns(), 3);
}

struct PaletteReadCase {
  // Becomes part of the generated test name, so it must be unique and consist of letters, digits
  // and underscores.
  const char* name;
  const char* json;
  // Tells whether the palette's JSON text differs afterwards. This is independent of the problems:
  // a partial read may change the palette and still report one.
  bool changed;
  Strings problems;
};

// Found by GoogleTest through the argument's namespace, so a failure shows the case name rather
// than raw bytes.
void PrintTo(const PaletteReadCase& c, std::ostream* os) { *os << c.name; }

class ColorPaletteRead : public ::testing::TestWithParam<PaletteReadCase> {};

TEST_P(ColorPaletteRead, RefusesWhatItCannotHold) {
  const PaletteReadCase& c = GetParam();
  ColorPalette p;
  const std::string before = p.to_json_string();
  const nlohmann::json value = nlohmann::json::parse(c.json);
  JsonParser parser(value, "[root]");
  p.readJson(parser, 11);
  // The palette starts as the standard one, so any accepted size, name or colour shows up as a
  // difference in the text.
  EXPECT_EQ(p.to_json_string() != before, c.changed) << p.to_json_string();
  EXPECT_EQ(json_problems(parser), c.problems);
  // Whatever was read, the storage stays within what the grid needs.
  EXPECT_GE(p.get_rows(), 0);
  EXPECT_GE(p.get_columns(), 0);
}

// The size rows guard the arithmetic. 65536 * 65536 is 2^32 and wraps to 0 in 32 bits, -2 * -3 is
// a positive 6, and 0 * 2000000000 is 0 although the width is absurd, so checking the product
// alone would not do. Version 2 is skipped without reporting a problem. A missing name or a bad
// colour is reported, but the rest is still taken.
INSTANTIATE_TEST_SUITE_P(
    Cases, ColorPaletteRead,
    ::testing::Values(
        PaletteReadCase{"valid", R"({"version": 1, "name": "n", "id": "i", "rows": 1, "columns": 1,
            "colors": [{"index": 2}]})", true, {}},
        PaletteReadCase{"version_2", R"({"version": 2, "name": "n", "id": "i", "rows": 1, "columns": 1,
            "colors": [{"index": 2}]})", false, {}},
        PaletteReadCase{"no_version", R"({"name": "n", "id": "i", "rows": 1, "columns": 1,
            "colors": [{"index": 2}]})", false, {"[root]/version: node does not exist"}},
        PaletteReadCase{"not_an_object", R"([1, 2, 3])", false, {"[root]/version: node does not exist"}},
        PaletteReadCase{"no_rows", R"({"version": 1, "name": "n", "id": "i", "columns": 1, "colors": []})", false,
                        {"[root]/rows: node does not exist"}},
        PaletteReadCase{"columns_text", R"({"version": 1, "name": "n", "id": "i", "rows": 1, "columns": "1",
            "colors": []})", false, {"[root]/columns: wrong type"}},
        PaletteReadCase{"no_name_keeps_name", R"({"version": 1, "id": "i", "rows": 0, "columns": 0,
            "colors": []})", true, {"[root]/name: node does not exist"}},
        PaletteReadCase{"negative_rows", R"({"version": 1, "name": "n", "id": "i", "rows": -2, "columns": -3,
            "colors": []})", false, {"[root]/rows: wrong array size"}},
        PaletteReadCase{"product_overflows", R"({"version": 1, "name": "n", "id": "i", "rows": 65536,
            "columns": 65536, "colors": [{"index": 1}]})", false, {"[root]/colors: wrong array size"}},
        PaletteReadCase{"more_cells_than_colors", R"({"version": 1, "name": "n", "id": "i", "rows": 2,
            "columns": 2, "colors": [{"index": 1}]})", false, {"[root]/colors: wrong array size"}},
        PaletteReadCase{"wide_and_empty", R"({"version": 1, "name": "n", "id": "i", "rows": 0,
            "columns": 2000000000, "colors": []})", false, {"[root]/colors: wrong array size"}},
        PaletteReadCase{"tall_and_empty", R"({"version": 1, "name": "n", "id": "i", "rows": 2000000000,
            "columns": 0})", false, {"[root]/colors: wrong array size"}},
        // Fewer cells than the array holds: the size is taken, the colours are not.
        PaletteReadCase{"fewer_cells_than_colors", R"({"version": 1, "name": "n", "id": "i", "rows": 1,
            "columns": 1, "colors": [{"index": 1}, {"index": 2}]})", true, {"[root]/colors: wrong array size"}},
        PaletteReadCase{"empty_grid_without_colors", R"({"version": 1, "name": "n", "id": "i", "rows": 0,
            "columns": 8})", true, {"[root]/colors: node does not exist"}},
        PaletteReadCase{"bad_colour_entry", R"({"version": 1, "name": "n", "id": "i", "rows": 1, "columns": 1,
            "colors": [{"rgba": [1]}]})", true, {"[root]/colors/0/rgba: wrong array size"}}),
    [](const ::testing::TestParamInfo<PaletteReadCase>& i) { return std::string(i.param.name); });

TEST(ColorPalette, ReadPlacesColoursRowByRow) {
  ColorPalette p;
  const nlohmann::json value = nlohmann::json::parse(R"({"version": 1, "name": "n", "id": "i", "rows": 2,
      "columns": 3, "colors": [{"index": 0}, {"index": 1}, {"index": 2}, {"index": 3}, {"index": 4}, {"index": 5}]})");
  JsonParser parser(value, "[root]");
  p.readJson(parser, 11);
  // Entry i goes to row i / 3, column i % 3, so entry 3 starts the second row and entry 2 ends the
  // first. Swapping rows and columns would fail here.
  EXPECT_EQ(p.get_color_at(1, 0), ElementColor::from_index(3));
  EXPECT_EQ(p.get_color_at(0, 2), ElementColor::from_index(2));
  EXPECT_EQ(p.get_name(), "n");  // as stored, not translated
  // The hidden cells keep the standard colours.
  EXPECT_EQ(p.get_color_at(5, 7).rgba(), 0xFF800080u);
}

TEST(ColorPalette, TextThatIsNotJsonLeavesThePalette) {
  for (const char* text : {"", "{", "nonsense", "{\"version\": 1,"}) {
    ColorPalette p;
    const std::string before = p.to_json_string();
    // Must return normally on text that does not parse; an escaping exception would fail the test.
    p.set_from_json_string(text);
    EXPECT_EQ(p.to_json_string(), before) << text;
  }
}

}  // namespace

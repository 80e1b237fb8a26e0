/*
 * Covers colours that are either an index into a table of nine or a direct value, and how both
 * become a 32-bit word with alpha in the top byte, then red, green and blue. The tests go from
 * table lookup to contrast, brightening when active and alpha scaling by render flags, then to
 * mixing and JSON. to_rgba takes the contrast switch, the flags and the active state in that
 * order. The JSON reading cases carry a start colour, because some inputs leave the old value
 * standing.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/json/JsonParser.h"
#include "editcore/style/ElementColor.h"
#include "editcore/style/RgbaWord.h"
#include "editcore/support/JsonProblems.h"

namespace element_color_test {

using Strings = std::vector<std::string>;
constexpr uint64_t kMagnifier = ElementColor::kRenderFlagMagnifier;
constexpr uint64_t kDimmed = ElementColor::kRenderFlagDimmed;

ElementColor rgb(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) { return ElementColor::from_rgba(r, g, b, a); }

TEST(ElementColor, DefaultIsIndexZero) {
  ElementColor c;
  EXPECT_TRUE(c.is_indexed());
  EXPECT_EQ(c.get_index(), 0);
  EXPECT_EQ(c, ElementColor::from_index(0));
  // The table test below loops over nine rows, so a new entry has to be added there as well.
  EXPECT_EQ(ElementColor::indexed_color_count(), 9);
}

TEST(ElementColor, IndexedTableByContrastAndActive) {
  // main, main active, contrast, contrast active
  const uint32_t table[9][4] = {
      {0xFFF0E000, 0xFFFFF000, 0xFF000000, 0xFFFFFFFF}, {0xFFFF5048, 0xFFFF6060, 0xFF000000, 0xFFFFFFFF},
      {0xFF00F000, 0xFF80FF80, 0xFF000000, 0xFFFFFFFF}, {0xFF60A0FF, 0xFF80C0FF, 0xFF000000, 0xFFFFFFFF},
      {0xFFFF8DFF, 0xFFFD9CFC, 0xFF000000, 0xFFFFFFFF}, {0xFFFFA010, 0xFFFFC050, 0xFF000000, 0xFFFFFFFF},
      {0xFFA0A0A0, 0xFFC0C0C0, 0xFF000000, 0xFFFFFFFF}, {0xFF000000, 0xFF000000, 0xFF7F7F7F, 0xFF3F3F3F},
      {0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF},
  };
  for (int n = 0; n < 9; ++n) {
    // Contrast for an index comes from the table, not from the lightness rule for direct colours:
    // index 0 gives 0xFFFFFFFF when active, where a direct colour gives 0xFFE0E0E0.
    const ElementColor c = ElementColor::from_index(n);
    EXPECT_EQ(c.to_rgba(false, 0, false), table[n][0]) << n;
    EXPECT_EQ(c.to_rgba(false, 0, true), table[n][1]) << n;
    EXPECT_EQ(c.to_rgba(true, 0, false), table[n][2]) << n;
    EXPECT_EQ(c.to_rgba(true, 0, true), table[n][3]) << n;
  }
}

TEST(ElementColor, IndicesWithoutColourDrawAsZeroAndKeepTheirNumber) {
  for (int32_t n : {-1, 9, 1000, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()}) {
    const ElementColor c = ElementColor::from_index(n);
    // Bit 1 of variant switches contrast and bit 0 the active state, so 0 to 3 cover the four
    // table columns.
    for (int variant = 0; variant < 4; ++variant) {
      EXPECT_EQ(c.to_rgba(variant & 2, 0, variant & 1), ElementColor().to_rgba(variant & 2, 0, variant & 1)) << n;
    }
    // The number is not clamped: 1000 is written back as 1000, and the colour stays unequal to
    // index 0 although both draw alike.
    EXPECT_EQ(c.writeJson(), nlohmann::json({{"index", n}}));
    EXPECT_NE(c, ElementColor());
  }
}

TEST(ElementColor, DirectRedInAllForms) {
  const ElementColor red = ElementColor::from_argb(255, 255, 0, 0);
  EXPECT_FALSE(red.is_indexed());
  EXPECT_EQ(red.rgba(), 0xFFFF0000u);
  EXPECT_EQ(red.to_string(), "rgba(255,0,0,255)");
  EXPECT_EQ(red.writeJson(), nlohmann::json::parse(R"({"rgba": [255, 0, 0, 255]})"));
  EXPECT_EQ(ElementColor::from_index(4).to_string(), "index(4)");
  // The two builders take alpha at opposite ends, from_rgba last and from_argb first. The text and
  // JSON forms also put it last, unlike the word.
  EXPECT_EQ(ElementColor::from_rgba(1, 2, 3, 4), ElementColor::from_argb(4, 1, 2, 3));
  EXPECT_EQ(ElementColor::from_rgba(1, 2, 3, 4).to_string(), "rgba(1,2,3,4)");
}

TEST(ElementColor, RgbaWordRoundTripsForEveryWord) {
  // A stride that is prime to 2^32 visits every byte value in every position.
  for (uint64_t w = 0; w <= 0xFFFFFFFFull; w += 65521) {
    const uint32_t word = static_cast<uint32_t>(w);
    ASSERT_EQ(ElementColor::from_rgba_word(word).rgba(), word) << std::hex << word;
  }
  // The stride stops at 0xFFFFFF1F, so the highest word is checked on its own.
  EXPECT_EQ(ElementColor::from_rgba_word(0xFFFFFFFF).rgba(), 0xFFFFFFFFu);
  EXPECT_TRUE(ElementColor::from_rgba_word(0).is_empty());
}

TEST(ElementColor, EqualityNeedsSameKind) {
  // Index 8 resolves to opaque white, the direct colour is opaque white too.
  EXPECT_EQ(ElementColor::from_index(8).rgba(), rgb(255, 255, 255).rgba());
  EXPECT_NE(ElementColor::from_index(8), rgb(255, 255, 255));
  EXPECT_EQ(rgb(1, 2, 3), rgb(1, 2, 3));
  EXPECT_NE(rgb(1, 2, 3, 255), rgb(1, 2, 3, 254));
}

struct ContrastCase {
  uint8_t r, g, b;
  bool active;
  uint32_t expected;
};

TEST(ElementColor, ContrastByLightnessAndActive) {
  // A light colour gets black as its contrast and a dark one light grey. The cases sit on both
  // sides of the limits, so a changed comparison shows up. When active, light colours get the
  // light grey as well.
  const ContrastCase cases[] = {
      {192, 192, 95, false, 0xFFE0E0E0},  // largest not above 192, sum 479: dark
      {192, 192, 96, false, 0xFF000000},  // sum 480: light
      {193, 0, 0, false, 0xFF000000},     // largest above 192: light
      {192, 192, 95, true, 0xFFE0E0E0},
      {192, 192, 96, true, 0xFFE0E0E0},
      {0, 0, 0, false, 0xFFE0E0E0},
  };
  for (const auto& c : cases) {
    // The colour's own alpha does not count.
    EXPECT_EQ(rgb(c.r, c.g, c.b, 10).to_rgba(true, 0, c.active), c.expected)
        << int(c.r) << "," << int(c.g) << "," << int(c.b) << " active " << c.active;
  }
}

struct BrightenCase {
  uint8_t r, g, b;
  uint32_t expected_rgb;
};

TEST(ElementColor, ActiveBrighteningKeepsAlpha) {
  // Traced for the dark (100, 50, 0): 100 + 128 = 228 is held to 224 (0xE0), 50 becomes 178 (0xB2)
  // and 0 becomes 128 (0x80). The cap applies to what the addition reaches; a channel already at
  // 225 is not lowered, since that would darken it.
  const BrightenCase cases[] = {
      {200, 100, 0, 0xE0A440},   // light: +64, capped at 224
      {230, 10, 10, 0xE64A4A},   // a channel above 224 stays
      {100, 50, 0, 0xE0B280},    // dark: +128
      {224, 224, 224, 0xE0E0E0},
      {225, 0, 255, 0xE140FF},
  };
  for (const auto& c : cases) {
    // Alpha 77 is 0x4D and has to come through in the top byte unchanged.
    EXPECT_EQ(rgb(c.r, c.g, c.b, 77).to_rgba(false, 0, true), 0x4D000000u | c.expected_rgb)
        << int(c.r) << "," << int(c.g) << "," << int(c.b);
    EXPECT_EQ(rgb(c.r, c.g, c.b, 77).to_rgba(false, 0, false),
              0x4D000000u | (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b);
  }
}

struct FlagCase {
  uint64_t flags;
  bool active;
  uint32_t alpha;
};

TEST(ElementColor, RenderFlagsScaleAlpha) {
  // The results match whole-number division: the magnifier flag divides by 2 when active and by 3
  // otherwise, the dimmed flag by 5 in either state. Together they give 127 / 5 = 25 and 85 / 5 =
  // 17.
  const FlagCase cases[] = {
      {0, false, 255},
      {kMagnifier, true, 127},
      {kMagnifier, false, 85},
      {kDimmed, false, 51},
      {kDimmed, true, 51},
      {kMagnifier | kDimmed, true, 25},
      {kMagnifier | kDimmed, false, 17},
      {8, false, 255},                          // the editor widget's bit is ignored
      {(uint64_t(3) << 32) | kDimmed, false, 51},  // a magnifier id in the high half too
  };
  for (const auto& c : cases) {
    // Direct colour, not contrast: the RGB part stays as it is.
    const uint32_t direct = rgb(10, 20, 30).to_rgba(false, c.flags, c.active);
    EXPECT_EQ(direct >> 24, c.alpha) << c.flags << " active " << c.active;
    // Indexed colours and contrast colours go through the same step.
    EXPECT_EQ(ElementColor::from_index(2).to_rgba(true, c.flags, c.active) >> 24, c.alpha);
  }
  EXPECT_EQ(rgb(10, 20, 30).to_rgba(false, kMagnifier, false) & 0xFFFFFF, 0x0A141Eu);
}

TEST(ElementColor, ResolvedHoldsTheWord) {
  // Index 1 is 0xFFFF6060 when active, and dimming takes its alpha from 255 to 51 (0x33). The
  // result is a direct colour with the flag already applied, so passing the flag to to_rgba again
  // would dim it twice.
  const ElementColor r = ElementColor::from_index(1).resolved(false, kDimmed, true);
  EXPECT_FALSE(r.is_indexed());
  EXPECT_EQ(r.rgba(), 0x33FF6060u);
}

TEST(ElementColor, SetAlpha) {
  ElementColor c = ElementColor::from_index(3);
  // Setting an alpha turns an indexed colour into a direct one holding the plain table colour, so
  // it no longer takes part in the table's active and contrast variants.
  c.set_alpha(0x80);
  EXPECT_FALSE(c.is_indexed());
  EXPECT_EQ(c.rgba(), 0x8060A0FFu);
  ElementColor d = rgb(1, 2, 3, 4);
  d.set_alpha(9);
  EXPECT_EQ(d, rgb(1, 2, 3, 9));
}

TEST(ElementColor, MixWeightsAndAlpha) {
  const ElementColor black = rgb(0, 0, 0, 0);
  const ElementColor white = rgb(255, 255, 255, 10);
  // The weight is t * 256, rounded and held to 0..256, and the channel sum is divided by 256 with
  // truncation. For t = 0.5 that is 255 * 128 / 256 = 127 (0x7F). NaN acts as weight 0. The result
  // is opaque although the inputs have alpha 0 and 10.
  struct {
    float t;
    uint32_t expected;
  } cases[] = {
      {0.0f, 0xFF000000},  {1.0f, 0xFFFFFFFF},       {0.5f, 0xFF7F7F7F},
      {0.5f / 256, 0xFF000000},  // w = 0.5 rounds to 1: 255 / 256 truncates to 0
      {1.5f / 256, 0xFF010101},                  // w = 1.5 rounds to 2
      {-1.0f, 0xFF000000}, {2.0f, 0xFFFFFFFF},       {std::numeric_limits<float>::quiet_NaN(), 0xFF000000},
  };
  for (const auto& c : cases) EXPECT_EQ(black.mix(white, c.t).rgba(), c.expected) << c.t;
  // An indexed colour takes part with its plain colour.
  EXPECT_EQ(ElementColor::from_index(1).mix(black, 0.0f).rgba(), 0xFFFF5048u);
  // The weight is 64 here: 200 * 192 / 256 = 150 (0x96), 100 stays 100 (0x64), and 200 * 64 / 256
  // = 50 (0x32).
  EXPECT_EQ(mix_rgb(200, 100, 0, 0, 100, 200, 0.25f), 0xFF966432u);
}

TEST(RgbaWord, AlphaReplacement) {
  EXPECT_EQ(rgba_with_alpha(0x12345678, 0xAB), 0xAB345678u);
  EXPECT_EQ(rgba_with_alpha(0, 0xAB), 0xAB000000u);
  // Just the all-zero word counts as none. 0x00000001 also has alpha 0, yet it receives the new
  // alpha.
  EXPECT_EQ(rgba_with_alpha_unless_none(0, 0xAB), 0u);
  EXPECT_EQ(rgba_with_alpha_unless_none(0x00000001, 0xAB), 0xAB000001u);
}

struct ReadCase {
  // Becomes part of the test's name, so it must be unique and keep to letters, digits and
  // underscores.
  const char* name;
  const char* json;
  ElementColor start;
  ElementColor expected;
  Strings problems;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ReadCase. Failures then show the case name instead of raw bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ElementColorRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ElementColorRead, ReadsAsTheRulesSay) {
  const ReadCase& c = GetParam();
  const nlohmann::json value = nlohmann::json::parse(c.json);
  JsonParser parser(value, "[root]");
  ElementColor color = c.start;
  color.readJson(parser, 11);
  EXPECT_EQ(color, c.expected) << color.to_string();
  // The whole list is compared in order, so an additional problem fails the case too.
  EXPECT_EQ(json_problems(parser), c.problems);
}

// What a read gives when rgba is missing or is not an array of four, whatever the start colour
// was. The exception is a wrongly typed index with no rgba, which leaves the start colour.
const ElementColor kWhite = ElementColor::from_rgba_word(0xFFFFFFFF);

// A usable index wins, and null counts as index -1 without a problem. Otherwise rgba is read. Its
// whole numbers keep their low eight bits, so 256 gives 0 and -1 gives 255. A null entry gives 0
// silently, while a fraction or text gives 255 for that channel and is reported.
INSTANTIATE_TEST_SUITE_P(
    Cases, ElementColorRead,
    ::testing::Values(
        ReadCase{"index", R"({"index": 3})", rgb(1, 2, 3), ElementColor::from_index(3), {}},
        ReadCase{"index_beyond_table", R"({"index": 12})", {}, ElementColor::from_index(12), {}},
        ReadCase{"null_index", R"({"index": null})", rgb(1, 2, 3), ElementColor::from_index(-1), {}},
        // An index beyond 32 bits is refused, not cut to index 3.
        ReadCase{"index_beyond_32_bits", R"({"index": 4294967299, "rgba": [1, 2, 3, 4]})", ElementColor::from_index(5),
                 rgb(1, 2, 3, 4), {"[root]/index: value out of range"}},
        ReadCase{"rgba", R"({"rgba": [1, 2, 3, 4]})", {}, rgb(1, 2, 3, 4), {}},
        ReadCase{"low_eight_bits", R"({"rgba": [256, -1, 511, 255]})", {}, rgb(0, 255, 255, 255), {}},
        ReadCase{"null_entry", R"({"rgba": [null, 2, 3, 4]})", {}, rgb(0, 2, 3, 4), {}},
        ReadCase{"fraction_entry", R"({"rgba": [1.5, 2, 3, 4]})", {}, rgb(255, 2, 3, 4),
                 {"[root]/rgba/0: wrong type"}},
        ReadCase{"text_entry", R"({"rgba": [1, 2, "3", 4]})", {}, rgb(1, 2, 255, 4), {"[root]/rgba/2: wrong type"}},
        ReadCase{"short_rgba", R"({"rgba": [255, 0, 0]})", {}, kWhite, {"[root]/rgba: wrong array size"}},
        ReadCase{"long_rgba", R"({"rgba": [255, 0, 0, 1, 2]})", {}, kWhite, {"[root]/rgba: wrong array size"}},
        ReadCase{"rgba_not_array", R"({"rgba": 5})", {}, kWhite, {"[root]/rgba: wrong type"}},
        ReadCase{"empty_object", R"({})", rgb(1, 2, 3), kWhite, {"[root]/rgba: node does not exist"}},
        ReadCase{"not_an_object", R"([1, 2])", {}, kWhite, {"[root]/rgba: node does not exist"}},
        // A wrongly typed index keeps the bytes that were there.
        ReadCase{"index_of_wrong_type_then_rgba", R"({"index": "3", "rgba": [9, 8, 7, 6]})", rgb(1, 2, 3, 4),
                 rgb(9, 8, 7, 6), {"[root]/index: wrong type"}},
        ReadCase{"index_of_wrong_type_alone", R"({"index": 1.0})", rgb(1, 2, 3, 4), rgb(1, 2, 3, 4),
                 {"[root]/index: wrong type", "[root]/rgba: node does not exist"}}),
    [](const ::testing::TestParamInfo<ReadCase>& i) { return std::string(i.param.name); });

TEST(ElementColor, JsonRoundTrip) {
  for (const ElementColor& c : {ElementColor::from_index(5), ElementColor::from_index(-7), rgb(0, 128, 255, 1),
                                ElementColor::from_rgba_word(0)}) {
    const nlohmann::json j = c.writeJson();
    JsonParser parser(j, "[root]");
    // Index 2 is not among the colours tested, so a read that changed nothing would be noticed.
    ElementColor back = ElementColor::from_index(2);
    back.readJson(parser, 1);
    EXPECT_EQ(back, c) << j.dump();
    EXPECT_TRUE(parser.get_problems().empty());
  }
}

}  // namespace element_color_test

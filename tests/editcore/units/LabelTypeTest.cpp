/*
 * Checks label types, which are bit masks: a type carries the bits of the type it is built on, so
 * a mask test tells whether one type is a kind of another. The tests share one registry and expect
 * the same ten entries and the same next free bit from it, so a test that registered a new name
 * would upset the others, depending on run order. Names, captions and the reduction to a basic
 * type all start from these numeric values.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/i18n/BuiltinCoreTexts.h"
#include "editcore/units/LabelType.h"
#include "support/TestTranslations.h"

namespace {

// Entries are compared by index, so the order of registration counts as well as the values. An
// entry adds one new bit to its parent: edge is 0x3 | 0x4 = 0x7, rectangle-side 0x7 | 0x8 = 0xF,
// width 0xF | 0x200 = 0x20F. Height takes 0x400, which leaves 0x800 = 2048 as the next free bit.
TEST(LabelType, RegistryAfterStartUp) {
  const std::vector<std::pair<std::string, LabelType>> expected = {
      {"length", 0x3},  {"edge", 0x7},      {"rectangle-side", 0xF}, {"perimeter", 0x13}, {"area", 0x21},
      {"angle", 0x41},  {"diameter", 0x83}, {"radius", 0x103},       {"width", 0x20F},    {"height", 0x40F}};
  const std::vector<LabelTypeEntry> entries = label_type_registry();
  ASSERT_EQ(entries.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(entries[i].name, expected[i].first) << i;
    EXPECT_EQ(entries[i].value, expected[i].second) << entries[i].name;
  }
  EXPECT_EQ(label_type_next_free_bit(), 2048u);
  const RegisteredLabelTypes& t = label_types();
  EXPECT_EQ(t.width, 527u);
  EXPECT_EQ(t.height, 1039u);
  EXPECT_EQ(t.rectangle_side, 15u);
}

// The second registration names another parent, area, yet the value stored first (7) comes back
// and no bit is used up.
TEST(LabelType, RegisteringAKnownNameAddsNothing) {
  LabelType out = 0;
  register_label_type(out, "edge", label_types().area);
  EXPECT_EQ(out, 7u);
  EXPECT_EQ(label_type_registry().size(), 10u);
  EXPECT_EQ(label_type_next_free_bit(), 2048u);
}

// Only exact registered values have a name: 5 shares bits with edge (7) but gives "none". The way
// back is case-sensitive and yields 0 for an unknown name.
TEST(LabelType, NamesBothWays) {
  struct {
    LabelType t;
    const char* name;
  } to_string[] = {{527, "width"}, {3, "length"}, {0x41, "angle"}, {1, "none"}, {0, "none"}, {5, "none"}};
  for (const auto& c : to_string) EXPECT_EQ(label_type_to_string(c.t), c.name) << c.t;
  struct {
    const char* name;
    LabelType t;
  } from_string[] = {{"height", 1039}, {"perimeter", 19}, {"Height", 0}, {"any", 0}, {"none", 0}, {"", 0}};
  for (const auto& c : from_string) EXPECT_EQ(label_type_from_string(c.name), c.t) << c.name;
}

// The pool holds just two texts, so the captions must come from it and not from the registry
// names.
TEST(LabelType, DisplayNames) {
  ScopedTranslationPool pool({{"labeltype:rectangle-side(rectangle)", "Rechteck"}, {"labeltype:edge", "Kante"}});
  struct {
    LabelType t;
    const char* text;
  } cases[] = {{15, "Rechteck"}, {7, "Kante"}, {0, "unnamed"}, {5, "unnamed"}, {2048, "unnamed"}};
  for (const auto& c : cases) EXPECT_EQ(label_type_display_name(c.t), c.text) << c.t;
}

TEST(LabelType, EnglishCaptions) {
  ScopedTranslationPool pool;
  register_core_texts(pool.pool());
  const RegisteredLabelTypes& t = label_types();
  struct {
    LabelType t;
    const char* text;
  } cases[] = {{t.length, "Length"},    {t.area, "Area"},         {t.angle, "Angle"},     {kLabelTypeAny, "Any"},
               {t.edge, "Edge length"}, {t.perimeter, "Perimeter"}, {t.diameter, "Diameter"}, {t.radius, "Radius"},
               {t.width, "Width"},      {t.height, "Height"},     {t.rectangle_side, "Rectangle"}};
  for (const auto& c : cases) EXPECT_EQ(label_type_display_name(c.t), c.text) << c.t;
}

// The expected values fit dropping the highest bit until a basic type is left: 0x823 goes to 0x23,
// which is not area (0x21), and then to 3. The value 5 goes to 1 and then to 0.
TEST(LabelType, Reduce) {
  struct {
    LabelType t;
    LabelType reduced;
  } cases[] = {{1039, 3}, {527, 3}, {19, 3}, {0x103, 3}, {3, 3}, {33, 33}, {0x41, 0x41},
               // Values that never reach length, area or angle end at 0 instead of looping.
               {0, 0},    {1, 0},   {5, 0},  {2048, 0},  {0x80000000u, 0}, {0x823, 3}};
  for (const auto& c : cases) EXPECT_EQ(label_type_reduce(c.t), c.reduced) << c.t;
}

// All bits of the mask must be present, not just some: perimeter & edge is 0x13 & 0x7 = 0x3, which
// is not 0x7, so a perimeter is no edge although both are lengths.
TEST(LabelType, MaskTests) {
  const RegisteredLabelTypes& t = label_types();
  auto is_of_kind = [](LabelType type, LabelType mask) { return (type & mask) == mask; };
  struct {
    LabelType type;
    LabelType mask;
    bool matches;
  } cases[] = {{t.width, t.rectangle_side, true}, {t.perimeter, t.edge, false}, {t.height, t.length, true},
               {t.diameter, t.length, true},      {t.area, t.length, false},    {t.rectangle_side, t.width, false},
               {t.angle, kLabelTypeAny, true},    {t.radius, t.edge, false}};
  for (const auto& c : cases) EXPECT_EQ(is_of_kind(c.type, c.mask), c.matches) << c.type << " & " << c.mask;
}

}  // namespace

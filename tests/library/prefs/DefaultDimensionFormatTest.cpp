/*
 * Checks how AppPreferences_Qt stores the default DimensionFormat in the settings group
 * "default-dimension-format" and reads it back. SettingsStore supplies the stored settings: tests
 * put raw texts into it or inspect what was written. Where a loop needs an empty start, it
 * declares a SettingsStore of its own, and calls on the shared prefs object then work on that one.
 * The tests go from full round trips over absent and unreadable values to the imperial defaults
 * seeded by country.
 */
#include <gtest/gtest.h>

#include <functional>

#include "SettingsStore.h"
#include "library/prefs/AppPreferences_Qt.h"

namespace {

class DefaultFormat : public testing::Test {
 protected:
  std::map<std::string, std::string> group() { return store.groups()["default-dimension-format"]; }
  // Declared before prefs, so it is constructed first and destroyed last, and prefs does not exist
  // without a store.
  SettingsStore store;
  AppPreferences_Qt prefs{std::make_shared<FakeAudioInputDevices>()};
};

// Each key changed alone: written with its own text, and read back into the
// same format.
TEST_F(DefaultFormat, EveryKeySurvivesAWriteAndARead) {
  using F = DimensionFormat;
  // One stored key, the change that affects it alone, and the text expected in the store once the
  // quoting of QSettings is removed.
  struct Row {
    const char* key;
    std::function<void(F&)> change;
    const char* text;
  };
  const Row rows[] = {
      {"length-template", [](F& f) { f.LengthTemplate = DimensionTemplate::LengthImperialFractionalInches; },
       "length-imperial-fractional-inches"},
      {"area-template", [](F& f) { f.AreaTemplate = DimensionTemplate::AreaDecimalImperial; }, "area-decimal-imperial"},
      {"angle-template", [](F& f) { f.AngleTemplate = DimensionTemplate::Undefined; }, "undefined"},
      {"metric-length-unit", [](F& f) { f.MetricLengthUnit = Unit(BaseUnit::Meter, -3); },
       R"({"base-unit":"meter","metric-prefix":-3})"},
      {"imperial-length-unit", [](F& f) { f.ImperialLengthUnit = Unit(BaseUnit::Foot); }, R"({"base-unit":"foot"})"},
      {"metric-area-unit", [](F& f) { f.MetricAreaUnit = Unit(BaseUnit::Meter2, -2); },
       R"({"base-unit":"meter2","metric-prefix":-2})"},
      {"imperial-area-unit", [](F& f) { f.ImperialAreaUnit = Unit(BaseUnit::Inch2); }, R"({"base-unit":"inch2"})"},
      {"angle-unit", [](F& f) { f.AngleUnit = Unit(BaseUnit::Radian); }, R"({"base-unit":"radian"})"},
      {"automatic-metric-length-prefix", [](F& f) { f.AutomaticMetricLengthPrefix = true; }, "true"},
      {"automatic-metric-area-prefix", [](F& f) { f.AutomaticMetricAreaPrefix = true; }, "true"},
      {"automatic-imperial-length-unit", [](F& f) { f.AutomaticImperialLengthUnit = true; }, "true"},
      {"automatic-imperial-area-unit", [](F& f) { f.AutomaticImperialAreaUnit = true; }, "true"},
      {"num-metric-length-decimals", [](F& f) { f.NMetricLengthDecimals = 5; }, "5"},
      {"num-metric-area-decimals", [](F& f) { f.NMetricAreaDecimals = 0; }, "0"},
      {"num-imperial-length-decimals", [](F& f) { f.NImperialLengthDecimals = 3; }, "3"},
      {"num-imperial-area-decimals", [](F& f) { f.NImperialAreaDecimals = 4; }, "4"},
      {"num-angle-degree-decimals", [](F& f) { f.NAngleDegreeDecimals = 2; }, "2"},
      {"num-angle-slope-decimals", [](F& f) { f.NAngleSlopeDecimals = 1; }, "1"},
      {"num-angle-radian-decimals", [](F& f) { f.NAngleRadianDecimals = 6; }, "6"},
      {"imperial-interleaved-uses-text-units", [](F& f) { f.ImperialInterleavedUsesTextUnits = true; }, "true"},
      {"reduce-imperial-fractions", [](F& f) { f.ReduceImperialFractions = false; }, "false"},
      {"min-imperial-fraction", [](F& f) { f.MinImperialFraction = 64; }, "64"},
      {"disambiguation-dot", [](F& f) { f.AddDisambiguationDotIfNeeded = true; }, "true"},
  };
  // Ties the table to the number of stored keys; a key added to the format needs a row here and a
  // new count in both places.
  ASSERT_EQ(std::size(rows), 23u);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.key);
    SettingsStore own;
    F format;
    r.change(format);
    // A row that set a field to its default value would prove nothing, because a key that was
    // never written would read back the same.
    ASSERT_NE(format, F());
    prefs.set_default_dimension_format(format);
    EXPECT_EQ(prefs.get_default_dimension_format(false), format);
    auto g = own.groups()["default-dimension-format"];
    // Saving writes the whole format, including the 22 keys that still have their default values.
    EXPECT_EQ(g.size(), 23u);
    // QSettings quotes texts holding a comma.
    std::string text = g[r.key];
    // The size check keeps front() away from an empty text and a lone quote from being taken for a
    // pair.
    if (text.size() > 1 && text.front() == '"') text = text.substr(1, text.size() - 2);
    // Each pass erases one backslash and leaves the quote after it, so the loop ends when no
    // escaped quote remains: {\"base-unit\":\"foot\"} takes four passes. It also runs for texts
    // without outer quotes, since this one holds no comma but still has escapes.
    for (size_t i; (i = text.find("\\\"")) != std::string::npos;) text.erase(i, 1);
    EXPECT_EQ(text, r.text);
    EXPECT_EQ(prefs.load_default_dimension_format(), format);
  }
}

TEST_F(DefaultFormat, AbsentKeysKeepTheValuesOfANewFormat) {
  store.put("default-dimension-format", "num-metric-length-decimals", "4");
  DimensionFormat expected;
  expected.NMetricLengthDecimals = 4;
  EXPECT_EQ(prefs.load_default_dimension_format(), expected);
  // The value was stored after prefs had been constructed, so load() must run before the getter
  // can return it.
  prefs.load();
  EXPECT_EQ(prefs.get_default_dimension_format(false), expected);
}

// An unknown name, an empty text and a number in place of a name are all passed over, and the
// template of a new format stays.
TEST_F(DefaultFormat, UnknownTemplateNamesKeepTheNewFormatsTemplates) {
  store.put("default-dimension-format", "length-template", "length-metric");
  store.put("default-dimension-format", "area-template", "");
  store.put("default-dimension-format", "angle-template", "7");
  EXPECT_EQ(prefs.load_default_dimension_format(), DimensionFormat());
}

// A unit is taken whether it reads or not; one that does not read stays undefined.
TEST_F(DefaultFormat, UnitTextsThatDoNotReadGiveTheUndefinedUnit) {
  // A bare word, an empty text, JSON of the wrong type, an object with an unknown base unit, and
  // broken JSON. All end in Unit(), unlike unknown template names, which leave the default in
  // place.
  const char* texts[] = {"centimetre", "", "[1,2]", R"({"base-unit":"parsec"})", "{"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    SettingsStore own;
    own.put("default-dimension-format", "metric-length-unit", text);
    DimensionFormat expected;
    expected.MetricLengthUnit = Unit();
    EXPECT_EQ(prefs.load_default_dimension_format(), expected);
  }
}

// Numbers too large for their field wrap and are neither clamped nor rejected: 258 is 256 + 2 and
// reads as 2, 65537 is 65536 + 1 and reads as 1. The text "maybe" gives true, in line with
// QVariant, where only an empty text, "0" and "false" convert to false.
TEST_F(DefaultFormat, NumbersAreNarrowedToTheirWidth) {
  store.put("default-dimension-format", "num-metric-area-decimals", "258");
  store.put("default-dimension-format", "min-imperial-fraction", "65537");
  store.put("default-dimension-format", "disambiguation-dot", "maybe");
  const DimensionFormat f = prefs.load_default_dimension_format();
  EXPECT_EQ(f.NMetricAreaDecimals, 2);
  EXPECT_EQ(f.MinImperialFraction, 1);
  EXPECT_TRUE(f.AddDisambiguationDotIfNeeded);
}

TEST_F(DefaultFormat, AFirstStartInTheUnitedStatesIsImperial) {
  struct Row {
    const char* country;
    bool seeds;
  };
  // Only the exact texts "US" and "us" seed. Mixed case, a leading space and the three-letter code
  // do not, so the value is neither trimmed nor folded to one case.
  const Row rows[] = {{"US", true}, {"us", true}, {"USA", false}, {"u", false}, {"", false},
                      {"Us", false}, {"DE", false}, {" US", false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.country);
    SettingsStore own;
    prefs.apply_country_defaults(r.country);
    DimensionFormat expected;
    if (r.seeds) {
      expected.LengthTemplate = DimensionTemplate::LengthImperialInterleaved;
      expected.AreaTemplate = DimensionTemplate::AreaDecimalImperial;
      expected.ImperialAreaUnit = Unit(BaseUnit::Foot2);
      // Only the three changed keys are stored; the rest stay absent and read as the values of a
      // new format.
      EXPECT_EQ(own.groups()["default-dimension-format"].size(), 3u);
    } else {
      // For other countries nothing at all is written, so a later call could still seed this
      // store.
      EXPECT_EQ(own.text(), "");
    }
    EXPECT_EQ(prefs.load_default_dimension_format(), expected);
  }
}

TEST_F(DefaultFormat, ASavedFormatIsNeverSeededOver) {
  // Equal to a new format, so what prevents the seeding is that keys are stored, not that their
  // values differ from the defaults.
  DimensionFormat metric;
  prefs.set_default_dimension_format(metric);
  const std::string before = store.text();
  prefs.apply_country_defaults("US");
  EXPECT_EQ(store.text(), before);
  EXPECT_EQ(prefs.load_default_dimension_format(), metric);

  SettingsStore own;
  // A single stored key is enough to count as a saved format; the group still has just that key
  // after the call.
  own.put("default-dimension-format", "length-template", "length-decimal-metric");
  prefs.apply_country_defaults("us");
  EXPECT_EQ(own.groups()["default-dimension-format"].size(), 1u);
}

}  // namespace

/*
 * Covers name tables that map integer values to the strings stored in files, in both directions. A
 * small sparse table drives the lookup tests: enum_to_string gives an empty string for an unlisted
 * value, and enum_from_string gives the caller's fallback for an unlisted name. A parameterized
 * suite then pins the tables in enum_names entry by entry, so a changed spelling fails here. The
 * last suite sends the sparse table through JsonParser::read_enum and checks the result, the
 * target and the recorded problem together.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "base/enums/EnumNames_Values.h"
#include "base/json/JsonParser.h"
#include "base/enums/NameTable.h"

namespace name_table_test {

// Sparse like the snapping modes: 0, 1, 2, 4.
const NameTable& sparse_table() {
  // Built once on the first call and kept until the program ends, so the returned reference stays
  // valid. The gap at 3 makes positions and values differ: "on" is at position 3 but stands for 4.
  static const NameTable t{{0, "off"}, {1, "grid"}, {2, "points"}, {4, "on"}};
  return t;
}

// Missing has the value 3, which the sparse table does not list. It can therefore serve both as a
// value without a name and as a fallback that no successful lookup returns.
enum class Sparse { Off = 0, Grid = 1, Points = 2, On = 4, Missing = 3 };

TEST(NameTableLookup, ValueWithoutEntryIsWrittenEmpty) {
  EXPECT_EQ(enum_to_string(enum_names::unit_class(), uint8_t(1)), "");
  EXPECT_EQ(enum_to_string(sparse_table(), Sparse::Missing), "");
  EXPECT_EQ(enum_to_string(sparse_table(), Sparse::On), "on");
}

struct FromStringCase {
  const char* name;
  int expected;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of the
// type it prints.
void PrintTo(const FromStringCase& c, std::ostream* os) { *os << '"' << c.name << '"'; }

class NameTableFromString : public ::testing::TestWithParam<FromStringCase> {};

TEST_P(NameTableFromString, ScansForExactName) {
  // The fallback is Missing, so an expected 3 in the cases below means that the name was not
  // found.
  EXPECT_EQ(static_cast<int>(enum_from_string(sparse_table(), GetParam().name, Sparse::Missing)),
            GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, NameTableFromString,
                         ::testing::Values(FromStringCase{"on", 4},  // the stored value, not the position
                                           FromStringCase{"points", 2}, FromStringCase{"off", 0},
                                           FromStringCase{"On", 3},     // case matters
                                           FromStringCase{"on ", 3},    // length matters
                                           FromStringCase{"", 3}));     // no entry has an empty name

// The names are the stored file format: every table, entry by entry.
struct TableCase {
  const char* label;
  // A pointer to the accessor; the table itself is fetched when the test body calls it.
  const NameTable& (*table)();
  NameTable expected;
};

void PrintTo(const TableCase& c, std::ostream* os) { *os << c.label; }

class EnumNameTables : public ::testing::TestWithParam<TableCase> {};

TEST_P(EnumNameTables, HoldExactlyTheStoredNames) {
  const TableCase& c = GetParam();
  // The whole table is compared first, then each name is read back to its value. The fallback -1
  // is no value in the expected tables, so a failed lookup cannot pass as a match.
  EXPECT_EQ(c.table(), c.expected) << c.label;
  for (const auto& [value, name] : c.expected) {
    EXPECT_EQ(enum_from_string(c.table(), name, -1), value) << c.label << " " << name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Values, EnumNameTables,
    ::testing::Values(
        TableCase{"unit_class", enum_names::unit_class,
                  {{0, "undefined"}, {2, "length"}, {3, "area"}, {4, "volume"}, {5, "angle"}}},
        TableCase{"displayed_value_style", enum_names::displayed_value_style,
                  {{0, "undefined"}, {1, "decimal"}, {2, "imperial-interleaved"}}},
        TableCase{"dimension_template", enum_names::dimension_template,
                  {{0, "undefined"},
                   {1, "length-decimal-metric"},
                   {2, "length-decimal-imperial"},
                   {3, "length-imperial-fractional-inches"},
                   {4, "length-imperial-interleaved"},
                   {5, "area-decimal-metric"},
                   {6, "area-decimal-imperial"},
                   {7, "angle-decimal-any"}}},
        TableCase{"scale_ratio_kind", enum_names::scale_ratio_kind,
                  {{0, "invalid"}, {1, "unitless"}, {2, "length-ratio"}}},
        TableCase{"label_background_mode", enum_names::label_background_mode, {{0, "none"}, {1, "solid-rectangle"}}},
        TableCase{"dual_label_mode", enum_names::dual_label_mode,
                  {{0, "off"}, {1, "scale"}, {2, "units"}, {3, "multi-measurement"}}},
        TableCase{"measure_label_placement", enum_names::measure_label_placement,
                  {{0, "above-line"}, {1, "within-line"}, {2, "below-line"}}},
        TableCase{"measure_label_mode", enum_names::measure_label_mode,
                  {{0, "along-line"}, {1, "at-end"}, {2, "detached"}}},
        TableCase{"measure_small_measure_alternative", enum_names::measure_small_measure_alternative,
                  {{0, "above"}, {1, "at-end"}}},
        TableCase{"measure_label_orientation", enum_names::measure_label_orientation,
                  {{0, "rotated"}, {1, "horizontal"}}},
        TableCase{"measure_inverted_drawing", enum_names::measure_inverted_drawing,
                  {{0, "never"}, {1, "always"}, {2, "when-too-narrow"}}},
        TableCase{"flatref_tick_label_mode", enum_names::flatref_tick_label_mode,
                  {{0, "none"}, {1, "only-end"}, {2, "all"}, {3, "every-2nd"}}},
        TableCase{"flatref_tick_label_placement", enum_names::flatref_tick_label_placement,
                  {{0, "above"}, {1, "below"}, {2, "alternating-end-above"}, {3, "alternating-end-below"}}},
        TableCase{"measurement_point_label_placement", enum_names::measurement_point_label_placement,
                  {{0, "top"},
                   {1, "top-right"},
                   {2, "right"},
                   {3, "bottom-right"},
                   {4, "bottom"},
                   {5, "bottom-left"},
                   {6, "left"},
                   {7, "top-left"}}},
        TableCase{"rectref_subdivision_mode", enum_names::rectref_subdivision_mode,
                  {{0, "none"}, {1, "subdivisions"}, {2, "fixed-size"}}},
        TableCase{"grid_visibility", enum_names::grid_visibility, {{0, "never"}, {1, "if-active"}, {2, "always"}}},
        TableCase{"text_alignment", enum_names::text_alignment,
                  {{0, "left"}, {1, "center"}, {2, "right"}, {3, "block"}}}));

TEST(EnumNameTables, ChoiceOrdersAndConstants) {
  EXPECT_EQ(enum_names::flatref_tick_label_mode_order(), (ValueList<int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(enum_names::flatref_tick_label_placement_order(), (ValueList<int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(kOlderFormatVersion, 1);
  EXPECT_STREQ(kUnknownPrefixText, "ERR_UNKNOWN");
  EXPECT_EQ(kTriStateUndetermined, 255);
  EXPECT_EQ(kTriStateTrue, 1);
}

// Reading enumeration members through the JSON reader with these tables.
struct ReadEnumCase {
  const char* label;
  const char* json;
  bool required;
  // An empty optional means that no default is given. That differs from a default of Off, whose
  // value is 0.
  std::optional<Sparse> fallback;
  bool expected_result;
  Sparse expected_value;  // the target starts as Points
  int expected_problem;   // 0: none recorded
};

void PrintTo(const ReadEnumCase& c, std::ostream* os) { *os << c.label; }

class NameTableReadEnum : public ::testing::TestWithParam<ReadEnumCase> {};

TEST_P(NameTableReadEnum, ReadsMember) {
  const ReadEnumCase& c = GetParam();
  JsonParser parser(c.json);
  // No case uses Points as its fallback, so finding Points afterwards means that read_enum left
  // the target alone.
  Sparse target = Sparse::Points;
  EXPECT_EQ(parser.read_enum(target, "mode", c.required, c.fallback, sparse_table()), c.expected_result) << c.label;
  EXPECT_EQ(target, c.expected_value) << c.label;
  if (c.expected_problem == 0) {
    EXPECT_TRUE(parser.get_problems().empty()) << c.label;
  } else {
    // ASSERT guards the index on the next line: with no recorded problem there would be no element
    // 0.
    ASSERT_EQ(parser.get_problems().size(), 1u) << c.label;
    EXPECT_EQ(parser.get_problems()[0].kind, c.expected_problem) << c.label;
  }
}

// A true result needs a known name, or null together with a default. An absent member or an
// unknown name gives false but still stores the default. A number leaves the target at Points and
// records problem 2 even when there is a default. An absent required member stores the default and
// also records 3, while an unknown name records 5 only when there is no default.
INSTANTIATE_TEST_SUITE_P(
    Cases, NameTableReadEnum,
    ::testing::Values(
        ReadEnumCase{"sparse value", R"({"mode":"on"})", false, std::nullopt, true, Sparse::On, 0},
        ReadEnumCase{"number is wrong type", R"({"mode":4})", false, Sparse::Off, false, Sparse::Points, 2},
        ReadEnumCase{"null with default", R"({"mode":null})", false, Sparse::Grid, true, Sparse::Grid, 0},
        ReadEnumCase{"absent required", R"({})", true, Sparse::Grid, false, Sparse::Grid, 3},
        ReadEnumCase{"absent optional", R"({})", false, Sparse::Grid, false, Sparse::Grid, 0},
        ReadEnumCase{"unknown with default", R"({"mode":"On"})", false, Sparse::Off, false, Sparse::Off, 0},
        ReadEnumCase{"unknown without default", R"({"mode":"On"})", false, std::nullopt, false, Sparse::Points,
                     5},
        ReadEnumCase{"null without default is wrong type", R"({"mode":null})", false, std::nullopt, false,
                     Sparse::Points, 2},
        ReadEnumCase{"empty name with default", R"({"mode":""})", false, Sparse::Grid, false, Sparse::Grid, 0},
        ReadEnumCase{"node not an object counts as absent", R"(["on"])", false, Sparse::Off, false, Sparse::Off, 0},
        ReadEnumCase{"node not an object, required", R"("on")", true, Sparse::Off, false, Sparse::Off, 3}));

}  // namespace name_table_test

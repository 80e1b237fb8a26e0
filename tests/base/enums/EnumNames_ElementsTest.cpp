#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <string>

#include "base/enums/EnumNames_Drawing.h"
#include "base/enums/EnumNames_Elements.h"
#include "base/enums/NameTable.h"
#include "base/json/JsonParser.h"
#include "support/CrashLogRecorder.h"

namespace enum_names_elements_test {

// The names are the stored file format: every table, entry by entry.
struct TableCase {
  const char* label;
  const NameTable& (*table)();
  NameTable expected;
};

void PrintTo(const TableCase& c, std::ostream* os) { *os << c.label; }

class ElementNameTables : public ::testing::TestWithParam<TableCase> {};

TEST_P(ElementNameTables, HoldExactlyTheStoredNames) {
  const TableCase& c = GetParam();
  EXPECT_EQ(c.table(), c.expected) << c.label;
  for (const auto& [value, name] : c.expected) {
    EXPECT_EQ(enum_from_string(c.table(), name, -1), value) << c.label << " " << name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tables, ElementNameTables,
    ::testing::Values(
        TableCase{"counter_shape", enum_names::counter_shape,
                  {{0, "circle"}, {1, "square"}, {2, "triangle-up"}, {3, "triangle-down"}, {4, "dot"},
                   {5, "pentagon"}, {6, "star5"}}},
        TableCase{"counter_id_type", enum_names::counter_id_type, {{0, "undefined"}, {1, "tag"}, {2, "name"}}},
        TableCase{"counter_draw_mode", enum_names::counter_draw_mode, {{0, "outline"}, {1, "filled-bkg-color"}}},
        TableCase{"dim_string_mode", enum_names::dim_string_mode, {{0, "segments"}, {1, "cumulative"}}},
        TableCase{"measurement_point_symbol", enum_names::measurement_point_symbol,
                  {{0, "encircled-cross0"}, {1, "cross0"}, {2, "cross45"}, {3, "dot"}, {4, "elevation-up"},
                   {5, "elevation-down"}, {6, "tilt-left"}, {7, "tilt-right"}, {8, "vtilt-left"},
                   {9, "vtilt-right"}, {10, "no-symbol"}}},
        TableCase{"rounded_polyline_sub_class", enum_names::rounded_polyline_sub_class,
                  {{0, "normal"}, {1, "rebar"}, {2, "implicit-ref-rect"}}},
        TableCase{"rounded_polyline_side_length_mode", enum_names::rounded_polyline_side_length_mode,
                  {{0, "tangent"}, {1, "tangent+radii"}, {2, "miter"}, {3, "rebar"}}},
        TableCase{"rounded_polyline_label_position", enum_names::rounded_polyline_label_position,
                  {{0, "none"}, {1, "inside"}, {2, "outside-along"}, {3, "outside-orthogonal"}}},
        TableCase{"rounded_polyline_edge_label_position", enum_names::rounded_polyline_edge_label_position,
                  {{0, "none"}, {1, "outside-along"}}},
        TableCase{"fill_mode", enum_names::fill_mode, {{0, "none"}, {1, "shaded"}}},
        TableCase{"fill_color_mode", enum_names::fill_color_mode, {{0, "custom"}, {1, "master"}}},
        TableCase{"image_fit_mode", enum_names::image_fit_mode, {{0, "fit"}, {1, "fill"}, {2, "geometricMean"}}},
        TableCase{"line_pattern_segment_type", enum_names::line_pattern_segment_type, {{0, "flat"}, {1, "round"}}},
        TableCase{"canvas_preset", enum_names::canvas_preset,
                  {{0, "custom"}, {1, "white"}, {2, "black"}, {3, "dark-blue"}}},
        TableCase{"canvas_pattern", enum_names::canvas_pattern, {{0, "none"}, {1, "grid"}}},
        TableCase{"bkg_drawing_mode", enum_names::bkg_drawing_mode, {{0, "normal"}, {1, "hide"}}},
        TableCase{"snap_to_hv_orientation_mode", enum_names::snap_to_hv_orientation_mode,
                  {{0, "off"}, {1, "only-when-attached-to-reference"}, {2, "use-nearest-reference"}, {4, "on"}}}));

TEST(ElementClassList, NamesEverySlotOnceInStoredOrder) {
  const auto& list = enum_names::element_class_list();
  std::vector<std::string> names;
  std::set<int32_t> slot_numbers;
  for (const auto& e : list) {
    names.push_back(e.name);
    slot_numbers.insert(e.slot);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"text", "flatref", "rectref", "freehand", "circle",
                                             "measurement-point", "rectangle", "area", "angle", "measure",
                                             "measure_line", "ellipse", "perspective-line", "chain", "counter",
                                             "results-list"}));
  EXPECT_EQ(slot_numbers.size(), 16u);
  EXPECT_EQ(*slot_numbers.begin(), 0);
  EXPECT_EQ(*slot_numbers.rbegin(), 15);
  const auto slot_of = [&](const std::string& name) {
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& e) { return name == e.name; });
    return it == list.end() ? -1 : it->slot;
  };
  EXPECT_EQ(slot_of("measurement-point"), 0);
  EXPECT_EQ(slot_of("measure_line"), 2);
  EXPECT_EQ(slot_of("text"), 12);
  EXPECT_EQ(slot_of("results-list"), 15);
  EXPECT_EQ(slot_of("measure-line"), -1) << "the straight measure line keeps its underscore";
}

TEST(ElementNameTables, ChoiceOrders) {
  EXPECT_EQ(enum_names::measurement_point_symbol_order(), (ValueList<int32_t>{10, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(enum_names::area_label_placement_order(), (ValueList<int32_t>{0, 1, 2}));
  EXPECT_EQ(enum_names::canvas_preset_order(), (ValueList<int32_t>{1, 2, 3, 0}));
  EXPECT_EQ(enum_names::snap_to_hv_orientation_mode_order(), (ValueList<int32_t>{0, 1, 2, 4}));
  EXPECT_EQ(enum_names::snapping_strength_factors(), (ValueList<double>{0.5, 1.0, 2.0}));
}

TEST(ElementNameTables, CanvasPresets) {
  const auto& presets = enum_names::canvas_preset_colors();
  ASSERT_EQ(presets.size(), 3u);
  struct Want {
    int32_t preset;
    uint32_t clear, coarse, fine;
  } want[] = {{1, 0xFFFFFFFF, 0xFF404040, 0xFFB0B0B0},
              {2, 0xFF000000, 0xFFE0E0E0, 0xFF505050},
              {3, 0xFF000060, 0xFF8080FF, 0xFF4040A0}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(presets[i].preset, want[i].preset);
    EXPECT_EQ(presets[i].clear_color, want[i].clear) << i;
    EXPECT_EQ(presets[i].coarse_grid_color, want[i].coarse) << i;
    EXPECT_EQ(presets[i].fine_grid_color, want[i].fine) << i;
  }
  for (const auto& p : presets) EXPECT_NE(p.preset, 0) << "custom has no preset";
}

enum class SnapMode { Off = 0, Attached = 1, Nearest = 2, On = 4 };

TEST(ElementNameTables, SparseSnapModeHasNoThree) {
  EXPECT_EQ(enum_to_string(enum_names::snap_to_hv_orientation_mode(), 3), "");
  EXPECT_EQ(enum_to_string(enum_names::snap_to_hv_orientation_mode(), SnapMode::On), "on");

  CrashLogRecorder recorder;
  JsonParser parser(R"({"on": "on", "three": ""})");
  SnapMode m = SnapMode::Off;
  EXPECT_TRUE(parser.read_enum(m, "on", true, std::optional<SnapMode>(), enum_names::snap_to_hv_orientation_mode()));
  EXPECT_EQ(m, SnapMode::On);
  m = SnapMode::Off;
  EXPECT_FALSE(
      parser.read_enum(m, "three", true, std::optional<SnapMode>(), enum_names::snap_to_hv_orientation_mode()));
}

}  // namespace enum_names_elements_test

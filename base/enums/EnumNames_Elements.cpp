#include "base/enums/EnumNames_Elements.h"

// Function-local statics: the tables are complete before their first use,
// whichever source unit's static initialisation asks first.
#define VN_NAME_TABLE(fn, ...)                 \
  const NameTable& fn() {                      \
    static const NameTable table{__VA_ARGS__}; \
    return table;                              \
  }

namespace enum_names {

const ValueList<ElementClassEntry>& element_class_list() {
  static const ValueList<ElementClassEntry> list{
      {"text", 12},         {"flatref", 10},          {"rectref", 9},  {"freehand", 8},
      {"circle", 7},        {"measurement-point", 0}, {"rectangle", 4}, {"area", 6},
      {"angle", 5},         {"measure", 1},           {"measure_line", 2}, {"ellipse", 3},
      {"perspective-line", 11}, {"chain", 13},        {"counter", 14}, {"results-list", 15}};
  return list;
}

VN_NAME_TABLE(counter_shape,
              {0, "circle"}, {1, "square"}, {2, "triangle-up"}, {3, "triangle-down"}, {4, "dot"},
              {5, "pentagon"}, {6, "star5"})
VN_NAME_TABLE(counter_id_type, {0, "undefined"}, {1, "tag"}, {2, "name"})
VN_NAME_TABLE(counter_draw_mode, {0, "outline"}, {1, "filled-bkg-color"})

VN_NAME_TABLE(dim_string_mode, {0, "segments"}, {1, "cumulative"})

VN_NAME_TABLE(measurement_point_symbol,
              {0, "encircled-cross0"}, {1, "cross0"}, {2, "cross45"}, {3, "dot"}, {4, "elevation-up"},
              {5, "elevation-down"}, {6, "tilt-left"}, {7, "tilt-right"}, {8, "vtilt-left"},
              {9, "vtilt-right"}, {10, "no-symbol"})

const ValueList<int32_t>& measurement_point_symbol_order() {
  static const ValueList<int32_t> order{10, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  return order;
}

const ValueList<int32_t>& area_label_placement_order() {
  static const ValueList<int32_t> order{0, 1, 2};
  return order;
}

VN_NAME_TABLE(rounded_polyline_sub_class, {0, "normal"}, {1, "rebar"}, {2, "implicit-ref-rect"})
VN_NAME_TABLE(rounded_polyline_side_length_mode,
              {0, "tangent"}, {1, "tangent+radii"}, {2, "miter"}, {3, "rebar"})
VN_NAME_TABLE(rounded_polyline_label_position,
              {0, "none"}, {1, "inside"}, {2, "outside-along"}, {3, "outside-orthogonal"})
VN_NAME_TABLE(rounded_polyline_edge_label_position, {0, "none"}, {1, "outside-along"})

VN_NAME_TABLE(fill_mode, {0, "none"}, {1, "shaded"})
VN_NAME_TABLE(fill_color_mode, {0, "custom"}, {1, "master"})

}  // namespace enum_names

#include "base/enums/EnumNames_Values.h"

// Function-local statics: the tables are complete before their first use,
// whichever source unit's static initialisation asks first.
#define VN_NAME_TABLE(fn, ...)                    \
  const NameTable& fn() {                         \
    static const NameTable table{__VA_ARGS__};    \
    return table;                                    \
  }

namespace enum_names {

VN_NAME_TABLE(unit_class,
              {0, "undefined"}, {2, "length"}, {3, "area"}, {4, "volume"}, {5, "angle"})
VN_NAME_TABLE(displayed_value_style,
              {0, "undefined"}, {1, "decimal"}, {2, "imperial-interleaved"})
VN_NAME_TABLE(dimension_template,
              {0, "undefined"}, {1, "length-decimal-metric"}, {2, "length-decimal-imperial"},
              {3, "length-imperial-fractional-inches"}, {4, "length-imperial-interleaved"},
              {5, "area-decimal-metric"}, {6, "area-decimal-imperial"}, {7, "angle-decimal-any"})

VN_NAME_TABLE(scale_ratio_kind, {0, "invalid"}, {1, "unitless"}, {2, "length-ratio"})

VN_NAME_TABLE(label_background_mode, {0, "none"}, {1, "solid-rectangle"})
VN_NAME_TABLE(dual_label_mode,
              {0, "off"}, {1, "scale"}, {2, "units"}, {3, "multi-measurement"})

VN_NAME_TABLE(measure_label_placement,
              {0, "above-line"}, {1, "within-line"}, {2, "below-line"})
VN_NAME_TABLE(measure_label_mode, {0, "along-line"}, {1, "at-end"}, {2, "detached"})
VN_NAME_TABLE(measure_small_measure_alternative, {0, "above"}, {1, "at-end"})
VN_NAME_TABLE(measure_label_orientation, {0, "rotated"}, {1, "horizontal"})
VN_NAME_TABLE(measure_inverted_drawing,
              {0, "never"}, {1, "always"}, {2, "when-too-narrow"})

VN_NAME_TABLE(flatref_tick_label_mode,
              {0, "none"}, {1, "only-end"}, {2, "all"}, {3, "every-2nd"})
VN_NAME_TABLE(flatref_tick_label_placement,
              {0, "above"}, {1, "below"}, {2, "alternating-end-above"}, {3, "alternating-end-below"})

const ValueList<int32_t>& flatref_tick_label_mode_order() {
  static const ValueList<int32_t> order{0, 1, 2, 3};
  return order;
}
const ValueList<int32_t>& flatref_tick_label_placement_order() {
  static const ValueList<int32_t> order{0, 1, 2, 3};
  return order;
}

VN_NAME_TABLE(measurement_point_label_placement,
              {0, "top"}, {1, "top-right"}, {2, "right"}, {3, "bottom-right"},
              {4, "bottom"}, {5, "bottom-left"}, {6, "left"}, {7, "top-left"})
VN_NAME_TABLE(rectref_subdivision_mode,
              {0, "none"}, {1, "subdivisions"}, {2, "fixed-size"})
VN_NAME_TABLE(grid_visibility, {0, "never"}, {1, "if-active"}, {2, "always"})
VN_NAME_TABLE(text_alignment, {0, "left"}, {1, "center"}, {2, "right"}, {3, "block"})

}  // namespace enum_names

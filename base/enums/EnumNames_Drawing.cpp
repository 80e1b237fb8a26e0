#include "base/enums/EnumNames_Drawing.h"

// Function-local statics: the tables are complete before their first use,
// whichever source unit's static initialisation asks first.
#define VN_NAME_TABLE(fn, ...)                 \
  const NameTable& fn() {                      \
    static const NameTable table{__VA_ARGS__}; \
    return table;                              \
  }

namespace enum_names {

VN_NAME_TABLE(image_fit_mode, {0, "fit"}, {1, "fill"}, {2, "geometricMean"})
VN_NAME_TABLE(line_pattern_segment_type, {0, "flat"}, {1, "round"})

VN_NAME_TABLE(canvas_preset, {0, "custom"}, {1, "white"}, {2, "black"}, {3, "dark-blue"})
VN_NAME_TABLE(canvas_pattern, {0, "none"}, {1, "grid"})
VN_NAME_TABLE(bkg_drawing_mode, {0, "normal"}, {1, "hide"})

const ValueList<CanvasPresetColors>& canvas_preset_colors() {
  static const ValueList<CanvasPresetColors> presets{
      {1, 0xFFFFFFFFu, 0xFF404040u, 0xFFB0B0B0u},
      {2, 0xFF000000u, 0xFFE0E0E0u, 0xFF505050u},
      {3, 0xFF000060u, 0xFF8080FFu, 0xFF4040A0u}};
  return presets;
}

const ValueList<int32_t>& canvas_preset_order() {
  static const ValueList<int32_t> order{1, 2, 3, 0};
  return order;
}

VN_NAME_TABLE(snap_to_hv_orientation_mode,
              {0, "off"}, {1, "only-when-attached-to-reference"}, {2, "use-nearest-reference"}, {4, "on"})

const ValueList<int32_t>& snap_to_hv_orientation_mode_order() {
  static const ValueList<int32_t> order{0, 1, 2, 4};
  return order;
}

const ValueList<double>& snapping_strength_factors() {
  static const ValueList<double> factors{0.5, 1.0, 2.0};
  return factors;
}

}  // namespace enum_names

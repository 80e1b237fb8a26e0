#pragma once
// Name tables and constant lists of drawing, the editor canvas and snapping:
// image fit modes, line pattern segments, canvas presets and patterns,
// the photo background and the snapping preferences.

#include <cstdint>

#include "base/enums/NameTable.h"

namespace enum_names {

// ImageFitMode: 0 fit, 1 fill, 2 geometricMean (the scale modes 0 to 2 of the view scaling).
const NameTable& image_fit_mode();
// LinePatternSegmentType: 0 flat, 1 round.
const NameTable& line_pattern_segment_type();

// CanvasPreset: 0 custom, 1 white, 2 black, 3 dark-blue.
const NameTable& canvas_preset();
// CanvasPattern: 0 none, 1 grid.
const NameTable& canvas_pattern();
// BkgDrawingMode: 0 normal, 1 hide.
const NameTable& bkg_drawing_mode();

// The colours (0xAARRGGBB) of a canvas preset.
struct CanvasPresetColors {
  int32_t preset;              // a CanvasPreset other than custom
  uint32_t clear_color;        // the canvas background
  uint32_t coarse_grid_color;  // the major grid lines
  uint32_t fine_grid_color;    // the minor grid lines
};
// The colours of the presets white, black and dark-blue; custom has none.
const ValueList<CanvasPresetColors>& canvas_preset_colors();
// The order in which the canvas page offers the presets (custom last).
const ValueList<int32_t>& canvas_preset_order();

// SnapToHvOrientationMode: 0 off, 1 only-when-attached-to-reference,
// 2 use-nearest-reference, 4 on; there is no 3.
const NameTable& snap_to_hv_orientation_mode();
// The order in which the snapping page offers those modes.
const ValueList<int32_t>& snap_to_hv_orientation_mode_order();
// The snapping strength factors the snapping page offers, in order.
const ValueList<double>& snapping_strength_factors();

}  // namespace enum_names

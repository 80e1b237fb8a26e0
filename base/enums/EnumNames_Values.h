#pragma once
// Name tables and constants of measured values, units, dimension formats,
// labels and the label settings of the measuring elements. The enumeration
// types live with their owners (editcore and the element classes); the tables
// are keyed by the enumeration's number so that this layer needs none of them.

#include <cstdint>
#include <string>

#include "base/enums/NameTable.h"

namespace enum_names {

// UnitClass (8-bit): 0 undefined, 2 length, 3 area, 4 volume, 5 angle; 1 (plain number) has no name.
const NameTable& unit_class();
// DisplayedValueStyle (8-bit): 0 undefined, 1 decimal, 2 imperial-interleaved.
const NameTable& displayed_value_style();
// DimensionTemplate: 0 undefined .. 7 angle-decimal-any.
const NameTable& dimension_template();

// ScaleRatioKind: 0 invalid, 1 unitless, 2 length-ratio.
const NameTable& scale_ratio_kind();

// Label_TextBase::BackgroundMode: 0 none, 1 solid-rectangle.
const NameTable& label_background_mode();
// Label_Dimension::DualLabelMode: 0 off, 1 scale, 2 units, 3 multi-measurement.
const NameTable& dual_label_mode();

// GMeasure::LabelPlacement: 0 above-line, 1 within-line, 2 below-line.
const NameTable& measure_label_placement();
// GMeasure::LabelMode: 0 along-line, 1 at-end, 2 detached.
const NameTable& measure_label_mode();
// GMeasure::SmallMeasureAlternative: 0 above, 1 at-end.
const NameTable& measure_small_measure_alternative();
// GMeasure::LabelOrientation: 0 rotated, 1 horizontal.
const NameTable& measure_label_orientation();
// GMeasure::InvertedDrawing: 0 never, 1 always, 2 when-too-narrow.
const NameTable& measure_inverted_drawing();

// GFlatRef::TickLabelMode: 0 none, 1 only-end, 2 all, 3 every-2nd.
const NameTable& flatref_tick_label_mode();
// GFlatRef::TickLabelPlacement: 0 above, 1 below, 2 alternating-end-above, 3 alternating-end-below.
const NameTable& flatref_tick_label_placement();
// The order in which the style page offers the tick label modes and placements.
const ValueList<int32_t>& flatref_tick_label_mode_order();
const ValueList<int32_t>& flatref_tick_label_placement_order();

// GMeasurementPoint::LabelPlacement: 0 top .. 7 top-left, clockwise.
const NameTable& measurement_point_label_placement();
// GRectRef::SubdivisionMode: 0 none, 1 subdivisions, 2 fixed-size.
const NameTable& rectref_subdivision_mode();
// GridVisibility: 0 never, 1 if-active, 2 always.
const NameTable& grid_visibility();
// GText::TextAlignment: 0 left, 1 center, 2 right, 3 block.
const NameTable& text_alignment();

}  // namespace enum_names

// Shown in place of a metric prefix that has no symbol.
constexpr const char* kUnknownPrefixText = "ERR_UNKNOWN";
// The first file-format generation; its readers also accept the older JSON keys.
constexpr int kOlderFormatVersion = 1;
// The magnifier side used by elements and interactions that do not choose one.
constexpr int kDefaultMagnifierDirection = 0;
// Tri-state flags (for example the changed flag of an undo step).
constexpr uint8_t kTriStateFalse = 0;
constexpr uint8_t kTriStateTrue = 1;
constexpr uint8_t kTriStateUndetermined = 255;

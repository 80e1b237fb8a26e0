#pragma once
// Name tables and constant lists of the annotation elements: the element
// classes of the prototypes, counters, dimension chains, measurement points,
// areas, rounded polylines and fills. The enumeration types live with the
// element classes; the tables are keyed by the enumeration's number.

#include <cstdint>

#include "base/enums/NameTable.h"

namespace enum_names {

// One element class of the prototypes: its stored name and the prototype slot (0..15) it addresses.
struct ElementClassEntry {
  const char* name;
  int32_t slot;
};
// The sixteen element classes in the order prototypes are read and written.
const ValueList<ElementClassEntry>& element_class_list();

// GCounter::Shape: 0 circle .. 6 star5.
const NameTable& counter_shape();
// GCounter::IdType: 0 undefined, 1 tag, 2 name.
const NameTable& counter_id_type();
// GCounter::DrawMode: 0 outline, 1 filled-bkg-color.
const NameTable& counter_draw_mode();

// GDimString::Mode: 0 segments, 1 cumulative.
const NameTable& dim_string_mode();

// GMeasurementPoint::Symbol: 0 encircled-cross0 .. 10 no-symbol.
const NameTable& measurement_point_symbol();
// The order in which the style page offers the symbols ("no-symbol" first).
const ValueList<int32_t>& measurement_point_symbol_order();

// The order in which the style page offers GArea::LabelPlacement.
const ValueList<int32_t>& area_label_placement_order();

// GRoundedPolyline::SubClass: 0 normal, 1 rebar, 2 implicit-ref-rect.
const NameTable& rounded_polyline_sub_class();
// GRoundedPolyline::SideLengthMode: 0 tangent, 1 tangent+radii, 2 miter, 3 rebar.
const NameTable& rounded_polyline_side_length_mode();
// GRoundedPolyline::LabelPosition: 0 none .. 3 outside-orthogonal (radius and angle labels).
const NameTable& rounded_polyline_label_position();
// GRoundedPolyline::EdgeLabelPosition: 0 none, 1 outside-along.
const NameTable& rounded_polyline_edge_label_position();

// FillMode: 0 none, 1 shaded.
const NameTable& fill_mode();
// FillColorMode: 0 custom, 1 master.
const NameTable& fill_color_mode();

}  // namespace enum_names

#include "library/prefs/UIPrefs_Snapping.h"

#include "editcore/units/DimensionInputParser.h"

DimensionInputOptions raster_snap_distance_parse_options() { return DimensionInputOptions{true, true, false, 128}; }

void UIPrefs_Snapping::set_raster_snap_distance(const std::string& text) {
  if (&text != &raster_snap_distance_text) raster_snap_distance_text = text;
  DimensionInputParser parser(UnitClass::Length, true, raster_snap_distance_parse_options());
  parser.add_text(raster_snap_distance_text);
  raster_snap_step = parser.get_state() == 2 ? parser.get_result().to_value() : DimensionValue();
}

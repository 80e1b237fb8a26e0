#pragma once
// Tuning values shared by all interactions, fixed for the life of the process.
// Lengths marked mm are display millimetres, converted through the graphics
// of each touch so that they keep their size on screen at every zoom.

struct InteractionConstants {
  double touch_radius = 2.0;               // mm; click interactions start with it in image units
  double handle_reach_factor = 2.0;        // reach of a handle, in touch radii
  double label_reach_factor = 1.75;        // reach across a label line, in touch radii
  double min_new_shape_size_mm = 8.0;      // mm; a new rectangle counts as drawn above this size
  double label_move_tolerance_mm = 1.5;    // mm; a tap on a label fails beyond this movement
  double drag_start_distance_mm = 2.0;     // mm; a drag becomes ready beyond this movement
  double click_move_tolerance_mm = 4.0;    // mm; a tap fails beyond this movement
  double circle_segment_reach_mm = 5.0;    // mm; reach of the double tap on a circle segment
  double pinch_start_ratio = 1.05;         // finger distance ratio (either way) that starts a pinch
  double move_start_distance_mm = 2.0;     // mm; a move or rotate gesture starts beyond this
  double click_reach_factor = 3.0;         // outer reach of a tap, in click radii
  double click_reach_mm = 3.0;             // mm; outer reach of a tap at least this far
  double hold_time = 0.5;                  // seconds held still that make a drag ready
  double area_drag_distance_mm = 5.0;      // mm; used while a point of an area is dragged
  double area_corner_deviation_mm = 5.0;   // mm; used while a new area is drawn
  double release_lookback = 0.2;           // seconds a released drag looks back in its track
  double speed_window = 0.25;              // seconds over which the pointer speed for snapping is taken

  // The process-wide record.
  static const InteractionConstants& get();
};

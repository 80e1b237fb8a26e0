#pragma once
// A reinforcing bar described as a bending schedule: its legs in contour
// order and the two diameters.

#include <utility>
#include <vector>

struct RebarGeometry {
  // Per leg (angle in degrees, length): the first leg's angle is its
  // direction, counter-clockwise positive on the screen (0: to the right);
  // a later leg's is the bend where it starts, positive for a left bend.
  // The length is as the leg's edge label measures it.
  std::vector<std::pair<double, double>> entries;
  // Millimetres.
  double bar_diameter = 0;
  // Millimetres.
  double bending_pin_diameter = 0;
};

#pragma once
// Links to a web map that shows a photo's GPS position.

#include <string>

#include "library/prefs/MapProvider.h"

struct GPSAngle;
struct GPSPosition;

// The angle in decimal degrees, negative for the references S and W; a zero
// denominator makes its term infinite or not a number.
double gps_angle_degrees(const GPSAngle& angle);
// The https link of provider to the position (UTF-8); "" for a provider
// outside the table.
std::string make_map_link_for(MapProvider provider, const GPSPosition& position);

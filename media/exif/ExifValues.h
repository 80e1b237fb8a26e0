#pragma once
// Turning EXIF values into what the system shows and uses.

#include <string>

#include "media/exif/GPSPosition.h"

// The clockwise rotation in degrees of an EXIF orientation: 3 -> 180, 6 -> 90,
// 8 -> 270, everything else (mirrored ones included) 0.
int exif_orientation_to_rotation(int orientation);
// Degrees, minutes and seconds with their signs and the reference, such as
// 47°22'30.15"N (with_blanks puts one blank between the parts); empty when
// the angle is not valid or a denominator is 0.
std::string format_gps_angle(const GPSAngle& angle, bool with_blanks);

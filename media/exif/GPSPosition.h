#pragma once
// A GPS position read from the GPS directory.

#include "media/exif/Rational.h"

// One latitude or longitude.
struct GPSAngle {
  Rational degrees;
  Rational minutes;
  Rational seconds;
  char reference = 0;  // N or S, E or W (not checked)
  bool valid = false;  // the angle was well-formed
};

struct GPSPosition {
  GPSAngle latitude;
  GPSAngle longitude;
  Rational altitude;  // metres
  bool above_sea_level = true;
  bool altitude_valid = false;
};

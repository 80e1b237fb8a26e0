#pragma once
// One GPS latitude or longitude as a script value: its text is degrees,
// minutes and seconds with the reference, its "numeric" signed decimal degrees.

#include <optional>

#include "library/script/ScriptObject.h"
#include "media/exif/GPSPosition.h"

class ScriptObject_GPSAngle : public ScriptObject {
 public:
  explicit ScriptObject_GPSAngle(const GPSAngle& angle) : angle_(angle) {}

  // "numeric": signed decimal degrees, at most ten and at least one decimal
  // (48.8582222222, 48.0); Undefined for an invalid angle or one with a zero
  // denominator. Every other name is Undefined.
  std::shared_ptr<ScriptObject> get_member(const std::string& name) override;
  // The angle as the EXIF reader writes it with blanks (48° 51' N); empty when not valid.
  std::string get_text() override;

  const GPSAngle& get_angle() const { return angle_; }

 private:
  GPSAngle angle_;
};

// Signed decimal degrees of angle (south and west negative); empty when it
// is not valid or a denominator is zero, where the division means nothing.
std::optional<double> gps_angle_decimal_degrees(const GPSAngle& angle);

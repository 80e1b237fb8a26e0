/*
 * Converts degrees, minutes and seconds held as fractions into one signed number, shared with the
 * position's "numeric", and offers it as text.
 */
#include "library/script/ScriptObject_GPSAngle.h"

#include "base/core/StringUtils.h"
#include "library/script/ScriptObject_String.h"
#include "library/script/ScriptObject_Undefined.h"
#include "media/exif/ExifValues.h"

std::optional<double> gps_angle_decimal_degrees(const GPSAngle& angle) {
  // All three denominators are tested first, since a zero would make the result infinite or not a
  // number.
  if (!angle.valid || angle.degrees.denominator == 0 || angle.minutes.denominator == 0 ||
      angle.seconds.denominator == 0)
    return std::nullopt;
  const auto part = [](const Rational& r) {
    return static_cast<double>(r.numerator) / static_cast<double>(r.denominator);
  };
  // 48/1, 30/1 and 36/1 give 48 + 0.5 + 0.01 = 48.51.
  const double value = (part(angle.degrees) + part(angle.minutes) / 60.0) + part(angle.seconds) / 3600.0;
  // With reference 'W' that becomes -48.51; any reference other than 'S' or 'W' leaves it
  // positive.
  return angle.reference == 'S' || angle.reference == 'W' ? -value : value;
}

std::shared_ptr<ScriptObject> ScriptObject_GPSAngle::get_member(const std::string& name) {
  if (name != "numeric") return make_undefined_script_object();
  const std::optional<double> degrees = gps_angle_decimal_degrees(angle_);
  if (!degrees) return make_undefined_script_object();
  return std::make_shared<ScriptObject_String>(format_decimal(*degrees, 10, 1, '.'));
}

std::string ScriptObject_GPSAngle::get_text() { return format_gps_angle(angle_, true); }

/*
 * Turns a stored GPS position into script values. Single angles are wrapped whether valid or not
 * and judge themselves later, while "altitude" and "numeric" are checked here because they become
 * finished text at once.
 */
#include "library/script/ScriptObject_GPS.h"

#include <fmt/core.h>

#include "base/core/StringUtils.h"
#include "library/script/ScriptObject_GPSAngle.h"
#include "library/script/ScriptObject_String.h"
#include "library/script/ScriptObject_Undefined.h"
#include "media/exif/ExifValues.h"

std::shared_ptr<ScriptObject> ScriptObject_GPS::get_member(const std::string& name) {
  if (name == "latitude") return std::make_shared<ScriptObject_GPSAngle>(position_.latitude);
  if (name == "longitude") return std::make_shared<ScriptObject_GPSAngle>(position_.longitude);
  if (name == "altitude") {
    // A zero denominator would write "infm" or "nanm".
    if (!position_.altitude_valid || position_.altitude.denominator == 0) return make_undefined_script_object();
    const double metres =
        static_cast<double>(position_.altitude.numerator) / static_cast<double>(position_.altitude.denominator);
    // The fraction carries no sign of its own here; the flag supplies it. 125/10 gives "12.5m"
    // above sea level and "-12.5m" below.
    return std::make_shared<ScriptObject_String>(fmt::format("{:.1f}m", position_.above_sea_level ? metres : -metres));
  }
  if (name == "numeric") {
    const std::optional<double> latitude = gps_angle_decimal_degrees(position_.latitude);
    const std::optional<double> longitude = gps_angle_decimal_degrees(position_.longitude);
    // One usable angle is not enough: half a position would read like a complete one.
    if (!latitude || !longitude) return make_undefined_script_object();
    // The decimal sign is fixed as ".", and ";" keeps the two numbers apart. South and west arrive
    // already negative.
    return std::make_shared<ScriptObject_String>(format_decimal(*latitude, 10, 0, '.') + ";" +
                                                 format_decimal(*longitude, 10, 0, '.'));
  }
  return make_undefined_script_object();
}

std::string ScriptObject_GPS::get_text() {
  // Unlike "numeric", this does not turn Undefined when an angle is invalid; the separator is
  // written regardless.
  return format_gps_angle(position_.latitude, true) + ";" + format_gps_angle(position_.longitude, true);
}

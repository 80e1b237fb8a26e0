/*
 * Converts an orientation code to degrees and a GPS angle to display text. The angle's
 * denominators are checked before general divides by them.
 */
#include "media/exif/ExifValues.h"

#include <locale>
#include <sstream>

namespace {

// General notation with six significant digits, trailing zeros dropped, in
// the classic locale whatever the process locale is.
std::string general(const Rational& r) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  // 3015/100 becomes 30.15, while 1234567/1 becomes 1.23457e+06.
  out << double(r.numerator) / double(r.denominator);
  return out.str();
}

}  // namespace

int exif_orientation_to_rotation(int orientation) {
  switch (orientation) {
    case 3: return 180;
    case 6: return 90;
    case 8: return 270;
    default: return 0;
  }
}

std::string format_gps_angle(const GPSAngle& a, bool with_blanks) {
  if (!a.valid || a.degrees.denominator == 0 || a.minutes.denominator == 0 || a.seconds.denominator == 0)
    return std::string();
  const char* blank = with_blanks ? " " : "";
  std::string text = general(a.degrees) + "\xC2\xB0";
  // Zero minutes are still shown when seconds follow, as in 47°0'30"N; with both zero only the
  // degrees and the reference remain.
  if (a.minutes.numerator != 0 || a.seconds.numerator != 0) {
    text += blank + general(a.minutes) + "'";
    if (a.seconds.numerator != 0) text += blank + general(a.seconds) + "\"";
  }
  text += blank;
  text += a.reference;
  return text;
}

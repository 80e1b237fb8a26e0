#include "library/prefs/MapLink.h"

#include <sstream>

#include "media/exif/GPSPosition.h"

namespace {

double ratio(const Rational& r) { return static_cast<double>(r.numerator) / static_cast<double>(r.denominator); }

// The general notation of a stream with 8 significant digits, whatever the
// global locale says.
std::string number_text(double value) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out.precision(8);
  out << value;
  return out.str();
}

}  // namespace

double gps_angle_degrees(const GPSAngle& angle) {
  double degrees = ratio(angle.degrees) + ratio(angle.minutes) / 60.0 + ratio(angle.seconds) / 3600.0;
  if (angle.reference == 'S' || angle.reference == 'W') degrees = -degrees;
  return degrees;
}

std::string make_map_link_for(MapProvider provider, const GPSPosition& position) {
  const std::string lat = number_text(gps_angle_degrees(position.latitude));
  const std::string lon = number_text(gps_angle_degrees(position.longitude));
  // All three over https: the position is the user's, and links end up in
  // exported tables.
  switch (provider) {
    case MapProvider::GoogleMaps:
      return "https://www.google.com/maps/place/" + lat + "," + lon;
    case MapProvider::BingMaps:
      return "https://www.bing.com/maps/default.aspx?cp=" + lat + "~" + lon + "&lvl=18";
    case MapProvider::OpenStreetMap:
      return "https://www.openstreetmap.org/?lat=" + lat + "&lon=" + lon + "&zoom=19&layers=M";
  }
  return {};
}

/*
 * Checks how a GPS position becomes a web link: rational degrees, minutes and seconds are turned
 * into signed decimal degrees, written as text and set into the link of a map provider. The link
 * tests name the provider themselves, except the last one, which goes through AppPreferences and
 * the instance installed there for the whole process. The helpers fill the structs by hand, so a
 * case can hold values such as a zero denominator.
 */
#include "library/prefs/MapLink.h"

#include <gtest/gtest.h>

#include "SettingsStore.h"
#include "library/prefs/AppPreferences_Qt.h"
#include "media/exif/GPSPosition.h"

namespace {

// Each part is a numerator and its denominator, so seconds given as 135, 10 mean 13.5. The angle
// is marked valid whatever the numbers are, zero denominators included.
GPSAngle angle(uint32_t deg, uint32_t deg_den, uint32_t min, uint32_t min_den, uint32_t sec, uint32_t sec_den,
               char reference) {
  GPSAngle a;
  a.degrees = {deg, deg_den};
  a.minutes = {min, min_den};
  a.seconds = {sec, sec_den};
  a.reference = reference;
  a.valid = true;
  return a;
}

GPSPosition position(const GPSAngle& lat, const GPSAngle& lon) {
  GPSPosition p;
  p.latitude = lat;
  p.longitude = lon;
  return p;
}

// 48 degrees 8 minutes 13.5 seconds north, 11 degrees 34 minutes 31.25 seconds west.
const GPSPosition kMunichMirrored = position(angle(48, 1, 8, 1, 135, 10, 'N'), angle(11, 1, 34, 1, 3125, 100, 'W'));

TEST(MapLink, EachProviderGetsItsHttpsLink) {
  // 48 + 8/60 + 13.5/3600 is 48.1370833, which eight significant digits round to 48.137083; W
  // gives the longitude its minus sign. The value 3 matches no provider and yields an empty
  // string.
  const std::pair<MapProvider, const char*> rows[] = {
      {MapProvider::GoogleMaps, "https://www.google.com/maps/place/48.137083,-11.575347"},
      {MapProvider::BingMaps, "https://www.bing.com/maps/default.aspx?cp=48.137083~-11.575347&lvl=18"},
      {MapProvider::OpenStreetMap, "https://www.openstreetmap.org/?lat=48.137083&lon=-11.575347&zoom=19&layers=M"},
      {static_cast<MapProvider>(3), ""},
  };
  for (const auto& [provider, link] : rows)
    EXPECT_EQ(make_map_link_for(provider, kMunichMirrored), link) << static_cast<int>(provider);
}

TEST(MapLink, DegreesFromTheRationals) {
  struct Row {
    GPSAngle angle;
    double degrees;
  };
  // The last row uses all three parts: 1/2 + (3/4)/60 + (9/2)/3600 = 0.51375. The row before it
  // holds the largest uint32_t, which must come through without wrapping or turning negative.
  const Row rows[] = {
      {angle(52, 1, 0, 1, 0, 1, 'N'), 52},
      {angle(52, 1, 30, 1, 0, 1, 'E'), 52.5},
      {angle(52, 1, 30, 1, 0, 1, 'S'), -52.5},
      {angle(52, 1, 30, 1, 0, 1, 'W'), -52.5},
      // Only S and W turn the sign; other letters are taken as they are.
      {angle(52, 1, 30, 1, 0, 1, 's'), 52.5},
      {angle(52, 1, 30, 1, 0, 1, 0), 52.5},
      {angle(4294967295u, 1, 0, 1, 0, 1, 'N'), 4294967295.0},
      {angle(1, 2, 3, 4, 9, 2, 'N'), 0.5 + 0.75 / 60 + 4.5 / 3600},
  };
  for (const Row& r : rows) EXPECT_DOUBLE_EQ(gps_angle_degrees(r.angle), r.degrees) << r.angle.reference;
}

TEST(MapLink, NumbersAreWrittenWithEightSignificantDigits) {
  struct Row {
    GPSAngle lat;
    const char* text;
  };
  const Row rows[] = {
      {angle(52, 1, 0, 1, 0, 1, 'N'), "52"},
      {angle(52, 1, 30, 1, 0, 1, 'S'), "-52.5"},
      {angle(0, 1, 0, 1, 1, 1000000, 'N'), "2.7777778e-10"},
      {angle(0, 1, 0, 1, 0, 1, 'N'), "0"},
      // A zero denominator is written as the stream writes it; the link is still built.
      {angle(1, 0, 0, 1, 0, 1, 'N'), "inf"},
      {angle(1, 0, 0, 1, 0, 1, 'S'), "-inf"},
      {angle(0, 0, 0, 1, 0, 1, 'N'), "-nan"},
  };
  const GPSAngle lon = angle(0, 1, 0, 1, 0, 1, 'E');
  for (const Row& r : rows) {
    const std::string link = make_map_link_for(MapProvider::GoogleMaps, position(r.lat, lon));
    // In this provider's link the latitude is the text between the last slash and the comma.
    std::string number = link.substr(link.rfind('/') + 1);
    number = number.substr(0, number.find(','));
    // Whether a NaN is printed with a sign depends on the platform, so this row accepts any text
    // that contains "nan".
    if (std::string(r.text) == "-nan") {
      EXPECT_NE(number.find("nan"), std::string::npos) << number;
    } else {
      EXPECT_EQ(number, r.text);
    }
  }
}

TEST(MapLink, ThePreferencesChooseTheProvider) {
  SettingsStore store;
  // With no preferences installed the link is the Google Maps one.
  EXPECT_EQ(AppPreferences::make_map_link(kMunichMirrored), make_map_link_for(MapProvider::GoogleMaps, kMunichMirrored));
  auto prefs = std::make_shared<AppPreferences_Qt>(std::make_shared<FakeAudioInputDevices>());
  ASSERT_TRUE(prefs->set_map_provider(MapProvider::OpenStreetMap));
  AppPreferences_Qt::install(prefs);
  const std::string osm = AppPreferences::make_map_link(kMunichMirrored);
  // The provider changes after the install, and the next link must follow it without a new
  // install.
  ASSERT_TRUE(prefs->set_map_provider(MapProvider::BingMaps));
  const std::string bing = AppPreferences::make_map_link(kMunichMirrored);
  AppPreferences_Qt::install(nullptr);
  EXPECT_EQ(osm.substr(osm.size() - 17), "&zoom=19&layers=M");
  EXPECT_EQ(bing.substr(bing.size() - 7), "&lvl=18");
}

}  // namespace

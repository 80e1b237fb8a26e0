/*
 * Converts map providers to and from stored names and caption ids, with one order table deciding
 * both the list offered and the fallback for unknown names.
 */
#include "library/prefs/MapProvider.h"

#include "base/enums/EnumNames_Library.h"

const std::vector<MapProvider>& map_provider_list() {
  static const std::vector<MapProvider> list = [] {
    std::vector<MapProvider> out;
    for (int32_t value : enum_names::map_provider_order()) out.push_back(static_cast<MapProvider>(value));
    return out;
  }();
  return list;
}

std::string map_provider_to_name(MapProvider provider) {
  return enum_to_string(enum_names::map_provider(), static_cast<int32_t>(provider));
}

MapProvider map_provider_from_name(const std::string& name) {
  // The fallback is the head of the order table, so that table must not be empty, and reordering
  // it changes what unknown names become.
  return enum_from_string(enum_names::map_provider(), name, map_provider_list().front());
}

std::string map_provider_caption(MapProvider provider) {
  switch (provider) {
    case MapProvider::GoogleMaps:
      return "prefs:map-provider:google-maps";
    case MapProvider::BingMaps:
      return "prefs:map-provider:bing-maps";
    case MapProvider::OpenStreetMap:
      return "prefs:map-provider:open-street-map";
  }
  return {};
}

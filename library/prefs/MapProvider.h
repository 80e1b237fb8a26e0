#pragma once
// The web maps that GPS positions are shown on, stored by name (table in
// base/enums/EnumNames_Library).

#include <cstdint>
#include <string>
#include <vector>

enum class MapProvider : int32_t {
  GoogleMaps = 0,
  BingMaps = 1,
  OpenStreetMap = 2,
};

// The providers in the order the preference page offers them.
const std::vector<MapProvider>& map_provider_list();
// The stored name of provider; "" for a value outside the table.
std::string map_provider_to_name(MapProvider provider);
// The provider stored as name; the first provider of the list for any other text.
MapProvider map_provider_from_name(const std::string& name);
// The message id of the provider's caption; "" for a value outside the table.
std::string map_provider_caption(MapProvider provider);

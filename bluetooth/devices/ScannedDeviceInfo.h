#pragma once
// What matching knows of one device that a Bluetooth scan found. Every field
// may be unset.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ScannedDeviceInfo {
  // Bits of transports.
  static constexpr uint8_t transport_classic = 1;  // offers classic Bluetooth
  static constexpr uint8_t transport_le = 2;       // offers Bluetooth LE

  std::optional<std::string> name;     // the advertised name, UTF-8; unset without a usable one
  std::optional<std::string> address;  // the device address as text
  // UUIDs of every GATT characteristic a deep scan found, 36-character lower
  // case; unset before a deep scan, empty for a device without LE.
  std::optional<std::vector<std::string>> characteristic_uuids;
  std::optional<uint8_t> transports;  // transport_classic | transport_le
};

#pragma once
// One GATT characteristic of a tool model with the service that holds it,
// both as 36-character lower-case UUID text without braces.

#include <string>

struct GattCharacteristicId {
  std::string service_uuid;         // may be empty where the model does not name it
  std::string characteristic_uuid;  // the characteristic

  bool operator==(const GattCharacteristicId& o) const {
    return service_uuid == o.service_uuid && characteristic_uuid == o.characteristic_uuid;
  }
};

#pragma once
// The GATT characteristics an LE tool model uses, as its class offers them.

#include <vector>

#include "bluetooth/protocol/GattCharacteristicId.h"

struct GattCharacteristicLists {
  std::vector<GattCharacteristicId> characteristics;        // the model's characteristics
  std::vector<GattCharacteristicId> extra_characteristics;  // a second list of the same kind
};

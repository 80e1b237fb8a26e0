#pragma once
// The base of the LE tool models that read the notifications of one
// characteristic: Model names it and its service as the static texts
// service_uuid and characteristic_uuid.

#include <functional>
#include <utility>

#include "bluetooth/protocol/BluetoothProtocol_LE.h"
#include "bluetooth/protocol/GattCharacteristicLists.h"

template <typename Model>
class BluetoothProtocol_LE_Notifying : public BluetoothProtocol_LE {
 public:
  // The model's characteristics: its one pair.
  static GattCharacteristicLists get_gatt_characteristics() {
    return {{{Model::service_uuid, Model::characteristic_uuid}}, {}};
  }
  // Notifications of the characteristic on, then done whatever the error.
  void init(BluetoothBackend_LE* b, std::function<void()> done) override {
    backend = b;
    enable_notifications_in_turn({Model::characteristic_uuid}, std::move(done));
  }
};

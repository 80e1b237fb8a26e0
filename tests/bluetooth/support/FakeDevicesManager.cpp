#include "bluetooth/support/FakeDevicesManager.h"

#include "bluetooth/devices/BluetoothDeviceInfo.h"
#include "bluetooth/protocol/BluetoothProtocol_LE.h"
#include "bluetooth/protocol/BluetoothProtocol_RFCOMM.h"

FakeDevicesManager::~FakeDevicesManager() { release_connection(); }

BluetoothDevicesManager::Connection FakeDevicesManager::create_backend(const BluetoothDeviceSelection& selection) {
  std::shared_ptr<BluetoothProtocol> made = BluetoothDeviceInfo::create_protocol(selection.model);
  std::shared_ptr<BluetoothBackend> fake;
  if (std::dynamic_pointer_cast<BluetoothProtocol_LE>(made)) {
    std::vector<FakeBackend_LE::Characteristic> table;
    for (const GattCharacteristicId& c : BluetoothDeviceInfo::get_by_id(selection.model).characteristics)
      table.push_back({c.characteristic_uuid, true, true});
    auto le = std::make_shared<FakeBackend_LE>(table);
    le->set_completion(FakeBackend_LE::Operation::Enable, le_enable);
    fake = le;
  } else if (std::dynamic_pointer_cast<BluetoothProtocol_RFCOMM>(made)) {
    fake = std::make_shared<FakeBackend_RFCOMM>();
  } else {
    return {};
  }
  fake->set_protocol(made);
  ++backends_made;
  return {made, fake};
}

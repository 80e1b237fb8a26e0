#include "bluetooth/devices/BluetoothDevicesManager.h"

#include <mutex>

namespace {

std::mutex& instance_mutex() {
  static std::mutex m;
  return m;
}

std::shared_ptr<BluetoothDevicesManager>& instance_slot() {
  static std::shared_ptr<BluetoothDevicesManager> instance;
  return instance;
}

}  // namespace

BluetoothDevicesManager::~BluetoothDevicesManager() = default;

std::shared_ptr<BluetoothDevicesManager> BluetoothDevicesManager::get_instance() {
  std::lock_guard<std::mutex> lock(instance_mutex());
  return instance_slot();
}

void BluetoothDevicesManager::set_instance(std::shared_ptr<BluetoothDevicesManager> manager) {
  std::lock_guard<std::mutex> lock(instance_mutex());
  instance_slot() = std::move(manager);
}

void BluetoothDevicesManager::deliver_response(const BluetoothResponseCPP& response) {
  response_listeners_.dispatch(response);
}

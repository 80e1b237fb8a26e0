#pragma once
// The transport of Bluetooth LE tools: GATT characteristics named by their
// UUID in lower-case text without braces.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bluetooth/backend/BluetoothBackend.h"

class BluetoothBackend_LE : public BluetoothBackend {
 public:
  ~BluetoothBackend_LE() override;
  // The characteristics the last discovery found, in its order; empty
  // optional when none are known. Survives a disconnection.
  virtual std::optional<std::vector<std::string>> get_characteristic_uuids() const = 0;
  // Writes data with a write that expects a response; on_written(empty) once
  // written. An unknown characteristic writes nothing and never calls back.
  virtual void write_characteristic(const std::string& uuid, const std::vector<uint8_t>& data,
                                    std::function<void(VNErrorPtr)> on_written) = 0;
  // Reads the characteristic; on_read receives the bytes. An unknown
  // characteristic does nothing.
  virtual void read_characteristic(const std::string& uuid, std::function<void(std::vector<uint8_t>)> on_read) = 0;
  // Switches indications on; on_done(empty) once done, and at once when the
  // characteristic is unknown or cannot indicate.
  virtual void enable_indication_for_characteristic(const std::string& uuid,
                                                    std::function<void(VNErrorPtr)> on_done) = 0;
  // The same for notifications.
  virtual void enable_notification_for_characteristic(const std::string& uuid,
                                                      std::function<void(VNErrorPtr)> on_done) = 0;
};

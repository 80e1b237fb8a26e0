#pragma once
// CEM laser distance meters: one 25-byte result frame (length, area and
// angle in the device's display unit, or a device error), over the serial
// port profile (iLDM-150) or in notifications of one LE characteristic
// (iLDM-80C). Both take the measurement trigger as the same four bytes.

#include <cstdint>
#include <deque>
#include <optional>

#include "bluetooth/protocol/BluetoothProtocol_LE.h"
#include "bluetooth/protocol/BluetoothProtocol_RFCOMM.h"
#include "bluetooth/protocol/GattCharacteristicLists.h"

// What one result frame yields.
struct CemFrameResult {
  std::optional<BluetoothResponseCPP> length;  // a length, in the shown unit's format
  std::optional<BluetoothResponseCPP> area;    // an area
  std::optional<BluetoothResponseCPP> angle;   // a tilt angle
  std::optional<int> device_event;             // 0 when the frame reported an error or ended wrongly
};

// The size of a CEM result frame in bytes.
constexpr int cem_frame_size = 25;

// Decodes the cem_frame_size bytes at frame. A device error code is also
// written to the standard error stream.
CemFrameResult decode_cem_frame(const uint8_t* frame);
// Tells the device event to the protocol's device error listeners, then
// hands length, area and angle, those present, to its response listeners.
void emit_cem_frame_result(BluetoothProtocol& protocol, const CemFrameResult& result);

class BluetoothProtocol_CemIldm150 : public BluetoothProtocol_RFCOMM {
 public:
  bool provides_dimension_format() const override { return true; }
  // Only trigger_measurement.
  bool supports_remote_command(BluetoothRemoteCommand command) const override;
  bool send_remote_command(BluetoothRemoteCommand command) override;
  // Decodes every complete frame in the buffer.
  void on_data_received() override;
};

class BluetoothProtocol_CemIldm80c : public BluetoothProtocol_LE {
 public:
  // The characteristic whose notifications carry the frames.
  static const char* const notify_characteristic_uuid;
  // The characteristic that takes the trigger.
  static const char* const write_characteristic_uuid;
  // The service of both.
  static const char* const service_uuid;

  // The model's characteristics: the notifying one, then the written one.
  static GattCharacteristicLists get_gatt_characteristics();

  bool provides_dimension_format() const override { return true; }
  // Only trigger_measurement.
  bool supports_remote_command(BluetoothRemoteCommand command) const override;
  bool send_remote_command(BluetoothRemoteCommand command) override;
  // Notifications on, then done whatever the error.
  void init(BluetoothBackend_LE* backend, std::function<void()> done) override;
  // Queues the bytes of the notifying characteristic and decodes every
  // complete frame.
  void on_characteristic_data_received(const std::string& uuid, const std::vector<uint8_t>& data) override;

  // The bytes received and not yet taken as a frame.
  const std::deque<uint8_t>& get_receive_queue() const { return receive_queue; }

 private:
  std::deque<uint8_t> receive_queue;
};

#pragma once
// The eMeasure eTape16/BT tape over Bluetooth LE: a notification carries
// the raw length count; the display unit and two modifier bits are then
// read from a second characteristic, and the read's completion reports.

#include <memory>

#include "bluetooth/protocol/BluetoothProtocol_LE_Notifying.h"

class BluetoothProtocol_eTape16 : public BluetoothProtocol_LE_Notifying<BluetoothProtocol_eTape16>,
                                  public std::enable_shared_from_this<BluetoothProtocol_eTape16> {
 public:
  static const char* const characteristic_uuid;  // notifies the counts
  static const char* const service_uuid;         // its service
  static const char* const unit_uuid;            // read after each count
  // Counts per millimetre, as the tool's own software divides.
  static constexpr double counts_per_mm = 2.5196;

  bool provides_dimension_format() const override { return true; }
  // A 2-byte count of the characteristic starts one read of the unit
  // record; anything else is ignored.
  void on_characteristic_data_received(const std::string& uuid, const std::vector<uint8_t>& data) override;

 private:
  void report(int count, const std::vector<uint8_t>& unit_record);
};

#include "bluetooth/protocols/BluetoothProtocol_MeetMidekeNoyafa.h"

namespace {

uint32_t binary_frame_uint24_be(const std::vector<uint8_t>& data, size_t pos) {
  return uint32_t(data[pos]) << 16 | uint32_t(data[pos + 1]) << 8 | data[pos + 2];
}

}  // namespace

const char* const BluetoothProtocol_Meet::characteristic_uuid = "0000fff1-0000-1000-8000-00805f9b34fb";
const char* const BluetoothProtocol_Meet::service_uuid = "0000fff0-0000-1000-8000-00805f9b34fb";

void BluetoothProtocol_Meet::on_characteristic_data_received(const std::string& uuid,
                                                             const std::vector<uint8_t>& data) {
  if (uuid != characteristic_uuid) return;
  // The 6-byte AA C6 frame carries no distance. A response without value
  // and error would pass for a measured value downstream, so it gives none.
  if (data.size() != 11 || data[0] != 0xAA || data[1] != 0x43) return;
  uint32_t mm = 0;
  for (size_t i = 6; i <= 9; ++i) {
    const uint8_t high = data[i] >> 4, low = data[i] & 0x0F;
    // A half of 10 or more is no BCD digit; it would still add a plausible amount.
    if (high > 9 || low > 9) return;
    mm = mm * 100 + high * 10u + low;
  }
  emit_response(make_value_response(UnitClass::Length, mm, DimensionFormat()));
}

const char* const BluetoothProtocol_Mideke::characteristic_uuid = "0000ffb2-0000-1000-8000-00805f9b34fb";
const char* const BluetoothProtocol_Mideke::service_uuid = "0000ffb0-0000-1000-8000-00805f9b34fb";

void BluetoothProtocol_Mideke::on_characteristic_data_received(const std::string& uuid,
                                                               const std::vector<uint8_t>& data) {
  if (uuid != characteristic_uuid || data.size() != 9 || data[0] != 'A' || data[8] != '#') return;
  emit_response(make_value_response(UnitClass::Length, binary_frame_uint24_be(data, 4) / 10.0, DimensionFormat()));
}

const char* const BluetoothProtocol_Noyafa_nf273::characteristic_uuid = "0000fff7-0000-1000-8000-00805f9b34fb";
const char* const BluetoothProtocol_Noyafa_nf273::service_uuid = "0000fff0-0000-1000-8000-00805f9b34fb";

void BluetoothProtocol_Noyafa_nf273::on_characteristic_data_received(const std::string&,
                                                                     const std::vector<uint8_t>& data) {
  if (data.size() != 13 || data[0] != 0xCC || data[1] != 0x33 || data[2] != 0x83 || data[3] != 0x00 ||
      data[5] != 0x00)
    return;
  uint8_t check = 0;
  for (size_t i = 0; i < 12; ++i) check ^= data[i];
  if (check != data[12]) return;
  if (data[4] == 'N')
    emit_response(make_device_error_response(0));
  else if (data[4] == 'Y')
    emit_response(make_value_response(UnitClass::Length, binary_frame_uint24_be(data, 6), DimensionFormat()));
}

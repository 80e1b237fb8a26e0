#include "bluetooth/protocols/BluetoothProtocol_eTape16.h"

#include <algorithm>

#include "bluetooth/backend/BluetoothBackend_LE.h"
#include "bluetooth/protocols/ToolReadings.h"

const char* const BluetoothProtocol_eTape16::characteristic_uuid = "23455102-8322-1805-a3da-78e4000c659c";
const char* const BluetoothProtocol_eTape16::service_uuid = "23455100-8322-1805-a3da-78e4000c659c";
const char* const BluetoothProtocol_eTape16::unit_uuid = "23455107-8322-1805-a3da-78e4000c659c";

namespace {

DimensionFormat etape_format(int code) {
  using namespace tool_readings;
  switch (code) {
    case 0:
      return feet_and_inches(16);
    case 1:
      return fractional_inches(16);
    case 2:
      return inches(1);
    case 3:
      return feet(2);
    case 4:
      return centimetres(1);
    default:
      return DimensionFormat();
  }
}

}  // namespace

void BluetoothProtocol_eTape16::on_characteristic_data_received(const std::string& uuid,
                                                                const std::vector<uint8_t>& data) {
  if (uuid != characteristic_uuid || data.size() != 2 || !backend) return;
  const int count = std::max(0, int(int16_t(uint16_t(data[0] | data[1] << 8))));
  // The read may complete after the connection let go of the protocol: then
  // nobody is left to tell.
  std::weak_ptr<BluetoothProtocol_eTape16> weak = weak_from_this();
  backend->read_characteristic(unit_uuid, [weak, count](std::vector<uint8_t> record) {
    if (auto self = weak.lock()) self->report(count, record);
  });
}

void BluetoothProtocol_eTape16::report(int count, const std::vector<uint8_t>& record) {
  if (record.size() != 2) return;
  double mm = count / counts_per_mm;
  if (record[1] & 0x40) mm += 76.2;
  if (record[1] & 0x10) mm *= 0.5;
  emit_response(make_value_response(UnitClass::Length, mm, etape_format(record[0] & 0x0f)));
}

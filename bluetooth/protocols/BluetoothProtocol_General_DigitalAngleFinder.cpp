#include "bluetooth/protocols/BluetoothProtocol_General_DigitalAngleFinder.h"

#include "base/core/StringUtils.h"
#include "bluetooth/protocols/ToolReadings.h"

const char* const BluetoothProtocol_General_DigitalAngleFinder::characteristic_uuid =
    "0783b03e-8535-b5a0-7140-a304d2495cb8";
const char* const BluetoothProtocol_General_DigitalAngleFinder::service_uuid = "0783b03e-8535-b5a0-7140-a304d2495cb7";

void BluetoothProtocol_General_DigitalAngleFinder::on_characteristic_data_received(const std::string& uuid,
                                                                                    const std::vector<uint8_t>& data) {
  if (uuid != characteristic_uuid || data.size() != 6) return;
  // A character that is no digit would still read as some angle; such a
  // reading is garbled and gives none.
  const int32_t hundredths = tool_readings::read_digits(bytes_to_string(data), 1, 5);
  if (hundredths < 0) return;
  const double angle = hundredths / 100.0;
  emit_response(make_value_response(UnitClass::Angle, data[0] == '-' ? -angle : angle, DimensionFormat()));
}

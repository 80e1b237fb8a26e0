#include "bluetooth/protocols/BluetoothProtocol_Renpho.h"

#include <string>

#include "base/core/CrashLog.h"
#include "base/core/StringUtils.h"
#include "bluetooth/protocols/ToolReadings.h"

const char* const BluetoothProtocol_Renpho::characteristic_uuid = "0783b03e-8535-b5a0-7140-a304d2495cb8";
const char* const BluetoothProtocol_Renpho::service_uuid = "0783b03e-8535-b5a0-7140-a304d2495cb7";

void BluetoothProtocol_Renpho::on_characteristic_data_received(const std::string& uuid,
                                                               const std::vector<uint8_t>& data) {
  if (uuid != characteristic_uuid) return;
  const std::string frame = bytes_to_string(data);
  if (frame.size() != frame_size || frame[0] != '*' || frame[6] != ';' || frame[19] != '\n') return;
  // Any other byte among the length digits would still give a plausible
  // length: such a frame is damaged.
  const int32_t n = tool_readings::read_digits(frame, 1, 4);
  if (n < 0) return;
  const char s = frame[17];
  const char u = frame[18];
  const bool report = last_state == 'P' && s == 'S';
  last_state = s;
  if (!report) return;
  DimensionFormat f;
  double mm = 0;
  if (u == 'M') {
    mm = n;
    f = tool_readings::centimetres(1);
  } else if (u == 'I') {
    mm = n / 10.0 * 2.54;
    f = tool_readings::inches(2);
  } else {
    crash_log_message("warn Renpho", std::string("438729474856 unit:") + u);
    return;
  }
  emit_response(make_value_response(UnitClass::Length, mm, f));
}

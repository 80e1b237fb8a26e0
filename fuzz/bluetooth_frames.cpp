// Bytes -> one tool protocol over a minimal back end. The first byte picks
// a catalogue row, whose factory makes the protocol (so every model's class
// and variant is fuzzed), and for LE the next one a characteristic of the
// row's lists; the rest is cut into deliveries, each a length byte and that
// many bytes. Every response must carry exactly one of error and value, and
// no buffer fed by the tool may grow past a frame (or its cap).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bluetooth/devices/BluetoothDeviceInfo.h"
#include "bluetooth/protocols/BluetoothProtocol_BoschGLM100.h"
#include "bluetooth/protocols/BluetoothProtocol_BoschPLR.h"
#include "bluetooth/protocols/BluetoothProtocol_Cem.h"
#include "bluetooth/protocols/BluetoothProtocol_Fnirsi_IR40.h"
#include "bluetooth/protocols/BluetoothProtocol_HiltiPD38.h"
#include "bluetooth/protocols/BluetoothProtocol_Laserliner_LaserRangeMasterT4Pro.h"
#include "bluetooth/protocols/BluetoothProtocol_Leica_D3a.h"
#include "bluetooth/protocols/BluetoothProtocol_Magpie_VH80.h"
#include "bluetooth/protocols/BluetoothProtocol_Sola.h"
#include "support/FuzzBackend_LE.h"
#include "support/FuzzBackend_RFCOMM.h"

namespace {

template <typename P>
bool serial_below(const BluetoothProtocol& p, size_t frame) {
  return static_cast<const P&>(p).receive_buffer().size() < frame;
}

// The bound of each protocol class that keeps a buffer, by protocol_type;
// the others read each notification on its own and keep nothing.
bool within_bounds(int32_t protocol_type, const BluetoothProtocol& p) {
  switch (protocol_type) {
    case 1:
      return serial_below<BluetoothProtocol_BoschGLM100>(p, BluetoothProtocol_BoschGLM100::frame_size);
    case 3:
      return serial_below<BluetoothProtocol_BoschPLR>(p, BluetoothProtocol_BoschPLR::frame_size);
    case 4:
      return static_cast<const BluetoothProtocol_CemIldm80c&>(p).get_receive_queue().size() < size_t(cem_frame_size);
    case 5:
      return serial_below<BluetoothProtocol_CemIldm150>(p, cem_frame_size);
    case 6: {
      const auto& h = static_cast<const BluetoothProtocol_HiltiPD38&>(p);
      return h.receive_buffer().empty() && h.get_frame().size() < BluetoothProtocol_HiltiPD38::max_frame_size;
    }
    case 7: {
      const auto& l = static_cast<const BluetoothProtocol_Leica_D3a&>(p);
      return l.receive_buffer().empty() && l.get_line().size() < BluetoothProtocol_Leica_D3a::max_line_size;
    }
    case 12:
      return static_cast<const BluetoothProtocol_Laserliner_LaserRangeMasterT4Pro&>(p).get_line_buffer().size() <=
             BluetoothProtocol_Laserliner_LaserRangeMasterT4Pro::max_line_size;
    case 19:
      return static_cast<const BluetoothProtocol_Magpie_VH80&>(p).get_line_buffer().size() <=
             BluetoothProtocol_Magpie_VH80::max_line_size;
    case 25:
      // An announced length is at most 0xffff bytes; one delivery adds at most 255.
      return static_cast<const BluetoothProtocol_Fnirsi_IR40&>(p).get_message_buffer().size() < 0xffff + 256;
    case 27:
      return static_cast<const BluetoothProtocol_SolaGoSmart&>(p).get_line_size() <
             BluetoothProtocol_SolaGoSmart::max_line_size;
    case 28:
      return static_cast<const BluetoothProtocol_SolaCito&>(p).get_line_size() < BluetoothProtocol_SolaCito::max_line_size;
    default:
      return true;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const auto rows = BluetoothDeviceInfo::get_devices(false);
  const BluetoothDeviceInfo& row = *rows[data[0] % rows.size()];
  size_t at = 1;
  auto protocol = BluetoothDeviceInfo::create_protocol(row.id);
  if (!protocol) std::abort();
  auto listener = protocol->response_listeners().subscribe([](BluetoothResponseCPP r) {
    if ((r.error != nullptr) == (r.value != nullptr)) std::abort();
  });

  std::unique_ptr<FuzzBackend_RFCOMM> serial;
  std::unique_ptr<FuzzBackend_LE> le;
  std::string uuid;
  if (row.kind == BluetoothDeviceInfo::Kind::LowEnergy) {
    std::vector<GattCharacteristicId> all = row.characteristics;
    all.insert(all.end(), row.extra_characteristics.begin(), row.extra_characteristics.end());
    const uint8_t pick = at < size ? data[at++] : 0;
    // One past the lists: a characteristic the model does not use.
    uuid = pick % (all.size() + 1) < all.size() ? all[pick % (all.size() + 1)].characteristic_uuid
                                               : "00000000-0000-1000-8000-00805f9b34fb";
    le = std::make_unique<FuzzBackend_LE>();
    le->set_protocol(protocol);
    le->init_use_with_protocol(nullptr);
  } else {
    serial = std::make_unique<FuzzBackend_RFCOMM>();
    serial->set_protocol(protocol);
    serial->init_use_with_protocol(nullptr);
  }

  while (at < size) {
    const size_t wanted = data[at++];
    const size_t length = std::min(wanted, size - at);
    if (le)
      le->deliver(uuid, data + at, int(length));
    else
      serial->deliver(data + at, int(length));
    at += length;
    if (!within_bounds(row.protocol_type, *protocol)) std::abort();
  }
  (void)protocol->send_remote_command(trigger_measurement);
  return 0;
}

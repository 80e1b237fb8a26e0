// Bytes -> one tool protocol over a minimal back end. The first byte picks
// the protocol (and for LE the next one a characteristic of its lists); the
// rest is cut into deliveries, each a length byte and that many bytes. Every
// response must carry exactly one of error and value, and no buffer fed by
// the tool may grow past a frame (or its cap).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bluetooth/protocols/BluetoothProtocol_Ada_Cosmo120.h"
#include "bluetooth/protocols/BluetoothProtocol_BoschGLM100.h"
#include "bluetooth/protocols/BluetoothProtocol_BoschGLM120.h"
#include "bluetooth/protocols/BluetoothProtocol_BoschPLR.h"
#include "bluetooth/protocols/BluetoothProtocol_Cem.h"
#include "bluetooth/protocols/BluetoothProtocol_Einhell_TE_LD_60.h"
#include "bluetooth/protocols/BluetoothProtocol_Fnirsi_IR40.h"
#include "bluetooth/protocols/BluetoothProtocol_General_DigitalAngleFinder.h"
#include "bluetooth/protocols/BluetoothProtocol_HiltiPD38.h"
#include "bluetooth/protocols/BluetoothProtocol_Laitz.h"
#include "bluetooth/protocols/BluetoothProtocol_Laserliner_LaserRangeMasterT4Pro.h"
#include "bluetooth/protocols/BluetoothProtocol_LeicaLE.h"
#include "bluetooth/protocols/BluetoothProtocol_Leica_D3a.h"
#include "bluetooth/protocols/BluetoothProtocol_LomvumE60.h"
#include "bluetooth/protocols/BluetoothProtocol_Magpie_VH80.h"
#include "bluetooth/protocols/BluetoothProtocol_MeetMidekeNoyafa.h"
#include "bluetooth/protocols/BluetoothProtocol_Mileseey.h"
#include "bluetooth/protocols/BluetoothProtocol_Renpho.h"
#include "bluetooth/protocols/BluetoothProtocol_Sola.h"
#include "bluetooth/protocols/BluetoothProtocol_Stanley.h"
#include "bluetooth/protocols/BluetoothProtocol_eTape16.h"
#include "support/FuzzBackend_LE.h"
#include "support/FuzzBackend_RFCOMM.h"

namespace {

struct FuzzedProtocol {
  std::function<std::shared_ptr<BluetoothProtocol>()> make;
  GattCharacteristicLists (*lists)();  // LE only
  // True while the protocol's own buffers are within their bounds.
  std::function<bool(const BluetoothProtocol&)> bounded;
};

// The protocols that read each notification on its own keep no buffer.
bool keeps_nothing(const BluetoothProtocol&) { return true; }

template <typename P>
FuzzedProtocol one_reading_a_notification() {
  return {[] { return std::make_shared<P>(); }, &P::get_gatt_characteristics, &keeps_nothing};
}

template <typename P>
bool serial_below(const BluetoothProtocol& p, size_t frame) {
  return static_cast<const P&>(p).receive_buffer().size() < frame;
}

const std::vector<FuzzedProtocol>& fuzzed_protocols() {
  static const std::vector<FuzzedProtocol> table{
      {[] { return std::make_shared<BluetoothProtocol_BoschGLM100>(); }, nullptr,
       [](const BluetoothProtocol& p) {
         return serial_below<BluetoothProtocol_BoschGLM100>(p, BluetoothProtocol_BoschGLM100::frame_size);
       }},
      {[] { return std::make_shared<BluetoothProtocol_BoschGLM120>(); },
       &BluetoothProtocol_BoschGLM120::get_gatt_characteristics, [](const BluetoothProtocol&) { return true; }},
      {[] { return std::make_shared<BluetoothProtocol_BoschPLR>(false); }, nullptr,
       [](const BluetoothProtocol& p) {
         return serial_below<BluetoothProtocol_BoschPLR>(p, BluetoothProtocol_BoschPLR::frame_size);
       }},
      {[] { return std::make_shared<BluetoothProtocol_BoschPLR>(true); }, nullptr,
       [](const BluetoothProtocol& p) {
         return serial_below<BluetoothProtocol_BoschPLR>(p, BluetoothProtocol_BoschPLR::frame_size);
       }},
      {[] { return std::make_shared<BluetoothProtocol_CemIldm150>(); }, nullptr,
       [](const BluetoothProtocol& p) { return serial_below<BluetoothProtocol_CemIldm150>(p, cem_frame_size); }},
      {[] { return std::make_shared<BluetoothProtocol_CemIldm80c>(); },
       &BluetoothProtocol_CemIldm80c::get_gatt_characteristics,
       [](const BluetoothProtocol& p) {
         return static_cast<const BluetoothProtocol_CemIldm80c&>(p).get_receive_queue().size() < size_t(cem_frame_size);
       }},
      {[] { return std::make_shared<BluetoothProtocol_HiltiPD38>(); }, nullptr,
       [](const BluetoothProtocol& p) {
         const auto& h = static_cast<const BluetoothProtocol_HiltiPD38&>(p);
         return h.receive_buffer().empty() && h.get_frame().size() < BluetoothProtocol_HiltiPD38::max_frame_size;
       }},
      {[] { return std::make_shared<BluetoothProtocol_Leica_D3a>(); }, nullptr,
       [](const BluetoothProtocol& p) {
         const auto& l = static_cast<const BluetoothProtocol_Leica_D3a&>(p);
         return l.receive_buffer().empty() && l.get_line().size() < BluetoothProtocol_Leica_D3a::max_line_size;
       }},
      one_reading_a_notification<BluetoothProtocol_Ada_Cosmo120>(),
      one_reading_a_notification<BluetoothProtocol_Einhell_TE_LD_60>(),
      one_reading_a_notification<BluetoothProtocol_General_DigitalAngleFinder>(),
      {[] { return std::make_shared<BluetoothProtocol_Laitz>(BluetoothProtocol_Laitz::gi7_pro); },
       [] { return BluetoothProtocol_Laitz::get_gatt_characteristics(BluetoothProtocol_Laitz::gi7_pro); },
       &keeps_nothing},
      {[] { return std::make_shared<BluetoothProtocol_Laitz>(BluetoothDeviceID(40)); },
       [] { return BluetoothProtocol_Laitz::get_gatt_characteristics(BluetoothDeviceID(40)); }, &keeps_nothing},
      // The ATK and the dt trigger.
      {[] { return std::make_shared<BluetoothProtocol_Mileseey>(BluetoothDeviceID(75)); },
       &BluetoothProtocol_Mileseey::get_gatt_characteristics, &keeps_nothing},
      {[] { return std::make_shared<BluetoothProtocol_Mileseey>(BluetoothDeviceID(68)); },
       &BluetoothProtocol_Mileseey::get_gatt_characteristics, &keeps_nothing},
      one_reading_a_notification<BluetoothProtocol_LomvumE60>(),
      one_reading_a_notification<BluetoothProtocol_Meet>(),
      one_reading_a_notification<BluetoothProtocol_Mideke>(),
      one_reading_a_notification<BluetoothProtocol_Noyafa_nf273>(),
      one_reading_a_notification<BluetoothProtocol_Stanley_TLM99s>(),
      one_reading_a_notification<BluetoothProtocol_Stanley_TLM99si>(),
      one_reading_a_notification<BluetoothProtocol_Stanley_TLM165si>(),
      // The protocols that gather a reading over several notifications.
      {[] { return std::make_shared<BluetoothProtocol_Fnirsi_IR40>(); },
       &BluetoothProtocol_Fnirsi_IR40::get_gatt_characteristics,
       [](const BluetoothProtocol& p) {
         // An announced length is at most 0xffff bytes; one delivery adds at most 255.
         return static_cast<const BluetoothProtocol_Fnirsi_IR40&>(p).get_message_buffer().size() < 0xffff + 256;
       }},
      {[] { return std::make_shared<BluetoothProtocol_Laserliner_LaserRangeMasterT4Pro>(); },
       &BluetoothProtocol_Laserliner_LaserRangeMasterT4Pro::get_gatt_characteristics,
       [](const BluetoothProtocol& p) {
         return static_cast<const BluetoothProtocol_Laserliner_LaserRangeMasterT4Pro&>(p).get_line_buffer().size() <=
                BluetoothProtocol_Laserliner_LaserRangeMasterT4Pro::max_line_size;
       }},
      {[] { return std::make_shared<BluetoothProtocol_LeicaD810>(); },
       [] { return BluetoothProtocol_LeicaD810::get_gatt_characteristics(BluetoothDeviceID(17)); }, &keeps_nothing},
      {[] { return std::make_shared<BluetoothProtocol_LeicaX4>(); }, &BluetoothProtocol_LeicaX4::get_gatt_characteristics,
       &keeps_nothing},
      {[] { return std::make_shared<BluetoothProtocol_Magpie_VH80>(); },
       &BluetoothProtocol_Magpie_VH80::get_gatt_characteristics,
       [](const BluetoothProtocol& p) {
         return static_cast<const BluetoothProtocol_Magpie_VH80&>(p).get_line_buffer().size() <=
                BluetoothProtocol_Magpie_VH80::max_line_size;
       }},
      one_reading_a_notification<BluetoothProtocol_Renpho>(),
      {[] { return std::make_shared<BluetoothProtocol_SolaGoSmart>(); },
       &BluetoothProtocol_SolaGoSmart::get_gatt_characteristics,
       [](const BluetoothProtocol& p) {
         return static_cast<const BluetoothProtocol_SolaGoSmart&>(p).get_line_size() <
                BluetoothProtocol_SolaGoSmart::max_line_size;
       }},
      {[] { return std::make_shared<BluetoothProtocol_SolaCito>(); }, &BluetoothProtocol_SolaCito::get_gatt_characteristics,
       [](const BluetoothProtocol& p) {
         return static_cast<const BluetoothProtocol_SolaCito&>(p).get_line_size() < BluetoothProtocol_SolaCito::max_line_size;
       }},
      // Each count starts a read that the next delivery completes.
      one_reading_a_notification<BluetoothProtocol_eTape16>(),
  };
  return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const auto& table = fuzzed_protocols();
  const FuzzedProtocol& entry = table[data[0] % table.size()];
  size_t at = 1;
  auto protocol = entry.make();
  auto listener = protocol->response_listeners().subscribe([](BluetoothResponseCPP r) {
    if ((r.error != nullptr) == (r.value != nullptr)) std::abort();
  });

  std::unique_ptr<FuzzBackend_RFCOMM> serial;
  std::unique_ptr<FuzzBackend_LE> le;
  std::string uuid;
  if (entry.lists) {
    const GattCharacteristicLists lists = entry.lists();
    std::vector<GattCharacteristicId> all = lists.characteristics;
    all.insert(all.end(), lists.extra_characteristics.begin(), lists.extra_characteristics.end());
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
    if (!entry.bounded(*protocol)) std::abort();
  }
  (void)protocol->send_remote_command(trigger_measurement);
  return 0;
}

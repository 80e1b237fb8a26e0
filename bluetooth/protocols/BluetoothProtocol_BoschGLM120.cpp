/*
 * Starts a meter over LE and turns its indications into length or area responses. The steps of
 * init are nested in callbacks, so the start frame is written only after the indication request
 * has completed, and done runs after the write. Each indication is then decoded on its own, with
 * no state kept between them.
 */
#include "bluetooth/protocols/BluetoothProtocol_BoschGLM120.h"

#include "base/core/ByteDecoding.h"
#include "base/enums/EnumNames_Devices.h"
#include "bluetooth/backend/BluetoothBackend_LE.h"

const char* const BluetoothProtocol_BoschGLM120::characteristic_uuid = "02a6c0d1-0451-4000-b000-fb3210111989";
const char* const BluetoothProtocol_BoschGLM120::service_uuid = "02a6c0d0-0451-4000-b000-fb3210111989";

GattCharacteristicLists BluetoothProtocol_BoschGLM120::get_gatt_characteristics() {
  return {{{service_uuid, characteristic_uuid}}, {}};
}

void BluetoothProtocol_BoschGLM120::init(BluetoothBackend_LE* b, std::function<void()> done) {
  backend = b;
  if (!backend) return;
  BluetoothBackend_LE* le = backend;
  le->enable_indication_for_characteristic(characteristic_uuid, [le, done](VNErrorPtr) {
    le->write_characteristic(characteristic_uuid, enum_names::bosch_glm120_command(), [done](VNErrorPtr) {
      if (done) done();
    });
  });
}

void BluetoothProtocol_BoschGLM120::on_characteristic_data_received(const std::string&,
                                                                    const std::vector<uint8_t>& data) {
  if (data.size() != 20 || data[0] != 0xC0 || data[1] != 0x55 || data[2] != 0x10) return;
  // Scaled to thousandths at once, so an area needs only one more factor of 1000: 2.5 square
  // metres is 2500 here and 2500000 square millimetres below.
  const double value = decode_float32_le_at(data.data(), 7) * 1000;
  if (value == 0) return;
  // The tool's type field as the frame layout states it; the mask folds
  // some types onto others, and only a real tool's frames could settle it.
  const int type = (data[3] >> 2) & 0x2F;
  switch (type) {
    case 0:
    case 1:
    case 2:
    case 10:
    case 11:
    case 13:
    case 26:
      // Byte 3 holds the type above its two reference bits: 0x05 is type 1 measured from the
      // mount.
      emit_response(make_value_response(UnitClass::Length, value, DimensionFormat(), 0, origin_of_bosch_reference(data[3])));
      break;
    case 4:
      emit_response(make_value_response(UnitClass::Area, value * 1000, DimensionFormat()));
      break;
    default:
      break;
  }
}

#include "bluetooth/protocols/BluetoothProtocol_LeicaLE.h"

#include "base/core/ByteDecoding.h"
#include "bluetooth/backend/BluetoothBackend_LE.h"
#include "bluetooth/protocols/LeicaUnitCodes.h"

const char* const BluetoothProtocol_LeicaLE::service_uuid = "3ab10100-f831-4395-b29d-570977d5bf94";
const char* const BluetoothProtocol_LeicaD810::distance_uuid = "3ab10101-f831-4395-b29d-570977d5bf94";
const char* const BluetoothProtocol_LeicaD810::distance_unit_uuid = "3ab10102-f831-4395-b29d-570977d5bf94";
const char* const BluetoothProtocol_LeicaD810::angle_uuid = "3ab10103-f831-4395-b29d-570977d5bf94";
const char* const BluetoothProtocol_LeicaD810::angle_unit_uuid = "3ab10104-f831-4395-b29d-570977d5bf94";
const char* const BluetoothProtocol_LeicaX4::measurement_uuid = "3ab1010d-f831-4395-b29d-570977d5bf94";

BluetoothProtocol_LeicaLE::BluetoothProtocol_LeicaLE(const enum_names::SubscriptionList& s) : subscriptions(s) {}

void BluetoothProtocol_LeicaLE::init(BluetoothBackend_LE* b, std::function<void()> done) {
  backend = b;
  subscription_index = 0;
  init_done = nullptr;
  if (done) init_done = [done](VNErrorPtr) { done(); };
  subscribe_next(nullptr);
}

void BluetoothProtocol_LeicaLE::subscribe_next(VNErrorPtr error) {
  if (error && init_done) {
    init_done(error);
    return;
  }
  if (subscription_index < subscriptions.size()) {
    const enum_names::CharacteristicSubscription& row = subscriptions[subscription_index++];
    // The back end may call back after the connection let go of the protocol.
    std::weak_ptr<BluetoothProtocol_LeicaLE> weak = weak_from_this();
    auto next = [weak](VNErrorPtr e) {
      if (auto self = weak.lock()) self->subscribe_next(e);
    };
    if (!backend) return;
    if (row.kind == enum_names::CharacteristicSubscription::notifications)
      backend->enable_notification_for_characteristic(row.uuid, next);
    else if (row.kind == enum_names::CharacteristicSubscription::indications)
      backend->enable_indication_for_characteristic(row.uuid, next);
    else
      subscribe_next(nullptr);
    return;
  }
  if (init_done) init_done(nullptr);
}

BluetoothProtocol_LeicaD810::BluetoothProtocol_LeicaD810() : BluetoothProtocol_LeicaLE(enum_names::leica_d810_subscriptions()) {}

bool BluetoothProtocol_LeicaD810::has_tilt_list(BluetoothDeviceID id) {
  return id == BluetoothDeviceID(16) || id == BluetoothDeviceID(17) || id == BluetoothDeviceID(27) ||
         id == BluetoothDeviceID(28);
}

GattCharacteristicLists BluetoothProtocol_LeicaD810::get_gatt_characteristics(BluetoothDeviceID id) {
  GattCharacteristicLists lists{{{service_uuid, distance_uuid}, {service_uuid, distance_unit_uuid}}, {}};
  if (has_tilt_list(id)) {
    lists.characteristics.push_back({service_uuid, angle_uuid});
    lists.characteristics.push_back({service_uuid, angle_unit_uuid});
  }
  return lists;
}

void BluetoothProtocol_LeicaD810::on_characteristic_data_received(const std::string& uuid,
                                                                  const std::vector<uint8_t>& data) {
  if (uuid == distance_uuid) {
    if (data.size() == 4) pending_distance = decode_float32_le_at(data.data(), 0);
  } else if (uuid == distance_unit_uuid) {
    if (!pending_distance || data.empty()) return;
    const double metres = *pending_distance;
    pending_distance.reset();
    emit_response(make_leica_distance_response(data[0], metres));
  } else if (uuid == angle_uuid) {
    if (data.size() == 4) pending_angle = decode_float32_le_at(data.data(), 0) * degrees_per_radian;
  } else if (uuid == angle_unit_uuid) {
    if (!pending_angle || data.empty()) return;
    const double degrees = *pending_angle;
    pending_angle.reset();
    emit_response(make_leica_angle_response(data[0], degrees));
  }
}

BluetoothProtocol_LeicaX4::BluetoothProtocol_LeicaX4() : BluetoothProtocol_LeicaLE(enum_names::leica_x4_subscriptions()) {}

GattCharacteristicLists BluetoothProtocol_LeicaX4::get_gatt_characteristics() {
  GattCharacteristicLists lists;
  for (const auto& row : enum_names::leica_x4_subscriptions()) lists.characteristics.push_back({service_uuid, row.uuid});
  return lists;
}

void BluetoothProtocol_LeicaX4::on_characteristic_data_received(const std::string& uuid,
                                                                const std::vector<uint8_t>& data) {
  if (uuid != measurement_uuid || data.size() < min_payload) return;
  // The tool's pattern of a notification without a measurement.
  if (data[12] == 0xEA && data[13] == 0x03) return;
  const bool has_distance = data[0] != 0 || data[1] != 0 || data[2] != 0 || data[3] != 0;
  // The distance is decoded first: with two unknown codes its report comes first.
  BluetoothResponseCPP response;
  if (has_distance) response = make_leica_distance_response(data[12], decode_float32_le_at(data.data(), 0));
  BluetoothResponseCPP angle =
      make_leica_angle_response(data[14], decode_float32_le_at(data.data(), 4) * degrees_per_radian);
  if (!has_distance || angle.error) {
    emit_response(angle);
    return;
  }
  response.flags |= BluetoothResponseCPP::flag_supplementary;
  response.second_value = angle.value;
  emit_response(response);
}

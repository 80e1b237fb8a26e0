/*
 * Supplies the defaults and response builders that the tool models share. A model decodes a frame,
 * has a static builder wrap the number in a new Dimension or an error, and passes the result to
 * emit_response. Remote commands are refused unless a model overrides the two command methods.
 */
#include "bluetooth/protocol/BluetoothProtocol.h"

#include "base/core/VNError_BluetoothError.h"
#include "editcore/units/Dimension.h"

BluetoothProtocol::~BluetoothProtocol() = default;

bool BluetoothProtocol::supports_remote_command(BluetoothRemoteCommand) const { return false; }

bool BluetoothProtocol::send_remote_command(BluetoothRemoteCommand) { return false; }

BluetoothResponseCPP BluetoothProtocol::make_value_response(UnitClass c, double value, const DimensionFormat& f,
                                                            uint32_t flags, int32_t origin_position) {
  DimensionValue v;
  v.unit_class = c;
  v.value = value;
  v.undefined = false;
  auto dimension = std::make_shared<Dimension>(c, f);
  dimension->set_value(v);
  BluetoothResponseCPP response;
  response.value = std::move(dimension);
  response.flags = flags;
  response.origin_position = origin_position;
  return response;
}

BluetoothResponseCPP BluetoothProtocol::make_device_error_response(int32_t device_error_code) {
  BluetoothResponseCPP response;
  // The tool's number travels only in device_error_code; the error object gets 0 and value stays
  // empty.
  response.error = std::make_shared<VNError_BluetoothError>(0);
  response.device_error_code = device_error_code;
  return response;
}

int32_t BluetoothProtocol::origin_of_bosch_reference(int reference_bits) {
  // A table, because the wire order differs from the enum: field 1 is the mount, which
  // OriginPosition numbers 4.
  static const int32_t origins[4] = {BluetoothResponseCPP::origin_front, BluetoothResponseCPP::origin_mount,
                                     BluetoothResponseCPP::origin_back, BluetoothResponseCPP::origin_back_extension};
  return origins[reference_bits & 3];
}

#include "bluetooth/protocol/BluetoothProtocol_LE.h"

BluetoothProtocol_LE::~BluetoothProtocol_LE() = default;

void BluetoothProtocol_LE::on_characteristic_data_received(const std::string&, const std::vector<uint8_t>&) {}

#include "bluetooth/backend/BluetoothBackend_RFCOMM.h"

BluetoothBackend_RFCOMM::~BluetoothBackend_RFCOMM() = default;

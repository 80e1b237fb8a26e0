#include "bluetooth/backend/BluetoothBackend_LE.h"

BluetoothBackend_LE::~BluetoothBackend_LE() = default;

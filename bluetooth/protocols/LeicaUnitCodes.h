#pragma once
// The unit codes of the Leica DISTO LE tools: a measured number with the
// tool's one-byte unit code becomes a value whose format is the tool's own
// display, or an error for a code the tool family does not define.

#include <cstdint>

#include "bluetooth/protocol/BluetoothResponseCPP.h"

// number in metres for the length codes 0 to 10, in square metres for the
// area codes 100 to 110; any other code gives the wrong-unit error, logged.
BluetoothResponseCPP make_leica_distance_response(uint8_t unit_code, double number);
// degrees (passed on unchanged) for the angle codes 0 to 5; any other code
// gives the wrong-unit error, logged.
BluetoothResponseCPP make_leica_angle_response(uint8_t unit_code, double degrees);

/*
 * Builds both error texts from translation keys with the stored detail filled in; without a short
 * text, the long one serves for both.
 */
#include "bluetooth/discovery/VNError_BluetoothDiscovery.h"

std::string VNError_BluetoothDiscovery::get_message() const {
  return translate_with_arg("error:BluetoothDiscovery", detail_);
}

std::string VNError_BluetoothDiscovery::get_short_message() const {
  if (has_short_text("error:BluetoothDiscovery-short")) return translate_with_arg("error:BluetoothDiscovery-short", detail_);
  return get_message();
}

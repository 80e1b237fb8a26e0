#include "bluetooth/transport/VNError_BluetoothLE_Qt.h"

std::string VNError_BluetoothLE_Qt::get_message() const {
  return translate_with_arg("error:BluetoothLE_Qt", detail_);
}

std::string VNError_BluetoothLE_Qt::get_short_message() const {
  if (has_short_text("error:BluetoothLE_Qt-short")) return translate_with_arg("error:BluetoothLE_Qt-short", detail_);
  return get_message();
}

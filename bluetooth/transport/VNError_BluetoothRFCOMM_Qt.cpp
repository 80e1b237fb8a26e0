#include "bluetooth/transport/VNError_BluetoothRFCOMM_Qt.h"

std::string VNError_BluetoothRFCOMM_Qt::get_message() const {
  return translate_with_arg("error:BluetoothRFCOMM_Qt", detail_);
}

std::string VNError_BluetoothRFCOMM_Qt::get_short_message() const {
  if (has_short_text("error:BluetoothRFCOMM_Qt-short")) return translate_with_arg("error:BluetoothRFCOMM_Qt-short", detail_);
  return get_message();
}

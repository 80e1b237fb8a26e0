#include "base/core/VNError_BluetoothError.h"

std::string VNError_BluetoothError::message_id(int32_t code) {
  switch (code) {
    case NoActiveElement:
      return "error:BluetoothError:no_active_element";
    case ElementHasNoDimension:
      return "error:BluetoothError:element_has_no_dimension";
    case DimensionIsReadOnly:
      return "error:BluetoothError:dimension_is_read_only";
    case WrongDimensionUnit:
      return "error:BluetoothError:wrong_dimension_unit";
    case ElementIsLocked:
      return "error:BluetoothError:element_is_locked";
    default:
      return "error:BluetoothError:generic";
  }
}

std::string VNError_BluetoothError::get_message() const { return translate_text(message_id(code_)); }

#include "bluetooth/support/ResponseRecorder.h"

#include <sstream>

#include "base/core/VNError_BluetoothError.h"
#include "editcore/units/Dimension.h"

ResponseRecorder::ResponseRecorder(BluetoothProtocol& protocol) {
  response_handle_ = protocol.response_listeners().subscribe([this](BluetoothResponseCPP r) {
    Recorded rec;
    if ((r.error != nullptr) == (r.value != nullptr)) well_formed_ = false;
    if (r.value) {
      rec.has_value = true;
      rec.unit_class = r.value->get_unit_class();
      rec.value = r.value->value().value;
      if (r.value->value().undefined || r.value->value().unit_class != rec.unit_class) well_formed_ = false;
      rec.format = r.value->format();
    }
    if (auto bt = std::dynamic_pointer_cast<const VNError_BluetoothError>(r.error))
      rec.error_id = VNError_BluetoothError::message_id(bt->get_code());
    else if (r.error)
      rec.error_id = "?";
    rec.flags = r.flags;
    rec.origin_position = r.origin_position;
    rec.device_error_code = r.device_error_code;
    rec.has_second_value = r.second_value != nullptr;
    responses_.push_back(rec);
  });
  error_handle_ = protocol.device_error_listeners().subscribe([this](int code) { device_errors_.push_back(code); });
}

std::string ResponseRecorder::describe() const {
  std::ostringstream out;
  for (const auto& r : responses_) {
    out << "class " << int(r.unit_class) << " value " << r.value << " length-template "
        << dimension_template_name(r.format.LengthTemplate) << " flags " << r.flags << " origin " << r.origin_position
        << " error '" << r.error_id << "' device code " << r.device_error_code << "\n";
  }
  return out.str();
}

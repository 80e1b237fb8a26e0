#pragma once
// A classic Bluetooth connection failed or broke; the detail is the socket's
// error text (or "timeout" when the set-up took too long).

#include <string>
#include <utility>

#include "base/core/VNError.h"

class VNError_BluetoothRFCOMM_Qt : public VNError {
 public:
  explicit VNError_BluetoothRFCOMM_Qt(std::string detail) : detail_(std::move(detail)) {}
  // "error:BluetoothRFCOMM_Qt" with the detail.
  std::string get_message() const override;
  // "error:BluetoothRFCOMM_Qt-short" with the detail, when translated.
  std::string get_short_message() const override;
  // The platform's text, UTF-8.
  const std::string& get_detail() const { return detail_; }

 private:
  std::string detail_;
};

#pragma once
// The search for Bluetooth devices failed; the detail is the discovery agent's
// error text.

#include <string>
#include <utility>

#include "base/core/VNError.h"

class VNError_BluetoothDiscovery : public VNError {
 public:
  explicit VNError_BluetoothDiscovery(std::string detail) : detail_(std::move(detail)) {}
  // "error:BluetoothDiscovery" with the detail.
  std::string get_message() const override;
  // "error:BluetoothDiscovery-short" with the detail, when translated.
  std::string get_short_message() const override;
  // The platform's text, UTF-8.
  const std::string& get_detail() const { return detail_; }

 private:
  std::string detail_;
};

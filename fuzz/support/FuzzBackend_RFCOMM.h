#pragma once
// A serial back end for the fuzz targets: it links its protocol, hands it
// deliveries and throws away what the protocol writes.

#include <cstdint>
#include <memory>

#include "bluetooth/backend/BluetoothBackend_RFCOMM.h"
#include "bluetooth/protocol/BluetoothProtocol_RFCOMM.h"

class FuzzBackend_RFCOMM : public BluetoothBackend_RFCOMM {
 public:
  ~FuzzBackend_RFCOMM() override;
  // Keeps a serial protocol and links it to this back end.
  void set_protocol(const std::shared_ptr<BluetoothProtocol>& protocol) override;
  std::shared_ptr<BluetoothProtocol> get_protocol() const override { return protocol_; }
  // Connected as soon as the protocol's start-up continues.
  void init_use_with_protocol(std::function<void(VNErrorPtr)> on_done) override;
  void disconnect() override { announce_state(Disconnected); }
  // Drops the bytes; returns their count.
  int64_t write(const char*, int length) override { return length; }

  // Hands size bytes to the protocol as one read.
  void deliver(const uint8_t* data, int size);

 private:
  std::shared_ptr<BluetoothProtocol_RFCOMM> protocol_;
};

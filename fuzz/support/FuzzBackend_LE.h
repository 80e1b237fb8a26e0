#pragma once
// An LE back end for the fuzz targets: every characteristic can be switched
// on, writes complete at once; a read waits for the next delivery, which
// completes it instead of reaching the protocol as a notification.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bluetooth/backend/BluetoothBackend_LE.h"
#include "bluetooth/protocol/BluetoothProtocol_LE.h"

class FuzzBackend_LE : public BluetoothBackend_LE {
 public:
  ~FuzzBackend_LE() override;
  // Keeps an LE protocol.
  void set_protocol(const std::shared_ptr<BluetoothProtocol>& protocol) override;
  std::shared_ptr<BluetoothProtocol> get_protocol() const override { return protocol_; }
  // Connected as soon as the protocol's init is done.
  void init_use_with_protocol(std::function<void(VNErrorPtr)> on_done) override;
  void disconnect() override { announce_state(Disconnected); }
  std::optional<std::vector<std::string>> get_characteristic_uuids() const override { return {}; }
  void write_characteristic(const std::string&, const std::vector<uint8_t>&,
                            std::function<void(VNErrorPtr)> on_written) override;
  void read_characteristic(const std::string& uuid, std::function<void(std::vector<uint8_t>)> on_read) override;
  void enable_indication_for_characteristic(const std::string&, std::function<void(VNErrorPtr)> on_done) override;
  void enable_notification_for_characteristic(const std::string&, std::function<void(VNErrorPtr)> on_done) override;

  // Completes the oldest pending read with the bytes, or else hands them to
  // the protocol as one notification of uuid.
  void deliver(const std::string& uuid, const uint8_t* data, int size);
  // The reads not completed yet.
  size_t pending_reads() const { return reads_.size(); }

 private:
  struct PendingRead {
    std::string uuid;
    std::function<void(std::vector<uint8_t>)> on_read;
  };
  std::shared_ptr<BluetoothProtocol_LE> protocol_;
  std::deque<PendingRead> reads_;
};

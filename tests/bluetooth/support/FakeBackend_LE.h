#pragma once
// An LE back end over a table of characteristics instead of a device. The
// test chooses how each kind of completion comes, delivers notifications
// and read values, and reads back the order of the protocol's calls.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bluetooth/backend/BluetoothBackend_LE.h"
#include "bluetooth/protocol/BluetoothProtocol_LE.h"

class FakeBackend_LE : public BluetoothBackend_LE {
 public:
  struct Characteristic {
    std::string uuid;
    bool notify = false;    // has the notify property
    bool indicate = false;  // has the indicate property
  };
  // The operations whose completion the test steers.
  enum class Operation { Enable, Write, Read };
  // How a completion comes.
  enum class Completion {
    AtOnce,     // inside the call
    Later,      // when the test calls release_pending
    WithError,  // at once, with an error (a read: no bytes reach anyone)
    Never,      // not at all
  };

  explicit FakeBackend_LE(std::vector<Characteristic> characteristics);
  ~FakeBackend_LE() override;

  // Keeps an LE protocol; any other kind leaves none.
  void set_protocol(const std::shared_ptr<BluetoothProtocol>& protocol) override;
  std::shared_ptr<BluetoothProtocol> get_protocol() const override { return protocol_; }
  // Connecting, discovery of the table, then the protocol's init; Connected
  // and on_done when it is done. Without a protocol: back to Disconnected.
  void init_use_with_protocol(std::function<void(VNErrorPtr)> on_done) override;
  // Announces Disconnecting; link_closed finishes it.
  void disconnect() override;
  std::optional<std::vector<std::string>> get_characteristic_uuids() const override { return discovered_; }
  void write_characteristic(const std::string& uuid, const std::vector<uint8_t>& data,
                            std::function<void(VNErrorPtr)> on_written) override;
  void read_characteristic(const std::string& uuid, std::function<void(std::vector<uint8_t>)> on_read) override;
  void enable_indication_for_characteristic(const std::string& uuid, std::function<void(VNErrorPtr)> on_done) override;
  void enable_notification_for_characteristic(const std::string& uuid,
                                              std::function<void(VNErrorPtr)> on_done) override;

  // How completions of op come from now on.
  void set_completion(Operation op, Completion c);
  // Runs the completions held back so far, oldest first.
  void release_pending();
  // The number of completions held back.
  size_t pending() const { return pending_.size(); }
  // The link closed: Disconnected.
  void link_closed() { announce_state(Disconnected); }
  // The device sends bytes on uuid; only a switched-on characteristic delivers them.
  void notify(const std::string& uuid, const std::vector<uint8_t>& bytes);
  // The value the next reads of uuid give.
  void set_read_value(const std::string& uuid, const std::vector<uint8_t>& bytes);
  // Whether notifications or indications of uuid are on.
  bool is_switched_on(const std::string& uuid) const;
  // "indicate <uuid>", "notify <uuid>", "write <uuid> <hex>", "read <uuid>", in call order.
  const std::vector<std::string>& get_calls() const { return calls_; }
  // The bytes of every write, in order.
  const std::vector<std::vector<uint8_t>>& get_written() const { return written_; }
  // The times disconnect was called.
  int get_disconnect_calls() const { return disconnect_calls_; }

 private:
  const Characteristic* find(const std::string& uuid) const;
  void enable(const std::string& uuid, bool indicate, std::function<void(VNErrorPtr)> on_done);
  void complete(Operation op, std::function<void(VNErrorPtr)> action);

  std::vector<Characteristic> characteristics_;
  std::vector<std::string> switched_on_;
  std::vector<std::pair<std::string, std::vector<uint8_t>>> read_values_;
  std::optional<std::vector<std::string>> discovered_;
  std::shared_ptr<BluetoothProtocol_LE> protocol_;
  Completion completions_[3] = {Completion::AtOnce, Completion::AtOnce, Completion::AtOnce};
  std::vector<std::function<void()>> pending_;
  std::vector<std::string> calls_;
  std::vector<std::vector<uint8_t>> written_;
  int disconnect_calls_ = 0;
};

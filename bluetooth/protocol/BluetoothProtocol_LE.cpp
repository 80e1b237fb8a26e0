/*
 * Subscribes to characteristics one at a time by recursion through completion callbacks: each
 * finished request starts the one at the next index, and past the last index done runs.
 */
#include "bluetooth/protocol/BluetoothProtocol_LE.h"

#include <memory>

#include "bluetooth/backend/BluetoothBackend_LE.h"

namespace {

void enable_notification_from(BluetoothBackend_LE* le, std::shared_ptr<const std::vector<std::string>> uuids,
                              size_t next, std::function<void()> done) {
  if (next == uuids->size()) {
    if (done) done();
    return;
  }
  const std::string& uuid = (*uuids)[next];
  // The callback shares ownership of the list, so the texts outlive the call that started the
  // chain; le is a bare pointer and must still exist when it runs.
  le->enable_notification_for_characteristic(uuid, [le, uuids, next, done](VNErrorPtr) {
    enable_notification_from(le, uuids, next + 1, done);
  });
}

}  // namespace

BluetoothProtocol_LE::~BluetoothProtocol_LE() = default;

void BluetoothProtocol_LE::on_characteristic_data_received(const std::string&, const std::vector<uint8_t>&) {}

void BluetoothProtocol_LE::enable_notifications_in_turn(std::vector<std::string> uuids, std::function<void()> done) {
  if (!backend) return;
  enable_notification_from(backend, std::make_shared<const std::vector<std::string>>(std::move(uuids)), 0,
                           std::move(done));
}

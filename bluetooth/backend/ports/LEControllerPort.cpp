#include "bluetooth/backend/ports/LEControllerPort.h"

#include "bluetooth/backend/ports/LEControllerPort_Qt.h"

namespace {

// GUI thread only, like the back ends that read it.
LEControllerPort::Maker& le_controller_maker() {
  static LEControllerPort::Maker maker;
  return maker;
}

}  // namespace

LEControllerPort::~LEControllerPort() = default;

LEControllerPort::Maker LEControllerPort::get_maker() {
  if (le_controller_maker()) return le_controller_maker();
  return [](QObject* parent, const QBluetoothDeviceInfo& device) -> LEControllerPort* {
    return new LEControllerPort_Qt(parent, device);
  };
}

void LEControllerPort::set_maker(Maker maker) { le_controller_maker() = std::move(maker); }

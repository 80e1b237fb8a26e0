#include "bluetooth/backend/ports/RfcommSocketPort.h"

#include "bluetooth/backend/ports/RfcommSocketPort_Qt.h"

namespace {

// GUI thread only, like the back ends that read it.
RfcommSocketPort::Maker& rfcomm_socket_maker() {
  static RfcommSocketPort::Maker maker;
  return maker;
}

}  // namespace

RfcommSocketPort::~RfcommSocketPort() = default;

RfcommSocketPort::Maker RfcommSocketPort::get_maker() {
  if (rfcomm_socket_maker()) return rfcomm_socket_maker();
  return [](QObject* parent) -> RfcommSocketPort* { return new RfcommSocketPort_Qt(parent); };
}

void RfcommSocketPort::set_maker(Maker maker) { rfcomm_socket_maker() = std::move(maker); }

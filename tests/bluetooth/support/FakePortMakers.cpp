#include "bluetooth/support/FakePortMakers.h"

#include "bluetooth/support/FakeLEController.h"

FakePortMakers::FakePortMakers()
    : old_socket_maker_(RfcommSocketPort::get_maker()), old_controller_maker_(LEControllerPort::get_maker()) {
  RfcommSocketPort::set_maker([this](QObject* parent) {
    auto* socket = new FakeRfcommSocketPort(parent);
    socket->answer = answer;
    socket->closing = closing;
    sockets.push_back(socket);
    return socket;
  });
  // A controller without services: a deep scan or LE set-up finds nothing.
  LEControllerPort::set_maker([](QObject* parent, const QBluetoothDeviceInfo&) -> LEControllerPort* {
    return new FakeLEController(parent, {});
  });
}

FakePortMakers::~FakePortMakers() { restore(); }

void FakePortMakers::restore() {
  RfcommSocketPort::set_maker(old_socket_maker_);
  LEControllerPort::set_maker(old_controller_maker_);
}

#pragma once
// Fake sockets and LE controllers in place of the platform's for one test:
// installed through the ports' process-wide makers and put back afterwards.
// Every socket made is kept in order, with the answers given before it was made.

#include <vector>

#include "bluetooth/backend/ports/LEControllerPort.h"
#include "bluetooth/backend/ports/RfcommSocketPort.h"
#include "bluetooth/support/FakeRfcommSocketPort.h"

class FakePortMakers {
 public:
  FakePortMakers();
  ~FakePortMakers();
  FakePortMakers(const FakePortMakers&) = delete;
  FakePortMakers& operator=(const FakePortMakers&) = delete;

  // Puts the platform's makers back before the end, for a test of the real ports.
  void restore();

  std::vector<FakeRfcommSocketPort*> sockets;  // made so far, in order (may be deleted)
  FakeRfcommSocketPort::Answer answer = FakeRfcommSocketPort::Answer::ConnectAtOnce;
  FakeRfcommSocketPort::Closing closing = FakeRfcommSocketPort::Closing::AtOnce;

 private:
  RfcommSocketPort::Maker old_socket_maker_;
  LEControllerPort::Maker old_controller_maker_;
};

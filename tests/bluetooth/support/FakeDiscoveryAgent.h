#pragma once
// A discovery agent with devices to report: all of them and finished from
// inside start, later when the test says, an error from inside start (as
// without an adapter: it never finishes), or nothing.

#include <vector>

#include "bluetooth/backend/ports/DiscoveryAgentPort.h"

class FakeDiscoveryAgent : public DiscoveryAgentPort {
  Q_OBJECT

 public:
  enum class Answer { AtOnce, Later, ErrorAtOnce, Never };

  explicit FakeDiscoveryAgent(QObject* parent) : DiscoveryAgentPort(parent) {}

  void set_le_discovery_timeout(int ms) override { timeout_ms = ms; }
  void start() override;
  // Emits canceled, as Qt's agent does when stopped.
  void stop() override;
  QString error_string() const override { return "Cannot connect to the D-Bus server"; }

  // Reports every device, then finished.
  void report_all();

  Answer answer = Answer::AtOnce;
  std::vector<QBluetoothDeviceInfo> devices;
  int timeout_ms = 0;
  int starts = 0;
  int stops = 0;
};

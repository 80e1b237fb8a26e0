#include "bluetooth/support/FakeDiscoveryAgent.h"

void FakeDiscoveryAgent::start() {
  ++starts;
  if (answer == Answer::AtOnce) report_all();
  if (answer == Answer::ErrorAtOnce) emit error(2);
}

void FakeDiscoveryAgent::stop() {
  ++stops;
  emit canceled();
}

void FakeDiscoveryAgent::report_all() {
  for (const auto& d : devices) emit device_discovered(d);
  emit finished();
}

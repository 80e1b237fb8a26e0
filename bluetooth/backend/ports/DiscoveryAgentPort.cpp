#include "bluetooth/backend/ports/DiscoveryAgentPort.h"

#include "bluetooth/backend/ports/DiscoveryAgentPort_Qt.h"

namespace {

// GUI thread only, like the discoveries that read it.
DiscoveryAgentPort::Maker& discovery_agent_maker() {
  static DiscoveryAgentPort::Maker maker;
  return maker;
}

}  // namespace

DiscoveryAgentPort::~DiscoveryAgentPort() = default;

DiscoveryAgentPort::Maker DiscoveryAgentPort::get_maker() {
  if (discovery_agent_maker()) return discovery_agent_maker();
  return [](QObject* parent) -> DiscoveryAgentPort* { return new DiscoveryAgentPort_Qt(parent); };
}

void DiscoveryAgentPort::set_maker(Maker maker) { discovery_agent_maker() = std::move(maker); }

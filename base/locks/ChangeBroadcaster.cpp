/*
 * Keeps the installed broadcaster in one shared pointer that is read and replaced atomically, so a
 * caller's copy stays valid after a replacement.
 */
#include "base/locks/ChangeBroadcaster.h"

#include <atomic>

namespace {
std::shared_ptr<ChangeBroadcaster> g_broadcaster;
}

std::shared_ptr<ChangeBroadcaster> ChangeBroadcaster::get_instance() { return std::atomic_load(&g_broadcaster); }

void ChangeBroadcaster::set_instance(std::shared_ptr<ChangeBroadcaster> broadcaster) {
  std::atomic_store(&g_broadcaster, std::move(broadcaster));
}

void ChangeBroadcaster::broadcast(const ChangeOperation& op) { get_change_listeners().dispatch(op); }

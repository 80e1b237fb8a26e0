#include "base/core/BasePreferences.h"

#include <atomic>

namespace {
std::shared_ptr<BasePreferences> g_prefs;
}

std::shared_ptr<BasePreferences> BasePreferences::get_instance() { return std::atomic_load(&g_prefs); }

void BasePreferences::set_instance(std::shared_ptr<BasePreferences> prefs) {
  std::atomic_store(&g_prefs, std::move(prefs));
}

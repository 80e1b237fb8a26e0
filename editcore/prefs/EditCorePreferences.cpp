#include "editcore/prefs/EditCorePreferences.h"

#include <atomic>

namespace {
std::shared_ptr<EditCorePreferences> g_prefs;
}

std::shared_ptr<EditCorePreferences> EditCorePreferences::get_instance() { return std::atomic_load(&g_prefs); }

void EditCorePreferences::set_instance(std::shared_ptr<EditCorePreferences> prefs) {
  std::atomic_store(&g_prefs, std::move(prefs));
}

DimensionValue EditCorePreferences::round_length_step() {
  const auto prefs = get_instance();
  return prefs ? prefs->get_round_length_step() : DimensionValue();
}

std::optional<uint32_t> EditCorePreferences::get_max_texture_resolution() const { return std::nullopt; }

std::optional<uint32_t> EditCorePreferences::max_texture_resolution() {
  const auto prefs = get_instance();
  return prefs ? prefs->get_max_texture_resolution() : std::nullopt;
}

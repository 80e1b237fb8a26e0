#include "library/prefs/EditCorePreferences_App.h"

#include "library/prefs/AppPreferences_Qt.h"

EditCorePreferences_App::EditCorePreferences_App(std::shared_ptr<AppPreferences_Qt> prefs) : prefs_(std::move(prefs)) {}

DimensionValue EditCorePreferences_App::get_round_length_step() const { return prefs_->get_round_length_step(); }

std::optional<uint32_t> EditCorePreferences_App::get_max_texture_resolution() const {
  const std::optional<int32_t> pixels = prefs_->get_max_texture_resolution();
  if (!pixels || *pixels <= 0) return std::nullopt;
  return static_cast<uint32_t>(*pixels);
}

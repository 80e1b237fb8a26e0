/*
 * Forwards the editing core's preference questions to the shared preferences object at the moment
 * of each call, so no value is cached here; prefs_ is dereferenced without a test and must not be
 * null.
 */
#include "library/prefs/EditCorePreferences_App.h"

#include "library/prefs/AppPreferences_Qt.h"

EditCorePreferences_App::EditCorePreferences_App(std::shared_ptr<AppPreferences_Qt> prefs) : prefs_(std::move(prefs)) {}

const CorePrefs_Snapping& EditCorePreferences_App::get_snapping_prefs() const { return prefs_->snapping_prefs(); }

const CorePrefs_DrawingTools& EditCorePreferences_App::get_drawing_tools_prefs() const {
  return prefs_->drawing_tools_prefs();
}

bool EditCorePreferences_App::get_show_implicit_reference_in_exported_image() const {
  return prefs_->drawing_tools_prefs().show_implicit_reference_in_exported_image;
}

std::optional<uint32_t> EditCorePreferences_App::get_max_texture_resolution() const {
  const std::optional<int32_t> pixels = prefs_->get_max_texture_resolution();
  // The sign is tested before the cast, because -1 converted to uint32_t would be 4294967295, a
  // huge limit instead of none.
  if (!pixels || *pixels <= 0) return std::nullopt;
  return static_cast<uint32_t>(*pixels);
}

CompanyLogoSettings EditCorePreferences_App::get_company_logo_settings() const {
  return prefs_->company_prefs().get_logo();
}

bool EditCorePreferences_App::get_label_shows_unit() const { return prefs_->get_label_shows_unit(); }

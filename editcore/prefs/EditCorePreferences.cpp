/*
 * Holds the process-wide preferences object and answers questions through it. Each static query
 * fetches the current object and forwards to its getter, or gives the default when the pointer is
 * null. The base versions of the overridable getters return those same defaults, so an
 * implementation has to supply just the snapping group.
 */
#include "editcore/prefs/EditCorePreferences.h"

#include <atomic>

#include "editcore/prefs/CorePrefs_DrawingTools.h"
#include "editcore/prefs/CorePrefs_Snapping.h"

namespace {
// Reached through atomic_load and atomic_store, so a thread that reads while another installs gets
// the old or the new pointer whole; a plain access would be a data race.
std::shared_ptr<EditCorePreferences> g_prefs;
}

std::shared_ptr<EditCorePreferences> EditCorePreferences::get_instance() { return std::atomic_load(&g_prefs); }

void EditCorePreferences::set_instance(std::shared_ptr<EditCorePreferences> prefs) {
  std::atomic_store(&g_prefs, std::move(prefs));
}

DimensionValue EditCorePreferences::get_round_length_step() const { return get_snapping_prefs().raster_snap_step; }

bool EditCorePreferences::get_show_implicit_reference_in_exported_image() const { return true; }

bool EditCorePreferences::get_label_shows_unit() const { return true; }

bool EditCorePreferences::label_shows_unit() {
  const auto prefs = get_instance();
  return prefs ? prefs->get_label_shows_unit() : true;
}

const CorePrefs_Snapping& EditCorePreferences::snapping_prefs() {
  static const CorePrefs_Snapping defaults;
  const auto prefs = get_instance();
  // The local shared_ptr ends here, so the returned reference does not keep the group alive; it
  // holds as long as the installed object does.
  return prefs ? prefs->get_snapping_prefs() : defaults;
}

namespace {
const CorePrefs_DrawingTools& default_drawing_tools_prefs() {
  // Built at the first call, which is when its constructor translates the custom palette name.
  static const CorePrefs_DrawingTools defaults;
  return defaults;
}
}  // namespace

const CorePrefs_DrawingTools& EditCorePreferences::get_drawing_tools_prefs() const {
  return default_drawing_tools_prefs();
}

const CorePrefs_DrawingTools& EditCorePreferences::drawing_tools_prefs() {
  const auto prefs = get_instance();
  return prefs ? prefs->get_drawing_tools_prefs() : default_drawing_tools_prefs();
}

bool EditCorePreferences::show_implicit_reference_in_exported_image() {
  const auto prefs = get_instance();
  return prefs ? prefs->get_show_implicit_reference_in_exported_image() : true;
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

CompanyLogoSettings EditCorePreferences::get_company_logo_settings() const { return CompanyLogoSettings(); }

CompanyLogoSettings EditCorePreferences::company_logo_settings() {
  const auto prefs = get_instance();
  return prefs ? prefs->get_company_logo_settings() : CompanyLogoSettings();
}

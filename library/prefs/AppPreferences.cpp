/*
 * Holds the process-wide preferences object and the accessors that reach it. The pointer is
 * swapped and read atomically, so installing preferences does not tear a concurrent read. The
 * group getters work before installation too, by handing out built-in defaults.
 */
#include "library/prefs/AppPreferences.h"

#include <atomic>

#include "editcore/prefs/CorePrefs_DrawingTools.h"
#include "editcore/prefs/CorePrefs_ReferenceObjectSizes.h"
#include "editcore/prefs/CorePrefs_Snapping.h"
#include "library/prefs/CorePrefs_EntityInitialization.h"
#include "library/prefs/MapLink.h"

namespace {
std::shared_ptr<AppPreferences> g_prefs;
}

// The pointer is borrowed: it stays valid only while the installed object is owned by g_prefs or
// another shared_ptr.
AppPreferences* AppPreferences::get_instance() { return std::atomic_load(&g_prefs).get(); }

void AppPreferences::set_instance(std::shared_ptr<AppPreferences> prefs) { std::atomic_store(&g_prefs, std::move(prefs)); }

std::string AppPreferences::make_map_link(const GPSPosition& position) {
  // Holding the shared_ptr keeps the object alive through the virtual call, even if set_instance
  // replaces it meanwhile.
  const std::shared_ptr<AppPreferences> prefs = std::atomic_load(&g_prefs);
  return make_map_link_for(prefs ? prefs->get_map_provider() : MapProvider::GoogleMaps, position);
}

bool AppPreferences::set_current_image_library_folder(const Path& folder) {
  if (folder == current_image_library_folder_) return false;
  current_image_library_folder_ = folder;
  return true;
}

bool AppPreferences::is_purge_due(int64_t now) const {
  int64_t due = 0;
  // A sum beyond 64 bits lies in the far future.
  if (__builtin_add_overflow(last_purge_time, static_cast<int64_t>(purge_delay_minutes) * 60, &due)) return false;
  return due < now;
}

CorePrefs_Snapping& get_snapping_prefs() {
  // One object for all calls without preferences; a reference to it does not switch over when
  // preferences are installed later.
  static CorePrefs_Snapping defaults;
  AppPreferences* prefs = AppPreferences::get_instance();
  return prefs ? prefs->snapping_prefs() : defaults;
}

CorePrefs_DrawingTools& get_drawing_tools_prefs() {
  static CorePrefs_DrawingTools defaults;
  AppPreferences* prefs = AppPreferences::get_instance();
  return prefs ? prefs->drawing_tools_prefs() : defaults;
}

CorePrefs_ReferenceObjectSizes& get_reference_object_sizes_prefs() {
  static CorePrefs_ReferenceObjectSizes defaults;
  AppPreferences* prefs = AppPreferences::get_instance();
  return prefs ? prefs->reference_object_sizes_prefs() : defaults;
}

CorePrefs_EntityInitialization& get_entity_initialization_prefs() {
  static CorePrefs_EntityInitialization defaults;
  AppPreferences* prefs = AppPreferences::get_instance();
  return prefs ? prefs->entity_initialization_prefs() : defaults;
}

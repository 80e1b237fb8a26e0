#pragma once
// The application preferences as the store-independent code sees them. One
// object exists per process; start-up installs it and every subsystem
// reaches it through get_instance. The user-interface code uses the full
// class, AppPreferences_Qt.
//
// The rest of this folder: the configuration files and their registry with the
// element prototypes' section; secrets in the desktop's credential store
// (qtkeychain); AppPreferences_Qt adds the default dimension format, the stored
// image export options, the country defaults and the UI scale factor. Each
// preference group has a UI class and a JSON class that keep their part of the
// "preferences" section (PreferencesSection; ExportPrefs is a plain record),
// and changes are announced as notices. Groups here: the company users with the
// company policy's path rules (PathPattern, entity_policy_path, and
// CompanyAccessSnapshot for the sync thread), the Bluetooth tool
// (BluetoothDeviceSelection), the selected camera with calibrations per
// resolution (CameraCalibration), and the initial titles and notes of new
// images and folders with their script roots (NewImageSource). Map links for
// GPS positions and the audio input devices (Qt Multimedia) are here too.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/core/Path.h"
#include "editcore/units/DimensionFormat.h"
#include "library/prefs/MapProvider.h"

class CorePrefs_Snapping;
class CorePrefs_DrawingTools;
class CorePrefs_EntityInitialization;
class CorePrefs_Company;
class CorePrefs_ReferenceObjectSizes;
class ExportPrefs;
class CorePrefs_Bluetooth;
class CorePrefs_EditorUI;
struct GPSPosition;

// The groups of the installed preferences; groups with the defaults while
// none are installed. Callers read them live and keep no copy.
CorePrefs_Snapping& get_snapping_prefs();
CorePrefs_DrawingTools& get_drawing_tools_prefs();
CorePrefs_ReferenceObjectSizes& get_reference_object_sizes_prefs();
CorePrefs_EntityInitialization& get_entity_initialization_prefs();

// How long entries flagged as deleted stay in the library by default: 31 days, in minutes.
constexpr int32_t kDefaultPurgeDelayMinutes = 44640;

class AppPreferences {
 public:
  virtual ~AppPreferences() = default;

  // The installed preferences, or null before start-up installed them.
  static AppPreferences* get_instance();
  // Installs (or with null removes) the process-wide preferences.
  static void set_instance(std::shared_ptr<AppPreferences> prefs);

  // Writes the values kept in the system settings store; nothing here.
  virtual void save() {}
  // Width of the number appended to make file names unique.
  virtual int get_filename_deduplication_digits() const = 0;
  // The format of new measurements; for_tables puts the tables' decimal
  // separator into the copy.
  virtual DimensionFormat get_default_dimension_format(bool for_tables) const = 0;
  // Stores whether dimension labels append the unit symbol; true when it differed.
  virtual bool set_label_shows_unit(bool show) = 0;
  // Whether dimension labels append the unit symbol.
  virtual bool get_label_shows_unit() const = 0;
  // The web map for GPS positions; Google Maps here.
  virtual MapProvider get_map_provider() const { return MapProvider::GoogleMaps; }
  // The character put in place of the decimal point of formatted numbers.
  virtual char get_decimal_separator() const { return '.'; }
  // The largest texture side in pixels; none for no limit.
  virtual std::optional<int32_t> get_max_texture_resolution() const { return std::nullopt; }
  // Stores the limit (none: no limit); true when it differed. Nothing is stored here.
  virtual bool set_max_texture_resolution(std::optional<int32_t> pixels) {
    (void)pixels;
    return false;
  }
  // The preference groups.
  virtual CorePrefs_Snapping& snapping_prefs() = 0;
  virtual CorePrefs_DrawingTools& drawing_tools_prefs() = 0;
  virtual CorePrefs_EntityInitialization& entity_initialization_prefs() = 0;
  virtual CorePrefs_Company& company_prefs() = 0;
  virtual CorePrefs_ReferenceObjectSizes& reference_object_sizes_prefs() = 0;
  virtual ExportPrefs& export_prefs() = 0;
  virtual CorePrefs_Bluetooth& bluetooth_prefs() = 0;
  virtual CorePrefs_EditorUI& editor_ui_prefs() = 0;

  // The link to the installed preferences' web map showing position (UTF-8);
  // Google Maps while none are installed.
  static std::string make_map_link(const GPSPosition& position);

  // The library folder the browser shows (a copy).
  Path get_current_image_library_folder() const { return current_image_library_folder_; }
  // Stores the folder; true when its text differed.
  bool set_current_image_library_folder(const Path& folder);
  // Whether the entries flagged as deleted are due to be purged at now
  // (seconds since 1970): the last purge plus the delay lies in the past.
  // Computed in 64 bits, so that long delays and times after 2038 hold.
  bool is_purge_due(int64_t now) const;

  // Read and written directly by their users.
  int32_t purge_delay_minutes = kDefaultPurgeDelayMinutes;  // how long deleted entries stay
  int64_t last_purge_time = 0;                              // seconds since 1970 (UTC)
  Path data_root_directory;                                 // the image library's root
  bool data_root_directory_is_set = false;                  // whether the root holds a chosen value

 private:
  Path current_image_library_folder_;
};

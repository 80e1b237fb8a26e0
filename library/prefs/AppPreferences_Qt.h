#pragma once
// The application preferences: single values in the system settings store
// (Qt's settings in their native format and user scope, under the
// organisation and application names set at start-up), the preference
// groups in the configuration section "preferences". It also answers what
// the base layer and the editing core read of the preferences. Used on the
// GUI thread; the image export options may also be stored from a sync task.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json_fwd.hpp>

#include "base/core/BasePreferences.h"
#include "base/core/VNResult.h"
#include "base/i18n/LanguageSpec.h"
#include "library/prefs/AppPreferences.h"
#include "library/prefs/AudioDevice.h"
#include "library/export/ImageExportSpec.h"
#include "library/prefs/ExportPrefs.h"
#include "library/prefs/ImageExportOptionsKind.h"
#include "library/prefs/JsonPrefs_Bluetooth.h"
#include "library/prefs/JsonPrefs_Camera_Qt.h"
#include "library/prefs/JsonPrefs_Company.h"
#include "library/prefs/JsonPrefs_DrawingTools.h"
#include "library/prefs/JsonPrefs_EditorUI.h"
#include "library/prefs/JsonPrefs_EntityInitialization.h"
#include "library/prefs/JsonPrefs_ReferenceObjectSizes.h"
#include "library/prefs/JsonPrefs_Snapping.h"
#include "library/prefs/OpenImageMode.h"
#include "library/prefs/UnsavedChangesAction.h"
#include "library/storage/SortCriterion.h"

class AudioInputDevices;

class AppPreferences_Qt : public AppPreferences, public BasePreferences {
 public:
  // The defaults; reads only the interface language from the store. devices
  // finds the audio inputs (Qt Multimedia's when null).
  explicit AppPreferences_Qt(std::shared_ptr<AudioInputDevices> devices = nullptr);
  ~AppPreferences_Qt() override;

  // The installed preferences as this class; std::bad_cast when none or
  // others are installed.
  static AppPreferences_Qt& get_instance();
  // Installs prefs as the application's, the base layer's and (through
  // EditCorePreferences_App) the editing core's preferences; null removes all three.
  static void install(const std::shared_ptr<AppPreferences_Qt>& prefs);

  // Reads every group of the settings store, the default dimension format,
  // then lets the preference groups load themselves. Never fails.
  void load();
  // Reads the interface language (run by the constructor).
  void load_ui_language();
  // Writes the groups "image-library", "user-interface" and "measures".
  void save() override;

  // Seeds the default dimension format with imperial templates on a first
  // start in the United States (country exactly "US" or "us").
  void apply_country_defaults(const std::string& country);
  // The default dimension format as the store holds it.
  DimensionFormat load_default_dimension_format() const;
  // Writes all 23 keys of the default dimension format.
  void write_default_dimension_format(const DimensionFormat& format) const;
  // Stores the default dimension format and writes it at once.
  void set_default_dimension_format(const DimensionFormat& format);
  // Takes the default dimension format from the store again, after a write
  // that went to the store directly.
  void reload_default_dimension_format();

  // The stored image export option set of kind as its JSON object; none when
  // the section or the member is missing or is no object.
  std::optional<nlohmann::json> load_image_export_options_json(ImageExportOptionsKind kind) const;
  // Stores object as the set of kind, keeping every other member of the
  // section. The registry's error; VNError_InternalError (section left
  // unchanged) when the section holds something other than an object.
  VNResult<void> save_image_export_options_json(ImageExportOptionsKind kind, const nlohmann::json& object);
  // The stored set of kind as a spec; the default spec when none is stored or it does not read.
  ImageExportSpec load_image_export_options(ImageExportOptionsKind kind) const;
  // Stores spec's preferences form as the set of kind; the registry's error.
  VNResult<void> save_image_export_options(ImageExportOptionsKind kind, const ImageExportSpec& spec);
  // Sets the multisample count of a spec about to be rendered for an export.
  static void fill_export_render_options(ImageExportSpec& spec);
  // The member of the section that holds the set of kind ("undefined" for other values).
  static std::string image_export_options_member(ImageExportOptionsKind kind);
  // Whether the image export dialog uses the default set ("use-default-options"
  // of the settings store's group "export-image"; true when none is stored).
  bool get_image_export_use_default_options() const;
  void set_image_export_use_default_options(bool use);

  // AppPreferences and BasePreferences.
  int get_filename_deduplication_digits() const override { return filename_deduplication_digits_; }
  DimensionFormat get_default_dimension_format(bool for_tables) const override;
  bool set_label_shows_unit(bool show) override;
  bool get_label_shows_unit() const override { return label_shows_unit_; }
  MapProvider get_map_provider() const override { return map_provider_; }
  char get_decimal_separator() const override { return '.'; }
  std::optional<int32_t> get_max_texture_resolution() const override;
  bool set_max_texture_resolution(std::optional<int32_t> pixels) override;
  CorePrefs_Snapping& snapping_prefs() override { return snapping_; }
  CorePrefs_DrawingTools& drawing_tools_prefs() override { return drawing_tools_; }
  CorePrefs_EntityInitialization& entity_initialization_prefs() override { return entity_initialization_; }
  CorePrefs_Company& company_prefs() override { return company_; }
  CorePrefs_ReferenceObjectSizes& reference_object_sizes_prefs() override { return reference_object_sizes_; }
  ExportPrefs& export_prefs() override { return export_; }
  CorePrefs_Bluetooth& bluetooth_prefs() override { return bluetooth_; }
  CorePrefs_EditorUI& editor_ui_prefs() override { return editor_ui_; }
  std::pair<LanguageSpec, bool> get_ui_language_setting() const override;
  LanguageSpec get_ui_language() const override;
  void set_ui_language(const LanguageSpec& spec) override;
  // The company group's active user.
  std::string get_company_active_user() const override { return company_.get_active_user(); }

  // The camera group, which has no accessor of the abstract preferences.
  CorePrefs_Camera_Qt& camera_prefs() { return camera_; }
  // The Bluetooth group in its stored form, for the page that saves it.
  JsonPrefs_Bluetooth& json_bluetooth_prefs() { return bluetooth_; }

  // Forgets the chosen interface language; the system's is used again.
  void clear_ui_language() { ui_language_is_chosen_ = false; }

  // The multisample count of the OpenGL canvas.
  int32_t get_opengl_antialiasing_samples() const { return antialiasing_samples_; }
  void set_opengl_antialiasing_samples(int32_t samples) { antialiasing_samples_ = samples; }
  // Stores the UI scale factor (0: automatic); true when it differed (NaN always differs).
  bool set_ui_scale_factor(double factor);
  bool get_auto_close_sync_window() const { return auto_close_sync_window_; }
  void set_auto_close_sync_window(bool close) { auto_close_sync_window_ = close; }
  SortCriterion get_sort_by() const { return sort_by_; }
  void set_sort_by(SortCriterion criterion) { sort_by_ = criterion; }
  SortDirection get_sorting_direction() const { return sorting_direction_; }
  void set_sorting_direction(SortDirection direction) { sorting_direction_ = direction; }
  bool get_show_deleted_files() const { return show_deleted_files_; }
  void set_show_deleted_files(bool show) { show_deleted_files_ = show; }
  bool get_show_image_numbers() const { return show_image_numbers_; }
  void set_show_image_numbers(bool show) { show_image_numbers_ = show; }
  // The bit set of the folder view's columns.
  uint32_t get_show_folders_columns() const { return show_folders_columns_; }
  void set_show_folders_columns(uint32_t columns) { show_folders_columns_ = columns; }
  // Setters that return whether they stored a different value.
  bool set_confirm_unsaved_changes(UnsavedChangesAction action);
  bool set_open_image_in_mode(OpenImageMode mode);
  bool set_pdf_import_dpi(int32_t dpi);
  bool set_pdf_import_calibrate_to_page_size(bool calibrate);
  bool set_edit_images_after_opening(bool edit);
  bool set_map_provider(MapProvider provider);
  bool set_experimental_dxf_export(bool offer);

  // The chosen audio input device, looked up by its stored name on first
  // use; the default input device when none is stored or none matches.
  AudioDevice get_audio_recording_device();
  // The stored name, else the name of the device get_audio_recording_device finds.
  std::string get_audio_recording_device_name();
  // Stores device as the chosen one, with its name.
  void set_audio_recording_device(const AudioDevice& device);
  // The provider of the system's audio input devices (never null).
  const std::shared_ptr<AudioInputDevices>& get_audio_input_devices() const { return devices_; }

  // Replaces the clock (seconds since 1970) that gives the last purge time of a fresh store.
  void set_clock(std::function<int64_t()> clock) { clock_ = std::move(clock); }

  // Read and written directly by their users.
  double ui_scale_factor = 0;                             // 0: automatic
  bool paste_copy_measurements = false;                   // paste dialog's default
  bool paste_center_in_image = false;                     // paste dialog's default
  bool duplicate_with_annotations = true;                 // duplicate dialog's default
  bool duplicate_show_options = true;                     // whether the duplicate dialog shows its options
  UnsavedChangesAction confirm_unsaved_changes = UnsavedChangesAction::Ask;
  OpenImageMode open_image_in_mode = OpenImageMode::NewWindow;
  int32_t pdf_import_dpi = 300;                           // dots per inch
  int32_t pdf_import_thumbnail_width = 128;               // pixels
  bool pdf_import_calibrate_to_page_size = true;
  bool edit_images_after_opening = true;                  // an imported image opens in the editor
  bool experimental_dxf_export = false;                   // offers the DXF export

 private:
  void load_image_library_group();
  void load_user_interface_group();
  void load_groups();

  std::shared_ptr<AudioInputDevices> devices_;
  std::function<int64_t()> clock_;

  DimensionFormat default_dimension_format_;
  bool label_shows_unit_ = true;
  int32_t antialiasing_samples_ = 16;
  int32_t max_texture_resolution_ = 0;  // 0: no limit
  LanguageSpec ui_language_;
  bool ui_language_is_chosen_ = false;
  SortCriterion sort_by_ = SortCriterion_Name;
  SortDirection sorting_direction_ = SortDirection_Ascending;
  int32_t filename_deduplication_digits_ = 1;
  bool show_deleted_files_ = false;
  bool show_image_numbers_ = false;
  uint32_t show_folders_columns_ = 1;
  bool auto_close_sync_window_ = false;
  MapProvider map_provider_ = MapProvider::GoogleMaps;
  std::string audio_recording_device_name_;
  AudioDevice audio_recording_device_;
  bool audio_device_is_resolved_ = false;

  JsonPrefs_Snapping snapping_;
  JsonPrefs_DrawingTools drawing_tools_;
  JsonPrefs_EntityInitialization entity_initialization_;
  JsonPrefs_Company company_;
  JsonPrefs_ReferenceObjectSizes reference_object_sizes_;
  ExportPrefs export_;
  JsonPrefs_Bluetooth bluetooth_;
  JsonPrefs_Camera_Qt camera_;
  JsonPrefs_EditorUI editor_ui_;
};

/*
 * Copies application preferences between member variables and two stores: Qt settings groups for
 * single values, and a section of the configuration registry for the image export option sets.
 * Construction reads just the interface language, so load() has to run before the other members
 * show what is stored. After that, accessors work on the members, and a changed plain value
 * reaches the store when save() runs. The default dimension format and the image export choices
 * bypass save(): their setters write at once. The audio device is resolved lazily, from the name
 * that load() read.
 */
#include "library/prefs/AppPreferences_Qt.h"

#include <cmath>
#include <stdexcept>
#include <typeinfo>

#include <QSettings>
#include <QString>
#include <QVariant>

#include <nlohmann/json.hpp>

#include "base/core/CrashLog.h"
#include "base/core/DateTime.h"
#include "base/enums/EnumNames_Library.h"
#include "base/enums/EnumNames_Values.h"
#include "base/platform/Environment.h"
#include "library/prefs/AudioInputDevices_Qt.h"
#include "library/prefs/ConfigFileRegistry.h"
#include "library/prefs/EditCorePreferences_App.h"
#include "library/prefs/StoreIfDifferent.h"
#include "library/prefs/UiScaleFactor.h"

namespace {

// These names, like the key strings further down, are the stored format. Changing one makes
// existing stores read as if the value had never been set. The first four are groups of the Qt
// settings store; kPreferencesSection names a section of the configuration registry.
const char* const kImageLibraryGroup = "image-library";
const char* const kUserInterfaceGroup = "user-interface";
const char* const kMeasuresGroup = "measures";
const char* const kDimensionFormatGroup = "default-dimension-format";
const char* const kPreferencesSection = "preferences";

// Both overloads treat the bytes as UTF-8, and text_of() converts back the same way, so names and
// paths beyond ASCII survive a round trip.
QString qs(const char* text) { return QString::fromUtf8(text); }
QString qs(const std::string& text) { return QString::fromStdString(text); }
// A missing key gives an invalid QVariant, whose text is empty. The loaders rely on this to treat
// a missing key and an empty text alike.
std::string text_of(const QVariant& v) { return v.toString().toStdString(); }

// One settings object entered in one group for the length of a scope; Qt
// writes what was set when the object closes.
class SettingsGroup {
 public:
  // Each instance has its own QSettings, so a SettingsGroup opened while another is alive starts
  // at the root of the store and does not nest inside the other's group.
  explicit SettingsGroup(const char* group) { settings_.beginGroup(qs(group)); }
  ~SettingsGroup() { settings_.endGroup(); }
  QSettings& operator*() { return settings_; }
  QSettings* operator->() { return &settings_; }

 private:
  // Default-constructed, so it finds its store through the application's organisation and
  // application names. These must be set before the first instance exists, which includes the one
  // opened by the AppPreferences_Qt constructor.
  QSettings settings_;
};

// The fallback serves a missing key. A key that is present is converted by Qt's rules: the texts
// "false", "0" and the empty text read as false, other texts as true.
bool read_bool(QSettings& s, const char* key, bool fallback) { return s.value(qs(key), fallback).toBool(); }
// As with read_bool(), the fallback covers a missing key; a stored text that is no integer reads
// as 0, not as the fallback.
int32_t read_int(QSettings& s, const char* key, int32_t fallback) { return s.value(qs(key), fallback).toInt(); }

// A stored enumeration name through its table; fallback for a name the table lacks.
template <typename E>
E read_enum(QSettings& s, const char* key, const NameTable& table, const char* default_name, E fallback) {
  // There are two defaults because there are two cases: default_name stands in for a missing key
  // and still goes through the table, while fallback answers a name the table does not know.
  // Callers should pass the same value in both forms, such as "name" and SortCriterion_Name.
  return enum_from_string(table, text_of(s.value(qs(key), qs(default_name))), fallback);
}
// Enumerations are stored by name, so their numeric values may change without altering what an
// existing store means. The names in the tables may not.
template <typename E>
void write_enum(QSettings& s, const char* key, const NameTable& table, E value) {
  s.setValue(qs(key), qs(enum_to_string(table, static_cast<int32_t>(value))));
}

// A scale factor that is no finite number would reach Qt's scaling; it reads as automatic.
double finite_scale_factor(double factor) {
  // Text such as "nan" or "inf" converts to a double without an error, so the conversion alone
  // does not keep these values out.
  if (std::isfinite(factor)) return factor;
  crash_log_message("warn ", "ui-scale-factor is no finite number; automatic scaling is used");
  return 0;
}

// The keys of the default dimension format, in the order they are written.
enum class FormatKeyKind { Template, Unit, Flag, Decimals, Fraction };
// One row ties a stored key to a member of DimensionFormat. The kind decides which member pointer
// is followed, and that pointer must be set; the others stay null. A Fraction row has no pointer
// at all, because its code names MinImperialFraction directly.
struct FormatKey {
  const char* key;
  FormatKeyKind kind;
  DimensionTemplate DimensionFormat::*template_member;
  Unit DimensionFormat::*unit_member;
  bool DimensionFormat::*flag_member;
  uint8_t DimensionFormat::*decimals_member;
};

// Reading and writing both walk this table, so a key added here is handled in both directions. A
// row whose kind and pointer column disagree would make them follow a null member pointer.
const std::vector<FormatKey>& format_keys() {
  using K = FormatKeyKind;
  using F = DimensionFormat;
  // Built once, on the first call, and shared by later calls, so the returned reference stays
  // valid.
  static const std::vector<FormatKey> keys = {
      {"length-template", K::Template, &F::LengthTemplate, nullptr, nullptr, nullptr},
      {"area-template", K::Template, &F::AreaTemplate, nullptr, nullptr, nullptr},
      {"angle-template", K::Template, &F::AngleTemplate, nullptr, nullptr, nullptr},
      {"metric-length-unit", K::Unit, nullptr, &F::MetricLengthUnit, nullptr, nullptr},
      {"imperial-length-unit", K::Unit, nullptr, &F::ImperialLengthUnit, nullptr, nullptr},
      {"metric-area-unit", K::Unit, nullptr, &F::MetricAreaUnit, nullptr, nullptr},
      {"imperial-area-unit", K::Unit, nullptr, &F::ImperialAreaUnit, nullptr, nullptr},
      {"angle-unit", K::Unit, nullptr, &F::AngleUnit, nullptr, nullptr},
      {"automatic-metric-length-prefix", K::Flag, nullptr, nullptr, &F::AutomaticMetricLengthPrefix, nullptr},
      {"automatic-metric-area-prefix", K::Flag, nullptr, nullptr, &F::AutomaticMetricAreaPrefix, nullptr},
      {"automatic-imperial-length-unit", K::Flag, nullptr, nullptr, &F::AutomaticImperialLengthUnit, nullptr},
      {"automatic-imperial-area-unit", K::Flag, nullptr, nullptr, &F::AutomaticImperialAreaUnit, nullptr},
      {"num-metric-length-decimals", K::Decimals, nullptr, nullptr, nullptr, &F::NMetricLengthDecimals},
      {"num-metric-area-decimals", K::Decimals, nullptr, nullptr, nullptr, &F::NMetricAreaDecimals},
      {"num-imperial-length-decimals", K::Decimals, nullptr, nullptr, nullptr, &F::NImperialLengthDecimals},
      {"num-imperial-area-decimals", K::Decimals, nullptr, nullptr, nullptr, &F::NImperialAreaDecimals},
      {"num-angle-degree-decimals", K::Decimals, nullptr, nullptr, nullptr, &F::NAngleDegreeDecimals},
      {"num-angle-slope-decimals", K::Decimals, nullptr, nullptr, nullptr, &F::NAngleSlopeDecimals},
      {"num-angle-radian-decimals", K::Decimals, nullptr, nullptr, nullptr, &F::NAngleRadianDecimals},
      {"imperial-interleaved-uses-text-units", K::Flag, nullptr, nullptr, &F::ImperialInterleavedUsesTextUnits,
       nullptr},
      {"reduce-imperial-fractions", K::Flag, nullptr, nullptr, &F::ReduceImperialFractions, nullptr},
      {"min-imperial-fraction", K::Fraction, nullptr, nullptr, nullptr, nullptr},
      {"disambiguation-dot", K::Flag, nullptr, nullptr, &F::AddDisambiguationDotIfNeeded, nullptr},
  };
  return keys;
}

}  // namespace

// The language is read here so that it can be asked for before load() runs. The clock must be set
// before load() as well, since a store without a purge time takes the current time from it.
AppPreferences_Qt::AppPreferences_Qt(std::shared_ptr<AudioInputDevices> devices)
    : devices_(devices ? std::move(devices) : std::make_shared<AudioInputDevices_Qt>()), clock_(&now_seconds) {
  load_ui_language();
}

AppPreferences_Qt::~AppPreferences_Qt() = default;

AppPreferences_Qt& AppPreferences_Qt::get_instance() {
  // The cast of a null pointer is null again, so the one check below covers both no installed
  // preferences and preferences of another class.
  auto* prefs = dynamic_cast<AppPreferences_Qt*>(AppPreferences::get_instance());
  if (!prefs) throw std::bad_cast();
  return *prefs;
}

void AppPreferences_Qt::install(const std::shared_ptr<AppPreferences_Qt>& prefs) {
  AppPreferences::set_instance(prefs);
  BasePreferences::set_instance(prefs);
  // The same object serves the first two layers through its two base classes; the editing core
  // gets an adapter built around it. For null no adapter is built, so the core sees null too and
  // not an adapter without preferences.
  EditCorePreferences::set_instance(prefs ? std::make_shared<EditCorePreferences_App>(prefs) : nullptr);
}

// --- settings store

void AppPreferences_Qt::load_ui_language() {
  SettingsGroup s(kUserInterfaceGroup);
  const std::string text = text_of(s->value(qs("language")));
  if (text.empty()) {
    // Just the flag is reset; ui_language_ keeps its former value, which get_ui_language() ignores
    // while the flag is false.
    ui_language_is_chosen_ = false;
    return;
  }
  ui_language_ = LanguageSpec(text);
  ui_language_is_chosen_ = true;
}

// The interface language is not read again here, so a language set since construction stays in
// place. Values that are missing from the store fall back one by one, which lets an empty or
// partial store load.
void AppPreferences_Qt::load() {
  load_image_library_group();
  load_user_interface_group();
  {
    SettingsGroup s(kMeasuresGroup);
    label_shows_unit_ = read_bool(*s, "label-shows-unit", true);
  }
  default_dimension_format_ = load_default_dimension_format();
  load_groups();
}

void AppPreferences_Qt::load_image_library_group() {
  SettingsGroup s(kImageLibraryGroup);
  const std::string root = text_of(s->value(qs("data-root-directory")));
  // A store without a root clears one loaded before, so a reload shows the store.
  data_root_directory = root.empty() ? Path() : Path(root);
  // Kept in step with the path, because save() looks at this flag, not at the path, to decide
  // whether to write the key or remove it.
  data_root_directory_is_set = !root.empty();
  set_current_image_library_folder(Path(text_of(s->value(qs("current-image-library-folder")))));
  purge_delay_minutes = read_int(*s, "purge-delay", kDefaultPurgeDelayMinutes);
  // Kept in 64 bits, so that times after 2038 survive; older 32-bit values read unchanged.
  last_purge_time = s->value(qs("last-purge-operation-timestamp"), qlonglong(clock_())).toLongLong();
  sort_by_ = read_enum(*s, "sort-by", enum_names::sort_criterion(), "name", SortCriterion_Name);
  sorting_direction_ =
      read_enum(*s, "sorting-direction", enum_names::sort_direction(), "ascending", SortDirection_Ascending);
  filename_deduplication_digits_ = read_int(*s, "filename-deduplication-digits", 1);
  show_deleted_files_ = read_bool(*s, "show-deleted-files", false);
  show_image_numbers_ = read_bool(*s, "show-image-numbers", false);
  confirm_unsaved_changes = read_enum(*s, "confirm-unsaved-changes", enum_names::confirm_unsaved_changes(), "ask",
                                      UnsavedChangesAction::Ask);
  open_image_in_mode =
      read_enum(*s, "open-image-in-mode", enum_names::open_image_in_mode(), "new-window", OpenImageMode::NewWindow);
  // The current column set is the fallback for a missing key, and the ok flag keeps it for an
  // unreadable value too. Without the flag such a value would read as 0, which means no column
  // bits at all.
  bool ok = false;
  const uint32_t columns = s->value(qs("show-folders-columns"), show_folders_columns_).toUInt(&ok);
  if (ok) show_folders_columns_ = columns;
}

void AppPreferences_Qt::load_user_interface_group() {
  SettingsGroup s(kUserInterfaceGroup);
  antialiasing_samples_ = read_int(*s, "opengl-antialiasing-samples", 16);
  max_texture_resolution_ = read_int(*s, "max-texture-resolution", 0);
  auto_close_sync_window_ = read_bool(*s, "auto-close-sync-window", false);
  pdf_import_dpi = read_int(*s, "pdf-import-dpi", 300);
  pdf_import_thumbnail_width = read_int(*s, "pdf-import-thumbnail-width", 128);
  pdf_import_calibrate_to_page_size = read_bool(*s, "pdf-import-calibrate-to-page-size", true);
  edit_images_after_opening = read_bool(*s, "edit-images-after-opening", true);
  ui_scale_factor = finite_scale_factor(s->value(qs("ui-scale-factor"), 0.0).toDouble());
  map_provider_ = map_provider_from_name(text_of(s->value(qs("map-provider"))));
  experimental_dxf_export = read_bool(*s, "experimental-dxf-export", false);
  // Only the name is read. Looking for the device itself waits until get_audio_recording_device(),
  // so loading does not have to list the audio inputs.
  audio_recording_device_name_ = text_of(s->value(qs("audio-recording-device"), QString()));
  // Without a stored value these two read as false, because an invalid QVariant converts to false.
  paste_copy_measurements = s->value(qs("default-clipboard-paste-option-copy-measurements")).toBool();
  paste_center_in_image = s->value(qs("default-clipboard-paste-option-center-in-image")).toBool();
  // The fallback is the member's present value, so a missing key leaves it alone: true on a first
  // load, and whatever was set since on a later one.
  duplicate_show_options = read_bool(*s, "default-duplicate-image-show-options", duplicate_show_options);
  duplicate_with_annotations = read_bool(*s, "default-duplicate-image-with-annotations", duplicate_with_annotations);
}

void AppPreferences_Qt::load_groups() {
  // Problems of a group's stored values were reported while reading; the
  // group keeps its values where they were unusable.
  (void)snapping_.load();
  (void)drawing_tools_.load();
  (void)entity_initialization_.load();
  (void)company_.load();
  (void)reference_object_sizes_.load();
  export_.load();
  (void)bluetooth_.load();
  (void)camera_.load();
  (void)editor_ui_.load();
}

void AppPreferences_Qt::save() {
  {
    SettingsGroup s(kImageLibraryGroup);
    // Removing the key makes the next load find no text and clear the flag, so "not set" survives
    // a restart.
    if (data_root_directory_is_set) {
      s->setValue(qs("data-root-directory"), qs(data_root_directory.to_string()));
    } else {
      s->remove(qs("data-root-directory"));
    }
    s->setValue(qs("current-image-library-folder"), qs(get_current_image_library_folder().to_string()));
    s->setValue(qs("purge-delay"), purge_delay_minutes);
    // The cast picks one of QVariant's integer types explicitly, the one toLongLong() reads back
    // in load_image_library_group().
    s->setValue(qs("last-purge-operation-timestamp"), qlonglong(last_purge_time));
    write_enum(*s, "sort-by", enum_names::sort_criterion(), sort_by_);
    write_enum(*s, "sorting-direction", enum_names::sort_direction(), sorting_direction_);
    s->setValue(qs("filename-deduplication-digits"), filename_deduplication_digits_);
    s->setValue(qs("show-deleted-files"), show_deleted_files_);
    s->setValue(qs("show-image-numbers"), show_image_numbers_);
    s->setValue(qs("show-folders-columns"), show_folders_columns_);
    write_enum(*s, "confirm-unsaved-changes", enum_names::confirm_unsaved_changes(), confirm_unsaved_changes);
    write_enum(*s, "open-image-in-mode", enum_names::open_image_in_mode(), open_image_in_mode);
  }
  {
    SettingsGroup s(kUserInterfaceGroup);
    // An empty text is how "no language chosen" is stored; load_ui_language() reads it that way.
    // After clear_ui_language() the system's language is therefore still in use at the next start.
    s->setValue(qs("language"), qs(ui_language_is_chosen_ ? ui_language_.to_string() : std::string()));
    s->setValue(qs("opengl-antialiasing-samples"), antialiasing_samples_);
    s->setValue(qs("ui-scale-factor"), ui_scale_factor);
    s->setValue(qs("max-texture-resolution"), max_texture_resolution_);
    s->setValue(qs("auto-close-sync-window"), auto_close_sync_window_);
    s->setValue(qs("pdf-import-dpi"), pdf_import_dpi);
    s->setValue(qs("pdf-import-thumbnail-width"), pdf_import_thumbnail_width);
    s->setValue(qs("pdf-import-calibrate-to-page-size"), pdf_import_calibrate_to_page_size);
    s->setValue(qs("edit-images-after-opening"), edit_images_after_opening);
    s->setValue(qs("map-provider"), qs(map_provider_to_name(map_provider_)));
    s->setValue(qs("experimental-dxf-export"), experimental_dxf_export);
    s->setValue(qs("audio-recording-device"), qs(audio_recording_device_name_));
    s->setValue(qs("default-clipboard-paste-option-copy-measurements"), paste_copy_measurements);
    s->setValue(qs("default-clipboard-paste-option-center-in-image"), paste_center_in_image);
    s->setValue(qs("default-duplicate-image-show-options"), duplicate_show_options);
    s->setValue(qs("default-duplicate-image-with-annotations"), duplicate_with_annotations);
  }
  {
    SettingsGroup s(kMeasuresGroup);
    s->setValue(qs("label-shows-unit"), label_shows_unit_);
  }
}

// --- default dimension format

DimensionFormat AppPreferences_Qt::load_default_dimension_format() const {
  // Starts from the built-in format, and each key found replaces one member. A store seeded by
  // apply_country_defaults() holds three keys, for example, so three members come from it and the
  // rest keep their built-in values.
  DimensionFormat format;
  SettingsGroup s(kDimensionFormatGroup);
  for (const FormatKey& k : format_keys()) {
    const QString key = qs(k.key);
    if (!s->contains(key)) continue;
    const QVariant v = s->value(key);
    switch (k.kind) {
      case FormatKeyKind::Template: {
        // The reference is both the fallback and the target, so an unknown template name leaves
        // the built-in template in place.
        DimensionTemplate& t = format.*(k.template_member);
        t = enum_from_string(enum_names::dimension_template(), text_of(v), t);
        break;
      }
      case FormatKeyKind::Unit: {
        // Taken even when the text does not read: the unit then stays undefined.
        Unit unit;
        (void)unit.from_json_string(text_of(v));
        format.*(k.unit_member) = unit;
        break;
      }
      case FormatKeyKind::Flag:
        format.*(k.flag_member) = v.toBool();
        break;
      case FormatKeyKind::Decimals:
        // write_default_dimension_format() stores these from 8-bit members, so the values it wrote
        // lie in 0 to 255 and fit the narrowing. A text that is no number reads as 0.
        format.*(k.decimals_member) = static_cast<uint8_t>(v.toInt());
        break;
      case FormatKeyKind::Fraction:
        format.MinImperialFraction = static_cast<uint16_t>(v.toInt());
        break;
    }
  }
  return format;
}

// Changes the store but not default_dimension_format_, which is why it can be const. A caller who
// uses it directly needs reload_default_dimension_format() before the accessors show the new
// format; set_default_dimension_format() updates both.
void AppPreferences_Qt::write_default_dimension_format(const DimensionFormat& format) const {
  SettingsGroup s(kDimensionFormatGroup);
  for (const FormatKey& k : format_keys()) {
    const QString key = qs(k.key);
    switch (k.kind) {
      case FormatKeyKind::Template:
        s->setValue(key, qs(enum_to_string(enum_names::dimension_template(),
                                           static_cast<int32_t>(format.*(k.template_member)))));
        break;
      case FormatKeyKind::Unit:
        s->setValue(key, qs((format.*(k.unit_member)).to_json_string()));
        break;
      case FormatKeyKind::Flag:
        s->setValue(key, format.*(k.flag_member));
        break;
      case FormatKeyKind::Decimals:
        s->setValue(key, static_cast<int>(format.*(k.decimals_member)));
        break;
      case FormatKeyKind::Fraction:
        s->setValue(key, static_cast<int>(format.MinImperialFraction));
        break;
    }
  }
}

void AppPreferences_Qt::set_default_dimension_format(const DimensionFormat& format) {
  default_dimension_format_ = format;
  write_default_dimension_format(format);
}

void AppPreferences_Qt::reload_default_dimension_format() { default_dimension_format_ = load_default_dimension_format(); }

DimensionFormat AppPreferences_Qt::get_default_dimension_format(bool for_tables) const {
  DimensionFormat format = default_dimension_format_;
  // Only the returned copy gets the export separator; the held format, and so what is stored,
  // keeps its own. The separator comes from the export group, so it is the stored one only after
  // load().
  if (for_tables) format.DecimalSeparatorCharacter = std::string(1, export_.get_decimal_separator());
  return format;
}

void AppPreferences_Qt::apply_country_defaults(const std::string& country) {
  // Other spellings, such as "Us", leave the store untouched. What follows goes to the store and
  // not to the held format, so it takes effect with a later load() or
  // reload_default_dimension_format().
  if (country != "US" && country != "us") return;
  SettingsGroup s(kDimensionFormatGroup);
  // A format the user saved once is never overwritten.
  if (s->contains(qs("length-template"))) return;
  s->setValue(qs("length-template"), qs(dimension_template_name(DimensionTemplate::LengthImperialInterleaved)));
  s->setValue(qs("area-template"), qs(dimension_template_name(DimensionTemplate::AreaDecimalImperial)));
  // Stored in the unit's JSON text form, since that is what load_default_dimension_format() parses
  // for unit keys.
  s->setValue(qs("imperial-area-unit"), qs(Unit(BaseUnit::Foot2).to_json_string()));
}

// --- image export options

std::string AppPreferences_Qt::image_export_options_member(ImageExportOptionsKind kind) {
  // The returned names are part of the stored section. Loading and saving both get them here, so
  // the two cannot drift apart.
  switch (kind) {
    case ImageExportOptionsKind::Default:
      return "default-image-export-options";
    case ImageExportOptionsKind::Custom:
      return "custom-image-export-options";
  }
  return "undefined";
}

std::optional<nlohmann::json> AppPreferences_Qt::load_image_export_options_json(ImageExportOptionsKind kind) const {
  const nlohmann::json section = ConfigFileRegistry::get_instance().read_section(kPreferencesSection);
  // The type is checked first because a section that was never written, or that holds something
  // else, is no object to search for members.
  if (!section.is_object()) return std::nullopt;
  const auto it = section.find(image_export_options_member(kind));
  if (it == section.end() || !it->is_object()) return std::nullopt;
  // Returns a copy: the iterator points into the local section, which ends with this call.
  return *it;
}

VNResult<void> AppPreferences_Qt::save_image_export_options_json(ImageExportOptionsKind kind,
                                                                 const nlohmann::json& object) {
  const std::string member = image_export_options_member(kind);
  // A section of another type is left as it is: the registry refuses a change that throws.
  return ConfigFileRegistry::get_instance().update_section(kPreferencesSection, [&](nlohmann::json& section) {
    // A section not written yet is null and becomes an empty object. This has to come before the
    // type check, which would otherwise reject the very first save.
    if (section.is_null()) section = nlohmann::json::object();
    if (!section.is_object()) throw std::runtime_error("the preferences section is no object");
    section[member] = object;
  });
}

// The caller cannot tell a missing set from an unreadable one, as both give the default spec.
// load_image_export_options_json() tells whether an object is stored.
ImageExportSpec AppPreferences_Qt::load_image_export_options(ImageExportOptionsKind kind) const {
  std::optional<nlohmann::json> form = load_image_export_options_json(kind);
  if (!form) return ImageExportSpec();
  ImageExportSpec spec;
  VNResult<void> read = spec.from_prefs_json(*form);
  // A partly read set is not used: the defaults stand instead.
  if (read.get_error()) return ImageExportSpec();
  return spec;
}

VNResult<void> AppPreferences_Qt::save_image_export_options(ImageExportOptionsKind kind, const ImageExportSpec& spec) {
  return save_image_export_options_json(kind, spec.to_prefs_json());
}

bool AppPreferences_Qt::get_image_export_use_default_options() const {
  // No member mirrors this flag: it is read from the store on every call and written there by its
  // setter, so it depends on neither load() nor save().
  SettingsGroup group("export-image");
  return read_bool(*group, "use-default-options", true);
}

void AppPreferences_Qt::set_image_export_use_default_options(bool use) {
  SettingsGroup group("export-image");
  group->setValue(qs("use-default-options"), use);
}

// A fixed count, independent of the canvas setting in antialiasing_samples_; changing that setting
// does not change exported images.
void AppPreferences_Qt::fill_export_render_options(ImageExportSpec& spec) { spec.msaa_samples = 16; }

// --- plain accessors

bool AppPreferences_Qt::set_label_shows_unit(bool show) {
  if (show == label_shows_unit_) return false;
  label_shows_unit_ = show;
  return true;
}

std::optional<int32_t> AppPreferences_Qt::get_max_texture_resolution() const {
  // Inside the class and in the store, 0 means no limit; callers see that as an empty optional.
  if (max_texture_resolution_ == 0) return std::nullopt;
  return max_texture_resolution_;
}

bool AppPreferences_Qt::set_max_texture_resolution(std::optional<int32_t> pixels) {
  // An explicit 0 and an empty optional are the same here. With no limit held, setting either one
  // returns false, while 4096 is stored and returns true.
  const int32_t value = pixels ? *pixels : 0;
  if (value == max_texture_resolution_) return false;
  max_texture_resolution_ = value;
  return true;
}

std::pair<LanguageSpec, bool> AppPreferences_Qt::get_ui_language_setting() const {
  // The language means something only when the flag is true. After clear_ui_language() the pair
  // still carries the language that was chosen before.
  return {ui_language_, ui_language_is_chosen_};
}

LanguageSpec AppPreferences_Qt::get_ui_language() const {
  if (ui_language_is_chosen_) return ui_language_;
  const std::shared_ptr<Environment> env = Environment::get_instance();
  // Stands in when no Environment is installed, so the system language can be asked for early as
  // well. The result is built before this local object ends.
  Environment fallback;
  Environment& e = env ? *env : fallback;
  return LanguageSpec(e.get_system_language(), e.get_system_country(), std::string());
}

void AppPreferences_Qt::set_ui_language(const LanguageSpec& spec) {
  ui_language_ = spec;
  // Without the flag get_ui_language() would go on answering with the system's language, and
  // save() would store an empty text.
  ui_language_is_chosen_ = true;
}

bool AppPreferences_Qt::set_ui_scale_factor(double factor) {
  // An exact comparison: a factor equal to the held one, such as 1.5 over 1.5, leaves it alone and
  // returns false.
  if (factor == ui_scale_factor) return false;
  ui_scale_factor = factor;
  return true;
}

bool AppPreferences_Qt::set_confirm_unsaved_changes(UnsavedChangesAction action) {
  return store_if_different(confirm_unsaved_changes, action);
}
bool AppPreferences_Qt::set_open_image_in_mode(OpenImageMode mode) {
  return store_if_different(open_image_in_mode, mode);
}
bool AppPreferences_Qt::set_pdf_import_dpi(int32_t dpi) { return store_if_different(pdf_import_dpi, dpi); }
bool AppPreferences_Qt::set_pdf_import_calibrate_to_page_size(bool calibrate) {
  return store_if_different(pdf_import_calibrate_to_page_size, calibrate);
}
bool AppPreferences_Qt::set_edit_images_after_opening(bool edit) {
  return store_if_different(edit_images_after_opening, edit);
}
bool AppPreferences_Qt::set_map_provider(MapProvider provider) {
  // Only the three providers are ever held.
  if (map_provider_to_name(provider).empty()) return false;
  return store_if_different(map_provider_, provider);
}
bool AppPreferences_Qt::set_experimental_dxf_export(bool offer) {
  return store_if_different(experimental_dxf_export, offer);
}

// --- audio recording device

AudioDevice AppPreferences_Qt::get_audio_recording_device() {
  // The lookup runs once. Devices connected or removed later do not change the answer until
  // set_audio_recording_device() replaces it.
  if (audio_device_is_resolved_) return audio_recording_device_;
  bool found = false;
  if (!audio_recording_device_name_.empty()) {
    for (const std::string& name : devices_->input_device_names()) {
      // Names must match exactly, and the first match wins when two inputs share a name. With "Mic
      // A" stored and the inputs "Mic B" and "Mic A", the second pass finds it; with "Mic B"
      // alone, the default device is taken below.
      if (name == audio_recording_device_name_) {
        audio_recording_device_ = AudioDevice(name);
        found = true;
        break;
      }
    }
  }
  if (!found) {
    audio_recording_device_ = devices_->default_input_device();
    // The name follows the device, so that get_audio_recording_device_name() and the device agree
    // from here on. The next save() writes this name in place of the stored one.
    audio_recording_device_name_ = audio_recording_device_.get_name();
  }
  // Also set when the default device was taken, so a search without a match is not repeated on
  // every call.
  audio_device_is_resolved_ = true;
  return audio_recording_device_;
}

std::string AppPreferences_Qt::get_audio_recording_device_name() {
  // A stored name is returned without looking for its device, so before the first lookup it may
  // name an input that is not connected. With no name, the lookup runs and its result is kept,
  // which is why this method is not const.
  if (!audio_recording_device_name_.empty()) return audio_recording_device_name_;
  return get_audio_recording_device().get_name();
}

void AppPreferences_Qt::set_audio_recording_device(const AudioDevice& device) {
  audio_recording_device_ = device;
  audio_recording_device_name_ = device.get_name();
  // The three members change together. Without the flag, the next get_audio_recording_device()
  // would search by name and could replace the device given here with the default one.
  audio_device_is_resolved_ = true;
}

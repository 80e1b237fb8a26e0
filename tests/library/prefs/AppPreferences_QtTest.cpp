#include "library/prefs/AppPreferences_Qt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <typeinfo>

#include "SettingsStore.h"
#include "base/platform/Environment.h"
#include "editcore/elements/polyline/GRoundedPolyline.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/prefs/EditCorePreferences.h"
#include "library/prefs/EditCorePreferences_App.h"
#include "library/prefs/UiScaleFactor.h"
#include "library/support/TestAppPreferences.h"

namespace {

constexpr int64_t kNow = 1700000000;

class Prefs : public testing::Test {
 protected:
  // A preferences object on the test's store, loaded at kNow.
  std::unique_ptr<AppPreferences_Qt> loaded() {
    auto prefs = std::make_unique<AppPreferences_Qt>(devices);
    prefs->set_clock([] { return kNow; });
    prefs->load();
    return prefs;
  }
  std::string stored(const std::string& group, const std::string& key) {
    auto groups = store.groups();
    auto g = groups.find(group);
    if (g == groups.end()) return "<no group>";
    auto k = g->second.find(key);
    return k == g->second.end() ? "<no key>" : k->second;
  }

  SettingsStore store;
  std::shared_ptr<FakeAudioInputDevices> devices = std::make_shared<FakeAudioInputDevices>();
};

TEST_F(Prefs, FreshStoreLoadsTheDefaults) {
  auto p = loaded();
  EXPECT_EQ(p->get_sort_by(), SortCriterion_Name);
  EXPECT_EQ(p->get_sorting_direction(), SortDirection_Ascending);
  EXPECT_EQ(p->purge_delay_minutes, 44640);
  EXPECT_EQ(p->last_purge_time, kNow);
  EXPECT_EQ(p->get_opengl_antialiasing_samples(), 16);
  EXPECT_EQ(p->pdf_import_dpi, 300);
  EXPECT_EQ(p->pdf_import_thumbnail_width, 128);
  EXPECT_FALSE(p->paste_copy_measurements);
  EXPECT_FALSE(p->paste_center_in_image);
  EXPECT_TRUE(p->duplicate_show_options);
  EXPECT_TRUE(p->duplicate_with_annotations);
  EXPECT_TRUE(p->get_label_shows_unit());
  EXPECT_EQ(p->get_filename_deduplication_digits(), 1);
  EXPECT_EQ(p->get_show_folders_columns(), 1u);
  EXPECT_EQ(p->confirm_unsaved_changes, UnsavedChangesAction::Ask);
  EXPECT_EQ(p->open_image_in_mode, OpenImageMode::NewWindow);
  EXPECT_EQ(p->get_map_provider(), MapProvider::GoogleMaps);
  EXPECT_FALSE(p->get_max_texture_resolution());
  EXPECT_FALSE(p->data_root_directory_is_set);
  EXPECT_EQ(p->get_default_dimension_format(false), DimensionFormat());
  EXPECT_EQ(store.text(), "");  // loading writes nothing
}

TEST_F(Prefs, SaveOfAFreshObjectWritesEveryKeyOfTheThreeGroups) {
  loaded()->save();
  struct Row {
    const char* group;
    const char* key;
    const char* text;
  };
  const Row rows[] = {
      {"image-library", "current-image-library-folder", ""},
      {"image-library", "purge-delay", "44640"},
      {"image-library", "last-purge-operation-timestamp", "1700000000"},
      {"image-library", "sort-by", "name"},
      {"image-library", "sorting-direction", "ascending"},
      {"image-library", "filename-deduplication-digits", "1"},
      {"image-library", "show-deleted-files", "false"},
      {"image-library", "show-image-numbers", "false"},
      {"image-library", "show-folders-columns", "1"},
      {"image-library", "confirm-unsaved-changes", "ask"},
      {"image-library", "open-image-in-mode", "new-window"},
      {"user-interface", "language", ""},
      {"user-interface", "opengl-antialiasing-samples", "16"},
      {"user-interface", "ui-scale-factor", "0"},
      {"user-interface", "max-texture-resolution", "0"},
      {"user-interface", "auto-close-sync-window", "false"},
      {"user-interface", "pdf-import-dpi", "300"},
      {"user-interface", "pdf-import-thumbnail-width", "128"},
      {"user-interface", "pdf-import-calibrate-to-page-size", "true"},
      {"user-interface", "edit-images-after-opening", "true"},
      {"user-interface", "map-provider", "google"},
      {"user-interface", "experimental-dxf-export", "false"},
      {"user-interface", "audio-recording-device", ""},
      {"user-interface", "default-clipboard-paste-option-copy-measurements", "false"},
      {"user-interface", "default-clipboard-paste-option-center-in-image", "false"},
      {"user-interface", "default-duplicate-image-show-options", "true"},
      {"user-interface", "default-duplicate-image-with-annotations", "true"},
      {"measures", "label-shows-unit", "true"},
  };
  for (const Row& r : rows) EXPECT_EQ(stored(r.group, r.key), r.text) << r.group << "/" << r.key;
  auto groups = store.groups();
  EXPECT_EQ(groups["image-library"].count("data-root-directory"), 0u);
  EXPECT_EQ(groups["image-library"].size(), 11u);
  EXPECT_EQ(groups["user-interface"].size(), 16u);
  EXPECT_EQ(groups.count("default-dimension-format"), 0u);
}

TEST_F(Prefs, ChangedValuesSurviveASaveAndALoad) {
  {
    auto p = loaded();
    p->data_root_directory = Path("/data/library");
    p->data_root_directory_is_set = true;
    EXPECT_TRUE(p->set_current_image_library_folder(Path("/data/library/site")));
    p->purge_delay_minutes = 60;
    p->last_purge_time = 1234;
    p->set_sort_by(SortCriterion_Number);
    p->set_sorting_direction(SortDirection_Descending);
    p->set_show_deleted_files(true);
    p->set_show_image_numbers(true);
    p->set_show_folders_columns(0x15);
    EXPECT_TRUE(p->set_confirm_unsaved_changes(UnsavedChangesAction::Save));
    EXPECT_TRUE(p->set_open_image_in_mode(OpenImageMode::ActiveWindow));
    p->set_ui_language(LanguageSpec("pt", "BR", ""));
    p->set_opengl_antialiasing_samples(4);
    EXPECT_TRUE(p->set_ui_scale_factor(1.75));
    EXPECT_TRUE(p->set_max_texture_resolution(4096));
    p->set_auto_close_sync_window(true);
    EXPECT_TRUE(p->set_pdf_import_dpi(150));
    p->pdf_import_thumbnail_width = 64;
    EXPECT_TRUE(p->set_pdf_import_calibrate_to_page_size(false));
    EXPECT_TRUE(p->set_edit_images_after_opening(false));
    EXPECT_TRUE(p->set_map_provider(MapProvider::OpenStreetMap));
    EXPECT_TRUE(p->set_experimental_dxf_export(true));
    p->set_audio_recording_device(AudioDevice("USB microphone"));
    p->paste_copy_measurements = true;
    p->paste_center_in_image = true;
    p->duplicate_show_options = false;
    p->duplicate_with_annotations = false;
    EXPECT_TRUE(p->set_label_shows_unit(false));
    p->save();
  }
  EXPECT_EQ(stored("user-interface", "language"), "pt:BR:");
  EXPECT_EQ(stored("user-interface", "map-provider"), "osm");
  EXPECT_EQ(stored("image-library", "sort-by"), "number");
  EXPECT_EQ(stored("image-library", "open-image-in-mode"), "active-window");
  EXPECT_EQ(stored("image-library", "show-folders-columns"), "21");
  auto p = loaded();
  EXPECT_EQ(p->data_root_directory, Path("/data/library"));
  EXPECT_TRUE(p->data_root_directory_is_set);
  EXPECT_EQ(p->get_current_image_library_folder(), Path("/data/library/site"));
  EXPECT_EQ(p->purge_delay_minutes, 60);
  EXPECT_EQ(p->last_purge_time, 1234);
  EXPECT_EQ(p->get_sort_by(), SortCriterion_Number);
  EXPECT_EQ(p->get_sorting_direction(), SortDirection_Descending);
  EXPECT_TRUE(p->get_show_deleted_files());
  EXPECT_TRUE(p->get_show_image_numbers());
  EXPECT_EQ(p->get_show_folders_columns(), 0x15u);
  EXPECT_EQ(p->confirm_unsaved_changes, UnsavedChangesAction::Save);
  EXPECT_EQ(p->open_image_in_mode, OpenImageMode::ActiveWindow);
  EXPECT_TRUE(p->get_ui_language_setting().second);
  EXPECT_EQ(p->get_ui_language().to_string(), "pt:BR:");
  EXPECT_EQ(p->get_opengl_antialiasing_samples(), 4);
  EXPECT_EQ(p->ui_scale_factor, 1.75);
  EXPECT_EQ(p->get_max_texture_resolution(), 4096);
  EXPECT_TRUE(p->get_auto_close_sync_window());
  EXPECT_EQ(p->pdf_import_dpi, 150);
  EXPECT_EQ(p->pdf_import_thumbnail_width, 64);
  EXPECT_FALSE(p->pdf_import_calibrate_to_page_size);
  EXPECT_FALSE(p->edit_images_after_opening);
  EXPECT_EQ(p->get_map_provider(), MapProvider::OpenStreetMap);
  EXPECT_TRUE(p->experimental_dxf_export);
  EXPECT_EQ(p->get_audio_recording_device_name(), "USB microphone");
  EXPECT_TRUE(p->paste_copy_measurements);
  EXPECT_TRUE(p->paste_center_in_image);
  EXPECT_FALSE(p->duplicate_show_options);
  EXPECT_FALSE(p->duplicate_with_annotations);
  EXPECT_FALSE(p->get_label_shows_unit());
}

// Values another program (or a damaged file) left in the store.
TEST_F(Prefs, UnreadableValuesGiveTheDefaultsOrKeepTheMember) {
  struct Row {
    const char* group;
    const char* key;
    const char* text;
    std::function<void(AppPreferences_Qt&)> check;
  };
  const Row rows[] = {
      {"image-library", "sort-by", "size", [](AppPreferences_Qt& p) { EXPECT_EQ(p.get_sort_by(), SortCriterion_Name); }},
      {"image-library", "sort-by", "Name", [](AppPreferences_Qt& p) { EXPECT_EQ(p.get_sort_by(), SortCriterion_Name); }},
      {"image-library", "sorting-direction", "up",
       [](AppPreferences_Qt& p) { EXPECT_EQ(p.get_sorting_direction(), SortDirection_Ascending); }},
      {"image-library", "confirm-unsaved-changes", "never",
       [](AppPreferences_Qt& p) { EXPECT_EQ(p.confirm_unsaved_changes, UnsavedChangesAction::Ask); }},
      {"image-library", "open-image-in-mode", "tab",
       [](AppPreferences_Qt& p) { EXPECT_EQ(p.open_image_in_mode, OpenImageMode::NewWindow); }},
      {"user-interface", "map-provider", "apple",
       [](AppPreferences_Qt& p) { EXPECT_EQ(p.get_map_provider(), MapProvider::GoogleMaps); }},
      {"image-library", "show-folders-columns", "abc",
       [](AppPreferences_Qt& p) { EXPECT_EQ(p.get_show_folders_columns(), 1u); }},
      {"image-library", "show-folders-columns", "-2",
       [](AppPreferences_Qt& p) { EXPECT_EQ(p.get_show_folders_columns(), 1u); }},
      {"image-library", "show-folders-columns", "6",
       [](AppPreferences_Qt& p) { EXPECT_EQ(p.get_show_folders_columns(), 6u); }},
      {"image-library", "purge-delay", "a month", [](AppPreferences_Qt& p) { EXPECT_EQ(p.purge_delay_minutes, 0); }},
      {"image-library", "last-purge-operation-timestamp", "yesterday",
       [](AppPreferences_Qt& p) { EXPECT_EQ(p.last_purge_time, 0); }},
      {"user-interface", "pdf-import-dpi", "high", [](AppPreferences_Qt& p) { EXPECT_EQ(p.pdf_import_dpi, 0); }},
      {"user-interface", "ui-scale-factor", "nan", [](AppPreferences_Qt& p) { EXPECT_EQ(p.ui_scale_factor, 0.0); }},
      {"user-interface", "ui-scale-factor", "inf", [](AppPreferences_Qt& p) { EXPECT_EQ(p.ui_scale_factor, 0.0); }},
      {"user-interface", "max-texture-resolution", "0",
       [](AppPreferences_Qt& p) { EXPECT_FALSE(p.get_max_texture_resolution()); }},
      {"measures", "label-shows-unit", "0", [](AppPreferences_Qt& p) { EXPECT_FALSE(p.get_label_shows_unit()); }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.group) + "/" + r.key + "=" + r.text);
    SettingsStore own;
    own.put(r.group, r.key, r.text);
    AppPreferences_Qt p(devices);
    p.load();
    r.check(p);
  }
}

TEST_F(Prefs, UnknownSortNameIsSavedAsName) {
  store.put("image-library", "sort-by", "size");
  loaded()->save();
  EXPECT_EQ(stored("image-library", "sort-by"), "name");
}

TEST_F(Prefs, DataRootDirectoryLosesItsSlashAndIsRemovedWhenNotSet) {
  store.put("image-library", "data-root-directory", "/data/library/");
  auto p = loaded();
  EXPECT_EQ(p->data_root_directory, Path("/data/library"));
  EXPECT_TRUE(p->data_root_directory_is_set);
  p->save();
  EXPECT_EQ(stored("image-library", "data-root-directory"), "/data/library");
  p->data_root_directory_is_set = false;
  p->save();
  EXPECT_EQ(stored("image-library", "data-root-directory"), "<no key>");
}

// An empty root clears the flag, also on a reload of preferences that held
// one (a second start in the same process, as the end-to-end runs make).
TEST_F(Prefs, EmptyDataRootDirectoryLeavesTheFlagClear) {
  struct Case {
    const char* what;
    bool loaded_a_root_before;
  };
  for (const Case& c : {Case{"fresh", false}, Case{"reloaded", true}}) {
    store.put("image-library", "data-root-directory", c.loaded_a_root_before ? "/data/library" : "");
    auto p = loaded();
    store.put("image-library", "data-root-directory", "");
    p->load();
    EXPECT_FALSE(p->data_root_directory_is_set) << c.what;
    EXPECT_TRUE(p->data_root_directory.empty()) << c.what;
  }
}

TEST_F(Prefs, LanguageIsReadByTheConstructorAlone) {
  store.put("user-interface", "language", "de:AT:");
  AppPreferences_Qt p(devices);
  EXPECT_TRUE(p.get_ui_language_setting().second);
  EXPECT_EQ(p.get_ui_language().to_string(), "de:AT:");
  EXPECT_EQ(p.pdf_import_dpi, 300);  // nothing else yet
  p.clear_ui_language();
  EXPECT_FALSE(p.get_ui_language_setting().second);
  EXPECT_EQ(p.get_ui_language_setting().first.to_string(), "de:AT:");
}

TEST_F(Prefs, WithoutAChosenLanguageTheSystemLanguageIsUsedAndAnEmptyTextSaved) {
  store.put("user-interface", "language", "");
  auto previous = Environment::get_instance();
  Environment::set_instance(std::make_shared<Environment>());
  auto p = loaded();
  EXPECT_FALSE(p->get_ui_language_setting().second);
  EXPECT_EQ(p->get_ui_language().get_language(), "en");
  EXPECT_EQ(p->get_ui_language().get_country(), "");
  Environment::set_instance(previous);
  p->save();
  EXPECT_EQ(stored("user-interface", "language"), "");
}

// Stored in 64 bits: a time after 2038 comes back as it was, and a value an
// older version wrote in 32 bits reads unchanged.
TEST_F(Prefs, LastPurgeTimeKeepsSixtyFourBits) {
  const int64_t times[] = {0, -5, 2147483647, 2147483648LL, 4102444800LL /* 2100 */, int64_t(1) << 40};
  for (int64_t t : times) {
    SCOPED_TRACE(t);
    SettingsStore own;
    AppPreferences_Qt p(devices);
    p.load();
    p.last_purge_time = t;
    p.save();
    EXPECT_EQ(own.groups()["image-library"]["last-purge-operation-timestamp"], std::to_string(t));
    AppPreferences_Qt q(devices);
    q.load();
    EXPECT_EQ(q.last_purge_time, t);
  }
}

TEST_F(Prefs, PurgeIsDueWhenTheDelayHasPassedInSixtyFourBits) {
  struct Row {
    int64_t last;
    int32_t delay;
    int64_t now;
    bool due;
  };
  const Row rows[] = {
      {1000, 0, 1001, true},
      {1000, 0, 1000, false},
      {1000, 1, 1060, false},
      {1000, 1, 1061, true},
      // A thousand years: 525600000 minutes overflow 32 bits in seconds.
      {kNow, 525600000, kNow + 86400, false},
      {0, 525600000, 31536000000LL + 1, true},
      {4102444800LL, 44640, 4102444800LL + 44640 * 60 + 1, true},
      {std::numeric_limits<int64_t>::max(), 60, kNow, false},
  };
  AppPreferences_Qt p(devices);
  for (const Row& r : rows) {
    p.last_purge_time = r.last;
    p.purge_delay_minutes = r.delay;
    EXPECT_EQ(p.is_purge_due(r.now), r.due) << r.last << " + " << r.delay << " min at " << r.now;
  }
}

TEST_F(Prefs, SettersReportWhetherTheyStored) {
  AppPreferences_Qt p(devices);
  EXPECT_FALSE(p.set_max_texture_resolution(std::nullopt));
  EXPECT_TRUE(p.set_max_texture_resolution(2048));
  EXPECT_FALSE(p.set_max_texture_resolution(2048));
  EXPECT_EQ(p.get_max_texture_resolution(), 2048);
  EXPECT_TRUE(p.set_max_texture_resolution(std::nullopt));
  EXPECT_FALSE(p.get_max_texture_resolution());

  EXPECT_FALSE(p.set_ui_scale_factor(0));
  EXPECT_TRUE(p.set_ui_scale_factor(std::nan("")));
  EXPECT_TRUE(p.set_ui_scale_factor(std::nan("")));
  EXPECT_TRUE(p.set_ui_scale_factor(2));
  EXPECT_FALSE(p.set_ui_scale_factor(2));

  EXPECT_FALSE(p.set_map_provider(MapProvider::GoogleMaps));
  EXPECT_FALSE(p.set_map_provider(static_cast<MapProvider>(7)));
  EXPECT_EQ(p.get_map_provider(), MapProvider::GoogleMaps);
  EXPECT_FALSE(p.set_current_image_library_folder(Path()));
  EXPECT_TRUE(p.set_current_image_library_folder(Path("/a")));
  EXPECT_FALSE(p.set_current_image_library_folder(Path("/a/")));
}

TEST_F(Prefs, UiScaleFactorIsReadBeforeThePreferencesExist) {
  EXPECT_EQ(read_ui_scale_factor_setting(), 0.0);
  store.put("user-interface", "ui-scale-factor", "1.5");
  EXPECT_EQ(read_ui_scale_factor_setting(), 1.5);
  store.put("user-interface", "ui-scale-factor", "nan");
  EXPECT_EQ(read_ui_scale_factor_setting(), 0.0);
  const std::pair<int, double> automatic[] = {{1920, 1.0}, {1280, 1.0}, {1366, 1.0}, {2560, 1.25},
                                              {2150, 1.25},  // nearer by ratio, farther by difference
                                              {3840, 2.0},  {4400, 2.5}, {5760, 3.0}, {9000, 3.0}};
  for (const auto& [width, factor] : automatic) EXPECT_EQ(effective_ui_scale_factor(0, width), factor) << width;
  EXPECT_EQ(effective_ui_scale_factor(1.1, 3840), 1.1);
  EXPECT_EQ(effective_ui_scale_factor(1.333, 1920), 1.333);
  // A stored factor the settings never offer counts as automatic.
  for (double stored : {-2.0, 0.5, 40.0, 1e300, std::nan(""), HUGE_VAL})
    EXPECT_EQ(effective_ui_scale_factor(stored, 2560), 1.25) << stored;
  const std::pair<double, const char*> texts[] = {{1.25, "1.25"}, {2.0, "2"}, {1.333, "1.33"}, {1.5, "1.5"},
                                                  {1.0, "1"},     {2.999, "3"}};
  for (const auto& [factor, text] : texts) EXPECT_EQ(ui_scale_factor_text(factor), text) << factor;
}

TEST_F(Prefs, AudioDeviceIsLookedUpByItsStoredName) {
  struct Row {
    const char* stored_name;
    std::vector<std::string> names;
    AudioDevice default_device;
    AudioDevice expected;
    const char* name_after;
  };
  const Row rows[] = {
      {"Headset", {"Built-in", "Headset"}, AudioDevice("Built-in"), AudioDevice("Headset"), "Headset"},
      {"Gone", {"Built-in", "Headset"}, AudioDevice("Built-in"), AudioDevice("Built-in"), "Built-in"},
      {"", {"Built-in", "Headset"}, AudioDevice("Headset"), AudioDevice("Headset"), "Headset"},
      {"Gone", {}, AudioDevice(), AudioDevice(), ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.stored_name);
    SettingsStore own;
    own.put("user-interface", "audio-recording-device", r.stored_name);
    auto fake = std::make_shared<FakeAudioInputDevices>();
    fake->names = r.names;
    fake->default_device = r.default_device;
    AppPreferences_Qt p(fake);
    p.load();
    EXPECT_EQ(p.get_audio_recording_device(), r.expected);
    EXPECT_EQ(p.get_audio_recording_device_name(), r.name_after);
    // Resolved once: the system's list is not asked again.
    fake->names.clear();
    fake->default_device = AudioDevice("Other");
    EXPECT_EQ(p.get_audio_recording_device(), r.expected);
  }
}

TEST_F(Prefs, DeviceNameAsksForTheDeviceOnlyWhenNoneIsStored) {
  devices->names = {"Built-in"};
  devices->default_device = AudioDevice("Built-in");
  AppPreferences_Qt p(devices);
  p.load();
  EXPECT_EQ(p.get_audio_recording_device_name(), "Built-in");
  p.set_audio_recording_device(AudioDevice("Headset"));
  EXPECT_EQ(p.get_audio_recording_device(), AudioDevice("Headset"));
  EXPECT_EQ(p.get_audio_recording_device_name(), "Headset");
}

TEST_F(Prefs, TablesGetTheExportDecimalSeparator) {
  auto p = loaded();
  DimensionFormat format;
  format.NMetricLengthDecimals = 4;
  p->set_default_dimension_format(format);
  p->export_prefs().set_decimal_separator(',');
  EXPECT_EQ(p->get_default_dimension_format(true).DecimalSeparatorCharacter, ",");
  EXPECT_EQ(p->get_default_dimension_format(true).NMetricLengthDecimals, 4);
  EXPECT_EQ(p->get_default_dimension_format(false), format);
}

TEST_F(Prefs, InstallAnswersTheLowerLayersAndGetInstanceChecksTheClass) {
  EXPECT_THROW(AppPreferences_Qt::get_instance(), std::bad_cast);
  // Preferences of another class, as a test of the core code might install.
  auto other = std::make_shared<TestAppPreferences>();
  other->deduplication_digits = 3;
  AppPreferences::set_instance(other);
  EXPECT_THROW(AppPreferences_Qt::get_instance(), std::bad_cast);
  EXPECT_EQ(AppPreferences::get_instance()->get_filename_deduplication_digits(), 3);
  auto p = std::make_shared<AppPreferences_Qt>(devices);
  p->load();
  ASSERT_TRUE(p->set_max_texture_resolution(1024));
  AppPreferences_Qt::install(p);
  EXPECT_EQ(&AppPreferences_Qt::get_instance(), p.get());
  EXPECT_EQ(BasePreferences::get_instance()->get_company_active_user(), "nobody");
  EXPECT_EQ(BasePreferences::get_instance()->get_filename_deduplication_digits(), 1);
  EXPECT_EQ(EditCorePreferences::max_texture_resolution(), 1024);
  EXPECT_TRUE(EditCorePreferences::round_length_step().undefined);
  static_cast<UIPrefs_Snapping&>(p->snapping_prefs()).set_raster_snap_distance("5mm");
  EXPECT_DOUBLE_EQ(EditCorePreferences::round_length_step().value, 5);
  EXPECT_EQ(&EditCorePreferences::snapping_prefs(), &p->snapping_prefs());
  EXPECT_TRUE(EditCorePreferences::show_implicit_reference_in_exported_image());
  p->drawing_tools_prefs().show_implicit_reference_in_exported_image = false;
  EXPECT_FALSE(EditCorePreferences::show_implicit_reference_in_exported_image());
  EXPECT_TRUE(EditCorePreferences::label_shows_unit());
  ASSERT_TRUE(p->set_label_shows_unit(false));
  EXPECT_FALSE(EditCorePreferences::label_shows_unit());
  // The company group answers the active user and the logo.
  p->company_prefs().set_active_user("anna");
  EXPECT_EQ(BasePreferences::get_instance()->get_company_active_user(), "anna");
  CompanyLogoSettings logo;
  logo.enabled = true;
  logo.filename = Path("logo.png");
  p->company_prefs().set_logo(logo);
  EXPECT_EQ(EditCorePreferences::company_logo_settings(), logo);
  EXPECT_EQ(&get_entity_initialization_prefs(), &p->entity_initialization_prefs());
  AppPreferences_Qt::install(nullptr);
  EXPECT_EQ(AppPreferences::get_instance(), nullptr);
  EXPECT_EQ(BasePreferences::get_instance(), nullptr);
  EXPECT_FALSE(EditCorePreferences::max_texture_resolution());
  EXPECT_TRUE(EditCorePreferences::show_implicit_reference_in_exported_image());
  EXPECT_TRUE(EditCorePreferences::snapping_prefs().raster_snap_step.undefined);
  EXPECT_EQ(EditCorePreferences::company_logo_settings(), CompanyLogoSettings());
  EXPECT_NE(&get_entity_initialization_prefs(), &p->entity_initialization_prefs());
}

// New dimension labels of the editing core follow the stored
// "label-shows-unit"; with no preferences installed they show the unit.
TEST_F(Prefs, NewCornerLabelsFollowTheStoredUnitChoice) {
  struct Row {
    const char* stored;  // nullptr: no preferences installed
    bool shows_unit;
  } rows[] = {{"false", false}, {"true", true}, {nullptr, true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.stored ? r.stored : "none");
    if (r.stored) {
      store.put("measures", "label-shows-unit", r.stored);
      EditCorePreferences::set_instance(std::make_shared<EditCorePreferences_App>(std::shared_ptr(loaded())));
    }
    GRoundedPolyline polyline;
    polyline.add_corners({{GPoint(0, 0), 5, true}, {GPoint(100, 0), 5, true}}, true);
    for (const auto& label : polyline.get_labels(kLabelTypeAny, true))
      EXPECT_EQ(std::dynamic_pointer_cast<Label_Dimension>(label)->is_show_unit(), r.shows_unit);
    EditCorePreferences::set_instance(nullptr);
  }
}

}  // namespace

#include "desktop/startup/Startup.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>

#include <QApplication>

#include "base/core/AppConfig.h"
#include "base/core/CrashLog.h"
#include "base/i18n/BuiltinCoreTexts.h"
#include "base/i18n/BuiltinDesktopTexts.h"
#include "base/i18n/TranslationPool.h"
#include "base/i18n/TranslationSetup.h"
#include "base/logging/CrashLogUploader_Qt.h"
#include "base/logging/Logging.h"
#include "base/logging/Logging_RotatingFiles.h"
#include "base/platform/AppDirectories.h"
#include "base/platform/AppDirectories_Qt.h"
#include "base/platform/Environment_Qt.h"
#include "base/platform/GuiThread.h"
#include "bluetooth/devices/BluetoothDevicesManager_Qt.h"
#include "cloud/sync/SyncStateDatabase.h"
#include "cloud/sync/SyncerInterfaces.h"
#include "cloud/imagesync/ImageSyncer.h"
#include "cloud/twoway/TwoWaySyncer.h"
#include "cloud/webdav/CurlLibrary.h"
#include "desktop/camera/CameraBackends.h"
#include "desktop/cloud/RemoteStorageFactory_Qt.h"
#include "desktop/graphics/FontProvider_Qt.h"
#include "desktop/library/ImageLibrary_Qt.h"
#include "desktop/library/LibraryThumbnails.h"
#include "desktop/library/Predicate_Alphabetically_Qt.h"
#include "desktop/prefs/QtTranslations.h"
#include "desktop/render/BkgRenderingPipeline_Qt.h"
#include "desktop/render/ThumbnailCache_Qt.h"
#include "desktop/setup/SetupWizard.h"
#include "desktop/startup/ApplicationNames.h"
#include "desktop/startup/SplashDialog.h"
#include "desktop/startup/StartupTimes.h"
#include "desktop/update/VersionCheckStep.h"
#include "desktop/widgets/UiMetrics.h"
#include "editcore/clipboard/Clipboard_CXX.h"
#include "editcore/graphics/text/FontProvider.h"
#include "library/templates/TemplateKinds.h"
#include "library/templates/TemplateStore.h"
#include "library/operations/DeleteFolderLogic.h"
#include "library/operations/LibraryBundleOperations.h"
#include "library/prefs/AppPreferences_Qt.h"
#include "media/audio/FfmpegLog.h"
#include "media/pdf/PdfReader_Poppler.h"
#include "render/background/RenderSpec.h"
#include "library/prefs/ConfigFileRegistry.h"
#include "library/prefs/SecurePreferences_Qt.h"
#include "library/storage/EntitySorting.h"
#include "library/storage/ImageLibrary.h"
#include "library/storage/BackgroundRemnantSweep.h"
#include "library/storage/RemnantSweep.h"

namespace {

// Files older than this are deleted from the log directory (four days).
constexpr int64_t kLogMaxAgeSeconds = 345600;

int64_t seconds_now() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

namespace {
// Set by the program before the start-up; run once by init_singletons2.
std::function<void()> g_gui_thread_setup;
}  // namespace

void Startup::set_gui_thread_setup(std::function<void()> setup) { g_gui_thread_setup = std::move(setup); }

VNErrorPtr init_singletons2() {
  // Before any configuration file, folder description or annotation is read: they may hold templates.
  register_template_kinds();
  // Before the preferences: they read the selected camera through the registered back end.
  CameraBackends::register_all();
  // Audio notes are decoded with FFmpeg, whose own messages would go to standard error.
  silence_ffmpeg_log();

  static SecurePreferences_Qt secure_preferences;
  set_secure_preferences(&secure_preferences);

  StartupTimes::mark("services-begun");
  if (auto loaded = ConfigFileRegistry::get_instance().load_all(); !loaded.ok()) return loaded.get_error();
  StartupTimes::mark("services-config-files");

  TemplateStore::get()->clear();
  if (VNErrorPtr templates = TemplateStore::get()->load().get_error()) return templates;
  StartupTimes::mark("services-templates");

  AppPreferences_Qt& prefs = AppPreferences_Qt::get_instance();
  if (auto environment = Environment::get_instance()) prefs.apply_country_defaults(environment->get_system_country());
  prefs.load();
  StartupTimes::mark("services-preferences");

  static Logging_RotatingFiles logger;
  logger.use_default_header();
  logger.set_category_enabled(Logging::Sync, true);
  logger.set_category_enabled(Logging::Bluetooth, true);
  logger.max_age = kLogMaxAgeSeconds;
  set_logging(&logger);
  AppDirectories* directories = AppDirectories::get_instance();
  if (auto opened = logger.open(directories ? directories->get_logs_directory() : std::string()); !opened.ok())
    return opened.get_error();
  logger.delete_old_files();
  StartupTimes::mark("services-logging");

  auto library = std::make_shared<ImageLibrary_Qt>();
  ImageLibrary::set_instance(library);
  if (prefs.data_root_directory_is_set && !prefs.data_root_directory.to_string().empty()) {
    // A stored root is taken as it stands: when it is missing the library
    // dock says so, and nothing recreates it empty.
    if (VNErrorPtr error = library->open_root_directory(prefs.data_root_directory.to_string())) return error;
  }

  // The library's deleted entries are purged for good through the operations.
  DeleteFolderLogic::install_final_removal(*library);
  // The editing contexts and the clipboard open and copy bundles through the library.
  LibraryBundleOperations::install();
  // Before the first cache scan: the ".spec" files beside export renders read as render settings.
  RenderSpec::install_as_default();

  StartupTimes::mark("services-library");
  set_library_thumbnail_cache(std::make_shared<ThumbnailCache_Qt>());
  auto fonts = std::make_shared<FontProvider_Qt>();
  fonts->preload();
  FontProvider::set_instance(fonts);
  StartupTimes::mark("services-fonts");

  // The GL driver loads here, under the splash, rather than before it.
  if (g_gui_thread_setup) run_synchronously_on_UI_thread(g_gui_thread_setup);
  StartupTimes::mark("services-gl-context");
  // The pipeline's OpenGL back end belongs to the GUI thread.
  run_synchronously_on_UI_thread([] {
    auto pipeline = std::make_shared<BkgRenderingPipeline_Qt>();
    BkgRenderingPipeline::set_global_instance(pipeline);
    pipeline->start();
  });
  // The devices manager is a QObject whose back ends and timer live on the GUI thread.
  run_synchronously_on_UI_thread([] { BluetoothDevicesManager::set_instance(std::make_shared<BluetoothDevicesManager_Qt>()); });

  StartupTimes::mark("services-pipeline-bluetooth");
  prefs.company_prefs().set_active_user("admin");
  // From here on the two-way sync checks the folders' access lists against the active user.
  prefs.company_prefs().set_user_management_enabled(true);

  static Clipboard_CXX clipboard;
  Clipboard::set_instance(&clipboard);
  if (VNResult<int32_t> content = clipboard.get_content(); !content.ok()) return content.get_error();

  // After the library exists: the sync states load and follow its changes.
  SyncStateDatabase::init();
  // From here on the sync tasks' servers are read with their backends.
  RemoteStorageFactory::set_instance(&RemoteStorageFactory_Qt::get_static_instance());
  // Opened here rather than at the first WebDAV request, as a linked libcurl would have been.
  (void)CurlLibrary::get();
  set_two_way_syncer(TwoWaySyncer::get_instance());
  set_image_syncer(ImageSyncer::get_instance());

  // Last: nothing before it reads PDF pages, and shutdown undoes it after
  // the render worker that may read them is joined.
  pdf_reader_init_library();
  StartupTimes::mark("services-clipboard-sync-pdf");
  return nullptr;
}

BatchQueue::StepResult batch_step_config_downloader() {
  return run_version_check_step(app_config ? app_config->version_check_url : std::nullopt,
                                kVersionCheckTransferTimeoutMs, kVersionCheckDeadlineMs);
}

BatchQueue::StepResult batch_step_cleanup_old_images(int64_t now) {
  AppPreferences* prefs = AppPreferences::get_instance();
  ImageLibrary* library = ImageLibrary::get_instance();
  if (!library) return {};
  // At every start: copies, creations, deletions and saves that a crash cut
  // short left hidden trees and files; what the splash has no time for is
  // swept once the main window shows.
  RemnantSweep::Scope sweep;
  if (library->get_state() == 1) BackgroundRemnantSweep::get_instance().sweep_at_start(library->get_root_directory());
  if (!prefs || !prefs->is_purge_due(now)) return {};
  if (VNErrorPtr error = library->purge_deleted_entries(prefs->purge_delay_minutes)) return {error, true};
  prefs->last_purge_time = now;
  return {};
}

namespace {
// Made by the start-up, stopped by the shutdown.
CrashLogUploader_Qt* g_crash_log_uploader = nullptr;
}  // namespace

void Startup::shutdown() {
  if (g_crash_log_uploader) g_crash_log_uploader->stop();
}

bool Startup::init_with_splash_window() {
  static std::shared_ptr<Environment_Qt> environment = std::make_shared<Environment_Qt>();
  Environment::set_instance(environment);
  set_application_names();

  // The local collector's port unless the environment names another; with
  // the upload switched off nothing is installed and no report is composed.
  // Made anew at each start, so that it follows the environment of that start.
  static std::unique_ptr<CrashLogUploader_Qt> uploader;
  uploader = std::make_unique<CrashLogUploader_Qt>();
  g_crash_log_uploader = uploader.get();
  if (uploader->is_configured()) set_crash_log_uploader(uploader.get());

  UiMetrics::instance().update_for_screen();

  static Predicate_Alphabetically_Qt comparator;
  set_string_comparator(&comparator);

  static std::shared_ptr<AppPreferences_Qt> prefs = std::make_shared<AppPreferences_Qt>();
  AppPreferences_Qt::install(prefs);

  static AppDirectories_Qt directories;
  directories.create_directories(65535);  // a directory that cannot be made shows where it is used
  AppDirectories::set_instance(&directories);
  StartupTimes::mark("preferences-directories");

  TranslationPool* pool = TranslationPool::get_instance();
  if (!pool) pool = TranslationPool::create_instance();
  const std::string catalogues =
      find_catalogue_directory(std::getenv("APPDIR"), QCoreApplication::applicationDirPath().toStdString());
  if (!catalogues.empty()) pool->add_directory(catalogues);
  register_core_texts(*pool);
  register_desktop_texts(*pool);
  const auto [chosen, user_chose] = prefs->get_ui_language_setting();
  if (user_chose) {
    pool->set_language_spec(chosen);
    environment->set_default_qlocale(chosen.get_language(), chosen.get_country());
  } else {
    pool->set_language_spec(prefs->get_ui_language());
  }

  use_qt_translations(std::string());
  StartupTimes::mark("translations");

  auto* splash = new SplashDialog();
  StartupTimes::mark("splash-created");
  BatchQueue queue(
      [splash](int index, BatchQueue::State state, BatchQueue::StepResult result) {
        if (state == BatchQueue::Running) splash->step_started(index);
        if (state == BatchQueue::Finished)
          splash->step_finished(index, result.error, result.is_warning ? SplashDialog::Warning : SplashDialog::Error);
      },
      [splash](BatchQueue::QueueResult result) {
        StartupTimes::mark("steps-finished");
        splash->processing_finished(result > 2 ? SplashDialog::AllSucceeded
                                               : static_cast<SplashDialog::ProcessingResult>(result));
      });
  // The language is set by now: its own row already speaks it.
  splash->add_step(queue.add_step([] { return BatchQueue::StepResult{}; }),
                   QString::fromStdString(translate("splash:set-user-interface-language")));
  splash->add_step(queue.add_step([] { return BatchQueue::StepResult{init_singletons2(), false}; }),
                   QString::fromStdString(translate("splash:initializing-application")));
  splash->add_step(queue.add_step(batch_step_config_downloader),
                   QString::fromStdString(translate("splash:checking-for-updates")));
  splash->add_step(queue.add_step([] { return batch_step_cleanup_old_images(seconds_now()); }),
                   QString::fromStdString(translate("splash:cleaning-up-old-images")));
  queue.start(true);
  splash->exec();
  StartupTimes::mark("splash-closed");
  queue.join();
  if (queue.get_result() == BatchQueue::Failed) return false;
  const bool complete = is_setup_complete();
  StartupTimes::mark("setup-checked");
  if (complete) return true;
  return run_setup_wizard(nullptr);
}

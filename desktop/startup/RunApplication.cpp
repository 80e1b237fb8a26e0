#include "desktop/startup/RunApplication.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QFont>
#include <QMetaType>
#include <QScreen>
#include <QTimer>

#include "base/core/AppConfig.h"
#include "base/core/CoreConfig.h"
#include "base/core/PathMetaType.h"
#include "base/core/VNError.h"
#include "base/network/NetworkAccess.h"
#include "base/platform/Environment_Qt.h"
#include "bluetooth/devices/BluetoothDevicesManager.h"
#include "cloud/storage/CloudServerType.h"
#include "cloud/storage/RemoteStorageState.h"
#include "cloud/sync/SyncEnumNames.h"
#include "desktop/cloud/RunCloudSync.h"
#include "desktop/dialogs/ErrorReporting.h"
#include "desktop/export/ImageExport.h"
#include "desktop/export/PdfExport.h"
#include "desktop/export/TableExport.h"
#include "desktop/export/XlsxTableWriter.h"
#include "desktop/export/ZipExport.h"
#include "desktop/fileio/Actions_FileIO.h"
#include "desktop/fileio/FileFormatsInstall.h"
#include "desktop/fileio/FileOperationsInstall.h"
#include "desktop/fileio/ImportOperations.h"
#include "desktop/fileio/LibraryFileOperationsInstall.h"
#include "desktop/library/LibraryExportOperations.h"
#include "desktop/mainwindow/MainWindow.h"
#include "desktop/pdf/DialogPdfImport.h"
#include "desktop/startup/ApplicationNames.h"
#include "desktop/startup/SharedGLContext.h"
#include "desktop/startup/Startup.h"
#include "desktop/startup/StartupTimes.h"
#include "desktop/style/StyleDock.h"
#include "desktop/update/UpdateNotificationDialog.h"
#include "desktop/widgets/AppIdentity.h"
#include "editcore/graphics/textures/EarlyTextureUploader.h"
#include "library/prefs/UiScaleFactor.h"
#include "library/storage/BackgroundRemnantSweep.h"
#include "media/pdf/PdfReader_Poppler.h"
#include "render/background/BkgRenderingPipeline.h"
#include "render/background/RenderingTask.h"

Q_DECLARE_METATYPE(std::shared_ptr<RenderingTask>)
Q_DECLARE_METATYPE(std::shared_ptr<VNError>)
Q_DECLARE_METATYPE(std::shared_ptr<const VNError>)
Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(RemoteStorageState)
Q_DECLARE_METATYPE(CloudServerType)
Q_DECLARE_METATYPE(SyncAction)

void register_meta_types() {
  qRegisterMetaType<std::shared_ptr<RenderingTask>>("std::shared_ptr<RenderingTask>");
  qRegisterMetaType<std::shared_ptr<VNError>>("std::shared_ptr<VNError>");
  qRegisterMetaType<std::shared_ptr<const VNError>>("std::shared_ptr<const VNError>");
  qRegisterMetaType<RemoteStorageState>("RemoteStorageState");
  qRegisterMetaType<Path>("Path");
  qRegisterMetaType<CloudServerType>("CloudServerType");
  qRegisterMetaType<SyncAction>("SyncAction");
  qRegisterMetaType<std::string>("std::string");
}

namespace {

// The library dock's exports; whether a table file was written does not concern the dock.
void install_library_exports() {
  using Entities = std::vector<std::shared_ptr<DataEntity>>;
  auto table = [](VNResult<bool> (*run)(QWidget*, const Entities&)) {
    return [run](QWidget* parent, const Entities& entities) -> VNResult<void> {
      VNResult<bool> written = run(parent, entities);
      if (!written.ok()) return written.get_error();
      return VNResult<void>();
    };
  };
  LibraryExportOperations exports;
  exports.export_pdf = &export_pdf_with_dialog;
  exports.export_zip = &export_zip_with_dialog;
  exports.export_csv = table(&export_csv);
  exports.export_xlsx = table(&export_xlsx);
  set_library_export_operations(std::move(exports));
}

}  // namespace

void create_main_window() {
  // "Open folder" and the other openers say when the desktop could not open what they name.
  if (std::shared_ptr<Environment_Qt> environment = Environment_Qt::get_instance())
    environment->set_error_handler([](const VNErrorPtr& error) { report_error(error); });
  ImportOperations::install_pdf_import(&DialogPdfImport::import_pdf);
  install_folder_archive_import();
  install_library_file_operations();
  auto* window = new MainWindow();
  StartupTimes::mark("main-window-made");
  window->init();
  StartupTimes::mark("main-window-init");
  install_image_export();
  install_report_export();
  install_archive_export();
  install_dxf_export();
  Actions_FileIO& file_io = window->file_actions().file_io;
  install_file_operations(file_io);
  Actions_FileIO::Operations operations = file_io.operations();
  operations.run_cloud_sync = [](bool show_progress) { (void)run_cloud_sync(show_progress); };
  file_io.set_operations(std::move(operations));
  XlsxTableWriter::install(XlsxTableWriter::workbook_writer());
  install_library_exports();
  StartupTimes::mark("main-window-installs");
  window->show();
  StartupTimes::mark("main-window-shown");
  BackgroundRemnantSweep::get_instance().start();
}

void apply_window_state_options(int& argc, char** argv) {
  MainWindow* window = MainWindow::get_instance();
  if (!window) return;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--fullscreen") == 0) {
      if (window->action_full_screen) window->action_full_screen->setChecked(true);
      window->showFullScreen();
    } else if (std::strcmp(argv[i], "--minimized") == 0) {
      window->showMinimized();
    }
  }
}

namespace {
std::function<void()> g_main_window_script;
}  // namespace

void set_main_window_script(std::function<void()> script) { g_main_window_script = std::move(script); }

namespace {

// Stops and joins the rendering pipeline's worker and takes it out of use;
// the pipeline itself (empty when it is gone already).
std::shared_ptr<BkgRenderingPipeline> stop_rendering_pipeline() {
  std::shared_ptr<BkgRenderingPipeline> pipeline = BkgRenderingPipeline::get_global_instance();
  if (!pipeline) return nullptr;
  pipeline->stop();
  BkgRenderingPipeline::set_global_instance(nullptr);
  return pipeline;
}

// Qt ends the process with exit() when the X server goes away, and neither
// the post-routines nor aboutToQuit run then: the worker would go on while
// the process tears Qt's globals down under it.
void stop_rendering_pipeline_at_exit() { (void)stop_rendering_pipeline(); }

}  // namespace

void shutdown_services() {
  // Folders it did not reach go with the next start's sweep.
  BackgroundRemnantSweep::get_instance().stop();
  // The pipeline's worker finishes its task and is joined before anything it
  // uses goes: after it no render reads a PDF page.
  std::shared_ptr<BkgRenderingPipeline> pipeline = stop_rendering_pipeline();
  pdf_reader_destroy_library();
  pipeline.reset();
  Startup::shutdown();
}

void share_gl_contexts() {
  // The editor windows' canvases then share one group of GL objects, so the
  // renderer's programs are compiled for the first window only.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts, true);
}

int run_application(int& argc, char** argv) {
  StartupTimes::mark("entered-main");
  register_meta_types();
  create_network_access_manager();

  static CoreConfig core_config;
  static AppConfig application_config;
  init_application_config(core_config, application_config);
  set_server_config(&core_config);
  app_config = &application_config;
  init_app_resources();
  StartupTimes::mark("app-config");

  double factor = 1.0;
  {
    // Screens and settings can only be asked with an application object,
    // and the scaling must be fixed before the real one exists.
    int temporary_argc = 1;
    std::string name = argc > 0 ? argv[0] : "vindral";
    char* temporary_argv[] = {name.data(), nullptr};
    QApplication temporary(temporary_argc, temporary_argv);
    set_application_names();
    const QScreen* primary = QGuiApplication::primaryScreen();
    const QRect screen = primary ? primary->geometry() : QRect();
    factor = effective_ui_scale_factor(read_ui_scale_factor_setting(), screen.right() - screen.left() + 1);
  }
  StartupTimes::mark("scale-factor");
  qputenv("QT_SCALE_FACTOR", QByteArray::fromStdString(ui_scale_factor_text(factor)));
  QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps, true);
  QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
  // Shared as share_gl_contexts does, but created under the splash.
  SharedGLContext::install_deferred();

  int status = kStartupFailedExitStatus;
  {
    auto application = std::make_unique<QApplication>(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("Helvetica"), 10));
    StartupTimes::mark("application");
    // Photos' textures are allocated while their editor windows are made.
    std::unique_ptr<EarlyTextureUploader> early_textures;
    Startup::set_gui_thread_setup([&early_textures] {
      SharedGLContext::create();
      early_textures = EarlyTextureUploader::start();
      // The main window sizes its style dock by this when it is first shown.
      (void)StyleDock::widest_page_width();
    });
    if (Startup::init_with_splash_window()) {
      // Registered once the pipeline runs, so that the handler comes before
      // the clean-up of what it uses.
      static const bool stop_at_exit = std::atexit(stop_rendering_pipeline_at_exit) == 0;
      (void)stop_at_exit;
      show_update_notification_if_due();
      StartupTimes::mark("update-notice");
      create_main_window();
      apply_window_state_options(argc, argv);
      if (g_main_window_script) QTimer::singleShot(0, g_main_window_script);
      status = QApplication::exec();
    }

    shutdown_services();
    delete MainWindow::get_instance();
    // A QObject with Qt back ends: it goes while the application object exists.
    BluetoothDevicesManager::set_instance(nullptr);
    Startup::set_gui_thread_setup(nullptr);
    early_textures.reset();
    SharedGLContext::release();
  }
  destroy_network_access_manager();
  return status;
}

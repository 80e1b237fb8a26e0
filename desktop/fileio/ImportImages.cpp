#include "desktop/fileio/ImportImages.h"

#include <algorithm>
#include <optional>

#include <QMessageBox>

#include "base/core/Path.h"
#include "base/core/VNError.h"
#include "base/files/FileIO.h"
#include "base/i18n/TranslationPool.h"
#include "desktop/dialogs/ErrorReporting.h"
#include "desktop/dialogs/ExportRun.h"
#include "desktop/dialogs/FileDialogs.h"
#include "desktop/dialogs/FileTypeMask.h"
#include "desktop/fileio/ImportOperations.h"
#include "desktop/fileio/VNError_File_UnsupportedFileFormat.h"
#include "desktop/fileio/VNError_Import_CannotImportFile.h"
#include "desktop/library/FileBrowserWidget.h"
#include "desktop/mainwindow/MainWindow.h"
#include "editcore/document/ImageSettings.h"
#include "library/operations/BundleBatch.h"
#include "library/operations/CreateDataBundleLogic.h"
#include "library/prefs/AppPreferences_Qt.h"
#include "library/prefs/CorePrefs_EntityInitialization.h"
#include "library/script/StringScriptFormatter.h"
#include "library/storage/DataBundle.h"
#include "library/storage/ImageLibraryErrors.h"
#include "library/storage/ProjectFolder.h"
#include "library/storage/RemnantSweep.h"
#include "media/exif/Exif.h"
#include "media/exif/ExifHeader.h"
#include "media/image/JpegStructure.h"
#include "media/image/MimeTypes.h"

namespace {

constexpr const char* kMimeVni = "application/vnd.vindral.image+zip";
constexpr const char* kMimeVnf = "application/vnd.vindral.folder+zip";
constexpr const char* kMimePdf = "application/pdf";
// Every image type, single-image documents, folder archives, PDF files and any file.
constexpr FileTypeMask kImportMask = 0x87ff;
// Crash-log trace of the EXIF read.
constexpr int kTraceImport = 201;

// A creator for folder whose new bundles are announced to the library.
void set_up(CreateDataBundleLogic& logic, const std::shared_ptr<ProjectFolder>& folder, bool with_image_settings) {
  logic.mode = CreateDataBundleLogic::in_folder;
  logic.target_folder = folder;
  if (!with_image_settings) return;
  // A missing or unreadable defaults file leaves the built-in defaults, silently.
  ImageSettings defaults;
  if (defaults.load_defaults().ok()) logic.set_image_settings(defaults);
}

InitialImageTexts initial_texts(const NewImageSource& source, const std::shared_ptr<ProjectFolder>& folder,
                                const std::string& file_name, const Exif* exif) {
  const StringScriptFormatter root = CorePrefs_EntityInitialization::make_script_root(source, folder, file_name, exif);
  return get_entity_initialization_prefs().format_image_texts(source, root);
}

bool has_any_entry(const ExifHeader& header) {
  return !header.ifd0.entries.empty() || !header.exif.entries.empty() || !header.gps.entries.empty() ||
         !header.interoperability.entries.empty();
}

bool edit_images_after_opening() {
  auto* prefs = dynamic_cast<AppPreferences_Qt*>(AppPreferences::get_instance());
  return prefs ? prefs->edit_images_after_opening : true;
}

void open_in_editors(const std::vector<std::shared_ptr<DataBundle>>& bundles, size_t count) {
  MainWindow* main = MainWindow::get_instance();
  if (!main) return;
  for (size_t i = 0; i < count && i < bundles.size(); ++i) main->open_data_bundle(bundles[i]);
}

bool ask_yes_no(const std::string& text) {
  QMessageBox box(QMessageBox::Question,
                  QString::fromStdString(translate("pc:import:edit-images-after-opening:ask:dialog-title")),
                  QString::fromStdString(text), QMessageBox::Yes | QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

// How many of the new images go into editors: one at once, a few when the
// user agrees, and of many only the first ones, the user told where the
// others stay.
size_t editors_to_open(size_t count, const std::shared_ptr<ProjectFolder>& folder) {
  if (count == 1) return 1;
  if (count <= kMaxEditorsOpenedAtOnce)
    return ask_yes_no(VNError::translate_with_number("pc:import:edit-images-after-opening:ask:dialog-text",
                                                     static_cast<long long>(count)))
               ? count
               : 0;
  const std::string text = VNError::translate_with_args(
      "pc:import:edit-images-after-opening:ask:dialog-text-first", kMaxEditorsOpenedAtOnce, count,
      count - kMaxEditorsOpenedAtOnce, folder ? folder->get_title() : std::string());
  return ask_yes_no(text) ? kMaxEditorsOpenedAtOnce : 0;
}

}  // namespace

bool may_add_image_to(const std::shared_ptr<ProjectFolder>& folder) {
  AppPreferences* prefs = AppPreferences::get_instance();
  if (!prefs || prefs->company_prefs().may_add_image(folder)) return true;
  QMessageBox box(QMessageBox::Warning, QString(),
                  QString::fromStdString(translate("image-library:company-policy:may-not-add-image-here")),
                  QMessageBox::Ok);
  box.exec();
  return false;
}

VNResult<std::shared_ptr<DataBundle>> import_image_file_into_folder(const std::string& path,
                                                                    const std::shared_ptr<ProjectFolder>& folder,
                                                                    BundleBatch* batch) {
  if (!folder) return VNErrorPtr(std::make_shared<VNError_ImageLibrary_NoLibraryDirectoryDefined>());
  CreateDataBundleLogic logic;
  set_up(logic, folder, true);
  logic.batch = batch;
  // EXIF data that cannot be read give no capture time; a file that is no
  // image at all is refused by the bundle creation, which reads its header.
  Exif exif;
  std::optional<DateTime> capture;
  bool exif_known = false;
  if (exif.readFromImage(path, kTraceImport).ok()) {
    std::shared_ptr<ExifHeader> header = exif.get_header_if_any();
    if (header && has_any_entry(*header)) {
      exif_known = true;
      const ExifDateTime original = header->get_date_time_original();
      if (original.valid) capture = original.value;
    }
  }
  NewImageSource source;
  source.kind = kNewImageFromImportedFile;
  source.has_file_name = TriBool::True;
  source.has_exif = exif_known ? TriBool::True : TriBool::False;
  const InitialImageTexts texts =
      initial_texts(source, folder, Path(path).get_last_part(), exif_known ? &exif : nullptr);
  return logic.import_image_file(path, texts.title, texts.notes, capture);
}

void commit_imports(BundleBatch& batch, std::vector<std::shared_ptr<DataBundle>>& made) {
  batch.commit();
  for (const BundleBatch::Failure& failure : batch.take_failures()) {
    report_error(failure.error);
    made.erase(std::remove(made.begin(), made.end(), failure.entity), made.end());
  }
}

namespace {

// A photo whose data ends early imports (its header is sound) but shows grey
// where the data is missing: the user hears which file it is.
void warn_when_damaged(QWidget* parent, const std::string& path) {
  if (mime_type_for_filename(path) != "image/jpeg") return;
  VNResult<std::vector<uint8_t>> bytes = read_file(Path(path));
  if (!bytes.ok() || !jpeg_ends_early(bytes.value().data(), bytes.value().size())) return;
  report_message(MessageKind::Warning,
                 VNError::translate_with_arg("pc:import:image-data-ends-early:warning", path), parent);
}

VNErrorPtr import_one_file(QWidget* parent, const std::string& path, const std::shared_ptr<ProjectFolder>& folder,
                           std::vector<std::shared_ptr<DataBundle>>& made, bool& archive_met, BundleBatch* batch,
                           std::vector<Path>* archive_folders) {
  const std::string mime = mime_type_for_filename(path);
  if (mime == kMimeVni) {
    CreateDataBundleLogic logic;
    set_up(logic, folder, false);
    VNResult<std::shared_ptr<DataBundle>> bundle = logic.import_vni(path);
    if (!bundle.ok()) return bundle.get_error();
    made.push_back(bundle.value());
    return nullptr;
  }
  if (mime == kMimeVnf) {
    // Even an archive that cannot be imported yet keeps the new images closed:
    // the user chose a whole folder's worth.
    archive_met = true;
    const ImportOperations::FolderArchiveImport& import = ImportOperations::folder_archive_import();
    if (!import) return std::make_shared<VNError_File_UnsupportedFileFormat>(path);
    VNResult<Path> created = import(path, std::static_pointer_cast<DataEntity>(folder)->get_path());
    if (!created.ok()) return created.get_error();
    if (archive_folders) archive_folders->push_back(created.value());
    return nullptr;
  }
  if (mime == kMimePdf) {
    const ImportOperations::PdfImport& import = ImportOperations::pdf_import();
    if (!import) return std::make_shared<VNError_File_UnsupportedFileFormat>(path);
    VNResult<std::vector<std::shared_ptr<DataBundle>>> pages = import(parent, path, folder);
    if (!pages.ok()) return pages.get_error();
    made.insert(made.end(), pages.value().begin(), pages.value().end());
    return nullptr;
  }
  if (mime == "image/jpeg" || mime == "image/png") {
    VNResult<std::shared_ptr<DataBundle>> bundle = import_image_file_into_folder(path, folder, batch);
    if (!bundle.ok()) return bundle.get_error();
    made.push_back(bundle.value());
    warn_when_damaged(parent, path);
    return nullptr;
  }
  return std::make_shared<VNError_File_UnsupportedFileFormat>(path);
}

// A folder archive lands as a new folder: the library shows it selected, and
// the user hears its name and place.
void show_imported_folder(QWidget* parent, const Path& created) {
  VNResult<std::shared_ptr<ProjectFolder>> folder = ProjectFolder::open(created, false);
  const std::string title = folder.ok() ? folder.value()->get_title() : created.get_last_part();
  MainWindow* main = MainWindow::get_instance();
  if (main && main->library_browser()) main->library_browser()->show_and_select(created);
  report_message(MessageKind::Information,
                 VNError::translate_with_args("pc:import:folder-archive:imported", title, created.to_string()), parent);
}

}  // namespace

VNErrorPtr import_file_into_folder(QWidget* parent, const std::string& path, const std::shared_ptr<ProjectFolder>& folder,
                                   std::vector<std::shared_ptr<DataBundle>>& made, bool& archive_met,
                                   BundleBatch* batch, std::vector<Path>* archive_folders) {
  if (!folder) return std::make_shared<VNError_ImageLibrary_NoLibraryDirectoryDefined>();
  VNErrorPtr error = import_one_file(parent, path, folder, made, archive_met, batch, archive_folders);
  // The library's errors name the new image's place; the user knows the file.
  if (!error || std::dynamic_pointer_cast<const VNError_File_UnsupportedFileFormat>(error)) return error;
  auto named = std::make_shared<VNError_Import_CannotImportFile>(path);
  // The library's steps between (the new image's folder, a temporary one
  // while it is made, its photo) mean nothing to the user: the reason at the
  // bottom goes right beside the file's name.
  while (!error->causes.empty() && error->causes.front()) error = error->causes.front();
  named->set_cause(error);
  return named;
}

void import_files_into_folder(QWidget* parent, const std::vector<std::string>& paths,
                              const std::shared_ptr<ProjectFolder>& folder) {
  std::vector<std::shared_ptr<DataBundle>> made;
  bool archive_met = false;
  std::vector<Path> archive_folders;
  // The folder is swept once for the whole import.
  RemnantSweep::Scope sweep;
  // Photos are made durable in batches: one wait for the disk per batch.
  BundleBatch batch;
  // Several files take a while: their count shows, and Cancel keeps what is in before the next file.
  ExportRun run(parent, "import");
  if (paths.size() > 1)
    run.start(QString::fromStdString(translate("pc:import:progress:images")), static_cast<int32_t>(paths.size()), true);
  for (size_t i = 0; i < paths.size(); ++i) {
    if (!run.advance(static_cast<int32_t>(i), static_cast<int32_t>(paths.size()))) break;
    if (VNErrorPtr error = import_file_into_folder(parent, paths[i], folder, made, archive_met, &batch, &archive_folders))
      report_error(error);
    if (batch.is_full()) commit_imports(batch, made);
  }
  commit_imports(batch, made);
  run.close_progress();
  for (const Path& created : archive_folders) show_imported_folder(parent, created);
  if (archive_met || made.empty() || !edit_images_after_opening()) return;
  open_in_editors(made, editors_to_open(made.size(), folder));
}

void import_images_into_folder(QWidget* parent, const std::shared_ptr<ProjectFolder>& folder) {
  if (folder && !may_add_image_to(folder)) return;
  const std::vector<Path> chosen = ask_open_file_names(
      parent, QString::fromStdString(translate("import:import-image:file-dialog:title")), true, kImportMask);
  std::vector<std::string> paths;
  for (const Path& path : chosen) paths.push_back(path.to_string());
  import_files_into_folder(parent, paths, folder);
}

void create_canvas_image_in_folder(const std::shared_ptr<ProjectFolder>& folder) {
  if (!folder) {
    report_error(std::make_shared<VNError_ImageLibrary_NoLibraryDirectoryDefined>());
    return;
  }
  if (!may_add_image_to(folder)) return;
  CreateDataBundleLogic logic;
  set_up(logic, folder, true);
  NewImageSource source;
  source.kind = kNewImageCanvas;
  source.has_file_name = TriBool::False;
  source.has_exif = TriBool::False;
  const InitialImageTexts texts = initial_texts(source, folder, std::string(), nullptr);
  VNResult<std::shared_ptr<DataBundle>> bundle = logic.create_canvas(texts.title, texts.notes);
  if (!bundle.ok()) report_error(bundle.get_error());
}

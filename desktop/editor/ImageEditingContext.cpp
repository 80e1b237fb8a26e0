/*
 * Opens an image from the library, a document, an image file, a pasted image or a live camera, and
 * holds its editor lock while it is edited. Library bundles open where they are; the other sources
 * first get a bundle in a new temporary folder. Every path then goes through lock_and_open_bundle,
 * and source_kind_ is set only after success. A failed attempt with a temporary folder cleans up
 * through discard_attempt, while close releases the lock and removes the folder of an opened
 * image. Saving a document also moves the undo history's saved mark.
 */
#include "desktop/editor/ImageEditingContext.h"

#include <nlohmann/json.hpp>

#include "base/core/DateTime.h"
#include "base/files/Directory.h"
#include "base/files/FileErrors.h"
#include "base/files/FileIO.h"
#include "base/files/FilenameUtils.h"
#include "base/files/VNError_CannotCreateTemporaryDirectory.h"
#include "base/locks/DataLocker.h"
#include "base/platform/AppDirectories.h"
#include "editcore/document/VNMFile.h"
#include "editcore/editor/EditCore.h"
#include "editcore/graphics/backgrounds/BkgImage_Camera.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage_Native.h"
#include "editcore/graphics/textures/EarlyTextureUploader.h"
#include "editcore/editor/EditCoreContext.h"
#include "editcore/graphics/text/FontProvider.h"
#include "editcore/prefs/CorePrefs_DrawingTools.h"
#include "library/operations/CreateDataBundleLogic.h"
#include "library/prefs/AppPreferences.h"
#include "library/prefs/AppPreferences_Qt.h"
#include "library/prefs/CorePrefs_EntityInitialization.h"
#include "library/prefs/NewImageSource.h"
#include "library/script/StringScriptFormatter.h"
#include "library/storage/ImageLibrary.h"
#include "media/camera/CameraSpec.h"
#include "library/prefs/ConfigFileRegistry.h"
#include "library/prefs/ElementPrototypesSection.h"
#include "library/storage/DataBundle.h"
#include "library/storage/DataCache.h"
#include "library/storage/VNError_DataBundle_CannotLoadDataBundle.h"
#include "desktop/editor/VNError_DataBundle_CurrentlyInUse.h"
#include "desktop/editor/VNError_NoCameraConfigured.h"
#include "library/storage/VNIDocument.h"
#include "media/exif/Exif.h"
#include "media/exif/ExifHeader.h"

namespace {

// "/a/b.png" gives "b.png", a path without a slash comes back whole, and one ending in a slash
// gives an empty string.
std::string last_part(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

ImageEditingContext::ImageEditingContext()
    : editing_context_(std::make_shared<EditCoreContext>(EditCoreContext::Mode_Editor)) {
  if (std::shared_ptr<FontProvider> fonts = FontProvider::get_instance()) fonts->provide_fonts(*editing_context_);
}

// close can run before this, for instance when OpenGL fails; it is written to be called again.
ImageEditingContext::~ImageEditingContext() { close(); }

// The shared last step of every opening; returns null on success. An error after the lock was
// taken leaves editor_lock_ held, so callers with a temporary folder release it before they delete
// that folder.
VNErrorPtr ImageEditingContext::lock_and_open_bundle(const std::shared_ptr<DataBundle>& bundle) {
  if (!bundle) return std::make_shared<VNError_DataBundle_CannotLoadDataBundle>("");
  // An update lock: compatible with readers, refused to a second editor and
  // to every exclusive change while the image is open.
  editor_lock_ = DataLocker::get_instance().lock(bundle->get_path(), LockMode::Update, false, "lock:editor");
  // Tested before anything is read, so a bundle open in another editor is refused without touching
  // its contents.
  if (!editor_lock_->is_held()) return std::make_shared<VNError_DataBundle_CurrentlyInUse>();
  // Until the canvas's context has made its first objects.
  if (EarlyTextureUploader* uploader = EarlyTextureUploader::instance()) texture_hold_ = uploader->hold_allocations();
  // The lambda limits the streamed decode to this one call: the scope object is destroyed on
  // return, before the auxiliary textures are loaded.
  VNResult<void> opened = [&] {
    // The photo decodes while the window is made; its texture takes the rows as they come.
    GLBackgroundImage_Native::ScopedStreamedDecode streamed;
    return editing_context_->open_data_bundle(bundle);
  }();
  if (!opened.ok()) return opened.get_error();
  VNResult<void> textures = editing_context_->load_auxiliary_textures();
  if (!textures.ok()) return textures.get_error();
  // The stored defaults go in first and the drawing colour after them, so the chosen colour wins
  // over any colour kept with a prototype.
  ElementPrototypes& prototypes = editing_context_->get_editcore()->get_element_prototypes();
  // The user's stored tool defaults. A damaged section still opens the image:
  // each prototype keeps what could be read of it.
  (void)load_element_prototypes(ConfigFileRegistry::get_instance(), prototypes);
  // The tools draw in the colour chosen for them.
  prototypes.set_color_of_all(get_drawing_tools_prefs().default_color);
  return nullptr;
}

// The opening can return while the photo is still decoding, so decode errors may show up only
// here. Null means success or no background at all.
VNErrorPtr ImageEditingContext::wait_for_picture() const {
  const std::shared_ptr<GLBackgroundImage> background = editing_context_->get_background();
  return background ? background->wait_for_decode() : nullptr;
}

VNErrorPtr ImageEditingContext::open_data_bundle(const std::shared_ptr<DataBundle>& bundle) {
  if (VNErrorPtr error = lock_and_open_bundle(bundle)) return error;
  // No temporary folder belongs to this kind, so close has nothing to delete and the library's own
  // folder stays.
  source_kind_ = Source_Library;
  return nullptr;
}

// Sets temporary_folder_ and, on success, *bundle_folder. The inner folder is only named here; the
// caller or the import creates it. With temporary folder "/tmp/x" and valid name "photo", the
// bundle goes to "/tmp/x/photo".
VNErrorPtr ImageEditingContext::make_temporary_folder(const std::string& name, std::string* bundle_folder) {
  // A folder of our own in the private temporary directory, made atomically;
  // the bundle inside carries the name of what was opened.
  AppDirectories* directories = AppDirectories::get_instance();
  if (!directories) return std::make_shared<VNError_CannotCreateTemporaryDirectory>();
  VNResult<std::string> made = directories->create_unique_temporary_directory();
  if (!made.ok()) return made.get_error();
  temporary_folder_ = made.value();
  std::string valid = make_valid_filename(name, FilenameRules_Linux, 2);
  // The name comes from outside, so it must be a single path part before it is appended; otherwise
  // the bundle could land outside the temporary folder.
  if (!is_safe_path_part(valid)) valid = "image";
  *bundle_folder = temporary_folder_ + "/" + valid;
  return nullptr;
}

// Returns the error it was given, so a caller can clean up and fail in one statement. The result
// of the deletion is ignored, because the first error is the one worth reporting.
VNErrorPtr ImageEditingContext::discard_attempt(const std::string& folder, const VNErrorPtr& error) {
  if (!folder.empty()) {
    // Cached bundles below the folder are dropped before the files go, so the cache does not keep
    // entries for paths that no longer exist.
    DataCache::get_instance().remove_subtree(Path(folder));
    (void)delete_directory_recursive(Path(folder), true);
  }
  // Forgetting the folder keeps a later close from working on a path that was already given up.
  if (temporary_folder_ == folder) temporary_folder_.clear();
  return error;
}

VNErrorPtr ImageEditingContext::open_vni_document(const std::string& path) {
  std::string bundle_folder;
  if (VNErrorPtr error = make_temporary_folder(last_part(path), &bundle_folder)) return error;
  const std::string folder = temporary_folder_;
  VNIDocument document;
  // The document is opened before the bundle folder is made, so an unreadable one costs only the
  // outer temporary folder.
  if (VNErrorPtr error = document.open(path)) return discard_attempt(folder, error);
  VNResult<std::string> made = create_directory(Path(bundle_folder), false);
  if (!made.ok()) return discard_attempt(folder, made.get_error());
  // The archive's entry names are checked by the extraction itself.
  VNResult<std::string> extracted = document.extract_files(bundle_folder);
  if (!extracted.ok()) return discard_attempt(folder, extracted.get_error());
  VNResult<std::shared_ptr<DataBundle>> bundle = DataBundle::open(bundle_folder);
  if (!bundle.ok()) return discard_attempt(folder, bundle.get_error());
  if (VNErrorPtr error = lock_and_open_bundle(bundle.value())) {
    // The lock is on a path inside the folder that is about to be deleted, so it is released
    // first; close keeps the same order.
    if (editor_lock_) editor_lock_->release();
    return discard_attempt(folder, error);
  }
  source_kind_ = Source_VniDocument;
  // This is the user's own file, not the extracted copy; the title shows it and save_vni_document
  // writes there by default.
  document_path_ = path;
  return nullptr;
}

// source_name is null for an image file and set for a pasted image. It decides the folder name,
// the title, the text script's file name and where the capture date comes from; kind is only
// recorded at the end.
VNErrorPtr ImageEditingContext::open_imported(const std::string& path, const std::string* source_name, int32_t kind) {
  std::string bundle_folder;
  if (VNErrorPtr error = make_temporary_folder(source_name ? *source_name : last_part(path), &bundle_folder))
    return error;
  const std::string folder = temporary_folder_;
  CreateDataBundleLogic logic;
  logic.mode = CreateDataBundleLogic::at_path;
  logic.target_path = bundle_folder;
  // The initial texts of an imported file, without EXIF and outside any
  // folder; a pasted image has no file name and takes its source's name as title.
  NewImageSource source;
  source.kind = kNewImageFromImportedFile;
  source.has_file_name = source_name ? TriBool::False : TriBool::True;
  source.has_exif = TriBool::False;
  const StringScriptFormatter root = CorePrefs_EntityInitialization::make_script_root(
      source, nullptr, source_name ? std::string() : last_part(path), nullptr);
  InitialImageTexts texts = get_entity_initialization_prefs().format_image_texts(source, root);
  // Replaces just the title; the notes still come from the user's text settings.
  if (source_name) texts.title = *source_name;
  // Stays empty when an image file has no readable original date. A pasted image takes the current
  // time instead.
  std::optional<DateTime> capture;
  if (source_name) {
    DateTime now;
    now.set_to_now();
    capture = now;
  } else {
    Exif exif;
    // Failing to read EXIF does not fail the import; the picture just goes in without a capture
    // date.
    VNResult<bool> read = exif.readFromImage(path, 0);
    if (read.ok() && read.value() && exif.get_header_if_any()) {
      ExifDateTime original = exif.get_header_if_any()->get_date_time_original();
      if (original.valid) capture = original.value;
    }
  }
  VNResult<std::shared_ptr<DataBundle>> imported = logic.import_image_file(path, texts.title, texts.notes, capture);
  if (!imported.ok()) return discard_attempt(folder, imported.get_error());
  if (VNErrorPtr error = lock_and_open_bundle(imported.value())) {
    if (editor_lock_) editor_lock_->release();
    return discard_attempt(folder, error);
  }
  source_kind_ = kind;
  // For an image file this path becomes the window title, until a save turns the image into a
  // document.
  origin_path_ = path;
  return nullptr;
}

VNErrorPtr ImageEditingContext::open_image_file(const std::string& path) {
  return open_imported(path, nullptr, Source_ImageFile);
}

VNErrorPtr ImageEditingContext::open_pasted_image(const std::string& path, const std::string& source_name) {
  return open_imported(path, &source_name, Source_PastedImage);
}

VNErrorPtr ImageEditingContext::open_live_video() {
  std::string bundle_folder;
  if (VNErrorPtr error = make_temporary_folder("vindral-live-video", &bundle_folder)) return error;
  const std::string folder = temporary_folder_;
  VNResult<std::shared_ptr<DataBundle>> bundle = create_live_video_bundle_in_directory(bundle_folder);
  if (!bundle.ok()) return discard_attempt(folder, bundle.get_error());
  // The error is kept instead of returned at once, so that a failed opening and an unreadable
  // calibration share the cleanup below.
  VNErrorPtr error = lock_and_open_bundle(bundle.value());
  // The live image holds only the camera's calibration: one that does not
  // read would leave it measuring wrongly, so it fails the opening.
  const std::shared_ptr<EditCore>& core = editing_context_ ? editing_context_->get_editcore() : nullptr;
  // Only the first unreadable element's error is passed on. The other kinds of opening do not make
  // this test.
  if (!error && core && !core->get_unreadable_elements().empty()) error = core->get_unreadable_elements().front().error;
  if (error) {
    if (editor_lock_) editor_lock_->release();
    return discard_attempt(folder, error);
  }
  source_kind_ = Source_LiveCamera;
  return nullptr;
}

// Builds the bundle in two stages: an image with the camera as background, then, if a calibration
// is stored for this camera, a second write that adds it as the only element. Returns the error of
// the first step that fails; deleting the folder is left to the caller.
VNResult<std::shared_ptr<DataBundle>> ImageEditingContext::create_live_video_bundle_in_directory(
    const std::string& directory) {
  auto* prefs = dynamic_cast<AppPreferences_Qt*>(AppPreferences::get_instance());
  std::shared_ptr<const CameraSpec> camera = prefs ? prefs->camera_prefs().selected_camera : nullptr;
  // 0 x 0 is turned away here, while 640 x 0 passes this test and is left to set_camera_spec
  // below.
  if (!camera || camera->camera.id.empty() || (camera->width == 0 && camera->height == 0))
    return VNErrorPtr(std::make_shared<VNError_NoCameraConfigured>());
  auto background = std::make_shared<BkgImage_Camera>();
  // Settings the background refuses (a zero or huge side) are no usable camera either.
  if (!background->set_camera_spec(camera)) return VNErrorPtr(std::make_shared<VNError_NoCameraConfigured>());

  NewImageSource source;
  source.kind = kNewImageCanvas;
  source.has_file_name = TriBool::False;
  source.has_exif = TriBool::False;
  const StringScriptFormatter root =
      CorePrefs_EntityInitialization::make_script_root(source, nullptr, std::string(), nullptr);
  const InitialImageTexts texts = get_entity_initialization_prefs().format_image_texts(source, root);

  CreateDataBundleLogic logic;
  logic.mode = CreateDataBundleLogic::at_path;
  logic.target_path = directory;
  // A private folder outside the library: nobody listening knows it.
  logic.announce_creation = false;
  VNResult<std::shared_ptr<DataBundle>> made = logic.import_bkgImage(texts.title, texts.notes, background);
  if (!made.ok()) return made;
  const std::shared_ptr<DataBundle>& bundle = made.value();

  // prefs cannot be null here: without preferences there is no camera, and the function has
  // already returned.
  std::optional<CameraCalibration> calibration = prefs->camera_prefs().find_calibration(camera);
  // Having no calibration is not an error; the bundle is then complete as first written.
  if (!calibration || !calibration->calibration_element) return made;
  std::shared_ptr<VNMFile> vnm = bundle->get_vnm_file();
  // The annotation may not be in memory after the import, so it is read once and fetched again; if
  // it is still missing, the opening fails instead of losing the calibration.
  if (!vnm) {
    if (VNErrorPtr error = bundle->read_vnm_file()) return error;
    vnm = bundle->get_vnm_file();
  }
  if (!vnm) return VNErrorPtr(std::make_shared<VNError_DataBundle_CannotLoadDataBundle>(directory));
  // Replaces the whole list with an array of one, so the calibration is the image's single
  // element.
  vnm->document()["elements"] = nlohmann::json::array({*calibration->calibration_element});
  // An image without its calibration would measure wrongly: the write's
  // failure is the opening's.
  VNErrorPtr written = write_live_annotation ? write_live_annotation(*bundle) : bundle->write_vnm_file();
  if (written) return written;
  // Sent after the write has succeeded, so a listener that reads the bundle finds the calibration
  // in it.
  ImageLibrary::broadcast_entity_operation_notification(
      ChangeOperation(bundle->get_path().to_string(), ChangeOperation::data_bundle, ChangeOperation::content_changed,
                      "ImageEditingContext:create_live_video_bundle_in_directory()"));
  return made;
}

VNErrorPtr ImageEditingContext::initializeGL() {
  VNResult<void> result = editing_context_->initializeGL();
  return result.ok() ? nullptr : result.get_error();
}

// is_unmodified is passed true for a live camera and false for every other source.
bool ImageEditingContext::is_modified() const {
  const std::shared_ptr<EditCore>& editcore = editing_context_->get_editcore();
  return !editcore->is_unmodified(source_kind_ == Source_LiveCamera);
}

// The lock goes before the folder that contains the locked path. A second call finds the folder
// name empty and deletes nothing again.
void ImageEditingContext::close() {
  release_texture_hold();
  if (editor_lock_) editor_lock_->release();
  // This range test relies on the order of the enumerators: a new kind with a temporary folder has
  // to lie between these two, or its folder would be left behind.
  if (source_kind_ >= Source_VniDocument && source_kind_ <= Source_LiveCamera) {
    if (!temporary_folder_.empty()) {
      DataCache::get_instance().remove_subtree(Path(temporary_folder_));
      (void)delete_directory_recursive(Path(temporary_folder_), true);
    }
    source_kind_ = Source_None;
    temporary_folder_.clear();
  }
}

// An image file becomes a document with its first save, so the title and the next default save use
// path. Other kinds keep their kind and document_path_, and only the saved mark moves.
void ImageEditingContext::set_saved_document(const std::string& path) {
  if (source_kind_ == Source_ImageFile) {
    source_kind_ = Source_VniDocument;
    document_path_ = path;
  }
  editing_context_->get_editcore()->get_undo_history().mark_saved();
}

// The source kind stays as it is, so an image file goes on showing origin_path_ as its title, now
// with the new path.
void ImageEditingContext::set_save_target(const std::string& path) {
  origin_path_ = path;
  save_target_known_ = true;
  editing_context_->get_editcore()->get_undo_history().mark_saved();
}

VNErrorPtr ImageEditingContext::save_vni_document(const std::vector<uint8_t>& bytes, const SaveOptions& options) {
  // With use_path false the target is document_path_, which has to be set by then through opening
  // or an earlier save.
  const std::string target = options.use_path ? options.path : document_path_;
  VNResult<void> written = write_with_backup(Path(target), bytes, TemporarySweep::own_target);
  if (!written.ok()) {
    // The outer error names the target, and the cause keeps the reason the write failed. Returning
    // here leaves the saved mark where it was, so the failed save does not hide the changes.
    auto error = std::make_shared<VNError_Files_CannotWriteFile>(target);
    error->set_cause(written.get_error());
    return error;
  }
  set_saved_document(target);
  return nullptr;
}

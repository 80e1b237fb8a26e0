#include "desktop/fileio/SaveImage.h"

#include <QMessageBox>
#include <QPushButton>

#include "base/core/Path.h"
#include "base/core/VNError_InternalError.h"
#include "base/files/FileIO.h"
#include "base/i18n/TranslationPool.h"
#include "desktop/dialogs/ErrorReporting.h"
#include "desktop/editor/ImageEditingContext.h"
#include "desktop/fileio/Dialog_AskWhetherToOverwriteImage.h"
#include "desktop/fileio/ImageSaveExports.h"
#include "desktop/fileio/ImportImages.h"
#include "desktop/fileio/LibraryCopies.h"
#include "desktop/fileio/VNError_Camera_NoPicture.h"
#include "desktop/fileio/VNError_NotALiveCamera.h"
#include "desktop/library/FileBrowserWidget.h"
#include "desktop/mainwindow/MainWindow.h"
#include "editcore/document/VNMFile.h"
#include "editcore/editor/EditCore.h"
#include "editcore/editor/EditCoreContext.h"
#include "editcore/graphics/backgrounds/BkgImage_Camera.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage_Native.h"
#include "editcore/graphics/textures/TextureGenerator_Camera.h"
#include "library/operations/CreateDataBundleLogic.h"
#include "library/storage/DataBundle.h"
#include "library/storage/ImageLibraryErrors.h"
#include "library/storage/VNIDocument.h"
#include "media/image/BitmapImage.h"
#include "media/image/ImageWriter.h"
#include "media/image/MimeTypes.h"

namespace {

QString text(const char* id) { return QString::fromStdString(translate(id)); }

std::shared_ptr<DataBundle> bundle_of(const ImageEditingContext& context) {
  return std::dynamic_pointer_cast<DataBundle>(context.get_editing_context()->get_data_bundle());
}

VNErrorPtr no_bundle() { return std::make_shared<VNError_InternalError>("the image has no bundle"); }

void mark_saved(const ImageEditingContext& context) {
  context.get_editing_context()->get_editcore()->get_undo_history().mark_saved();
}

// A single-image document: the document's bytes back into its file.
bool save_vni_document(ImageEditingContext& context) {
  std::shared_ptr<DataBundle> bundle = bundle_of(context);
  VNResult<std::vector<uint8_t>> bytes =
      bundle ? VNIDocument::create_from_bundle(bundle) : VNResult<std::vector<uint8_t>>(no_bundle());
  if (!bytes.ok()) {
    report_error(bytes.get_error());
    return false;
  }
  if (VNErrorPtr error = context.save_vni_document(bytes.value(), ImageEditingContext::SaveOptions{})) {
    report_error(error);
    return false;
  }
  return true;
}

// An image file or a pasted image: into the file chosen before, or after the
// warning as an annotated image or a single-image document.
bool save_without_import(QWidget* parent, const std::shared_ptr<ImageEditingContext>& context) {
  if (context->is_save_target_known()) {
    bool saved = false;
    const std::string target = context->get_origin_path();
    VNResult<void> written = save_image_to_chosen_file(parent, context, saved);
    if (!written.ok()) report_error(written.get_error());
    if (saved) context->set_save_target(target);
    return saved;
  }
  Dialog_AskWhetherToOverwriteImage box(Path(context->get_origin_path()).get_last_part());
  box.exec();
  const QAbstractButton* clicked = box.clickedButton();
  const bool as_image = clicked && clicked == box.button_save_as_image;
  const bool as_vni = clicked && clicked == box.button_save_as_vni;
  if (!as_image && !as_vni) return false;
  // Without the exports nothing is written, and the image stays modified.
  ImageSaveExports* exports = ImageSaveExports::get_instance();
  if (!exports) return false;
  std::shared_ptr<DataBundle> bundle = bundle_of(*context);
  if (!bundle) {
    report_error(no_bundle());
    return false;
  }
  VNResult<std::string> path =
      as_image ? exports->export_single_image(parent, bundle) : exports->export_single_vni(parent, bundle);
  if (!path.ok()) {
    report_error(path.get_error());
    return false;
  }
  if (path.value().empty()) return false;
  if (as_image)
    context->set_save_target(path.value());
  else
    context->set_saved_document(path.value());
  return true;
}

// A live camera: a copy in the library, captured or live as the user answers; the
// picture stays still while the question is open, so that a captured image
// is the frame that was shown.
bool save_live_video(QWidget* parent, const std::shared_ptr<ImageEditingContext>& context) {
  std::shared_ptr<GLBackgroundImage> background = context->get_editing_context()->get_editcore()->get_background();
  auto camera = std::dynamic_pointer_cast<BkgImage_Camera>(background);
  VNResult<bool> saved = false;
  if (!camera || camera->is_still_image()) {
    saved = save_live_camera_image(context, LiveSave_CapturedImage, true);
  } else {
    camera->set_paused(true);
    const LiveSaveAnswer answer = ask_live_video_or_captured_image(parent);
    if (!answer.answered) {
      camera->set_paused(false);
      return false;
    }
    saved = save_live_camera_image(context, answer.captured ? LiveSave_CapturedImage : LiveSave_LiveVideo, true);
    camera->set_paused(false);
  }
  if (!saved.ok()) {
    report_error(saved.get_error());
    return false;
  }
  return saved.value();
}

// The still the copy of mode gets: null with no error when the copy keeps
// the live camera.
VNResult<std::shared_ptr<BitmapImage>> choose_still(const std::shared_ptr<GLBackgroundImage>& background, int32_t mode) {
  if (auto camera = std::dynamic_pointer_cast<BkgImage_Camera>(background)) {
    const bool capture = mode == LiveSave_CapturedImage || (mode == LiveSave_FrozenFrame && camera->is_still_image());
    if (!capture) return std::shared_ptr<BitmapImage>();
    // The placeholder before the first frame is no picture of the camera's.
    const std::shared_ptr<TextureGenerator_Camera>& generator = camera->get_generator();
    if (!generator || generator->shows_placeholder()) return VNErrorPtr(std::make_shared<VNError_Camera_NoPicture>());
    std::shared_ptr<BitmapImage> frame = camera->grab_frame();
    if (!frame) return VNErrorPtr(std::make_shared<VNError_Camera_NoPicture>());
    return frame;
  }
  auto photo = std::dynamic_pointer_cast<GLBackgroundImage_Native>(background);
  if (mode != LiveSave_CapturedImage || !photo) return VNErrorPtr(std::make_shared<VNError_NotALiveCamera>());
  std::shared_ptr<BitmapImage> picture = photo->get_bitmap();
  if (!picture) return VNErrorPtr(std::make_shared<VNError_Camera_NoPicture>());
  return picture;
}

// The copy's background becomes the photo "image.jpg" holding still.
VNErrorPtr write_still_into(const std::shared_ptr<DataBundle>& copy, const std::shared_ptr<BitmapImage>& still) {
  std::shared_ptr<ImageWriter> writer = ImageWriter::create_for_mime_type("image/jpeg");
  const std::vector<uint8_t> bytes = writer ? writer->write(still, nullptr) : std::vector<uint8_t>();
  if (bytes.empty()) return std::make_shared<VNError_InternalError>("the picture cannot be encoded as JPEG");
  const Path image = copy->get_path() / "image.jpg";
  VNResult<void> written = LocalFile::overwrite(image, bytes);
  if (!written.ok()) return written.get_error();
  auto photo = GLBackgroundImage_Native::create_from_file(image, BkgImageLoadMode::Header);
  if (!photo.ok()) return photo.get_error();
  std::shared_ptr<VNMFile> vnm = copy->get_vnm_file();
  if (!vnm) {
    if (VNErrorPtr error = copy->read_vnm_file()) return error;
    vnm = copy->get_vnm_file();
  }
  if (!vnm) return std::make_shared<VNError_InternalError>("the copy has no annotation");
  // The file's own block is raised, never replaced: the elements' needs stay
  // and the photo's are added.
  vnm->document()["background"] = photo.value()->writeJson(vnm->version_info());
  return copy->write_vnm_file();
}

}  // namespace

bool ask_overwrite_partially_loaded_image(const std::shared_ptr<ImageEditingContext>& context) {
  if (!context || context->get_editing_context()->get_annotation_state() != EditCore::kLoadedNewerFormat) return true;
  QMessageBox box(QMessageBox::Warning, text("editor:overwrite-image-with-more-recent-version:title"),
                  text("editor:overwrite-image-with-more-recent-version:warning"),
                  QMessageBox::Save | QMessageBox::Cancel);
  box.setInformativeText(text("editor:overwrite-image-with-more-recent-version:question"));
  box.setDefaultButton(QMessageBox::Save);
  return box.exec() == QMessageBox::Save;
}

LiveSaveAnswer ask_live_video_or_captured_image(QWidget* parent) {
  QMessageBox box(parent);
  box.setWindowTitle(text("live-camera:save:live-or-capture:title"));
  box.setText(text("live-camera:save:live-or-capture:text"));
  box.setIcon(QMessageBox::Question);
  QPushButton* captured = box.addButton(text("live-camera:save:live-or-capture:captured-image"), QMessageBox::YesRole);
  box.addButton(text("live-camera:save:live-or-capture:live-video"), QMessageBox::NoRole);
  QPushButton* cancel = box.addButton(QMessageBox::Cancel);
  box.setDefaultButton(captured);
  box.setEscapeButton(cancel);
  box.exec();
  const QAbstractButton* clicked = box.clickedButton();
  LiveSaveAnswer answer;
  answer.answered = clicked && clicked != cancel;
  answer.captured = answer.answered && clicked == captured;
  return answer;
}

VNResult<bool> save_live_camera_image(const std::shared_ptr<ImageEditingContext>& context, int32_t mode,
                                      bool confirmed) {
  if (!context) return VNErrorPtr(no_bundle());
  if (!confirmed && !ask_overwrite_partially_loaded_image(context)) return false;
  const std::shared_ptr<EditCoreContext>& editing = context->get_editing_context();
  if (VNErrorPtr error = editing->save_annotation().get_error()) return error;
  // The still is chosen before the copy is made, so that a refused capture
  // leaves nothing half made in the library.
  VNResult<std::shared_ptr<BitmapImage>> still = choose_still(editing->get_editcore()->get_background(), mode);
  if (!still.ok()) return still.get_error();
  std::shared_ptr<ProjectFolder> folder = library_browser_folder();
  if (!folder) return VNErrorPtr(std::make_shared<VNError_ImageLibrary_NoLibraryDirectoryDefined>());
  if (!may_add_image_to(folder)) return false;
  std::shared_ptr<DataBundle> source = bundle_of(*context);
  if (!source) return no_bundle();
  CreateDataBundleLogic logic;
  logic.mode = CreateDataBundleLogic::in_folder;
  logic.target_folder = folder;
  VNResult<std::shared_ptr<DataBundle>> copy = logic.import_copy_of_bundle(source, true);
  if (!copy.ok()) return copy.get_error();
  if (still.value())
    if (VNErrorPtr error = write_still_into(copy.value(), still.value())) return error;
  mark_saved(*context);
  if (MainWindow* main = MainWindow::get_instance()) main->library_browser()->reload();
  return true;
}

VNResult<void> save_image_to_chosen_file(QWidget* parent, const std::shared_ptr<ImageEditingContext>& context,
                                         bool& saved) {
  saved = false;
  ImageSaveExports* exports = ImageSaveExports::get_instance();
  if (!exports || !context) return {};
  std::shared_ptr<DataBundle> bundle = bundle_of(*context);
  if (!bundle) return no_bundle();
  const std::string& target = context->get_origin_path();
  VNResult<bool> written = exports->export_to_file(parent, bundle, target, mime_type_for_filename(target));
  if (!written.ok()) return written.get_error();
  saved = written.value();
  return {};
}

bool save_image(QWidget* parent, const std::shared_ptr<ImageEditingContext>& context) {
  if (!context) return false;
  if (!ask_overwrite_partially_loaded_image(context)) return false;
  const std::shared_ptr<EditCoreContext>& editing = context->get_editing_context();
  if (VNErrorPtr error = editing->save_annotation().get_error()) {
    report_error(error);
    return false;
  }
  switch (context->get_source_kind()) {
    case ImageEditingContext::Source_Library: {
      mark_saved(*context);
      auto camera = std::dynamic_pointer_cast<BkgImage_Camera>(editing->get_editcore()->get_background());
      if (camera && camera->is_still_image()) {
        VNResult<bool> copied = save_live_camera_image(context, LiveSave_FrozenFrame, true);
        if (!copied.ok()) {
          report_error(copied.get_error());
          return false;
        }
      }
      return true;
    }
    case ImageEditingContext::Source_VniDocument:
      return save_vni_document(*context);
    case ImageEditingContext::Source_ImageFile:
    case ImageEditingContext::Source_PastedImage:
      return save_without_import(parent, context);
    case ImageEditingContext::Source_LiveCamera:
      return save_live_video(parent, context);
    default:
      return true;
  }
}

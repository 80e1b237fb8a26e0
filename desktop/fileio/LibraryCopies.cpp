#include "desktop/fileio/LibraryCopies.h"

#include <QString>

#include "base/core/VNError_InternalError.h"
#include "base/i18n/TranslationPool.h"
#include "desktop/dialogs/ErrorReporting.h"
#include "desktop/dialogs/MessageBoxes.h"
#include "desktop/editor/ImageEditingContext.h"
#include "desktop/fileio/ImportImages.h"
#include "desktop/fileio/SaveImage.h"
#include "desktop/library/FileBrowserModel.h"
#include "desktop/library/FileBrowserWidget.h"
#include "desktop/mainwindow/MainWindow.h"
#include "editcore/editor/EditCoreContext.h"
#include "library/operations/CreateDataBundleLogic.h"
#include "library/storage/DataBundle.h"
#include "library/storage/ImageLibraryErrors.h"
#include "library/storage/ProjectFolder.h"

namespace {

bool copy_into(const std::shared_ptr<const DataBundle>& bundle, const std::shared_ptr<ProjectFolder>& folder,
               bool add_copy_tag) {
  if (!folder) {
    report_error(std::make_shared<VNError_ImageLibrary_NoLibraryDirectoryDefined>());
    return false;
  }
  if (!bundle) {
    report_error(std::make_shared<VNError_InternalError>("the image has no library bundle"));
    return false;
  }
  CreateDataBundleLogic logic;
  logic.mode = CreateDataBundleLogic::in_folder;
  logic.target_folder = folder;
  VNResult<std::shared_ptr<DataBundle>> copy = logic.import_copy_of_bundle(bundle, add_copy_tag);
  if (!copy.ok()) {
    report_error(copy.get_error());
    return false;
  }
  return true;
}

}  // namespace

std::shared_ptr<ProjectFolder> library_browser_folder() {
  MainWindow* main = MainWindow::get_instance();
  FileBrowserWidget* browser = main ? main->library_browser() : nullptr;
  return browser ? browser->image_model()->content.get_folder() : nullptr;
}

bool import_editor_image_into_folder(const std::shared_ptr<ImageEditingContext>& context,
                                     const std::shared_ptr<ProjectFolder>& folder) {
  if (!context) return false;
  if (folder && !may_add_image_to(folder)) return false;
  if (context->get_source_kind() == ImageEditingContext::Source_Library &&
      !ask_yes_no_dialog(MessageType_Warning, QString::fromStdString(translate(
                                                  "import:import-to-library:image-already-exists:make-copy-question"))))
    return false;
  // The save below drops what this version could not read; the copy would carry the loss.
  if (!ask_overwrite_partially_loaded_image(context)) return false;
  const std::shared_ptr<EditCoreContext>& editing = context->get_editing_context();
  if (VNErrorPtr error = editing->save_annotation().get_error()) {
    report_error(error);
    return false;
  }
  return copy_into(std::dynamic_pointer_cast<DataBundle>(editing->get_data_bundle()), folder, false);
}

bool copy_bundle_into_folder(const std::shared_ptr<DataBundle>& bundle, const std::shared_ptr<ProjectFolder>& folder) {
  if (!bundle) return false;
  if (folder && !may_add_image_to(folder)) return false;
  return copy_into(bundle, folder, true);
}

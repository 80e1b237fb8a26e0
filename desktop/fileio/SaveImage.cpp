#include "desktop/fileio/SaveImage.h"

#include <QMessageBox>

#include "base/i18n/TranslationPool.h"
#include "desktop/dialogs/ErrorReporting.h"
#include "desktop/editor/ImageEditingContext.h"
#include "desktop/fileio/VNError_CannotSaveThisKindOfImage.h"
#include "editcore/editor/EditCore.h"
#include "editcore/editor/EditCoreContext.h"
#include "library/storage/DataBundle.h"
#include "library/storage/VNIDocument.h"

namespace {

QString text(const char* id) { return QString::fromStdString(translate(id)); }

bool ask_overwrite_partially_loaded_image(const EditCoreContext& editing) {
  if (editing.get_annotation_state() != EditCore::kLoadedNewerFormat) return true;
  QMessageBox box(QMessageBox::Warning, text("editor:overwrite-image-with-more-recent-version:title"),
                  text("editor:overwrite-image-with-more-recent-version:warning"),
                  QMessageBox::Save | QMessageBox::Cancel);
  box.setInformativeText(text("editor:overwrite-image-with-more-recent-version:question"));
  box.setDefaultButton(QMessageBox::Save);
  return box.exec() == QMessageBox::Save;
}

}  // namespace

bool save_image(QWidget*, const std::shared_ptr<ImageEditingContext>& context) {
  if (!context) return false;
  const std::shared_ptr<EditCoreContext>& editing = context->get_editing_context();
  const int32_t kind = context->get_source_kind();
  if (kind != ImageEditingContext::Source_Library && kind != ImageEditingContext::Source_VniDocument) {
    report_error(std::make_shared<VNError_CannotSaveThisKindOfImage>());
    return false;
  }
  if (!ask_overwrite_partially_loaded_image(*editing)) return false;
  if (VNErrorPtr error = editing->save_annotation().get_error()) {
    report_error(error);
    return false;
  }
  if (kind == ImageEditingContext::Source_VniDocument) {
    auto bundle = std::dynamic_pointer_cast<DataBundle>(editing->get_data_bundle());
    VNResult<std::vector<uint8_t>> bytes =
        bundle ? VNIDocument::create_from_bundle(bundle)
               : VNResult<std::vector<uint8_t>>(VNErrorPtr(std::make_shared<VNError_CannotSaveThisKindOfImage>()));
    if (!bytes.ok()) {
      report_error(bytes.get_error());
      return false;
    }
    if (VNErrorPtr error = context->save_vni_document(bytes.value(), ImageEditingContext::SaveOptions{})) {
      report_error(error);
      return false;
    }
  }
  editing->get_editcore()->get_undo_history().mark_saved();
  return true;
}

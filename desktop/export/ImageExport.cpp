#include "desktop/export/ImageExport.h"

#include "base/core/Path.h"
#include "base/files/FileIO.h"
#include "base/locks/DataLocker.h"
#include "desktop/export/DialogImageExport.h"
#include "desktop/fileio/ExportOperations.h"
#include "desktop/graphics/OpenGLBackend_Qt.h"
#include "library/storage/DataBundle.h"
#include "render/background/VNError_CannotRenderImage.h"
#include "render/export/ExportRenderJob.h"

VNResult<void> render_image_for_export(const std::shared_ptr<DataBundle>& bundle, const ImageExportSpec& spec,
                                       const std::string& path) {
  if (!bundle) return VNError_CannotRenderImage::with_cause("no name", nullptr);
  ExportRenderJob job;
  VNResult<void> prepared = job.prepare(bundle, spec);
  if (!prepared.ok()) return prepared.get_error();
  // Tells the background renders of this bundle; the export does not wait for them.
  std::shared_ptr<VNLock> lock =
      DataLocker::get_instance().lock(bundle->get_path(), LockMode::Shared, false, "lock:rendering");
  auto backend = std::make_shared<OpenGLBackend_Qt>();
  VNResult<std::vector<uint8_t>> bytes = job.get_image_data(backend, lock);
  if (!bytes.ok()) return bytes.get_error();
  // Safely: a failed write must not destroy an earlier file of that name.
  VNResult<void> written = write_with_backup(Path(path), bytes.value(), TemporarySweep::own_target);
  if (!written.ok()) return VNError_CannotRenderImage::with_cause(bundle->get_title(), written.get_error());
  return {};
}

VNResult<std::optional<ImageExportSpec>> run_image_export_dialog(
    QWidget* parent, const std::vector<std::shared_ptr<DataEntity>>& entities, bool with_options,
    const std::string& mime_type) {
  if (entities.empty()) return std::optional<ImageExportSpec>();
  std::unique_ptr<DialogImageExport> dialog = entities.size() == 1
                                                  ? std::make_unique<DialogImageExport>(parent, entities.front())
                                                  : std::make_unique<DialogImageExport>(parent, entities);
  if (!with_options) {
    dialog->set_format_selectable(false);
    dialog->select_format(mime_type);
  }
  if (dialog->exec() != QDialog::Accepted) return std::optional<ImageExportSpec>();
  return std::optional<ImageExportSpec>(dialog->get_image_export_spec());
}

void install_image_export() {
  ExportOperations::ImageExport group;
  group.run_dialog = run_image_export_dialog;
  group.render_image_for_export = [](const std::shared_ptr<DataBundle>& bundle, const ImageExportSpec& spec,
                                     const std::string& path) {
    return render_image_for_export(bundle, spec, path).get_error();
  };
  ExportOperations::install_image_export(std::move(group));
}

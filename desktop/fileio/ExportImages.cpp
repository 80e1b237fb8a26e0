/*
 * Takes a selection of library entries through checks, questions and dialogs to written files:
 * images, single-image documents, DXF drawings or a folder archive. The entry points for a
 * selection ask about unsaved changes and then pass on to a single or a multiple variant; those
 * variants do not ask again. A single export asks for a file name, a multiple one for a directory,
 * and the latter builds a job per entry for write_batch. An ExportRun carries the dialogs,
 * progress and closing message of one export. Cancelling is no error: it comes back as success,
 * with an empty path where a path is returned.
 */
#include "desktop/fileio/ExportImages.h"

#include <QMessageBox>

#include "base/core/AppConfig.h"
#include "base/core/Path.h"
#include "base/files/FileErrors.h"
#include "base/files/FileIO.h"
#include "base/files/FilenameUtils.h"
#include "base/i18n/TranslationPool.h"
#include "base/locks/DataLocker.h"
#include "base/locks/VNLock.h"
#include "desktop/dialogs/ErrorReporting.h"
#include "desktop/dialogs/ExportRun.h"
#include "desktop/dialogs/FileDialogs.h"
#include "desktop/dialogs/FileWritingJobs.h"
#include "desktop/editor/EditorWindow.h"
#include "desktop/editor/ImageEditingContext.h"
#include "desktop/fileio/ExportOperations.h"
#include "desktop/fileio/SaveImage.h"
#include "desktop/fileio/VNError_Export_DxfTakesOneImage.h"
#include "desktop/fileio/VNError_Export_InvalidFileName.h"
#include "desktop/fileio/VNError_Export_NotAvailable.h"
#include "desktop/graphics/OpenGLBackend_Qt.h"
#include "desktop/mainwindow/MainWindow.h"
#include "editcore/editor/EditCore.h"
#include "editcore/editor/EditCoreContext.h"
#include "library/export/ExportImagesSet.h"
#include "library/storage/DataBundle.h"
#include "library/storage/EntityExportFilename.h"
#include "library/storage/ProjectFolder.h"
#include "library/storage/VNIDocument.h"
#include "media/image/MimeTypes.h"
#include "render/background/VNError_CannotRenderImage.h"
#include "render/export/ExportRenderJob.h"

namespace {

// The masks share no bit: 0xff takes the eight lowest, the other three one higher bit each. They
// tell ask_file_name which file types to accept.
constexpr FileTypeMask kImageTypesMask = 0xff;
constexpr FileTypeMask kVniMask = 0x100;
constexpr FileTypeMask kVnfMask = 0x200;
constexpr FileTypeMask kDxfMask = 0x2000;

QString core_text(const char* id) { return QString::fromStdString(translate(id)); }

std::string wrong_suffix_message(const std::string& suffix) {
  return VNError::translate_with_arg("export:specific-format:invalid-filename-suffix", suffix);
}

// Wraps cause in an error that names what could not be written. Callers pass a path where one has
// been chosen, otherwise a title or a format name.
VNErrorPtr cannot_write(const std::string& name, const VNErrorPtr& cause) {
  auto error = std::make_shared<VNError_Files_CannotWriteFile>(name);
  error->set_cause(cause);
  return error;
}

// Accepts null, which gives an error with an empty title. Single exports return it before any
// dialog, batch jobs when they are run.
VNErrorPtr not_a_bundle(const std::shared_ptr<DataEntity>& entity) {
  return std::make_shared<VNError_CannotRenderImage>(entity ? entity->get_title() : std::string());
}

// Empty when the editor holds no bundle; find_unsaved_open_images skips such a window.
std::string path_of_bundle(const EditCoreContext& context) {
  std::shared_ptr<AnnotationBundle> bundle = context.get_data_bundle();
  return bundle ? bundle->get_path().to_string() : std::string();
}

// A selected folder covers itself and everything below it, while another entry covers just its own
// path. With folder a selected, an open image a/b/c is found; with image a/b selected, a/b alone
// is.
bool selection_holds(const EntityList& selection, const Path& path) {
  for (const std::shared_ptr<DataEntity>& entity : selection) {
    if (!entity) continue;
    const Path selected = entity->get_path();
    if (std::dynamic_pointer_cast<ProjectFolder>(entity) ? path.is_below_or_equal(selected) : path == selected)
      return true;
  }
  return false;
}

// The target of one entry of a batch: directory joined with the entry's
// export name, refused when the title leaves no name or the join would leave
// directory (titles arrive by sync, too).
VNResult<Path> batch_target(const Path& directory, const std::shared_ptr<DataEntity>& entity,
                            const std::string& suffix) {
  // The name is split again to judge the part before the suffix. For the suffix "vni", "plan.vni"
  // leaves "plan", whereas a bare ".vni" leaves an empty stem and is refused below.
  const std::string name = make_export_filename(*entity, suffix);
  const std::string tail = "." + suffix;
  const std::string stem =
      name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0
          ? name.substr(0, name.size() - tail.size())
          : name;
  // The joined path is tested as well as the name: the target must lie below directory and have it
  // as its direct parent, so a name that leads into a subfolder is refused too.
  const Path target = directory / name;
  if (stem.empty() || stem == "." || stem == ".." || !is_safe_path_part(name) ||
      !target.is_below_or_equal(directory) || target.get_parent() != directory)
    return VNErrorPtr(std::make_shared<VNError_Export_InvalidFileName>(entity->get_title()));
  return target;
}

std::string chosen_path(const SplitPath& chosen) { return (Path(chosen.directory) / chosen.get_filename()).to_string(); }

// Returns the path on success so that export_single_dxf can pass the result straight on.
// write_with_backup keeps the failure's detail, which becomes the cause of the error.
VNResult<std::string> write_file_safely(const std::string& path, const std::vector<uint8_t>& bytes) {
  VNResult<void> written = write_with_backup(Path(path), bytes, TemporarySweep::own_target);
  if (!written.ok()) return cannot_write(path, written.get_error());
  return path;
}

// A batch into directory with run's progress window (text), then its closing message.
VNResult<void> write_batch(ExportRun& run, const char* text, const std::vector<FileWritingJob>& jobs,
                           const Path& directory) {
  run.start(QString::fromStdString(translate(text)), static_cast<int32_t>(jobs.size()));
  // Filled in by confirm_overwrite_existing_files. The closing message uses this count and not
  // jobs.size(), since the two can differ.
  size_t written = 0;
  // The value of run.advance goes back to the writer after each step, which is how the progress
  // window has its say during the batch.
  VNResult<void> result = confirm_overwrite_existing_files(
      jobs, [&run](size_t done, size_t total) { return run.advance(int32_t(done), int32_t(total)); }, &written);
  // Closed before the result is examined, so the window is gone on failure and cancellation too
  // and does not stand behind a later message.
  run.close_progress();
  // A cancelled run returns its result without a closing message, even if some files had been
  // written by then.
  if (!result.ok() || run.cancelled()) return result;
  run.finish_with_files(static_cast<int32_t>(written), directory);
  return {};
}

}  // namespace

// Looks through the open editor windows rather than the selection, so an image inside a selected
// folder is found without listing that folder. No main window means no open images.
std::vector<std::shared_ptr<ImageEditingContext>> find_unsaved_open_images(const EntityList& selection) {
  std::vector<std::shared_ptr<ImageEditingContext>> found;
  MainWindow* main = MainWindow::get_instance();
  if (!main) return found;
  for (EditorWindow* window : main->editor_windows()) {
    const std::shared_ptr<EditCoreContext>& editing = window->get_editcore_context();
    // Windows without an editing context or without changes are passed over before their path is
    // worked out.
    if (!editing || editing->get_editcore()->is_unmodified(false)) continue;
    const std::string path = path_of_bundle(*editing);
    if (!path.empty() && selection_holds(selection, Path(path))) found.push_back(window->get_context());
  }
  return found;
}

// True means the export may go on: nothing was unsaved, everything was saved, or the user chose to
// export the stored state. False means stop, and callers return success for it, because the user
// either cancelled or has already seen the save error.
bool ask_export_with_unsaved_changes(QWidget* parent, const EntityList& selection) {
  const std::vector<std::shared_ptr<ImageEditingContext>> unsaved = find_unsaved_open_images(selection);
  if (unsaved.empty()) return true;
  QMessageBox box(QMessageBox::Warning, core_text("export:image-not-saved:dialog-title"),
                  core_text("export:image-not-saved:exporting-images-with-unsaved-changes:description"),
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
  box.setInformativeText(core_text("export:image-not-saved:exporting-images-with-unsaved-changes:question"));
  box.setDefaultButton(QMessageBox::Save);
  switch (box.exec()) {
    case QMessageBox::Save:
      // A failed save has shown its error; exporting the old state then
      // would look like a success.
      for (const std::shared_ptr<ImageEditingContext>& context : unsaved)
        if (!save_image(parent, context)) return false;
      return true;
    case QMessageBox::Discard:
      return true;
    // Covers Cancel and closing the box with Escape, which Qt maps to the Cancel button.
    default:
      return false;
  }
}

// Availability is tested before the question, so nobody is asked to save images for an export that
// cannot run. The single variant's path is dropped: get_error is null on success, which becomes an
// ok result.
VNResult<void> export_selected_images(QWidget* parent, const EntityList& selection) {
  if (selection.empty()) return {};
  if (!ExportOperations::image_export()) return VNErrorPtr(std::make_shared<VNError_Export_NotAvailable>("image export"));
  if (!ask_export_with_unsaved_changes(parent, selection)) return {};
  if (selection.size() == 1) return export_single_image(parent, selection.front()).get_error();
  return export_multiple_images(parent, selection);
}

// Needs no test for an installed export, as documents are written by VNIDocument directly.
VNResult<void> export_selected_as_vni(QWidget* parent, const EntityList& selection) {
  if (selection.empty() || !ask_export_with_unsaved_changes(parent, selection)) return {};
  if (selection.size() == 1) return export_single_vni(parent, selection.front()).get_error();
  return export_multiple_VNIs(parent, selection);
}

VNResult<void> export_selected_as_dxf(QWidget* parent, const EntityList& selection, float scale) {
  if (selection.empty()) return {};
  // A folder is no image, even with one inside: refused before any question.
  if (selection.size() > 1 || !std::dynamic_pointer_cast<DataBundle>(selection.front()))
    return VNErrorPtr(std::make_shared<VNError_Export_DxfTakesOneImage>());
  if (!ExportOperations::dxf_export()) return VNErrorPtr(std::make_shared<VNError_Export_NotAvailable>("DXF export"));
  if (!ask_export_with_unsaved_changes(parent, selection)) return {};
  // scale is handed through unchanged to the installed DXF export.
  return export_single_dxf(parent, selection.front(), scale).get_error();
}

VNResult<void> export_folder_as_vnf(QWidget* parent, const EntityList& selection) {
  const ExportOperations::ArchiveExport* archive = ExportOperations::archive_export();
  if (!archive) return VNErrorPtr(std::make_shared<VNError_Export_NotAvailable>("folder archive export"));
  if (!ask_export_with_unsaved_changes(parent, selection)) return {};
  // The set is filled before the file dialog opens because the proposed name is taken from it. The
  // first entry that cannot be listed ends the export with nothing written.
  ExportImagesSet set;
  for (const std::shared_ptr<DataEntity>& entity : selection)
    if (VNErrorPtr error = set.list_entities_for_export(entity)) return cannot_write("VNF", error);
  // The suffix is added before the name is made valid, so the rules of the current system apply to
  // the complete file name.
  const std::string proposed =
      make_valid_filename(set.get_proposed_title("vindral") + ".vnf", filename_rules_for_os(get_current_os()), 0);
  ExportRun run(parent, "vnf");
  std::optional<SplitPath> chosen = run.ask_file_name(proposed, kVnfMask, wrong_suffix_message(".vnf"));
  if (!chosen) return {};
  const std::string path = chosen_path(*chosen);
  // The archive is packed in one call: the window says what runs, without a count.
  run.start(QString::fromStdString(translate("pc:export:progress:vnf")), 0);
  VNResult<std::vector<uint8_t>> bytes = archive->export_vnf(set);
  // Closed ahead of the error check, so a failed packing does not leave the window open.
  run.close_progress();
  if (!bytes.ok()) return cannot_write(path, bytes.get_error());
  if (VNErrorPtr error = write_file_safely(path, bytes.value()).get_error()) return error;
  run.finish_with_file(Path(path));
  return {};
}

// Runs in a fixed order: image options, directory, target names, then rendering and writing. The
// names of the whole selection are checked while the job list is built, so one unusable title
// stops the batch before the first file is written.
VNResult<void> export_multiple_images(QWidget* parent, const EntityList& selection) {
  const ExportOperations::ImageExport* images = ExportOperations::image_export();
  if (!images) return VNErrorPtr(std::make_shared<VNError_Export_NotAvailable>("image export"));
  VNResult<std::optional<ImageExportSpec>> spec = images->run_dialog(parent, selection, true, std::string());
  if (!spec.ok()) return spec.get_error();
  // There are two layers here: an error from the dialog was returned above, while an empty
  // optional means it ended without a choice.
  if (!spec.value()) return {};
  ExportRun run(parent, "images");
  std::optional<Path> directory = run.ask_directory(core_text("export:multiple-images:target-directory:dialog-title"));
  if (!directory) return {};
  // A plain copy, since each job captures it by value and must not refer back into spec.
  const ImageExportSpec chosen = *spec.value();
  const std::string suffix = suffix_for_mime_type(chosen.mime_type);
  // One back end for the whole batch: each render makes and drops only its surface.
  std::shared_ptr<OpenGLBackend> backend = std::make_shared<OpenGLBackend_Qt>();
  std::vector<FileWritingJob> jobs;
  for (const std::shared_ptr<DataEntity>& entity : selection) {
    if (!entity) continue;
    VNResult<Path> target = batch_target(*directory, entity, suffix);
    if (!target.ok()) return VNError_CannotRenderImage::with_cause("multiple", target.get_error());
    // May be null, for example for a folder. The entry still gets a job, which then fails with
    // not_a_bundle when it is run.
    auto bundle = std::dynamic_pointer_cast<DataBundle>(entity);
    // Nothing is rendered while the list is built; the work happens when the job is called. The
    // captured shared pointers keep the entry, its bundle and the back end alive until then.
    jobs.push_back({target.value(), [bundle, entity, chosen, backend]() -> VNResult<std::vector<uint8_t>> {
                      if (!bundle) return not_a_bundle(entity);
                      ExportRenderJob job;
                      VNResult<void> prepared = job.prepare(bundle, chosen);
                      if (!prepared.ok()) return prepared.get_error();
                      // Serialised with the background renders of the same bundle.
                      std::shared_ptr<VNLock> lock =
                          DataLocker::get_instance().lock(bundle->get_path(), LockMode::Shared, false, "lock:rendering");
                      // lock returns an object even when the lock was not obtained, so is_held has
                      // to be asked before rendering.
                      if (!lock->is_held()) return VNErrorPtr(std::make_shared<VNError_CannotRenderImage>(bundle->get_title()));
                      return job.get_image_data(backend, lock);
                    }});
  }
  VNResult<void> written = write_batch(run, "pc:export:progress:images", jobs, *directory);
  if (!written.ok()) return VNError_CannotRenderImage::with_cause("multiple", written.get_error());
  return {};
}

// Like the image batch, but without an options dialog and without a lock taken here. Errors are
// returned as they are instead of being wrapped in a rendering error.
VNResult<void> export_multiple_VNIs(QWidget* parent, const EntityList& selection) {
  ExportRun run(parent, "vni");
  std::optional<Path> directory = run.ask_directory(core_text("pc:export:vni:multiple:output-dir:file-dialog:title"));
  if (!directory) return {};
  std::vector<FileWritingJob> jobs;
  for (const std::shared_ptr<DataEntity>& entity : selection) {
    // Null entries are left out of the job list and so do not count towards the progress total.
    if (!entity) continue;
    VNResult<Path> target = batch_target(*directory, entity, "vni");
    if (!target.ok()) return target.get_error();
    auto bundle = std::dynamic_pointer_cast<DataBundle>(entity);
    // The document is built in memory when the job runs; writing the bytes to the target is left
    // to write_batch.
    jobs.push_back({target.value(), [bundle, entity]() -> VNResult<std::vector<uint8_t>> {
                      if (!bundle) return not_a_bundle(entity);
                      return VNIDocument::create_from_bundle(bundle);
                    }});
  }
  return write_batch(run, "pc:export:progress:vni", jobs, *directory);
}

// Returns the written path, an empty string when either dialog was cancelled, or an error. Callers
// that need to know whether a file exists must test for the empty string.
VNResult<std::string> export_single_image(QWidget* parent, const std::shared_ptr<DataEntity>& entity) {
  const ExportOperations::ImageExport* images = ExportOperations::image_export();
  if (!images) return VNErrorPtr(std::make_shared<VNError_Export_NotAvailable>("image export"));
  auto bundle = std::dynamic_pointer_cast<DataBundle>(entity);
  if (!bundle) return not_a_bundle(entity);
  // The same dialog as for a batch, given a list of one.
  VNResult<std::optional<ImageExportSpec>> spec = images->run_dialog(parent, {entity}, true, std::string());
  if (!spec.ok()) return spec.get_error();
  if (!spec.value()) return std::string();
  const std::string suffix = suffix_for_mime_type(spec.value()->mime_type);
  ExportRun run(parent, "image");
  std::optional<SplitPath> chosen = run.ask_file_name(make_export_filename(*entity, suffix), kImageTypesMask,
                                                      translate("export:image:invalid-filename-suffix"));
  if (!chosen) return std::string();
  const std::string path = chosen_path(*chosen);
  run.start(QString::fromStdString(translate("pc:export:progress:images")), 1);
  // The installed operation receives the path and writes the file itself, unlike the batch jobs,
  // which return bytes for write_batch to write.
  VNErrorPtr error = images->render_image_for_export(bundle, *spec.value(), path);
  run.close_progress();
  if (error) return error;
  run.finish_with_file(Path(path));
  return path;
}

// Follows the same result convention as export_single_image. There is no progress window, just the
// file dialog and the closing message.
VNResult<std::string> export_single_vni(QWidget* parent, const std::shared_ptr<DataEntity>& entity) {
  auto bundle = std::dynamic_pointer_cast<DataBundle>(entity);
  if (!bundle) return not_a_bundle(entity);
  ExportRun run(parent, "vni");
  std::optional<SplitPath> chosen =
      run.ask_file_name(make_export_filename(*entity, "vni"), kVniMask, wrong_suffix_message(".vni"));
  if (!chosen) return std::string();
  const std::string path = chosen_path(*chosen);
  // The safe write: a failed export leaves an earlier document whole.
  if (VNErrorPtr error = VNIDocument::save_bundle(bundle, path)) return cannot_write(bundle->get_title(), error);
  run.finish_with_file(Path(path));
  return path;
}

VNResult<std::string> export_single_dxf(QWidget* parent, const std::shared_ptr<DataEntity>& entity, float scale) {
  const ExportOperations::DxfExport* dxf = ExportOperations::dxf_export();
  if (!dxf) return VNErrorPtr(std::make_shared<VNError_Export_NotAvailable>("DXF export"));
  auto bundle = std::dynamic_pointer_cast<DataBundle>(entity);
  if (!bundle) return not_a_bundle(entity);
  // The drawing is made before a name is asked for, so a failure or an empty drawing ends the
  // export without a file dialog.
  VNResult<ExportOperations::DxfDrawing> drawing = dxf->export_dxf(bundle, scale);
  if (!drawing.ok()) return cannot_write(entity->get_title(), drawing.get_error());
  if (!drawing.value().has_entities) {
    // The message is shown here and an empty path returned, so the caller sees no error and does
    // not report a second time.
    report_message(MessageKind::Warning, translate("pc:export:dxf:error:no-entities"), nullptr);
    return std::string();
  }
  ExportRun run(parent, "dxf");
  std::optional<SplitPath> chosen =
      run.ask_file_name(make_export_filename(*entity, "dxf"), kDxfMask, wrong_suffix_message(".dxf"));
  if (!chosen) return std::string();
  const std::string path = chosen_path(*chosen);
  VNResult<std::string> written = write_file_safely(path, drawing.value().bytes);
  // The closing message depends on the write; a failed one goes back to the caller as the error in
  // written.
  if (written.ok()) run.finish_with_file(Path(path));
  return written;
}

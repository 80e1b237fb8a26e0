/*
 * Turns a tree of library entities into one ZIP archive. export_zip walks the tree through
 * add_to_zip_recursively, which picks names per level and hands data bundles to add_bundle; it
 * then makes the PDF and VNF files in a temporary directory and adds them at the root. Entries are
 * registered as file paths and read when close_archive runs, so the source files must last until
 * then. entry_count_ tells an empty archive from a filled one, and written_to_ tells
 * write_zip_file whether the target is already in place.
 */
#include "render/archive/ExportZIP.h"

#include <algorithm>
#include <functional>

#include "base/core/CrashLog.h"
#include "base/core/VNError_InternalError.h"
#include "base/files/Directory.h"
#include "base/files/FileIO.h"
#include "base/files/FilenameUtils.h"
#include "base/json/JsonParser.h"
#include "base/platform/AppDirectories.h"
#include "editcore/document/VNMFile.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage.h"
#include "library/export/ExportVNF.h"
#include "library/export/VNError_CannotCreateZIPFile.h"
#include "library/export/VNError_Export_Cancelled.h"
#include "library/export/VNError_Export_NoImagesToWrite.h"
#include "library/storage/DataBundle.h"
#include "media/image/MimeTypes.h"
#include "render/export/ExportRenderJob.h"
#include "render/report/NativePdfWriter.h"

namespace {

// The helpers below wrap their errors here at the source, so callers hand those on unchanged;
// wrapping again would nest one error of this kind in another.
VNErrorPtr cannot_create_zip(const VNErrorPtr& cause) {
  return VNError_CannotCreateZIPFile::with_cause(std::make_shared<VNError_CannotCreateZIPFile>(), cause);
}

bool zip_name_taken(const std::vector<std::string>& list, const std::string& name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

// title made a valid name, unique among the names of its level (the
// titles' rule), then numbered on while a name it forms is an entry of the
// level already. The name and its forms are registered.
std::string unique_level_name(UsedFilenames& names, std::vector<std::string>& entries, const std::string& title,
                              const std::function<std::vector<std::string>(const std::string&)>& forms) {
  const std::string valid = make_valid_filename(title, FilenameRules_Export, 1);
  ParsedFilename parsed = make_unique_filename_in_list(names, Path(valid), false);
  std::string name = zip_name_taken(names.used, valid) ? parsed.to_string() : valid;
  // The bare name is checked against names.used and its forms against entries, since either can
  // collide alone. With JPEG files, "A" registers "A-original.jpg" for its photo; a later
  // "A-original" is a new name, but its render would also be "A-original.jpg", so it is numbered.
  auto clashes = [&](const std::string& n) {
    for (const std::string& form : forms(n))
      if (zip_name_taken(entries, form)) return true;
    return zip_name_taken(names.used, n);
  };
  while (clashes(name)) {
    // The first number given is 2, as the unnumbered name counts as the first; further clashes
    // lead to 3, 4 and so on.
    names.last_number = names.last_number == 0 ? 2 : names.last_number + 1;
    parsed.set_number(names.last_number);
    name = parsed.to_string();
  }
  names.used.push_back(name);
  for (const std::string& form : forms(name)) entries.push_back(form);
  return name;
}

// The text after the last dot of the last path part, without the dot: "a.b/photo.tar.gz" gives
// "gz", while "a.b/photo" gives an empty string because dots in directories are not looked at.
std::string suffix_of(const std::string& file) {
  const std::string last = Path(file).get_last_part();
  const size_t dot = last.rfind('.');
  return dot == std::string::npos ? std::string() : last.substr(dot + 1);
}

// Removes the temporary directory of one export when it goes.
struct TemporaryExportDirectory {
  // The path stays empty until a directory has been made, so an export that needs none deletes
  // nothing. A destructor cannot return an error, hence the dropped result.
  ~TemporaryExportDirectory() {
    if (!path.empty()) (void)delete_directory_recursive(path, true);
  }
  Path path;
};

}  // namespace

void ExportZIP::MyPdfExportCallback::on_progress(int32_t done, int32_t total) {
  (void)total;
  if (!mExporter) {
    crash_log_soft_check("assert ", "pdf-callback", "MyPdfExportCallback::on_progress, mExporter==null");
    return;
  }
  // The count is kept in the exporter as well, because export_zip reports it once more in phase 2
  // after this callback is gone.
  mExporter->pdf_progress = done;
  mExporter->tell_listener(mExporter->images_done, mExporter->images_total, done, mExporter->pdf_total, 1);
}

bool ExportZIP::MyPdfExportCallback::is_cancelled() {
  return mExporter && mExporter->listener && mExporter->listener->is_cancelled();
}

// The writer needs the target to stream to it; the copy in output_file_ becomes written_to_ once
// the archive is closed without error.
void ExportZIP::set_output_file(const Path& target) {
  output_file_ = target;
  zip.set_output_file(target);
}

// A data bundle counts as one and its children are not visited; other nodes count only through
// their children. A folder with two bundles and a subfolder with one gives 2 + 1 = 3.
int32_t ExportZIP::count_images(const std::vector<ExportImagesSetNode>& nodes) {
  int32_t count = 0;
  for (const ExportImagesSetNode& node : nodes)
    count += node.entity && node.entity->is_data_bundle() ? 1 : count_images(node.children);
  return count;
}

void ExportZIP::tell_listener(int32_t done, int32_t total, int32_t progress, int32_t pdf, int32_t phase) {
  if (listener) listener->on_progress(done, total, progress, pdf, phase);
}

// Counts the entry only after the writer has accepted it, because export_zip relies on the count
// to recognise an empty archive.
VNResult<void> ExportZIP::add_entry(const Path& name, const std::string& file) {
  if (auto error = zip.add_file(name.to_string(), file).get_error()) return cannot_create_zip(error);
  ++entry_count_;
  return {};
}

// Directories count as entries too, so a selection holding just an empty folder still gives an
// archive when an image option is on.
VNResult<void> ExportZIP::add_directory_entry(const Path& name) {
  if (auto error = zip.add_directory(name.to_string()).get_error()) return cannot_create_zip(error);
  ++entry_count_;
  return {};
}

VNResult<void> ExportZIP::export_zip(const std::shared_ptr<OpenGLBackend>& backend, NativePdfWriter& writer,
                                     StringSortingPredicate* comparator) {
  zip.clear();
  entry_count_ = 0;
  // Forgets the previous run's file; otherwise write_zip_file could take an old archive at the
  // same path for this one.
  written_to_ = Path();
  missing_originals.clear();
  images_total = count_images(selection.get_nodes());
  if (options.include_annotated_images) annotated_images_total = images_total;
  if (options.include_pdf_file) pdf_total = images_total;

  // With only the PDF or VNF chosen the walk is skipped, so the archive gets no folder entries
  // either.
  if (options.include_annotated_images || options.include_original_images || options.include_detail_images ||
      options.include_audio_notes) {
    if (auto error = add_to_zip_recursively(Path(), selection.get_nodes(), backend).get_error()) return error;
  }

  // The files made here are read when the archive is closed: the directory
  // goes only after that, on every way out.
  TemporaryExportDirectory temporary;
  if (options.include_pdf_file || options.include_vnf_file) {
    AppDirectories* directories = AppDirectories::get_instance();
    if (!directories) return cannot_create_zip(std::make_shared<VNError_InternalError>("no application directories"));
    VNResult<std::string> made = directories->create_unique_temporary_directory();
    if (!made.ok()) return cannot_create_zip(made.get_error());
    temporary.path = Path(made.value());
  }

  if (options.include_pdf_file) {
    writer.apply_settings(options.pdf_settings);
    if (VNErrorPtr error = writer.set_export_set(selection, comparator)) return cannot_create_zip(error);
    MyPdfExportCallback callback(this);
    PdfExportCallback* previous = writer.callback;
    // callback is a local object while the writer belongs to the caller, so the old pointer is put
    // back before the error is looked at; returning earlier would leave the writer pointing at a
    // destroyed object.
    writer.callback = &callback;
    const Path pdf = temporary.path / "output.pdf";
    VNErrorPtr error = writer.write_pdf(pdf.to_string(), backend);
    writer.callback = previous;
    if (error) return cannot_create_zip(error);
    if (auto added = add_entry(Path(selection.get_proposed_pdf_filename()), pdf.to_string()).get_error())
      return added;
  }
  tell_listener(images_done, annotated_images_total, pdf_progress, pdf_total, 2);

  if (options.include_vnf_file) {
    ExportVNF vnf;
    vnf.set = selection;
    const Path file = temporary.path / "output.vnf";
    if (auto error = write_vnf_file(vnf, file).get_error()) return cannot_create_zip(error);
    const std::string name =
        make_valid_filename(selection.get_proposed_title("vindral") + ".vnf", FilenameRules_Export, 1);
    if (auto error = add_entry(Path(name), file.to_string()).get_error()) return error;
  }

  // write_vnf_file is given no listener, so a stop asked for during that step is noticed here,
  // before packing begins.
  if (listener && listener->is_cancelled()) return cannot_create_zip(std::make_shared<VNError_Export_Cancelled>());
  // An archive without entries is no ZIP file at all.
  if (entry_count_ == 0) return cannot_create_zip(std::make_shared<VNError_Export_NoImagesToWrite>());
  // The result is computed before temporary is destroyed, so the PDF and VNF files still exist
  // while they are packed.
  return close_archive();
}

VNResult<void> ExportZIP::close_archive() {
  // The entries' files are read and packed only now: the listener follows
  // this pass and may stop it until the archive is in place.
  bool cancelled = false;
  zip.set_close_progress([this, &cancelled](double share) {
    if (!listener) return true;
    listener->on_writing(share);
    // Once asked, the answer stands: libzip passes over some of them, and
    // the last comes before the archive is put in place.
    cancelled = cancelled || listener->is_cancelled();
    return !cancelled;
  });
  VNErrorPtr error = zip.close().get_error();
  // The function installed above refers to the local variable cancelled, so it must not stay in
  // the writer after this method returns.
  zip.set_close_progress(nullptr);
  // Tested before error, so that a stop is reported as a cancellation whatever close returned.
  if (cancelled) return cannot_create_zip(std::make_shared<VNError_Export_Cancelled>());
  if (error) return cannot_create_zip(error);
  written_to_ = output_file_;
  return {};
}

VNResult<void> ExportZIP::write_zip_file(const Path& target) {
  // written_to_ is empty for an archive built in memory; the first test keeps that from matching
  // an empty target.
  if (!written_to_.empty() && written_to_ == target) return {};
  const std::vector<uint8_t>& bytes = zip.get_output();
  if (bytes.empty()) return cannot_create_zip(std::make_shared<VNError_Export_NoImagesToWrite>());
  if (auto error = write_with_backup(target, bytes, TemporarySweep::own_target).get_error()) return cannot_create_zip(error);
  return {};
}

VNResult<void> ExportZIP::add_to_zip_recursively(const Path& directory, const std::vector<ExportImagesSetNode>& nodes,
                                                 const std::shared_ptr<OpenGLBackend>& backend) {
  // The root level has an empty path and gets no entry of its own; a folder's entry name ends in a
  // slash.
  if (!directory.empty()) {
    if (auto error = add_directory_entry(Path(directory.to_string() + "/")).get_error()) return error;
  }
  // Fresh lists for each level: equal titles are numbered within one folder but may repeat in
  // different ones.
  UsedFilenames names;
  std::vector<std::string> entries;
  for (const ExportImagesSetNode& node : nodes) {
    if (!node.entity) continue;
    if (!node.entity->is_data_bundle()) {
      // Folders share entries with the bundles beside them. If bundle "A" has registered
      // "A-extra/", a folder titled "A-extra" is numbered instead of mixing its content with the
      // bundle's extra files.
      const std::string name = unique_level_name(names, entries, node.entity->get_title(),
                                                 [](const std::string& n) { return std::vector<std::string>{n + "/"}; });
      if (auto error = add_to_zip_recursively(directory / name, node.children, backend).get_error()) return error;
      continue;
    }
    if (auto error = add_bundle(directory, node.entity, names, entries, backend).get_error()) return error;
  }
  return {};
}

// Works in three steps: find the photo and extra files, choose a name that is free for everything
// they form, then add the entries. A bundle that yields nothing still takes up its name at this
// level.
VNResult<void> ExportZIP::add_bundle(const Path& directory, const std::shared_ptr<DataEntity>& entity,
                                     UsedFilenames& names, std::vector<std::string>& entries,
                                     const std::shared_ptr<OpenGLBackend>& backend) {
  if (listener && listener->is_cancelled()) return cannot_create_zip(std::make_shared<VNError_Export_Cancelled>());
  auto bundle = std::dynamic_pointer_cast<DataBundle>(entity);
  if (!bundle) return cannot_create_zip(std::make_shared<VNError_InternalError>("not a data bundle"));
  std::shared_ptr<VNMFile> annotation = bundle->copy_vnm_file();

  // What the bundle gives is known before its name is chosen, so that the
  // name can be numbered on when one of the names it forms is taken.
  std::string photo;
  if (options.include_original_images) {
    bool read = false;
    if (annotation) {
      // create_from_json reads from a parser, so the document goes through text. The replace
      // handler substitutes invalid UTF-8, where the default one would throw.
      JsonParser parser(annotation->document().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
      VNResult<std::shared_ptr<GLBackgroundImage>> background =
          GLBackgroundImage::create_from_json(parser, bundle->get_path(), BkgImageLoadMode::Header);
      if (background.ok() && background.value() && !parser.get_error()) {
        // Set before the file name is looked at: a background that loads but names no file is not
        // listed as a missing original.
        read = true;
        std::optional<std::string> file = background.value()->get_image_filename();
        if (file && !file->empty()) photo = *file;
      }
    }
    // The render and the extra files still go in; the caller shows the list.
    if (!read) missing_originals.push_back(bundle->get_title());
  }
  std::vector<AuxiliaryFile> extras;
  if ((options.include_detail_images || options.include_audio_notes) && annotation) {
    for (const AuxiliaryFile& file : annotation->list_referenced_files(false, "ExportZIP::add_to_zip_recursively")) {
      // Files of any other kind are left out.
      if ((file.kind == 1 && options.include_detail_images) || (file.kind == 2 && options.include_audio_notes))
        extras.push_back(file);
    }
  }
  const std::string photo_suffix = suffix_of(photo);
  const std::string render_suffix = suffix_for_mime_type(options.annotated_image_spec.mime_type);
  // The order and conditions here must match the adding code below, which takes names by
  // formed[next++]. For "Bridge" with a PNG photo, a jpg render and extras the forms are
  // "Bridge-original.png", "Bridge.jpg" and "Bridge-extra/"; without a photo, "Bridge.jpg" moves
  // to index 0.
  auto forms = [&](const std::string& n) {
    std::vector<std::string> out;
    if (!photo.empty()) out.push_back(n + "-original" + (photo_suffix.empty() ? "" : "." + photo_suffix));
    if (options.include_annotated_images) out.push_back(n + "." + render_suffix);
    if (!extras.empty()) out.push_back(n + "-extra/");
    return out;
  };
  const std::string name = unique_level_name(names, entries, bundle->get_title(), forms);
  const std::vector<std::string> formed = forms(name);
  size_t next = 0;

  if (!photo.empty()) {
    if (auto error = add_entry(directory / formed[next++], photo).get_error()) return error;
  }
  if (options.include_annotated_images) {
    ExportRenderJob job;
    if (auto error = job.prepare(bundle, options.annotated_image_spec).get_error()) return cannot_create_zip(error);
    if (auto error = job.get_image_data(backend, nullptr).get_error()) return cannot_create_zip(error);
    // The archive takes files, not bytes, so the image data returned above is used only for its
    // error and the render's file in the cache is added.
    const auto [render, found] = job.find_cached_render();
    if (!found) return cannot_create_zip(std::make_shared<VNError_InternalError>("render not in the cache"));
    if (auto error = add_entry(directory / formed[next++], render).get_error()) return error;
    ++images_done;
    tell_listener(images_done, annotated_images_total, 0, pdf_total, 0);
  }
  if (!extras.empty()) {
    // Kept without the slash so that file names can be joined to it; the directory entry adds the
    // slash itself.
    const Path extra = directory / (name + "-extra");
    if (auto error = add_directory_entry(Path(extra.to_string() + "/")).get_error()) return error;
    for (const AuxiliaryFile& file : extras) {
      if (auto error = add_entry(extra / file.filename, (bundle->get_path() / file.filename).to_string()).get_error())
        return error;
    }
  }
  return {};
}

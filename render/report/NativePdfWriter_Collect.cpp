// The sections and renders of a report's pictures.
#include <cmath>

#include "base/core/CrashLog.h"
#include "base/i18n/TranslationPool.h"
#include "editcore/document/VNMFile.h"
#include "library/export/ImageExportSpec.h"
#include "library/export/VNError_CannotGeneratePdf.h"
#include "library/export/VNError_Export_Cancelled.h"
#include "library/export/VNError_Export_NoImagesToWrite.h"
#include "library/script/ScriptObject_Exif.h"
#include "library/storage/DataBundle.h"
#include "library/storage/ProjectFolder.h"
#include "render/export/ExportRenderJob.h"
#include "render/report/NativePdfWriter.h"
#include "render/report/PdfExportCallback.h"
#include "render/report/PdfImage.h"

namespace {

VNErrorPtr cannot_generate_pdf(const VNErrorPtr& cause) {
  return VNError_CannotGeneratePdf::with_cause(std::make_shared<VNError_CannotGeneratePdf>(), cause);
}

}  // namespace

// The sort settings go into a copy, so the caller's set keeps its own. Both members change only
// after collect_sections succeeds: a failed call leaves the previous set and its sections in step.
// The comparator pointer stays in the kept set and must outlive any later sorting with it.
VNErrorPtr NativePdfWriter::set_export_set(const ExportImagesSet& set, StringSortingPredicate* comparator) {
  ExportImagesSet copy = set;
  copy.sorting_criterion = sorting_criterion;
  copy.sorting_direction = sorting_direction;
  copy.string_comparator = comparator;
  std::vector<PdfFolderSection> sections;
  if (VNErrorPtr error = collect_sections(copy, image_title_expr, image_caption_expr, sections))
    return cannot_generate_pdf(error);
  export_set_ = std::move(copy);
  sections_ = std::move(sections);
  return nullptr;
}

VNErrorPtr NativePdfWriter::collect_sections(const ExportImagesSet& set, const std::string& title_expr,
                                             const std::string& caption_expr,
                                             std::vector<PdfFolderSection>& sections) {
  // A set with nothing added still lists the root's (empty) batch.
  const std::vector<ExportBatch> batches =
      set.get_nodes().empty() ? std::vector<ExportBatch>() : set.create_batch_list();
  if (batches.empty()) return std::make_shared<VNError_Export_NoImagesToWrite>();
  // Built aside and moved out at the end, so the caller's vector is untouched when there is
  // nothing to write.
  std::vector<PdfFolderSection> out;
  for (const ExportBatch& batch : batches) {
    PdfFolderSection section;
    section.path = batch.title;
    for (const ExportBatchEntry& image : batch.entries) {
      PdfSectionEntry entry;
      entry.bundle = image.bundle;
      entry.folder = batch.folder;
      const StringScriptFormatter formatter = make_image_script_formatter(entry);
      // The two scripts fail differently: a title shows the error's message, while a caption falls
      // back to the bundle's own title.
      entry.title = formatter.format_or_error_message(title_expr);
      entry.caption = formatter.format_or_default(caption_expr, image.bundle ? image.bundle->get_title() : "");
      section.entries.push_back(std::move(entry));
    }
    // An empty folder gets one entry without a bundle, so its description still reaches the image
    // list; group_image_pages passes over such records, so they take no slot.
    if (section.entries.empty()) {
      PdfSectionEntry placeholder;
      placeholder.folder = batch.folder;
      section.entries.push_back(std::move(placeholder));
    }
    out.push_back(std::move(section));
  }
  sections = std::move(out);
  return nullptr;
}

StringScriptFormatter NativePdfWriter::make_image_script_formatter(const PdfSectionEntry& entry) {
  StringScriptFormatter formatter;
  formatter.add_now();
  formatter.add_data_bundle(entry.bundle);
  std::shared_ptr<ProjectFolder> parent;
  // A parent that cannot be read is passed on as an empty folder and the title is still made;
  // render_images stops on the same error.
  if (entry.bundle) {
    auto found = entry.bundle->get_parent_folder();
    if (!found.get_error()) parent = found.value();
  }
  formatter.add_folder(parent);
  formatter.set_member("exif", std::make_shared<ScriptObject_Exif>(entry.bundle));
  return formatter;
}

ScriptDescriptionRoot NativePdfWriter::add_pdf_image_folder_script_description() {
  ScriptDescriptionRoot root = make_script_root_description();
  add_now_script_description(root);
  add_image_script_description(root);
  std::string help = translate("stringscript:root:member:pdf-image-folder");
  add_folder_script_description(root, help);
  return root;
}

// The square's side is the longer side of the paper's share for each picture. On 595 x 842 paper,
// two pictures a page give max(595, 421) = 595 and six give max(198.3, 280.7) = 280.7.
double NativePdfWriter::get_max_image_extent() const {
  const double w = paper_width_, h = paper_height_;
  switch (get_images_per_page()) {
    case 1: return std::max(w, h);
    case 2: return std::max(w, h / 2);
    case 4: return std::max(w / 2, h / 2);
    case 6: return std::max(w / 3, h / 3);
    default: return h;
  }
}

int32_t NativePdfWriter::get_render_size() const {
  // Rounds to the nearest pixel: 595 points at 150 dpi are 1239.6, which gives 1240.
  const double wanted = std::trunc(get_max_image_extent() * image_dpi / 72.0 + 0.5);
  // The negated test sends NaN to the cap too, so the cast below sees only values that fit. 2384
  // points at 300 dpi would be 9933 pixels and render at 8192.
  if (!(wanted <= kMaxRenderSide)) {
    crash_log_message("NativePdfWriter::get_render_size",
                      "render side " + std::to_string(wanted) + " capped at " + std::to_string(kMaxRenderSide));
    return kMaxRenderSide;
  }
  return wanted < 1 ? 1 : static_cast<int32_t>(wanted);
}

VNErrorPtr NativePdfWriter::render_images(const std::shared_ptr<OpenGLBackend>& renderer) {
  int32_t total = 0;
  for (const auto& section : sections_) total += static_cast<int32_t>(section.entries.size());
  int32_t done = 0;
  ImageExportSpec spec;
  spec.mime_type = "image/jpeg";
  spec.image_quality = image_render.image_quality;
  spec.image_fit_mode = image_render.image_fit_mode;
  spec.canvas_size_mode = image_render.canvas_size_mode;
  spec.custom_canvas_width = image_render.custom_canvas_width;
  spec.custom_canvas_height = image_render.custom_canvas_height;
  spec.background_color = static_cast<uint32_t>(image_render.background_color);
  spec.msaa_samples = image_render.msaa_samples;
  spec.supersampling_factor = image_render.supersampling_factor;
  spec.show_title = image_render.show_title;
  spec.text_overlay_expr = image_render.text_overlay_expr;
  spec.show_company_logo = image_render.show_company_logo;
  // With a density set, a square box of get_render_size pixels replaces the fit and canvas modes
  // copied above; at 0 dpi those stay as chosen.
  if (image_dpi != 0) {
    const int32_t s = get_render_size();
    spec.image_fit_mode = static_cast<int32_t>(ImageFitMode::Fit);
    spec.canvas_size_mode = static_cast<int32_t>(CanvasSizeMode::CustomFitExpand);
    spec.custom_canvas_width = s;
    spec.custom_canvas_height = s;
  }
  // An error further down leaves a partial list; generate then returns before generate_document
  // can use it.
  images_.clear();
  for (const auto& section : sections_) {
    bool first = true;
    for (const auto& entry : section.entries) {
      auto image = std::make_shared<PdfImage>();
      image->starts_folder = first;
      image->folder_path = Path(section.path);
      image->caption = entry.caption;
      first = false;
      if (entry.bundle) {
        // Cancelling takes effect between pictures; a render under way is finished first.
        if (callback && callback->is_cancelled()) return cannot_generate_pdf(std::make_shared<VNError_Export_Cancelled>());
        ExportRenderJob job;
        if (VNErrorPtr error = job.prepare(entry.bundle, spec).get_error()) return cannot_generate_pdf(error);
        // The encoded bytes are dropped and only the file's path is kept; generate_document reads
        // the file again when it embeds the picture.
        if (VNErrorPtr error = job.get_image_data(renderer, nullptr).get_error()) return cannot_generate_pdf(error);
        ++done;
        if (callback) callback->on_progress(done, total);
        // Asked after get_image_data, which stores a new render in the cache; before that there
        // may be no path to find.
        image->file_path = job.find_cached_render().first;
        // 1 makes generate_document load the file as JPEG, any other nonzero value as PNG, so this
        // must match the MIME type set above.
        image->is_picture = 1;
        image->title = entry.title;
        image->annotation_file = entry.bundle->get_vnm_file();
        auto parent = entry.bundle->get_parent_folder();
        if (VNErrorPtr error = parent.get_error()) return cannot_generate_pdf(error);
        image->folder_description = parent.value() ? parent.value()->get_ifd_const() : nullptr;
      } else {
        image->folder_description = entry.folder ? entry.folder->get_ifd_const() : nullptr;
      }
      images_.push_back(std::move(image));
    }
  }
  return nullptr;
}

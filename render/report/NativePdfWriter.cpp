/*
 * Takes over a report's settings and derives the paper size, the root folder and the font paths
 * from the writer's state. apply_settings has to come before set_export_set, which reads the sort
 * order and the script expressions from the fields it fills. The paper size kept here in points
 * later drives both the render size of the pictures and the page geometry.
 */
#include "render/report/NativePdfWriter.h"

#include "base/core/Path.h"
#include "library/storage/ProjectFolder.h"
#include "render/report/PdfImage.h"

// The default paper is 595 x 842 points, so a writer given no settings still has a page to lay
// out.
NativePdfWriter::NativePdfWriter() { set_paper_size(0); }

NativePdfWriter::~NativePdfWriter() = default;

void NativePdfWriter::apply_settings(const PdfExportSettings& s) {
  num_images_per_page = s.num_images_per_page;
  image_dpi = s.image_dpi;
  page_orientation = static_cast<int32_t>(s.page_orientation);
  may_rotate_images = s.may_rotate_images;
  page_separation = static_cast<int32_t>(s.page_separation);
  show_folder_notes = s.show_folder_notes;
  show_toc = s.show_toc;
  page_numbering = static_cast<int32_t>(s.page_numbering);
  image_notes_relative_area_size = s.image_notes_relative_area_size;
  vertical_table_titles = s.vertical_table_titles;
  sorting_criterion = s.sorting_criterion;
  sorting_direction = s.sorting_direction;
  image_title_expr = s.image_title_expr;
  image_caption_expr = s.image_caption_expr;
  template_id = s.template_id;
  table_spec_id = s.table_spec_id;
  image_render = s.image_render;
  set_paper_size(0);
  // Custom sizes are taken as points and not checked here; generate_document refuses paper at most
  // 40 mm wide or 50 mm high, or with a side over 14400 points.
  if (s.paper_size == PdfPaperSize::custom)
    set_custom_paper_size(s.custom_paper_width, s.custom_paper_height);
  else
    set_paper_size(static_cast<int32_t>(s.paper_size));
}

std::pair<double, double> NativePdfWriter::paper_size_in_points(int32_t choice) {
  switch (choice) {
    case 0: return {595, 842};
    case 1: return {842, 1191};
    case 2: return {1191, 1684};
    case 3: return {1684, 2384};
    case 4: return {612, 792};
    case 5: return {612, 1008};
    // An unknown choice ends as an empty paper, which generate_document refuses.
    default: return {0, 0};
  }
}

void NativePdfWriter::set_paper_size(int32_t choice) {
  const auto size = paper_size_in_points(choice);
  paper_width_ = size.first;
  paper_height_ = size.second;
}

void NativePdfWriter::set_custom_paper_size(double width, double height) {
  paper_width_ = width;
  paper_height_ = height;
}

std::shared_ptr<ProjectFolder> NativePdfWriter::get_root_folder() const { return export_set_.get_root_folder(); }

std::shared_ptr<const IFDFile> NativePdfWriter::get_root_folder_description() const {
  const auto root = get_root_folder();
  return root ? root->get_ifd_const() : nullptr;
}

std::string NativePdfWriter::get_regular_font_path() const {
  return Path::join(Path(font_dir), Path(regular_font_name)).to_string();
}

std::string NativePdfWriter::get_bold_font_path() const {
  return Path::join(Path(font_dir), Path(bold_font_name)).to_string();
}

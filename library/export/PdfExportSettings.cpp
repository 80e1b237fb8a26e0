#include "library/export/PdfExportSettings.h"

#include <nlohmann/json.hpp>

#include "base/enums/EnumNames_Library.h"
#include "base/json/JsonParser.h"

bool PdfExportSettings::operator==(const PdfExportSettings& o) const {
  return num_images_per_page == o.num_images_per_page && paper_size == o.paper_size &&
         custom_paper_width == o.custom_paper_width && custom_paper_height == o.custom_paper_height &&
         image_dpi == o.image_dpi && page_orientation == o.page_orientation &&
         may_rotate_images == o.may_rotate_images && page_separation == o.page_separation &&
         show_folder_notes == o.show_folder_notes && show_toc == o.show_toc &&
         page_numbering == o.page_numbering &&
         image_notes_relative_area_size == o.image_notes_relative_area_size &&
         vertical_table_titles == o.vertical_table_titles && sorting_criterion == o.sorting_criterion &&
         sorting_direction == o.sorting_direction && image_title_expr == o.image_title_expr &&
         image_caption_expr == o.image_caption_expr && template_id == o.template_id &&
         table_spec_id == o.table_spec_id && image_render == o.image_render;
}

nlohmann::json PdfExportSettings::to_json() const {
  nlohmann::json j = nlohmann::json::object();
  j["num-images-per-page"] = num_images_per_page;
  j["paper-size"] = enum_to_string(enum_names::paper_size(), paper_size);
  j["page-orientation"] = enum_to_string(enum_names::page_orientation(), page_orientation);
  j["page-separation"] = enum_to_string(enum_names::page_separation(), page_separation);
  j["page-numbering-choice"] = enum_to_string(enum_names::page_numbering(), page_numbering);
  j["image-dpi"] = image_dpi;
  j["may-rotate-images"] = may_rotate_images;
  j["show-folder-notes"] = show_folder_notes;
  j["show-toc"] = show_toc;
  j["image-notes-relative-area-size"] = image_notes_relative_area_size;
  j["sorting-criterion"] = enum_to_string(enum_names::sort_criterion(), sorting_criterion);
  j["sorting-direction"] = enum_to_string(enum_names::sort_direction(), sorting_direction);
  j["image-title-expr"] = image_title_expr;
  j["template-id"] = template_id;
  j["table-spec-id"] = table_spec_id;
  j["vertical-table-titles"] = vertical_table_titles;
  return j;
}

void PdfExportSettings::from_json(JsonParser& parser) {
  if (!parser.current_node().is_object()) return;
  parser.read_int(num_images_per_page, "num-images-per-page");
  parser.read_enum(paper_size, "paper-size", enum_names::paper_size());
  parser.read_enum(page_orientation, "page-orientation", enum_names::page_orientation());
  parser.read_enum(page_separation, "page-separation", enum_names::page_separation());
  parser.read_enum(page_numbering, "page-numbering-choice", enum_names::page_numbering());
  parser.read_int(image_dpi, "image-dpi");
  parser.read_bool(may_rotate_images, "may-rotate-images");
  parser.read_bool(show_folder_notes, "show-folder-notes");
  parser.read_bool(show_toc, "show-toc");
  parser.read_double(image_notes_relative_area_size, "image-notes-relative-area-size");
  parser.read_enum(sorting_criterion, "sorting-criterion", enum_names::sort_criterion());
  parser.read_enum(sorting_direction, "sorting-direction", enum_names::sort_direction());
  parser.read_string(image_title_expr, "image-title-expr");
  parser.read_string(template_id, "template-id");
  parser.read_string(table_spec_id, "table-spec-id");
  parser.read_bool(vertical_table_titles, "vertical-table-titles");
}

void PdfExportSettings::set_custom_paper_size(double width, double height) {
  paper_size = PdfPaperSize::custom;
  custom_paper_width = width;
  custom_paper_height = height;
}

std::string PdfExportSettings::get_paper_size_name() const {
  return enum_to_string(enum_names::paper_size(), paper_size);
}

std::string PdfExportSettings::get_page_orientation_name() const {
  return enum_to_string(enum_names::page_orientation(), page_orientation);
}

std::string PdfExportSettings::get_page_numbering_name() const {
  return enum_to_string(enum_names::page_numbering(), page_numbering);
}

void PdfExportSettings::set_paper_size_from_name(const std::string& name) {
  paper_size = enum_from_string(enum_names::paper_size(), name, PdfPaperSize::a4);
}

void PdfExportSettings::set_page_orientation_from_name(const std::string& name) {
  page_orientation = enum_from_string(enum_names::page_orientation(), name, PdfPageOrientation::portrait);
}

void PdfExportSettings::set_page_numbering_from_name(const std::string& name) {
  page_numbering = enum_from_string(enum_names::page_numbering(), name, PdfPageNumbering::continuous);
}

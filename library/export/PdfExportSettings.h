#pragma once
// Every choice of a PDF report: paper, orientation, pictures per page and
// their resolution, page separation and numbering, the front sections, the
// picture titles, the sort order and the render settings. A plain value; the
// preferences keep the user's default copy in its JSON form.

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "library/export/PdfImageRenderSettings.h"

class JsonParser;

// The paper of the pages; custom has no name.
enum class PdfPaperSize : int32_t { a4 = 0, a3 = 1, a2 = 2, a1 = 3, letter = 4, legal = 5, custom = 6 };
// The orientation of the picture pages.
enum class PdfPageOrientation : int32_t { landscape = 0, portrait = 1, automatic = 2 };
// Page breaks between landscape and portrait pictures.
enum class PdfPageSeparation : int32_t { never = 0, same_number_of_pages = 1, always = 2 };
// Page number style and front matter.
enum class PdfPageNumbering : int32_t { none = 0, continuous = 1, roman_lower_frontmatter = 2, no_frontmatter = 3 };

class PdfExportSettings {
 public:
  int32_t num_images_per_page = 2;                        // pictures on one page (1, 2, 4 or 6 offered)
  PdfPaperSize paper_size = PdfPaperSize::a4;             // paper of the pages
  double custom_paper_width = 0;                          // points, for the custom paper
  double custom_paper_height = 0;                         // points, for the custom paper
  int32_t image_dpi = 0;                                  // render density of the pictures, dots per inch
  PdfPageOrientation page_orientation = PdfPageOrientation::portrait;  // of the picture pages
  bool may_rotate_images = true;                          // pictures may be turned by 90 degrees
  PdfPageSeparation page_separation = PdfPageSeparation::never;  // breaks between landscape and portrait
  bool show_folder_notes = false;                         // print the exported folder's notes
  bool show_toc = false;                                  // print a table of contents
  PdfPageNumbering page_numbering = PdfPageNumbering::continuous;  // number style and front matter
  double image_notes_relative_area_size = 0.2;            // share of a picture's place given to its notes
  bool vertical_table_titles = false;                     // report table column titles turned by 90 degrees
  int32_t sorting_criterion = 1;                          // an entity sort criterion (1 name)
  int32_t sorting_direction = 1;                          // 1 ascending, 2 descending
  std::string image_title_expr = "{image.title}";         // script of each picture's title
  std::string image_caption_expr = "{image.title}";       // script of each picture's contents entry
  std::string template_id;                                // entity template whose table is printed
  std::string table_spec_id;                              // that template's table; empty: no table
  PdfImageRenderSettings image_render;                    // render settings of the pictures

  // Every field, the render settings field by field.
  bool operator==(const PdfExportSettings& o) const;
  bool operator!=(const PdfExportSettings& o) const { return !(*this == o); }

  // The preferences form: an object with all 16 stored members; values
  // without a name (the custom paper) are written as "".
  nlohmann::json to_json() const;
  // Reads the members present in the object the parser stands on; a member
  // of the wrong type or an unknown name is recorded by the parser and keeps
  // its field. Not an object: nothing is read. Never throws.
  void from_json(JsonParser& parser);

  // Sets the custom paper of width × height points.
  void set_custom_paper_size(double width, double height);

  // The names of the current paper, orientation and numbering; "" for none.
  std::string get_paper_size_name() const;
  std::string get_page_orientation_name() const;
  std::string get_page_numbering_name() const;
  // Set from a name; a4, portrait and continuous for a name not in the table.
  void set_paper_size_from_name(const std::string& name);
  void set_page_orientation_from_name(const std::string& name);
  void set_page_numbering_from_name(const std::string& name);
};

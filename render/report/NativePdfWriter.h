#pragma once
// Writes a PDF report of an export set: the pictures rendered for the
// report, optional front pages (title, folder notes, table of contents, a
// template's table) and the picture pages. A local object of its caller,
// used by one thread; two writers may work at once on two threads.
//
// Pictures are collected from the export set and rendered through
// render/export/ at a capped size. The front matter and the template's table
// (PdfLayoutBox_Table: ruled, turned titles, repeated header rows, links only
// to web addresses) are laid out over pages; picture pages hold one to six
// pictures with titles, notes, outline entries, page numbers and page labels. A
// save keeps the old file until the new one is whole; the word wrap is UTF-8
// safe.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <hpdf.h>

#include "library/export/ExportImagesSet.h"
#include "library/export/PdfExportSettings.h"
#include "library/script/ScriptDescription.h"
#include "library/script/StringScriptFormatter.h"
#include "render/report/PdfFolderSection.h"
#include "render/report/PdfImagePageLayout.h"

class IFDFile;
class OpenGLBackend;
class PdfDrawContext;
class PdfExportCallback;
class StringSortingPredicate;
class PdfLayoutBox;
class PdfImage;
class ProjectFolder;

class NativePdfWriter {
 public:
  // Millimetres to points.
  static constexpr double kPointsPerMm = 72.0 / 25.4;
  // Left and right margins of every page, points (20 mm).
  static constexpr double kMargin = 20.0 * kPointsPerMm;

  // --- settings, copied by the caller before the export set is handed over
  int32_t num_images_per_page = 2;   // pictures per page: 1, 2, 4 or 6 (others are taken as 2)
  int32_t image_dpi = 0;             // render density of the pictures, dots per inch
  int32_t page_orientation = 1;      // 0 landscape, 1 portrait, 2 automatic
  bool may_rotate_images = true;     // pictures may be turned by 90 degrees
  int32_t page_separation = 0;       // 0 never, 1 same number of pages, 2 always
  bool show_folder_notes = false;    // print the root folder's notes
  bool show_toc = false;             // print a table of contents
  int32_t page_numbering = 1;        // 0 none, 1 continuous, 2 roman front matter, 3 no front matter
  double image_notes_relative_area_size = 0.2;  // share of a picture's place for its notes
  bool vertical_table_titles = false;           // report table titles turned
  int32_t sorting_criterion = 1;     // entity sort criterion of the pictures
  int32_t sorting_direction = 1;     // 1 ascending, 2 descending
  std::string image_title_expr = "{image.title}";    // script of a picture's title
  std::string image_caption_expr = "{image.title}";  // script of a picture's contents entry
  std::string template_id;           // template whose table is printed
  std::string table_spec_id;         // its table; empty: none
  PdfImageRenderSettings image_render;  // render settings of the pictures

  // --- fonts, set by the caller
  std::string font_dir;              // directory of the two font files
  std::string regular_font_name;     // "Roboto-Regular.ttf"
  std::string bold_font_name;        // "Roboto-Bold.ttf"

  // The progress callback, not owned; may stay empty.
  PdfExportCallback* callback = nullptr;

  NativePdfWriter();
  ~NativePdfWriter();
  NativePdfWriter(const NativePdfWriter&) = delete;
  NativePdfWriter& operator=(const NativePdfWriter&) = delete;

  // Copies every field of settings that the writer has, the paper included
  // (a custom paper as its width and height).
  void apply_settings(const PdfExportSettings& settings);

  // Width and height in points of paper choice 0 a4 .. 5 legal (portrait);
  // 0 × 0 for any other choice.
  static std::pair<double, double> paper_size_in_points(int32_t choice);
  // Sets the paper from paper_size_in_points.
  void set_paper_size(int32_t choice);
  // Sets a paper of width × height points.
  void set_custom_paper_size(double width, double height);
  // The chosen paper, points (not turned for a page's orientation).
  double get_paper_width() const { return paper_width_; }
  double get_paper_height() const { return paper_height_; }

  // Both 20 mm, points.
  double get_left_margin() const { return kMargin; }
  double get_right_margin() const { return kMargin; }
  // A copy of the list of pictures.
  std::vector<std::shared_ptr<PdfImage>> get_images() const { return images_; }
  // The export set's root folder; may be empty.
  std::shared_ptr<ProjectFolder> get_root_folder() const;
  // The root folder's description; empty without root folder.
  std::shared_ptr<const IFDFile> get_root_folder_description() const;

  // The font of the document being generated; null outside of it.
  HPDF_Font get_regular_font() const { return regular_font_; }
  HPDF_Font get_bold_font() const { return bold_font_; }
  // Installs fonts for the layout of boxes outside a whole report.
  void set_fonts(HPDF_Font regular, HPDF_Font bold) {
    regular_font_ = regular;
    bold_font_ = bold;
  }
  // The directory joined with each font file name.
  std::string get_regular_font_path() const;
  std::string get_bold_font_path() const;
  // The front-matter boxes spread over pages between top and bottom (points,
  // upwards): each placed box gets its y; keep-with-next chains move
  // together; a divisible box is split at a page's end. A box (or chain)
  // taller than a fresh page that cannot be split there stands alone at the
  // top and runs past the bottom; one whose kept height exceeds a page is
  // split with at least one line. Remainders with nothing to print are
  // dropped and no page is empty.
  using LayoutPages = std::vector<std::vector<std::shared_ptr<PdfLayoutBox>>>;
  static LayoutPages layout_boxes_to_pages(std::vector<std::shared_ptr<PdfLayoutBox>> boxes, double top,
                                           double bottom);

  // Page number styles.
  enum PageNumberStyle : int32_t {
    style_none = 0,
    style_decimal = 1,
    style_roman_lower = 2,
    style_roman_upper = 3,
    style_letter_lower = 4,
    style_letter_upper = 5,
  };

  // N as the pages use it: 1, 2, 4 or 6; any other value is taken as 2 (with
  // a soft warning), so that no picture is left without a slot.
  int32_t get_images_per_page() const;
  // The slots of an image page for the area at x0, y0 (from the upper edge)
  // of width × height points, with this writer's N and notes share.
  PdfImagePageLayout compute_image_slots(double x0, double y0, double width, double height) const;
  // Adds and draws one image page: portrait (orientation 1) or landscape,
  // at most N pictures with titles, notes, separators and one outline entry
  // each (UTF-8), and its number in style.
  void draw_image_page(HPDF_Doc doc, HPDF_Font font, int32_t orientation,
                       const std::vector<std::shared_ptr<PdfImage>>& images, int32_t page_number,
                       int32_t page_total, int32_t style) const;
  // The text of page number in style; " / total" follows a decimal number
  // when total is 0 or more. Letters stop at z; roman 0 is empty.
  static std::string page_number_text(int32_t number, int32_t total, int32_t style);
  // Draws page_number_text centred on a page page_width wide, its baseline
  // 20 mm above the bottom edge; style none draws nothing.
  static void draw_page_number(HPDF_Page page, HPDF_Font font, int32_t number, int32_t total, int32_t style,
                               double font_size, double page_width);
  // The lines of notes text in a slot width × height points at font_size:
  // wrapped, and cut at the slot's bottom with "…" ending the last line
  // shown when text remains.
  static std::vector<std::string> notes_lines(HPDF_Font font, const std::string& text, double width,
                                              double height, double font_size);

  // --- collection and rendering of the pictures
  // Largest render side, pixels; larger requests render at it.
  static constexpr int32_t kMaxRenderSide = 8192;
  // Keeps a copy of set sorted by this writer's sort settings and comparator
  // (not owned; null: the collected order) and collects its sections.
  // VNError_CannotGeneratePdf caused by the failure.
  VNErrorPtr set_export_set(const ExportImagesSet& set, StringSortingPredicate* comparator);
  // One section per batch of set with the titles and captions of its
  // images; VNError_Export_NoImagesToWrite without batches.
  static VNErrorPtr collect_sections(const ExportImagesSet& set, const std::string& title_expr,
                                     const std::string& caption_expr, std::vector<PdfFolderSection>& sections);
  // The script variables of one image: "now", "image", "folder", "exif".
  static StringScriptFormatter make_image_script_formatter(const PdfSectionEntry& entry);
  // The help of the title expression's variables.
  static ScriptDescriptionRoot add_pdf_image_folder_script_description();
  // Side of the square every picture is rendered into, points.
  double get_max_image_extent() const;
  // That side at image_dpi, pixels: at least 1 and at most kMaxRenderSide
  // (a capped request is logged).
  int32_t get_render_size() const;
  // Renders (or finds in the caches) every picture and fills the image list,
  // telling the callback after each one.
  VNErrorPtr render_images(const std::shared_ptr<OpenGLBackend>& renderer);
  // The collected sections.
  const std::vector<PdfFolderSection>& get_sections() const { return sections_; }
  // Whether the export set was one entity.
  bool is_single_entity_export() const { return export_set_.is_single_entity(); }
  // The export set of the report.
  const ExportImagesSet& get_export_set() const { return export_set_; }
  // Replaces the image list (for a report of records made elsewhere).
  void set_images(std::vector<std::shared_ptr<PdfImage>> images) { images_ = std::move(images); }

  // --- generation
  // How pages are numbered: front matter separate, its style, the image pages' style.
  struct PageNumbering {
    bool front_matter_separate = false;
    int32_t front_matter_style = 0;
    int32_t image_page_style = 0;
  };
  PageNumbering get_page_numbering() const;
  // libharu's page label style of a number style.
  static int32_t page_number_style_to_label_style(int32_t style);
  // Renders the pictures and writes the report to file_name; the old file
  // stays when anything fails. VNError_CannotGeneratePdf with the cause.
  // At its end, whatever the outcome, the memory malloc holds free goes back
  // to the system (MallocTuning::release_free_memory).
  VNErrorPtr write_pdf(const std::string& file_name, const std::shared_ptr<OpenGLBackend>& renderer);
  // render_images, then generate_document.
  VNErrorPtr generate(const std::string& file_name, const std::shared_ptr<OpenGLBackend>& renderer);
  // Writes the report of the current image list to file_name.
  VNErrorPtr generate_document(const std::string& file_name);
  // The pictures grouped into image pages, in page order (placeholders left out).
  std::vector<std::vector<std::shared_ptr<PdfImage>>> group_image_pages(bool separated) const;
  // Adds the front-matter pages to doc and numbers the pictures; the count
  // of those pages.
  int32_t build_front_matter(HPDF_Doc doc, bool separated);
  // The lowest position (points above the lower edge) a front-matter box may
  // reach: 20 mm, raised above the page number's band when the front pages
  // show numbers.
  double front_matter_bottom() const;

  // Size of the page numbers, points (5 mm once a report is generated).
  double get_page_number_font_size() const { return page_number_font_size_; }

 private:
  ExportImagesSet export_set_;
  std::vector<PdfFolderSection> sections_;
  std::vector<std::shared_ptr<PdfImage>> images_;
  double paper_width_ = 0;
  double paper_height_ = 0;
  double page_number_font_size_ = 0;
  HPDF_Font regular_font_ = nullptr;
  HPDF_Font bold_font_ = nullptr;
};

/*
 * Measures, cuts and draws the contents lines of one folder. Heights, cuts and drawing share one
 * line pitch, font size times line spacing, so the entries a split keeps also fit when drawn. A
 * split shortens this box and hands the later entries to a new box without a heading. The entries
 * are shared images, so their page numbers must be set before the box is drawn.
 */
#include "render/report/PdfLayoutBox_TOCLines.h"

#include <cmath>

#include <hpdf.h>

#include "render/report/PdfDrawContext.h"
#include "render/report/PdfImage.h"
#include "render/report/PdfTextMeasure.h"
#include "render/report/PdfText.h"

void PdfLayoutBox_TOCLines::set_heading(const std::string& text) {
  heading = text;
  has_heading = true;
}

void PdfLayoutBox_TOCLines::add_entry(const std::shared_ptr<PdfImage>& image) { entries.push_back(image); }

void PdfLayoutBox_TOCLines::set_metrics(int32_t keep, double before, double inset, double size, double spacing,
                                        double pitch) {
  keep_lines = keep;
  spacing_before = before;
  number_inset = inset;
  font_size = size;
  line_spacing = spacing;
  dot_pitch = pitch;
}

// The gap below the last entry is not counted: three entries of 11 points at spacing 1.2 take 3 *
// 13.2 - 2.2 = 37.4 points. A heading of 11 points adds a full 13.2.
double PdfLayoutBox_TOCLines::height_of(double n) const {
  return n * font_size * line_spacing - (line_spacing - 1) * font_size +
         (has_heading ? heading_font_size * line_spacing : 0);
}

bool PdfLayoutBox_TOCLines::can_split() const { return static_cast<int32_t>(entries.size()) >= keep_lines; }

double PdfLayoutBox_TOCLines::keep_together_height() const {
  return height_of(keep_lines == -1 ? static_cast<double>(entries.size()) : keep_lines);
}

std::shared_ptr<PdfLayoutBox> PdfLayoutBox_TOCLines::split(double available) {
  if (has_heading) available -= heading_font_size * line_spacing;
  // This is height_of solved for the number of entries: of 50 points a heading leaves 36.8, and
  // (2.2 + 36.8) / 13.2 = 2.95 keeps two.
  const double m = std::floor(((line_spacing - 1) * font_size + available) / (font_size * line_spacing));
  auto rest = std::make_shared<PdfLayoutBox_TOCLines>();
  rest->set_metrics(keep_lines, spacing_before, number_inset, font_size, line_spacing, dot_pitch);
  rest->level = level;
  rest->show_page_numbers = show_page_numbers;
  // The limits are tested on the double, so that a negative or too large count is never cast.
  // Keeping 0 leaves this box without entries.
  const std::size_t keep = m <= 0 ? 0 : (m >= static_cast<double>(entries.size()) ? entries.size()
                                                                                   : static_cast<std::size_t>(m));
  rest->entries.assign(entries.begin() + static_cast<std::ptrdiff_t>(keep), entries.end());
  entries.resize(keep);
  return rest;
}

std::pair<long, long> PdfLayoutBox_TOCLines::dot_range(double left_margin, double right_edge, double caption_width,
                                                       double number_x) const {
  const double indent = level * indent_step;
  // The half pitch keeps the first dot clear of the caption: at pitch 8 a caption ending at 170
  // gives ceil(21.75) = 22, a dot at 176. The last dot keeps the same distance from the number.
  const double first = std::ceil((caption_width + left_margin + indent) / dot_pitch + 0.5);
  const double last =
      std::min(std::floor(number_x / dot_pitch - 0.5), std::floor((right_edge - min_number_gap) / dot_pitch));
  // A pitch of 0 or a huge caption gives no finite grid: no dots.
  if (!std::isfinite(first) || !std::isfinite(last) || first > last || last - first > 100000) return {1, 0};
  return {static_cast<long>(first), static_cast<long>(last)};
}

void PdfLayoutBox_TOCLines::draw(const PdfDrawContext& c) {
  const double indent = level * indent_step;
  double top = y;
  if (has_heading) {
    HPDF_Page_SetFontAndSize(c.page, c.bold_font, static_cast<HPDF_REAL>(heading_font_size));
    HPDF_Page_BeginText(c.page);
    const double baseline = top - HPDF_Font_GetAscent(c.bold_font) * heading_font_size / 1000.0;
    // The heading stands one indent step to the left of its entries.
    PdfText::text_out(c.page, c.left_margin + indent - indent_step, baseline, heading);
    HPDF_Page_EndText(c.page);
    top -= heading_font_size * line_spacing;
  }
  HPDF_Page_SetFontAndSize(c.page, c.font, static_cast<HPDF_REAL>(font_size));
  HPDF_Page_BeginText(c.page);
  const double d = HPDF_Font_GetAscent(c.font) * font_size / 1000.0;
  const double right_edge = c.paper_width - c.right_margin;
  for (const auto& entry : entries) {
    const auto b = static_cast<HPDF_REAL>(top - d);
    PdfText::text_out(c.page, c.left_margin + indent, b, entry->caption);
    if (show_page_numbers) {
      const std::string number = std::to_string(entry->page_number);
      // Subtracting the measured width makes numbers of different lengths end at the same x.
      const double xn = right_edge - number_inset - PdfTextMeasure::text_width(c.font, number, font_size);
      HPDF_Page_TextOut(c.page, static_cast<HPDF_REAL>(xn), b, number.c_str());
      const auto dots =
          dot_range(c.left_margin, right_edge, PdfTextMeasure::text_width(c.font, entry->caption, font_size), xn);
      for (long i = dots.first; i <= dots.second; ++i)
        HPDF_Page_TextOut(c.page, static_cast<HPDF_REAL>(static_cast<double>(i) * dot_pitch), b, ".");
    }
    top -= font_size * line_spacing;
  }
  HPDF_Page_EndText(c.page);
}

#include "render/report/PdfLayoutBox_WrappedText.h"

#include <cmath>

#include <hpdf.h>

#include "render/report/NativePdfWriter.h"
#include "render/report/PdfDrawContext.h"
#include "render/report/PdfTextMeasure.h"
#include "render/report/PdfText.h"

void PdfLayoutBox_WrappedText::set_text(const std::string& text, const NativePdfWriter& writer) {
  const double width = writer.get_paper_width() - writer.get_left_margin() - writer.get_right_margin();
  lines = PdfTextMeasure::wrap(writer.get_regular_font(), text, width, font_size);
}

void PdfLayoutBox_WrappedText::set_metrics(int32_t keep, double before, double after, double size, double spacing) {
  keep_lines = keep;
  spacing_before = before;
  spacing_after = after;
  font_size = size;
  line_spacing = spacing;
}

double PdfLayoutBox_WrappedText::height_of(double n) const {
  return n * font_size * line_spacing - (line_spacing - 1) * font_size;
}

bool PdfLayoutBox_WrappedText::can_split() const {
  return static_cast<int32_t>(lines.size()) >= keep_lines;
}

double PdfLayoutBox_WrappedText::keep_together_height() const {
  return height_of(keep_lines == -1 ? static_cast<double>(lines.size()) : keep_lines);
}

std::shared_ptr<PdfLayoutBox> PdfLayoutBox_WrappedText::split(double available) {
  const double m = std::floor(((line_spacing - 1) * font_size + available) / (font_size * line_spacing));
  auto rest = std::make_shared<PdfLayoutBox_WrappedText>();
  rest->set_metrics(keep_lines, spacing_before, spacing_after, font_size, line_spacing);
  if (m >= 0 && m < static_cast<double>(lines.size())) {
    const auto keep = static_cast<std::size_t>(m);
    rest->lines.assign(lines.begin() + static_cast<std::ptrdiff_t>(keep), lines.end());
    lines.resize(keep);
  } else if (m < 0) {
    rest->lines = std::move(lines);
    lines.clear();
  }
  return rest;
}

void PdfLayoutBox_WrappedText::draw(const PdfDrawContext& c) {
  HPDF_Page_SetFontAndSize(c.page, c.font, static_cast<HPDF_REAL>(font_size));
  HPDF_Page_BeginText(c.page);
  const double d = HPDF_Font_GetAscent(c.font) * font_size / 1000.0;
  double top = y;
  for (const auto& line : lines) {
    PdfText::text_out(c.page, c.left_margin, top - d, line);
    top -= font_size * line_spacing;
  }
  HPDF_Page_EndText(c.page);
}

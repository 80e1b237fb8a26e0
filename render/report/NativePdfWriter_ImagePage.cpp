// The image pages of a report and the page numbers.
#include <algorithm>
#include <cmath>

#include "base/core/CrashLog.h"
#include "editcore/document/VNMFile.h"
#include "render/report/NativePdfWriter.h"
#include "render/report/PdfImage.h"
#include "render/report/PdfTextMeasure.h"
#include "render/report/RomanNumeral.h"
#include "render/report/PdfText.h"

namespace {

// Draws one report page with up to six pictures, each with its title and optional notes, and sets
// the page number at its foot. compute_image_slots lays out the grid, measuring y downwards from
// the top of the page; draw_image_page fits each picture into its slot and converts with ph - y,
// because PDF measures upwards. notes_lines cuts notes to what their slot holds. draw_page_number
// comes last and centres the text that page_number_text builds for the chosen style.
constexpr double kMm = NativePdfWriter::kPointsPerMm;

HPDF_REAL as_real(double v) { return static_cast<HPDF_REAL>(v); }

}  // namespace

// compute_image_slots has grids for 1, 2, 4 and 6 alone, so another setting, such as 3, is warned
// about and becomes 2.
int32_t NativePdfWriter::get_images_per_page() const {
  const int32_t n = num_images_per_page;
  if (n == 1 || n == 2 || n == 4 || n == 6) return n;
  soft_warn(false, "NativePdfWriter::get_images_per_page", "images per page " + std::to_string(n) + " taken as 2");
  return 2;
}

PdfImagePageLayout NativePdfWriter::compute_image_slots(double x0, double y0, double w, double h) const {
  using Rect = PdfImagePageLayout::Rect;
  using Line = PdfImagePageLayout::Line;
  const int32_t n = get_images_per_page();
  const double c = w - 40 * kMm, d = h - 40 * kMm;
  // Cells are 10 mm apart inside 20 mm side margins: a page 210 mm wide leaves c = 170 mm, so two
  // columns get 80 mm each and three get 50 mm.
  const double cw2 = (c - 10 * kMm) / 2, ch2 = (d - 10 * kMm) / 2;
  const double cw3 = (c - 20 * kMm) / 3, ch3 = (d - 20 * kMm) / 3;
  // f is the share of a cell given to notes and j the picture's share; at f = 0 no notes slots are
  // made.
  const double f = image_notes_relative_area_size, j = 1 - f;
  const bool notes = f > 0;
  const double e = (n <= 5 ? 8 : 4) * kMm;
  const bool landscape = c > d;
  PdfImagePageLayout out;
  switch (n) {
    case 1: out.title_line_height = d / 30; out.title_font_size = 14; out.notes_font_size = 12; break;
    case 4: out.title_line_height = d / 40; out.title_font_size = landscape ? 14 : 12; out.notes_font_size = 10; break;
    case 6: out.title_line_height = d / 50; out.title_font_size = landscape ? 11 : 10; out.notes_font_size = 8; break;
    default: out.title_line_height = d / 40; out.title_font_size = 14; out.notes_font_size = 12; break;
  }
  const double th = out.title_line_height;
  // One grid cell: the picture, and its notes below or beside it.
  auto cell = [&](double x, double y, double cw, double ch, bool notes_below) {
    if (!notes) {
      out.image_slots.push_back({x, y, cw, ch});
    } else if (notes_below) {
      // The gap e comes off before the split: with ch = 108 mm, e = 8 mm and f = 0.25 the picture
      // gets 75 mm, and the notes start at 83 mm and get 25 mm.
      out.image_slots.push_back({x, y, cw, j * (ch - e)});
      out.notes_slots.push_back({x, y + j * (ch - e) + e, cw, f * (ch - e)});
    } else {
      out.image_slots.push_back({x, y, j * (cw - e), ch});
      out.notes_slots.push_back({x + j * (cw - e) + e, y, f * (cw - e), ch});
    }
  };
  // Cells go row by row, left to right, which is the order in which draw_image_page hands out the
  // images.
  auto grid = [&](const std::vector<double>& ys, const std::vector<double>& xs, double cw, double ch, bool below) {
    for (double y : ys)
      for (double x : xs) cell(x, y, cw, ch, below);
  };
  auto vertical = [&](double x) { out.lines.push_back(Line{x, 0, x, d + th}); };
  // Half a title line centres the rule between one row's pictures and the next row's titles: with
  // ch2 = 100 mm and th = 6 mm the pictures end at 106 mm, the titles start at 110 mm and the rule
  // lies at 108 mm.
  auto horizontal = [&](double y) { out.lines.push_back(Line{0, y + th / 2, c, y + th / 2}); };
  switch (n) {
    case 1:
      cell(0, 0, c, d, !landscape);
      break;
    case 2:
      if (landscape) {
        grid({0}, {0, cw2 + 10 * kMm}, cw2, d, true);
        vertical(cw2 + 5 * kMm);
      } else {
        grid({0, ch2 + 10 * kMm}, {0}, c, ch2, true);
        horizontal(ch2 + 5 * kMm);
      }
      break;
    case 4:
      grid({0, ch2 + 10 * kMm}, {0, cw2 + 10 * kMm}, cw2, ch2, !landscape);
      vertical(cw2 + 5 * kMm);
      horizontal(ch2 + 5 * kMm);
      break;
    case 6:
      if (landscape) {
        grid({0, ch2 + 10 * kMm}, {0, cw3 + 10 * kMm, 2 * cw3 + 20 * kMm}, cw3, ch2, false);
        vertical(cw3 + 5 * kMm);
        vertical(2 * cw3 + 15 * kMm);
        horizontal(ch2 + 5 * kMm);
      } else {
        grid({0, ch3 + 10 * kMm, 2 * ch3 + 20 * kMm}, {0, cw2 + 10 * kMm}, cw2, ch3, true);
        vertical(cw2 + 5 * kMm);
        horizontal(ch3 + 5 * kMm);
        horizontal(2 * ch3 + 15 * kMm);
      }
      break;
  }
  // draw_image_page passes y0 = 10 mm and a height 10 mm short, so the grid starts 10 mm below the
  // page top and ends 40 mm - th above its bottom, leaving the foot to the page number.
  const double dx = 20 * kMm + x0, dy = 20 * kMm - y0;
  for (auto* slots : {&out.image_slots, &out.notes_slots}) {
    for (Rect& r : *slots) {
      r.x += dx;
      // Slots move down by one title line to leave room above the first row; the separator lines
      // already allow for it.
      r.y += dy + th;
    }
  }
  for (Line& l : out.lines) {
    l.x1 += dx;
    l.x2 += dx;
    l.y1 += dy;
    l.y2 += dy;
  }
  return out;
}

std::vector<std::string> NativePdfWriter::notes_lines(HPDF_Font font, const std::string& text, double width,
                                                      double height, double font_size) {
  std::vector<std::string> lines = PdfTextMeasure::wrap(font, text, width, font_size);
  // Lines are one font size apart, as draw_image_page sets them. The 1e-9 keeps a quotient like
  // 2.9999999999 from losing its third line, and the cap below keeps the cast in range.
  const double room = font_size > 0 ? std::floor(height / font_size + 1e-9) : 0;
  const std::size_t max_lines = room > 0 ? static_cast<std::size_t>(std::min(room, 1e6)) : 0;
  if (lines.size() <= max_lines) return lines;
  lines.resize(max_lines);
  if (max_lines == 0) return lines;
  // The last line shown gives up characters at its end until "…" fits.
  std::string& last = lines.back();
  const std::string ellipsis = "\xE2\x80\xA6";
  // The width is measured with the ellipsis attached, and cuts fall on character boundaries so
  // that no UTF-8 sequence is split. If nothing fits, the ellipsis stands alone.
  while (!last.empty() && PdfTextMeasure::text_width(font, last + ellipsis, font_size) > width) {
    std::size_t cut = last.size() - 1;
    cut = PdfTextMeasure::to_char_boundary(last.data(), last.size(), cut);
    last.resize(cut);
  }
  last += ellipsis;
  return lines;
}

void NativePdfWriter::draw_image_page(HPDF_Doc doc, HPDF_Font font, int32_t orientation,
                                      const std::vector<std::shared_ptr<PdfImage>>& images, int32_t page_number,
                                      int32_t page_total, int32_t style) const {
  HPDF_Page page = HPDF_AddPage(doc);
  const double small = std::min(paper_width_, paper_height_), large = std::max(paper_width_, paper_height_);
  // The paper may be stored either way round; orientation 1 puts the short side across, other
  // values the long side.
  const double pw = orientation == 1 ? small : large, ph = orientation == 1 ? large : small;
  HPDF_Page_SetWidth(page, as_real(pw));
  HPDF_Page_SetHeight(page, as_real(ph));
  const PdfImagePageLayout layout = compute_image_slots(0, 10 * kMm, pw, ph - 10 * kMm);
  const double descent = HPDF_Font_GetDescent(font);
  const std::size_t count = std::min(images.size(), layout.image_slots.size());
  for (std::size_t i = 0; i < count; ++i) {
    const PdfImage& image = *images[i];
    const PdfImagePageLayout::Rect& s = layout.image_slots[i];
    // Notes slots are either absent or match the image slots one to one, so the same index serves
    // both.
    const PdfImagePageLayout::Rect t =
        i < layout.notes_slots.size() ? layout.notes_slots[i] : PdfImagePageLayout::Rect{};
    // Without a picture r stays the whole slot, and the title sits at the slot's top.
    PdfImagePageLayout::Rect r = s;
    if (image.image) {
      const double iw = HPDF_Image_GetWidth(image.image), ih = HPDF_Image_GetHeight(image.image);
      const bool slot_landscape = s.width >= s.height;
      const bool turned = may_rotate_images && slot_landscape != image.landscape;
      if (!turned) {
        r = fit_rect_keeping_aspect(iw, ih, s);
        HPDF_Page_DrawImage(page, image.image, as_real(r.x), as_real(ph - r.y - r.height), as_real(r.width),
                            as_real(r.height));
      } else {
        // Width and height are swapped so that r is the box of the turned picture: 300 x 200 is
        // fitted as 200 x 300.
        r = fit_rect_keeping_aspect(ih, iw, s);
        // The matrix maps the unit square, in which PDF paints an image, onto r. Saving and
        // restoring the state keeps the turn away from the text and lines drawn next.
        HPDF_Page_GSave(page);
        if (orientation == 0)  // a quarter turn clockwise: the picture's top to the right
          HPDF_Page_Concat(page, 0, as_real(-r.height), as_real(r.width), 0, as_real(r.x), as_real(ph - r.y));
        else  // a quarter turn counter-clockwise: the picture's top to the left
          HPDF_Page_Concat(page, 0, as_real(r.height), as_real(-r.width), 0, as_real(r.x + r.width),
                           as_real(ph - r.y - r.height));
        HPDF_Page_ExecuteXObject(page, image.image);
        HPDF_Page_GRestore(page);
      }
    }
    if (image_notes_relative_area_size > 0 && image.annotation_file) {
      const std::string& notes = image.annotation_file->get_user_notes();
      const double size = layout.notes_font_size;
      const auto lines = notes_lines(font, notes, t.width, t.height, size);
      if (!lines.empty()) {
        HPDF_Page_SetFontAndSize(page, font, as_real(size));
        HPDF_Page_BeginText(page);
        // The descent is negative and in thousandths of the font size: at size 10 and -200 the
        // baseline is 2 points above the bottom of its line.
        double y = (ph - t.y) - size + (-descent * size / 1000);
        for (const auto& line : lines) {
          PdfText::text_out(page, t.x, y, line);
          y -= size;
        }
        HPDF_Page_EndText(page);
      }
    }
    if (!layout.lines.empty()) {
      HPDF_Page_SetGrayStroke(page, 0);
      HPDF_Page_SetLineWidth(page, 0);
      for (const auto& l : layout.lines) {
        HPDF_Page_MoveTo(page, as_real(l.x1), as_real(ph - l.y1));
        HPDF_Page_LineTo(page, as_real(l.x2), as_real(ph - l.y2));
      }
      HPDF_Page_Stroke(page);
    }
    const double title_size = layout.title_font_size;
    HPDF_Page_SetFontAndSize(page, font, as_real(title_size));
    HPDF_Page_BeginText(page);
    // Uses r.y, not s.y, so the title stays close above a picture that is shorter than its slot.
    PdfText::text_out(page, s.x, (ph - r.y) + (-descent * title_size / 1000) + 0.1 * layout.title_line_height,
                      image.title);
    HPDF_Page_EndText(page);
    // The title goes into the outline as UTF-16; without the encoder libharu
    // would write the UTF-8 bytes as single-byte text.
    HPDF_Outline entry = HPDF_CreateOutline(doc, nullptr, image.title.c_str(), HPDF_GetEncoder(doc, "UTF-8"));
    if (entry) HPDF_Outline_SetDestination(entry, HPDF_Page_CreateDestination(page));
  }
  draw_page_number(page, font, page_number, page_total, style,
                   page_number_font_size_ > 0 ? page_number_font_size_ : 5 * kMm, pw);
}

std::string NativePdfWriter::page_number_text(int32_t number, int32_t total, int32_t style) {
  switch (style) {
    case style_decimal:
      // A negative total means that it is not shown: "3" instead of "3 / 12".
      return total >= 0 ? std::to_string(number) + " / " + std::to_string(total) : std::to_string(number);
    case style_roman_lower:
      return to_roman_numeral(number);
    case style_roman_upper: {
      std::string text = to_roman_numeral(number);
      for (char& ch : text) ch = static_cast<char>(ch - 'a' + 'A');
      return text;
    }
    case style_letter_lower:
    case style_letter_upper: {
      // Letters do not go on after z: 0 gives a, and 30 gives z.
      const int32_t position = std::clamp(number, 1, 26);
      return std::string(1, static_cast<char>((style == style_letter_lower ? 'a' : 'A') + position - 1));
    }
    default:
      return {};
  }
}

void NativePdfWriter::draw_page_number(HPDF_Page page, HPDF_Font font, int32_t number, int32_t total, int32_t style,
                                       double font_size, double page_width) {
  if (style == style_none) return;
  const std::string text = page_number_text(number, total, style);
  HPDF_Page_SetFontAndSize(page, font, as_real(font_size));
  // Measured at the size it is drawn in, as the centring depends on it: text 35 points wide on a
  // 595 point page starts at 280.
  const double width = PdfTextMeasure::text_width(font, text, font_size);
  HPDF_Page_BeginText(page);
  HPDF_Page_TextOut(page, as_real((page_width - width) * 0.5), as_real(20 * kMm), text.c_str());
  HPDF_Page_EndText(page);
}

/*
 * Checks how image pages are laid out and drawn, from slot geometry to a finished PDF. The slot
 * tests work out the expected rectangles and lines on their own and compare them by index with
 * compute_image_slots(), so the order of slots matters as much as their place. Smaller tables
 * cover aspect fitting, page number texts and the cutting of notes. The last test draws a page,
 * saves it and reads it back with command line tools, which must be installed for it to pass.
 */
#include <gtest/gtest.h>

#include <regex>

#include <QColor>
#include <QImage>

#include "render/report/NativePdfWriter.h"
#include "render/report/PdfImage.h"
#include "render/report/PdfTestDocument.h"
#include "render/report/RomanNumeral.h"
#include "support/CrashLogRecorder.h"
#include "support/FsScratch.h"

namespace PdfImagePageTest {

using Rect = PdfImagePageLayout::Rect;
using Line = PdfImagePageLayout::Line;
// Points per millimetre, about 2.835; PDF lengths are in points of 1/72 inch.
constexpr double mm = 72.0 / 25.4;

// The size check comes first because the loop indexes both vectors. A failed ASSERT leaves this
// helper but not the calling test, which goes on to its next check.
void expect_rects(const std::vector<Rect>& got, const std::vector<Rect>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(got[i].x, want[i].x, 1e-6);
    EXPECT_NEAR(got[i].y, want[i].y, 1e-6);
    EXPECT_NEAR(got[i].width, want[i].width, 1e-6);
    EXPECT_NEAR(got[i].height, want[i].height, 1e-6);
  }
}

// Every row of both slot tables, on an A4 page (portrait area) and a turned
// A4 page (landscape area), as the writer calls it.
TEST(PdfImagePageSlots, EveryRowOfTheSlotAndLineTables) {
  for (const bool landscape : {false, true}) {
    const double pw = landscape ? 842 : 595, ph = landscape ? 595 : 842;
    // The area starts 10 mm down the page, hence the shorter height. The writer is told no
    // orientation here, so it has to choose the portrait or landscape table from the area's width
    // and height.
    const double W = pw, H = ph - 10 * mm;
    // C and D are the width and height left for cells after 40 mm is taken off both ways. For A4
    // portrait, C = 595 - 113.39 = 481.61 and D = 813.65 - 113.39 = 700.27.
    const double C = W - 40 * mm, D = H - 40 * mm;
    // Cell sizes for two or three columns or rows, with 10 mm between neighbours: two cells share
    // one gap, three share two.
    const double cw2 = (C - 10 * mm) / 2, ch2 = (D - 10 * mm) / 2, cw3 = (C - 20 * mm) / 3, ch3 = (D - 20 * mm) / 3;
    for (const int n : {1, 2, 4, 6}) {
      for (const double F : {0.0, 0.2}) {
        SCOPED_TRACE(testing::Message() << "landscape " << landscape << " N " << n << " F " << F);
        // F is the share given to notes and J the share left to the picture. E is the gap between
        // them, narrower with six pictures on the page.
        const double J = 1 - F, E = (n == 6 ? 4 : 8) * mm;
        double th = n == 1 ? D / 30 : n == 6 ? D / 50 : D / 40;
        std::vector<Rect> img, notes;
        std::vector<Line> lines;
        // Splits one cell into picture and notes, with the notes below or to the right. With F 0
        // there is no notes slot and no gap. For one portrait picture with F 0.2, 700.27 - 22.68 =
        // 677.59 is shared as 542.07 for the picture and 135.52 for the notes.
        auto cell = [&](double x, double y, double cw, double ch, bool below) {
          if (F == 0) img.push_back({x, y, cw, ch});
          else if (below) {
            img.push_back({x, y, cw, J * (ch - E)});
            notes.push_back({x, y + J * (ch - E) + E, cw, F * (ch - E)});
          } else {
            img.push_back({x, y, J * (cw - E), ch});
            notes.push_back({x + J * (cw - E) + E, y, F * (cw - E), ch});
          }
        };
        // v2 is the middle of the column gap. h2 has an extra th / 2 because cells are later moved
        // down by th more than lines are: the line then lies midway between the upper cell's
        // bottom and the title space above the next cell.
        const double v2 = cw2 + 5 * mm, h2 = ch2 + 5 * mm + th / 2;
        if (n == 1) cell(0, 0, C, D, !landscape);
        if (n == 2 && !landscape) {
          cell(0, 0, C, ch2, true);
          cell(0, ch2 + 10 * mm, C, ch2, true);
          lines = {{0, h2, C, h2}};
        }
        // Two landscape pictures stand side by side but keep their notes below, unlike one, four
        // or six landscape pictures, whose notes go beside them.
        if (n == 2 && landscape) {
          cell(0, 0, cw2, D, true);
          cell(cw2 + 10 * mm, 0, cw2, D, true);
          lines = {{v2, 0, v2, D + th}};
        }
        if (n == 4) {
          // Slots run row by row, left to right, which decides where each picture in the list
          // lands.
          for (double y : {0.0, ch2 + 10 * mm})
            for (double x : {0.0, cw2 + 10 * mm}) cell(x, y, cw2, ch2, !landscape);
          lines = {{v2, 0, v2, D + th}, {0, h2, C, h2}};
        }
        if (n == 6 && !landscape) {
          for (double y : {0.0, ch3 + 10 * mm, 2 * ch3 + 20 * mm})
            for (double x : {0.0, cw2 + 10 * mm}) cell(x, y, cw2, ch3, true);
          // Vertical lines are D + th long, so they start level with the top title space and end
          // at the bottom of the last cells.
          lines = {{v2, 0, v2, D + th},
                   {0, ch3 + 5 * mm + th / 2, C, ch3 + 5 * mm + th / 2},
                   {0, 2 * ch3 + 15 * mm + th / 2, C, 2 * ch3 + 15 * mm + th / 2}};
        }
        // Six landscape pictures make three columns and two rows, the reverse of the portrait
        // grid.
        if (n == 6 && landscape) {
          for (double y : {0.0, ch2 + 10 * mm})
            for (double x : {0.0, cw3 + 10 * mm, 2 * cw3 + 20 * mm}) cell(x, y, cw3, ch2, false);
          lines = {{cw3 + 5 * mm, 0, cw3 + 5 * mm, D + th},
                   {2 * cw3 + 15 * mm, 0, 2 * cw3 + 15 * mm, D + th},
                   {0, h2, C, h2}};
        }
        // Everything above was built from a zero origin. Cells move 20 mm right and 10 mm + th
        // down, where th leaves room for the title; lines move down by just the 10 mm.
        for (auto* v : {&img, &notes})
          for (auto& r : *v) {
            r.x += 20 * mm;
            r.y += 20 * mm - 10 * mm + th;
          }
        for (auto& l : lines) {
          l.x1 += 20 * mm;
          l.x2 += 20 * mm;
          l.y1 += 10 * mm;
          l.y2 += 10 * mm;
        }
        NativePdfWriter writer;
        writer.num_images_per_page = n;
        writer.image_notes_relative_area_size = F;
        const auto layout = writer.compute_image_slots(0, 10 * mm, W, H);
        EXPECT_NEAR(layout.title_line_height, th, 1e-9);
        const double title = n == 4 ? (landscape ? 14 : 12) : n == 6 ? (landscape ? 11 : 10) : 14;
        const double notes_size = n == 4 ? 10 : n == 6 ? 8 : 12;
        EXPECT_EQ(layout.title_font_size, title);
        EXPECT_EQ(layout.notes_font_size, notes_size);
        expect_rects(layout.image_slots, img);
        expect_rects(layout.notes_slots, notes);
        ASSERT_EQ(layout.lines.size(), lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
          EXPECT_NEAR(layout.lines[i].x1, lines[i].x1, 1e-6);
          EXPECT_NEAR(layout.lines[i].y1, lines[i].y1, 1e-6);
          EXPECT_NEAR(layout.lines[i].x2, lines[i].x2, 1e-6);
          EXPECT_NEAR(layout.lines[i].y2, lines[i].y2, 1e-6);
        }
      }
    }
  }
}

// Plain numbers as a check on the formulas above: the title line is 700.27 / 30 = 23.34 high, and
// the slot starts that far below the area's top at 28.35.
TEST(PdfImagePageSlots, A4PortraitOneImage) {
  NativePdfWriter writer;
  writer.num_images_per_page = 1;
  writer.image_notes_relative_area_size = 0;
  const auto layout = writer.compute_image_slots(0, 10 * mm, 595, 842 - 10 * mm);
  ASSERT_EQ(layout.image_slots.size(), 1u);
  EXPECT_NEAR(layout.image_slots[0].width, 481.61, 0.01);
  EXPECT_NEAR(layout.image_slots[0].height, 700.27, 0.01);
  EXPECT_NEAR(layout.title_line_height, 23.34, 0.01);
  EXPECT_NEAR(layout.image_slots[0].x, 56.69, 0.01);
  EXPECT_NEAR(layout.image_slots[0].y, 28.35 + 23.34, 0.01);
}

// N outside 1, 2, 4, 6 would leave no slots and lose the page's pictures.
TEST(PdfImagePageSlots, OtherCountsAreTakenAsTwo) {
  for (const int n : {3, 0, -4, 5, 7, 1000}) {
    SCOPED_TRACE(n);
    CrashLogRecorder log;
    NativePdfWriter writer;
    writer.num_images_per_page = n;
    EXPECT_EQ(writer.get_images_per_page(), 2);
    EXPECT_EQ(writer.compute_image_slots(0, 10 * mm, 595, 800).image_slots.size(), 2u);
    EXPECT_TRUE(log.has_tag("warn NativePdfWriter::get_images_per_page"));
  }
}

TEST(PdfImagePageFit, ContentKeepsItsAspect) {
  struct Case {
    const char* name;
    double a, b;
    Rect slot, want;
  };
  // Only the ratio of a to b matters. 4:3 in a 400 wide slot is 300 high and stays at the top; 3:4
  // in a 400 high slot is 300 wide, and half of the 300 left over moves it right by 150.
  const Case cases[] = {
      {"wide content in a tall slot: full width, at the top", 4, 3, {10, 20, 400, 600}, {10, 20, 400, 300}},
      {"tall content in a wide slot: full height, centred", 3, 4, {10, 20, 600, 400}, {10 + 150, 20, 300, 400}},
      {"equal aspect fills", 2, 1, {0, 0, 200, 100}, {0, 0, 200, 100}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    expect_rects({fit_rect_keeping_aspect(c.a, c.b, c.slot)}, {c.want});
  }
}

TEST(PdfImagePageNumbers, TextsOfEveryStyle) {
  struct Case {
    int32_t number, total, style;
    const char* text;
  };
  // A total of -1 means none is shown, and just the decimal style prints a total: 5 of 9 in style
  // 2 is "v". Roman numerals are empty for zero and below. Letters are held to the ends of the
  // alphabet, so 0 gives "a" and 27 gives "z" and not "aa". Style 0 prints nothing.
  const Case cases[] = {
      {3, -1, 1, "3"},        {3, 12, 1, "3 / 12"},    {0, -1, 2, ""},        {4, -1, 2, "iv"},
      {9, -1, 2, "ix"},       {14, -1, 2, "xiv"},      {49, -1, 2, "xlix"},   {1994, -1, 3, "MCMXCIV"},
      {3999, -1, 2, "mmmcmxcix"}, {4000, -1, 2, "mmmm"}, {1, -1, 4, "a"},     {26, -1, 4, "z"},
      {27, -1, 4, "z"},       {500, -1, 5, "Z"},       {2, -1, 5, "B"},       {0, -1, 4, "a"},
      {5, 9, 0, ""},          {5, 9, 2, "v"},          {-3, -1, 2, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.number << " style " << c.style);
    EXPECT_EQ(NativePdfWriter::page_number_text(c.number, c.total, c.style), c.text);
  }
  // Above 3999 a numeral just gains one M for each thousand, so its length grows with the number.
  EXPECT_EQ(to_roman_numeral(1000000).size(), 1000u);
}

TEST(PdfImagePageNotes, NotesStopAtTheSlotBottom) {
  PdfTestDocument::Doc doc;
  std::string long_notes;
  for (int i = 0; i < 200; ++i) long_notes += "Grüße ";
  struct Case {
    const char* name;
    std::string text;
    double height;
    std::size_t lines;
    bool ellipsis;
  };
  // The counts agree with 12 points a line: 36.5 holds three lines, 24 holds two and 5 holds none.
  // When text is left over, the last line that fits ends in an ellipsis.
  const Case cases[] = {
      {"short notes", "Eine Zeile", 50, 1, false},
      {"long notes in three lines", long_notes, 36.5, 3, true},
      {"no room", long_notes, 5, 0, false},
      {"line feeds", "a\nb\nc\nd", 24, 2, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto lines = NativePdfWriter::notes_lines(doc.regular, c.text, 200, c.height, 12);
    EXPECT_EQ(lines.size(), c.lines);
    if (!lines.empty()) {
      const std::string& last = lines.back();
      // The ellipsis is three bytes in UTF-8. The length test must come first, as size() - 3 would
      // wrap around on a shorter line and make compare() throw.
      const bool ends = last.size() >= 3 && last.compare(last.size() - 3, 3, "\xE2\x80\xA6") == 0;
      EXPECT_EQ(ends, c.ellipsis) << last;
    }
  }
}

// A picture whose top left corner is red, drawn on pages of each
// orientation, read back at a low resolution: where did the corner go?
TEST(PdfImagePageDraw, TurnedPicturesAndReadBack) {
  FsScratchDir dir;
  QImage picture(400, 200, QImage::Format_RGB32);  // landscape
  picture.fill(QColor(0, 0, 255));
  // The red square covers 60 of 400 by 60 of 200 pixels, so it marks one corner and leaves blue
  // along part of all four edges.
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 60; ++x) picture.setPixelColor(x, y, QColor(255, 0, 0));
  const std::string png = (dir / "wide.png").to_string();
  ASSERT_TRUE(picture.save(QString::fromStdString(png)));
  struct Case {
    const char* name;
    int32_t orientation;
    bool may_rotate;
    // where the red corner ends up in the placed picture: 0 top left, 1 top right, 2 bottom left, 3 bottom right
    int corner;
  };
  // A counter-clockwise quarter turn takes the top left corner to the bottom left.
  const Case cases[] = {
      {"portrait page, turned counter-clockwise", 1, true, 2},
      {"portrait page, not turned", 1, false, 0},
      {"landscape page, not turned (slot is wide)", 0, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string pdf = (dir / "page.pdf").to_string();
    {
      // The document is saved and closed inside this block, before the tools below open the file.
      PdfTestDocument::Doc doc;
      NativePdfWriter writer;
      writer.num_images_per_page = 1;
      writer.image_notes_relative_area_size = 0;
      writer.may_rotate_images = c.may_rotate;
      auto image = std::make_shared<PdfImage>();
      image->image = HPDF_LoadPngImageFromFile(doc.doc, png.c_str());
      ASSERT_NE(image->image, nullptr);
      // Set by hand, as the picture is loaded directly here and not collected by the writer.
      image->landscape = true;
      image->title = "Grüße aus Ærø";
      writer.draw_image_page(doc.doc, doc.regular, c.orientation, {image}, 3, 7, NativePdfWriter::style_decimal);
      ASSERT_TRUE(doc.save(pdf));
    }
    const std::string text = PdfTestDocument::run("pdftotext -layout '" + pdf + "' -");
    EXPECT_NE(text.find("Grüße aus Ærø"), std::string::npos) << text;
    // The number must stand alone on an indented line; spaces around the slash are optional
    // because text extraction may drop them.
    EXPECT_TRUE(std::regex_search(text, std::regex(R"(\n +3 ?/ ?7\n)"))) << text;
    const std::string info = PdfTestDocument::run("pdfinfo '" + pdf + "'");
    EXPECT_NE(info.find(c.orientation == 1 ? "595 x 842" : "842 x 595"), std::string::npos) << info;
    const std::string images = PdfTestDocument::run("pdfimages -list '" + pdf + "'");
    // The picture must be embedded with its own 400 by 200 pixels, even when it is turned or
    // scaled on the page.
    EXPECT_NE(images.find("400   200"), std::string::npos) << images;
    const std::string outline = PdfTestDocument::run("qpdf --json --json-key=outlines '" + pdf + "'");
    EXPECT_NE(outline.find("\"title\": \"Grüße aus Ærø\""), std::string::npos) << outline;
    // At 20 dots per inch an A4 page is about 165 by 234 pixels, enough to find a corner. Any
    // output from the tool counts as a failure.
    ASSERT_EQ(PdfTestDocument::run("pdftoppm -r 20 -png '" + pdf + "' '" + (dir / "page").to_string() + "'"), "");
    QImage shot(QString::fromStdString((dir / "page-1.png").to_string()));
    ASSERT_FALSE(shot.isNull());
    // the bounding box of the picture's (blue or red) pixels
    int x0 = shot.width(), y0 = shot.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) {
        const QColor p = shot.pixelColor(x, y);
        // Counting blue alone still gives the whole picture's box, because the red square fills
        // just one corner. The title and page number stay out of it.
        if (p.blue() > 150 && p.red() < 100 && p.green() < 100) {
          x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
      }
    // x1 is still -1 if no blue pixel was found, and then there is no box to look into.
    ASSERT_GE(x1, 0);
    // Odd corners are on the right, and 2 and 3 at the bottom, as y grows downwards. The sample is
    // taken one pixel inside the box, since edge pixels can be blended with the white page.
    const int cx = c.corner % 2 ? x1 - 1 : x0 + 1, cy = c.corner >= 2 ? y1 - 1 : y0 + 1;
    const QColor p = shot.pixelColor(cx, cy);
    EXPECT_GT(p.red(), 150) << cx << "," << cy;
    EXPECT_LT(p.blue(), 100) << cx << "," << cy;
    // The placed picture must be wider than tall exactly when it wasn't turned.
    EXPECT_EQ(x1 - x0 > y1 - y0, c.corner == 0 && !(c.orientation == 1 && c.may_rotate));
  }
}

}  // namespace PdfImagePageTest

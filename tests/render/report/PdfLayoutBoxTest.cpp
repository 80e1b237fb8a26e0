#include "render/report/PdfLayoutBox.h"

#include <gtest/gtest.h>

#include <regex>

#include "render/report/NativePdfWriter.h"
#include "render/report/PdfDrawContext.h"
#include "render/report/PdfImage.h"
#include "render/report/PdfLayoutBox_SingleLine.h"
#include "render/report/PdfLayoutBox_TOCLines.h"
#include "render/report/PdfLayoutBox_WrappedText.h"
#include "render/report/PdfTestDocument.h"
#include "support/FsScratch.h"

namespace PdfLayoutBoxTest {

std::shared_ptr<PdfLayoutBox_WrappedText> text_box(std::size_t lines, int32_t keep = 5) {
  auto box = std::make_shared<PdfLayoutBox_WrappedText>();
  box->keep_lines = keep;
  for (std::size_t i = 0; i < lines; ++i) box->lines.push_back("line " + std::to_string(i));
  return box;
}

std::shared_ptr<PdfImage> entry(const std::string& caption, int32_t page) {
  auto image = std::make_shared<PdfImage>();
  image->caption = caption;
  image->page_number = page;
  return image;
}

std::shared_ptr<PdfLayoutBox_TOCLines> toc_box(std::size_t entries, bool heading, int32_t keep = 5) {
  auto box = std::make_shared<PdfLayoutBox_TOCLines>();
  if (heading) box->set_heading("Folder");
  box->keep_lines = keep;
  for (std::size_t i = 0; i < entries; ++i) box->add_entry(entry("image " + std::to_string(i), 3));
  return box;
}

TEST(PdfLayoutBoxMetrics, HeightsSplittabilityAndKeptHeights) {
  struct Case {
    const char* name;
    std::shared_ptr<PdfLayoutBox> box;
    double height;
    bool can_split;
    double keep_together;
  };
  auto single = std::make_shared<PdfLayoutBox_SingleLine>();
  single->font_size = 24;
  single->spacing_before = 3;
  const Case cases[] = {
      {"single line", single, 24, false, 0},
      {"text of 3 lines", text_box(3), 3 * 13.2 - 2.2, false, 5 * 13.2 - 2.2},
      {"text of 4 lines, keep 5", text_box(4), 4 * 13.2 - 2.2, false, 5 * 13.2 - 2.2},
      {"text of 5 lines, keep 5", text_box(5), 5 * 13.2 - 2.2, true, 5 * 13.2 - 2.2},
      {"text without lines", text_box(0), -2.2, false, 5 * 13.2 - 2.2},
      {"text of 2 lines, keep all", text_box(2, -1), 2 * 13.2 - 2.2, true, 2 * 13.2 - 2.2},
      {"toc, heading, 3 entries", toc_box(3, true), 50.6, false, 5 * 13.2 - 2.2 + 13.2},
      {"toc, 6 entries", toc_box(6, false), 6 * 13.2 - 2.2, true, 5 * 13.2 - 2.2},
      {"toc, 1 entry, keep all", toc_box(1, false, -1), 11, true, 11},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(c.box->height(), c.height, 1e-9);
    EXPECT_EQ(c.box->can_split(), c.can_split);
    EXPECT_NEAR(c.box->keep_together_height(), c.keep_together, 1e-9);
  }
  EXPECT_EQ(single->space_before(), 3);
  EXPECT_EQ(toc_box(1, true)->space_after(), 0);
  EXPECT_EQ(single->split(100), nullptr);
}

TEST(PdfLayoutBoxSplit, WhatStaysAndWhatMoves) {
  struct Case {
    const char* name;
    std::size_t lines;
    bool toc, heading;
    double available;
    std::size_t kept, moved;
  };
  const Case cases[] = {
      {"text at 40", 10, false, false, 40, 3, 7},
      {"text at more than all", 10, false, false, 1000, 10, 0},
      {"text at exactly two lines", 10, false, false, 2 * 13.2 - 2.2, 2, 8},
      {"text at nothing", 10, false, false, 0, 0, 10},
      {"toc at 40", 10, true, false, 40, 3, 7},
      {"toc with heading at 40", 10, true, true, 40, 2, 8},
      {"toc at more than all", 4, true, false, 500, 4, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.toc) {
      auto box = toc_box(c.lines, c.heading, 7);
      box->level = 2;
      box->show_page_numbers = true;
      box->number_inset = 4;
      box->dot_pitch = 6;
      box->keep_with_next = true;
      auto rest = std::dynamic_pointer_cast<PdfLayoutBox_TOCLines>(box->split(c.available));
      ASSERT_NE(rest, nullptr);
      EXPECT_EQ(box->entries.size(), c.kept);
      EXPECT_EQ(rest->entries.size(), c.moved);
      if (c.moved) {
        EXPECT_EQ(rest->entries[0]->caption, "image " + std::to_string(c.kept));
      }
      EXPECT_FALSE(rest->has_heading);
      EXPECT_FALSE(rest->keep_with_next);
      EXPECT_EQ(rest->level, 2);
      EXPECT_TRUE(rest->show_page_numbers);
      EXPECT_EQ(rest->number_inset, 4);
      EXPECT_EQ(rest->dot_pitch, 6);
      EXPECT_EQ(rest->keep_lines, 7);
      EXPECT_EQ(rest->has_content(), c.moved > 0);
    } else {
      auto box = text_box(c.lines, 7);
      box->set_metrics(7, 4, 9, 11, 1.2);
      box->keep_with_next = true;
      auto rest = std::dynamic_pointer_cast<PdfLayoutBox_WrappedText>(box->split(c.available));
      ASSERT_NE(rest, nullptr);
      EXPECT_EQ(box->lines.size(), c.kept);
      EXPECT_EQ(rest->lines.size(), c.moved);
      if (c.moved) {
        EXPECT_EQ(rest->lines[0], "line " + std::to_string(c.kept));
      }
      EXPECT_FALSE(rest->keep_with_next);
      EXPECT_EQ(rest->keep_lines, 7);
      EXPECT_EQ(rest->spacing_before, 4);
      EXPECT_EQ(rest->spacing_after, 9);
      EXPECT_EQ(rest->font_size, 11);
      EXPECT_EQ(rest->line_spacing, 1.2);
      EXPECT_EQ(rest->has_content(), c.moved > 0);
    }
  }
}

TEST(PdfLayoutBoxText, SetTextWrapsOverThePaperWidth) {
  PdfTestDocument::Doc doc;
  NativePdfWriter writer;
  writer.set_fonts(doc.regular, doc.bold);
  PdfLayoutBox_WrappedText box;
  box.set_text("a\n\nb", writer);
  EXPECT_EQ(box.lines, (std::vector<std::string>{"a", "", "b"}));
  EXPECT_NEAR(box.height(), 37.4, 1e-9);
  std::string long_text;
  for (int i = 0; i < 60; ++i) long_text += "word ";
  box.set_text(long_text, writer);
  const std::size_t a4_lines = box.lines.size();
  writer.set_paper_size(1);  // a3 is wider
  box.set_text(long_text, writer);
  EXPECT_GT(a4_lines, box.lines.size());
  box.set_text("", writer);
  EXPECT_TRUE(box.lines.empty());
}

TEST(PdfLayoutBoxToc, LeaderDotsEndBeforeTheNumber) {
  PdfLayoutBox_TOCLines box;
  struct Case {
    const char* name;
    double caption_width, number_x;
    long first, last;  // first > last: no dots
  };
  // margin 56.69, right edge 538.3: the gap limit is floor(518.3 / 8) = 64
  const Case cases[] = {
      {"short caption", 20, 530, 11, 64},
      {"number further left", 20, 300, 11, 37},
      {"caption past the last dot", 470, 530, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto range = box.dot_range(56.69291338582678, 595 - 56.69291338582678, c.caption_width, c.number_x);
    if (c.first > c.last) {
      EXPECT_GT(range.first, range.second);
    } else {
      EXPECT_EQ(range.first, c.first);
      EXPECT_EQ(range.second, c.last);
    }
  }
  box.dot_pitch = 0;
  const auto none = box.dot_range(56.69, 538.3, 20, 530);
  EXPECT_GT(none.first, none.second);
}

// The drawn boxes as a reader sees them: texts, numbers and leader dots.
TEST(PdfLayoutBoxDraw, ReadersSeeTheTextsNumbersAndDots) {
  FsScratchDir dir;
  const std::string path = (dir / "boxes.pdf").to_string();
  {
    PdfTestDocument::Doc doc;
    PdfDrawContext c = doc.add_page_context();
    PdfLayoutBox_SingleLine title;
    title.font_size = 20;
    title.bold = true;
    title.text = "Grüße aus Ærø";
    title.y = 780;
    title.draw(c);
    PdfLayoutBox_WrappedText notes;
    notes.lines = {"Notes first line", "Zweite Zeile: Straße"};
    notes.y = 740;
    notes.draw(c);
    PdfLayoutBox_TOCLines numbered;
    numbered.set_heading("Hafen");
    numbered.level = 1;
    numbered.show_page_numbers = true;
    numbered.add_entry(entry("Kai Süd", 4));
    numbered.add_entry(entry("Mole", 12));
    numbered.y = 680;
    numbered.draw(c);
    PdfLayoutBox_TOCLines plain;
    plain.level = 1;
    plain.add_entry(entry("Ohne Nummer", 99));
    plain.y = 600;
    plain.draw(c);
    ASSERT_TRUE(doc.save(path));
  }
  const std::string text = PdfTestDocument::run("pdftotext -layout '" + path + "' -");
  EXPECT_NE(text.find("Grüße aus Ærø"), std::string::npos) << text;
  EXPECT_NE(text.find("Zweite Zeile: Straße"), std::string::npos) << text;
  EXPECT_NE(text.find("Hafen"), std::string::npos) << text;
  EXPECT_TRUE(std::regex_search(text, std::regex(R"(\n +Kai Süd( \.){20,} +4\n)"))) << text;
  EXPECT_TRUE(std::regex_search(text, std::regex(R"(\n +Mole( \.){20,} +12\n)"))) << text;
  const auto plain_line = text.find("Ohne Nummer");
  ASSERT_NE(plain_line, std::string::npos);
  const std::string rest = text.substr(plain_line, text.find('\n', plain_line) - plain_line);
  EXPECT_EQ(rest.find('.'), std::string::npos) << rest;
  EXPECT_EQ(rest.find("99"), std::string::npos) << rest;
  EXPECT_NE(PdfTestDocument::run("qpdf --check '" + path + "'"), "");
  const std::string fonts = PdfTestDocument::run("pdffonts '" + path + "'");
  EXPECT_NE(fonts.find("Roboto-Regular"), std::string::npos) << fonts;
  EXPECT_NE(fonts.find("Roboto-Bold"), std::string::npos) << fonts;
}

}  // namespace PdfLayoutBoxTest

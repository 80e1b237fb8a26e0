#include <gtest/gtest.h>

#include <map>

#include "render/report/NativePdfWriter.h"
#include "render/report/PdfLayoutBox_SingleLine.h"
#include "render/report/PdfLayoutBox_WrappedText.h"
#include "support/CrashLogRecorder.h"

namespace PdfPageLayoutTest {

using BoxPtr = std::shared_ptr<PdfLayoutBox>;

// A box whose split leaves a rest with nothing to print, as a table's rest
// of header rows only does.
class HollowRestBox : public PdfLayoutBox {
 public:
  explicit HollowRestBox(double h, bool hollow = false) : h_(h), hollow_(hollow) {}
  double space_before() const override { return 0; }
  double space_after() const override { return 0; }
  double height() const override { return h_; }
  bool can_split() const override { return !hollow_; }
  double keep_together_height() const override { return 10; }
  BoxPtr split(double available) override {
    h_ = available;
    return std::make_shared<HollowRestBox>(30, true);
  }
  bool has_content() const override { return !hollow_; }
  double first_unit_height() const override { return 10; }
  void draw(const PdfDrawContext&) override {}

 private:
  double h_;
  bool hollow_;
};

BoxPtr line(double height, double before = 0, double after = 0, bool keep = false) {
  auto b = std::make_shared<PdfLayoutBox_SingleLine>();
  b->font_size = height;
  b->spacing_before = before;
  b->spacing_after = after;
  b->keep_with_next = keep;
  return b;
}

BoxPtr text(std::size_t lines, int32_t keep = 5) {
  auto b = std::make_shared<PdfLayoutBox_WrappedText>();
  b->set_metrics(keep, 0, 0, 11, 1.2);
  for (std::size_t i = 0; i < lines; ++i) b->lines.push_back("l");
  return b;
}

std::size_t line_count(const BoxPtr& b) {
  auto t = std::dynamic_pointer_cast<PdfLayoutBox_WrappedText>(b);
  return t ? t->lines.size() : 0;
}

// Pages as text: boxes named by their index in the input, "+" for a split
// rest, a text box's line count in brackets; pages separated by " / ".
std::string pages_text(const NativePdfWriter::LayoutPages& pages, const std::vector<BoxPtr>& input) {
  std::map<const PdfLayoutBox*, std::string> names;
  for (std::size_t i = 0; i < input.size(); ++i) names[input[i].get()] = std::string(1, char('A' + i));
  std::string out;
  for (const auto& page : pages) {
    if (!out.empty()) out += " / ";
    std::string sep;
    for (const auto& b : page) {
      auto it = names.find(b.get());
      out += sep + (it == names.end() ? "+" : it->second);
      if (line_count(b)) out += "[" + std::to_string(line_count(b)) + "]";
      sep = " ";
    }
  }
  return out;
}

// top 800, bottom 100: 700 points a page.
TEST(PdfPageLayout, PagesOfBoxes) {
  struct Case {
    const char* name;
    std::vector<BoxPtr> boxes;
    std::string pages;
  };
  const Case cases[] = {
      {"no boxes", {}, ""},
      {"exact fit stays", {line(300), line(400)}, "A B"},
      {"one point more moves", {line(300), line(401)}, "A / B"},
      {"single box last page", {line(600), line(200)}, "A / B"},
      {"heading follows its text", {line(650), line(20, 0, 0, true), text(20)}, "A / B C[20]"},
      {"heading and unsplittable chain", {line(600), line(20, 0, 0, true), line(50, 0, 0, true), line(40)},
       "A / B C D"},
      {"text split at the page end", {line(600), text(20)}, "A B[7] / +[13]"},
      // a gap of 15 before the text comes out of the 100 points left
      {"text split after a gap", {line(600, 0, 15), text(20)}, "A B[6] / +[14]"},
      {"text whose kept part fits only without the gap starts a page", {line(630, 0, 15), text(20)}, "A / B[20]"},
      {"text whose kept part does not fit starts a page", {line(650), text(20)}, "A / B[20]"},
      // sound forms of boxes that fit no page
      {"unsplittable taller than a page", {line(50), line(900), line(40)}, "A / B / C"},
      {"chain taller than a page", {line(400, 0, 0, true), line(400), line(10)}, "A / B C"},
      {"kept part taller than a page", {text(100, -1)}, "A[53] / +[47]"},
      {"kept lines taller than a page", {text(60, 60), line(10)}, "A[53] / +[7] B"},
      {"hollow rest dropped", {line(650), std::make_shared<HollowRestBox>(100), line(10)}, "A B / C"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto pages = NativePdfWriter::layout_boxes_to_pages(c.boxes, 800, 100);
    EXPECT_EQ(pages_text(pages, c.boxes), c.pages);
    for (const auto& page : pages) {
      ASSERT_FALSE(page.empty());
      EXPECT_EQ(page.front()->y, 800);  // every page starts at the top, without a gap
      // nothing runs past the bottom, but a box too tall for any page
      if (page.size() == 1) continue;
      for (const auto& b : page) EXPECT_GE(b->y - b->height(), 100 - 1e-9);
    }
  }
}

TEST(PdfPageLayout, TheGapIsTheLargerSpace) {
  const std::vector<BoxPtr> boxes = {line(100, 5, 20), line(50, 15, 0), line(10, 30, 0)};
  const auto pages = NativePdfWriter::layout_boxes_to_pages(boxes, 800, 100);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(boxes[0]->y, 800);
  EXPECT_EQ(boxes[1]->y, 800 - 100 - 20);
  EXPECT_EQ(boxes[2]->y, 800 - 100 - 20 - 50 - 30);
}

TEST(PdfPageLayout, AMissingBoxIsReportedAndSkipped) {
  CrashLogRecorder log;
  const std::vector<BoxPtr> boxes = {line(10, 0, 0, true), nullptr, line(10)};
  const auto pages = NativePdfWriter::layout_boxes_to_pages(boxes, 800, 100);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].size(), 2u);
  EXPECT_TRUE(log.has_tag("warn NativePdfWriter::layout_boxes_to_pages"));
}

}  // namespace PdfPageLayoutTest

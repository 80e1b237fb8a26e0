/*
 * Checks how a page size in points becomes a pixel size, either from a resolution or from a wanted
 * width. A stub reader supplies the page size, so values that no real document would give can be
 * tried. The results fall into three groups: a rounded size, a successful 0 x 0 for input that
 * makes no sense, and an out-of-memory error for finite sizes beyond 32 bits.
 */
#include "media/pdf/PdfPixelSize.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/core/VNError_OutOfMemory.h"
#include "media/image/BitmapImage.h"
#include "media/pdf/PdfReader.h"
#include "support/NonFinite.h"

namespace {

// A reader whose current page has a chosen size.
class SizedReader : public PdfReader {
 public:
  explicit SizedReader(PdfPageSize size) : size_(size) {}
  VNResult<void> load_document(const Path&) override { return {}; }
  int32_t get_page_count() override { return 1; }
  VNResult<void> load_page(int32_t) override { return {}; }
  PdfPageSize get_page_size() override { return size_; }
  VNResult<std::shared_ptr<BitmapImage>> render_page(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                                     bool) override {
    return std::shared_ptr<BitmapImage>();
  }

 private:
  PdfPageSize size_;
};


struct Expected {
  const char* name;
  double page_width, page_height;
  // A double, so that the dpi cases can also pass kNaN and 1e300. The width cases convert it to
  // int32_t.
  double asked;  // dpi, or the width
  int32_t width, height;
  bool refused;  // VNError_OutOfMemory
};

void check(const Expected& c, const VNResult<PdfPixelSize>& r) {
  // For a refused case the expected width and height are not looked at. The error must instead
  // name a byte count above the bitmap limit.
  if (c.refused) {
    // A failed ASSERT leaves only this function, so the remaining cases still run.
    ASSERT_FALSE(r.ok()) << c.name;
    auto* oom = dynamic_cast<const VNError_OutOfMemory*>(r.get_error().get());
    ASSERT_NE(oom, nullptr) << c.name;
    EXPECT_GT(oom->get_bytes(), kMaxBitmapBytes) << c.name;
    return;
  }
  ASSERT_TRUE(r.ok()) << c.name;
  EXPECT_EQ(r.value().width, c.width) << c.name;
  EXPECT_EQ(r.value().height, c.height) << c.name;
}

TEST(PdfPixelSize, ForDpi) {
  // Points are 1/72 inch, so A4 at 300 dpi is 595 * 300 / 72 = 2479.17, rounded to 2479. Halves go
  // up: 36 points at 1 dpi are 0.5 and give 1, while 35.99 gives 0. One side can thus be 0 while
  // the other is not. Zero, negative, infinite or NaN input makes both sides 0 without an error.
  const Expected cases[] = {
      {"A4 at 300", 595, 842, 300, 2479, 3508, false},
      {"A4 at 150", 595, 842, 150, 1240, 1754, false},
      {"A4 at 50", 595, 842, 50, 413, 585, false},
      {"Letter at 72", 612, 792, 72, 612, 792, false},
      {"halves go up", 36, 108, 1, 1, 2, false},
      {"just under a half", 35.99, 107.99, 1, 0, 1, false},
      {"turned A4 at 300", 842, 595, 300, 3508, 2479, false},
      {"no width", 0, 842, 300, 0, 0, false},
      {"no height", 595, 0, 300, 0, 0, false},
      {"negative width", -595, 842, 300, 0, 0, false},
      {"infinite height", 595, kInf, 300, 0, 0, false},
      {"width not a number", kNaN, 842, 300, 0, 0, false},
      {"dpi 0", 595, 842, 0, 0, 0, false},
      {"negative dpi", 595, 842, -300, 0, 0, false},
      {"dpi not a number", 595, 842, kNaN, 0, 0, false},
      {"largest 32-bit width", 2147483647.0, 1, 72, 2147483647, 1, false},
      {"beyond 32 bits", 2147483648.0, 1, 72, 0, 0, true},
      {"huge page at 600", 1e12, 1e12, 600, 0, 0, true},
      {"finite but overflowing", 1e300, 1e300, 1e300, 0, 0, true},
  };
  for (const auto& c : cases) {
    SizedReader reader({c.page_width, c.page_height});
    check(c, pdf_page_pixel_size_for_dpi(reader, c.asked));
  }
}

TEST(PdfPixelSize, ForWidth) {
  // The width is taken as asked and the height follows from the page's proportions: 842 * 128 /
  // 595 = 181.14 gives 181, and 792 * 128 / 612 = 165.6 gives 166. A very narrow page makes the
  // height explode, and 2e9 * 2 is already over the largest 32-bit value, 2147483647, so both are
  // refused.
  const Expected cases[] = {
      {"A4 at 128", 595, 842, 128, 128, 181, false},
      {"Letter at 128", 612, 792, 128, 128, 166, false},
      {"turned A4 at 128", 842, 595, 128, 128, 90, false},
      {"height rounds half up", 2, 3, 1, 1, 2, false},
      {"no width", 0, 842, 128, 0, 0, false},
      {"no height", 595, 0, 128, 0, 0, false},
      {"infinite width", kInf, 842, 128, 0, 0, false},
      {"height not a number", 595, kNaN, 128, 0, 0, false},
      {"width 0", 595, 842, 0, 0, 0, false},
      {"negative width", 595, 842, -128, 0, 0, false},
      {"sliver page", 1e-300, 842, 128, 0, 0, true},
      {"tall page beyond 32 bits", 1, 2e9, 2, 0, 0, true},
  };
  for (const auto& c : cases) {
    SizedReader reader({c.page_width, c.page_height});
    check(c, pdf_page_pixel_size_for_width(reader, int32_t(c.asked)));
  }
}

}  // namespace

/*
 * Runs the Poppler reader on PDFs that are generated once for the whole suite and then only read.
 * The usual path is to load a document, load a page, derive a pixel size from it and render, with
 * checks on the pixels themselves. Each test makes its own readers, since a reader holds one
 * document and one current page. The failures are told apart by error type: an unreadable
 * document, a page that cannot be opened, a page that cannot be drawn and a bitmap that is too
 * large.
 */
#include "media/pdf/PdfReader_Poppler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "base/core/Path.h"
#include "base/core/VNError_OutOfMemory.h"
#include "media/image/BitmapImage.h"
#include "media/pdf/PdfPixelSize.h"
#include "media/pdf/VNError_PdfReader_CannotOpenPdfPage.h"
#include "media/pdf/VNError_PdfReader_CannotReadPdf.h"
#include "media/pdf/VNError_PdfReader_CannotRenderPdfPage.h"
#include "media/support/TestPdfs.h"
#include "support/FsScratch.h"

namespace {

// The documents of these tests, written once.
class PdfReaderTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Comes first because file() dereferences dir_.
    dir_ = new FsScratchDir();
    ASSERT_TRUE(write_test_pdf(file("mixed.pdf"), {{kA4Width, kA4Height, TestPdfContent::Red},
                                                   {kLetterWidth, kLetterHeight, TestPdfContent::Blank},
                                                   {kA4Width, kA4Height, TestPdfContent::RedLeft},
                                                   {200, 100, TestPdfContent::Blank}}));
    ASSERT_TRUE(write_test_pdf(file("huge.pdf"), {{14400, 14400, TestPdfContent::Blank}}));
    ASSERT_TRUE(write_pdf_with_damaged_pages(file("damaged.pdf"), 3, {1}));
    // A name with a space and characters outside ASCII, to see that the path reaches the library
    // unchanged.
    ASSERT_TRUE(write_test_file(file("Übersicht ✓.pdf"), read_test_file(file("mixed.pdf"))));
    ASSERT_TRUE(encrypt_test_pdf(file("mixed.pdf"), file("locked.pdf"), "secret"));
    // Only an owner password: anybody may open the file.
    ASSERT_TRUE(encrypt_test_pdf(file("mixed.pdf"), file("owner-only.pdf"), ""));
    // This page range counts from 1, so "3" is the page with index 2, the one that is red on its
    // left half. The other pages stay as they are.
    ASSERT_TRUE(rotate_test_pdf(file("mixed.pdf"), file("turned-90.pdf"), "+90", "3"));
    ASSERT_TRUE(rotate_test_pdf(file("mixed.pdf"), file("turned-180.pdf"), "180", "3"));
    const std::string pdf = read_test_file(file("mixed.pdf"));
    ASSERT_TRUE(write_test_file(file("not-a-pdf.pdf"), "this is plain text, not a PDF\n"));
    ASSERT_TRUE(write_test_file(file("empty.pdf"), ""));
    ASSERT_TRUE(write_test_file(file("truncated.pdf"), pdf.substr(0, pdf.size() / 3)));
    // Same length, so that the cross-reference offsets stay right.
    const std::string box = "595.000000 842.000000";
    // A missing box would make replace throw on npos; this check gives a plain failure instead.
    // Only the first match is replaced, which is why the tests look at page 0 of these files.
    ASSERT_NE(pdf.find(box), std::string::npos);
    std::string flat = pdf, no_area = pdf;
    flat.replace(flat.find(box), box.size(), "595.000000 000.000000");
    no_area.replace(no_area.find(box), box.size(), "000.000000 000.000000");
    ASSERT_TRUE(write_test_file(file("flat-box.pdf"), flat));
    ASSERT_TRUE(write_test_file(file("no-area-box.pdf"), no_area));
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static std::string file(const std::string& name) { return (*dir_ / name).to_string(); }

  // A reader on the file, page index loaded.
  static void open(PdfReader_Poppler& reader, const std::string& name, int32_t page) {
    // A failed ASSERT ends this helper but not the calling test.
    ASSERT_TRUE(reader.load_document(Path(file(name))).ok()) << name;
    ASSERT_TRUE(reader.load_page(page).ok()) << name << " page " << page;
  }

  static FsScratchDir* dir_;
};
FsScratchDir* PdfReaderTest::dir_ = nullptr;

// Four bytes per pixel hold for both byte orders that render_page returns.
const uint8_t* px(const BitmapImage& img, int x, int y) { return img.row(y) + 4 * x; }

// All bytes 255 is opaque white in RGBA as well as in BGRA, so no byte order has to be given.
bool all_bytes_255(const BitmapImage& img) {
  for (int y = 0; y < img.height; ++y)
    for (int i = 0; i < img.width * 4; ++i)
      if (img.row(y)[i] != 255) return false;
  return true;
}

// Every pixel of the rectangle has these four bytes.
bool all_pixels(const BitmapImage& img, int x0, int y0, int x1, int y1, const uint8_t* bytes) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (std::memcmp(px(img, x, y), bytes, 4) != 0) return false;
  return true;
}

constexpr uint8_t kRed[4] = {255, 0, 0, 255};
// The same opaque red with the first and third byte exchanged. White needs no second version.
constexpr uint8_t kRedBgra[4] = {0, 0, 255, 255};
constexpr uint8_t kWhite[4] = {255, 255, 255, 255};

TEST_F(PdfReaderTest, LoadDocument) {
  const struct {
    const char* name;
    bool opens;
    int32_t pages;
  } cases[] = {
      {"mixed.pdf", true, 4},      {"owner-only.pdf", true, 4}, {"turned-90.pdf", true, 4},
      {"Übersicht ✓.pdf", true, 4},
      {"locked.pdf", false, 0},    {"not-a-pdf.pdf", false, 0}, {"empty.pdf", false, 0},
      {"truncated.pdf", false, 0}, {"missing.pdf", false, 0},
  };
  for (const auto& c : cases) {
    PdfReader_Poppler reader;
    auto r = reader.load_document(Path(file(c.name)));
    EXPECT_EQ(r.ok(), c.opens) << c.name;
    if (!c.opens) {
      // The different reasons, such as a password, plain text, an empty file or no file at all,
      // share one error type.
      EXPECT_NE(dynamic_cast<const VNError_PdfReader_CannotReadPdf*>(r.get_error().get()), nullptr) << c.name;
      // Nothing to load from a failed document.
      EXPECT_FALSE(reader.load_page(0).ok()) << c.name;
    }
    // A failed load leaves the page count at 0, so a loop over the pages simply does nothing.
    EXPECT_EQ(reader.get_page_count(), c.pages) << c.name;
  }
}

TEST_F(PdfReaderTest, ASecondDocumentReplacesTheFirst) {
  PdfReader_Poppler reader;
  open(reader, "mixed.pdf", 1);
  ASSERT_TRUE(reader.load_document(Path(file("huge.pdf"))).ok());
  EXPECT_EQ(reader.get_page_count(), 1);
  // The old document's page is gone with it.
  EXPECT_EQ(reader.get_page_size().width, 0);
  ASSERT_TRUE(reader.load_page(0).ok());
  EXPECT_EQ(reader.get_page_size().width, 14400);
  // A failed load leaves no document behind.
  EXPECT_FALSE(reader.load_document(Path(file("empty.pdf"))).ok());
  EXPECT_EQ(reader.get_page_count(), 0);
  EXPECT_FALSE(reader.load_page(0).ok());
}

TEST_F(PdfReaderTest, PageSizesAsDisplayed) {
  const struct {
    const char* file;
    // -1 stands for loading the document without a page. locked.pdf cannot be opened at all, and
    // the size must then be 0 x 0.
    int32_t page;
    double width, height;
  } cases[] = {
      {"mixed.pdf", 0, kA4Width, kA4Height},   {"mixed.pdf", 1, kLetterWidth, kLetterHeight},
      {"mixed.pdf", 3, 200, 100},              {"turned-90.pdf", 2, kA4Height, kA4Width},
      {"turned-90.pdf", 1, kLetterWidth, kLetterHeight}, {"turned-180.pdf", 2, kA4Width, kA4Height},
      {"locked.pdf", -1, 0, 0},
  };
  for (const auto& c : cases) {
    PdfReader_Poppler reader;
    if (c.page < 0) {
      (void)reader.load_document(Path(file(c.file)));
    } else {
      open(reader, c.file, c.page);
    }
    const PdfPageSize size = reader.get_page_size();
    // The size already includes the page's rotation: a quarter turn swaps width and height, a half
    // turn does not.
    EXPECT_DOUBLE_EQ(size.width, c.width) << c.file << " " << c.page;
    EXPECT_DOUBLE_EQ(size.height, c.height) << c.file << " " << c.page;
  }
}

TEST_F(PdfReaderTest, LoadPageIndexes) {
  PdfReader_Poppler reader;
  ASSERT_TRUE(reader.load_document(Path(file("mixed.pdf"))).ok());
  // The steps run in this order on one reader, since each one depends on the page left by the step
  // before. With 4 pages, index 4 is the first one past the end.
  const struct {
    int32_t index;
    bool ok;
    double width;  // of the current page afterwards, 0 for none
  } steps[] = {
      {0, true, kA4Width},  {0, true, kA4Width},    {1, true, kLetterWidth}, {4, false, 0},
      // The page before the failure was closed: asking for it again opens it.
      {1, true, kLetterWidth}, {-1, false, 0}, {-1, false, 0}, {3, true, 200}, {INT32_MIN, false, 0},
      {3, true, 200},
  };
  for (const auto& s : steps) {
    auto r = reader.load_page(s.index);
    EXPECT_EQ(r.ok(), s.ok) << s.index;
    if (!s.ok) {
      EXPECT_NE(dynamic_cast<const VNError_PdfReader_CannotOpenPdfPage*>(r.get_error().get()), nullptr);
    }
    // A failed load_page also drops the page that was current, so the width is 0 afterwards and
    // not that of the earlier page.
    EXPECT_DOUBLE_EQ(reader.get_page_size().width, s.width) << s.index;
  }
}

TEST_F(PdfReaderTest, RenderRegions) {
  // 40 x 57 is the whole A4 page at 40 pixels wide.
  const struct {
    const char* name;
    int32_t x, y, w, h;
    bool drawn;
  } cases[] = {
      {"whole page", 0, 0, 40, 57, true},  {"offset x", 10, 0, 40, 57, false},
      {"offset y", 0, 1, 40, 57, false},   {"narrower", 0, 0, 39, 57, false},
      {"shorter", 0, 0, 40, 20, false},    {"larger", 0, 0, 41, 58, false},
  };
  PdfReader_Poppler reader;
  open(reader, "mixed.pdf", 0);
  // Only the region that is exactly the whole page gets drawn. Any other offset or size here
  // succeeds too, but gives a white bitmap of the requested size and no cut-out of the page.
  for (const auto& c : cases) {
    auto r = reader.render_page(40, 57, c.x, c.y, c.w, c.h, false);
    ASSERT_TRUE(r.ok()) << c.name;
    const BitmapImage& img = *r.value();
    EXPECT_EQ(img.width, c.w) << c.name;
    EXPECT_EQ(img.height, c.h) << c.name;
    EXPECT_EQ(img.format, PixelFormat::RGBA8) << c.name;
    // Rows follow each other without padding.
    EXPECT_EQ(img.bytes_per_row, 4 * c.w) << c.name;
    if (c.drawn) {
      EXPECT_TRUE(all_pixels(img, 0, 0, c.w, c.h, kRed)) << c.name;
    } else {
      EXPECT_TRUE(all_bytes_255(img)) << c.name;
    }
  }
}

TEST_F(PdfReaderTest, RenderColoursAndByteOrder) {
  const struct {
    const char* name;
    const char* file;
    int32_t page;
    // When true, the bitmap stays in BGRA order; otherwise red comes first.
    bool keep_bgra;
    const uint8_t* left;   // colour of the left half
    const uint8_t* right;  // colour of the right half
    bool turned;           // the colours lie in the top and bottom halves instead
  } cases[] = {
      {"red page", "mixed.pdf", 0, false, kRed, kRed, false},
      {"red page kept BGRA", "mixed.pdf", 0, true, kRedBgra, kRedBgra, false},
      {"blank page", "mixed.pdf", 1, false, kWhite, kWhite, false},
      {"half red", "mixed.pdf", 2, false, kRed, kWhite, false},
      {"half red kept BGRA", "mixed.pdf", 2, true, kRedBgra, kWhite, false},
      {"half red turned 180", "turned-180.pdf", 2, false, kWhite, kRed, false},
      // Turned clockwise: the left half comes to lie on top.
      {"half red turned 90", "turned-90.pdf", 2, false, kRed, kWhite, true},
  };
  for (const auto& c : cases) {
    PdfReader_Poppler reader;
    open(reader, c.file, c.page);
    // At 60 pixels wide, upright A4 becomes 85 high, and turned by 90 degrees 42 high.
    auto size = pdf_page_pixel_size_for_width(reader, 60);
    ASSERT_TRUE(size.ok());
    const int32_t w = size.value().width, h = size.value().height;
    auto r = reader.render_page(w, h, 0, 0, w, h, c.keep_bgra);
    ASSERT_TRUE(r.ok()) << c.name;
    const BitmapImage& img = *r.value();
    const uint8_t* first = c.left;
    const uint8_t* second = c.right;
    // One pixel off the middle, where the edge may be blended.
    if (c.turned) {
      // With a height of 42 this checks rows 0 to 19 and 22 to 41; rows 20 and 21 next to the edge
      // are left out. The columns below are treated in the same way.
      EXPECT_TRUE(all_pixels(img, 0, 0, w, h / 2 - 1, first)) << c.name;
      EXPECT_TRUE(all_pixels(img, 0, h / 2 + 1, w, h, second)) << c.name;
    } else {
      EXPECT_TRUE(all_pixels(img, 0, 0, w / 2 - 1, h, first)) << c.name;
      EXPECT_TRUE(all_pixels(img, w / 2 + 1, 0, w, h, second)) << c.name;
    }
  }
}

TEST_F(PdfReaderTest, RenderWithoutPage) {
  PdfReader_Poppler reader;
  ASSERT_TRUE(reader.load_document(Path(file("mixed.pdf"))).ok());
  // Without a current page, rendering is no error and gives white in the requested size.
  auto r = reader.render_page(30, 20, 0, 0, 30, 20, false);
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(all_bytes_255(*r.value()));
  // The failed load_page must lead to the same state as no page at all, here with BGRA kept.
  ASSERT_FALSE(reader.load_page(9).ok());
  r = reader.render_page(30, 20, 0, 0, 30, 20, true);
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(all_bytes_255(*r.value()));
}

TEST_F(PdfReaderTest, APageThatDrawsNothingForItsErrorsIsNoBlankPage) {
  // Page 2's content cannot be read: an error instead of a white picture.
  // The blank page of mixed.pdf draws nothing without complaint and stays a white page.
  const struct {
    const char* file;
    int32_t page;
    bool renders;
  } cases[] = {
      {"damaged.pdf", 0, true}, {"damaged.pdf", 1, false}, {"damaged.pdf", 2, true}, {"mixed.pdf", 1, true}};
  for (const auto& c : cases) {
    PdfReader_Poppler reader;
    open(reader, c.file, c.page);
    auto size = pdf_page_pixel_size_for_width(reader, 60);
    ASSERT_TRUE(size.ok());
    const int32_t w = size.value().width, h = size.value().height;
    auto r = reader.render_page(w, h, 0, 0, w, h, false);
    EXPECT_EQ(r.ok(), c.renders) << c.file << " page " << c.page;
    // A failed render must carry the error type for drawing, as the page itself was loaded without
    // an error.
    if (!r.ok())
      EXPECT_NE(dynamic_cast<const VNError_PdfReader_CannotRenderPdfPage*>(r.get_error().get()), nullptr) << c.page;
  }
}

TEST_F(PdfReaderTest, HugeRenderIsRefusedBeforeAllocating) {
  PdfReader_Poppler reader;
  open(reader, "huge.pdf", 0);
  // 14400 points at 600 dpi are 14400 * 600 / 72 = 120000 pixels. That fits in 32 bits, so the
  // size calculation accepts it and the refusal has to come from render_page.
  auto size = pdf_page_pixel_size_for_dpi(reader, 600);
  ASSERT_TRUE(size.ok());
  EXPECT_EQ(size.value().width, 120000);
  EXPECT_EQ(size.value().height, 120000);
  const int32_t w = size.value().width, h = size.value().height;
  auto r = reader.render_page(w, h, 0, 0, w, h, false);
  ASSERT_FALSE(r.ok());
  auto* oom = dynamic_cast<const VNError_OutOfMemory*>(r.get_error().get());
  ASSERT_NE(oom, nullptr);
  // The product is 57600000000 bytes. Starting with int64_t(4) makes the whole multiplication 64
  // bits wide; in 32 bits it would overflow.
  EXPECT_EQ(oom->get_bytes(), int64_t(4) * 120000 * 120000);
  // Negative region sizes are refused the same way.
  EXPECT_FALSE(reader.render_page(w, h, 0, 0, -1, 10, false).ok());
}

TEST_F(PdfReaderTest, EmptyMediaBoxes) {
  const struct {
    const char* file;
    double width, height;  // as poppler reports them
  } cases[] = {
      {"flat-box.pdf", 595, 0},
      // Poppler puts Letter in place of a box without area.
      {"no-area-box.pdf", kLetterWidth, kLetterHeight},
  };
  for (const auto& c : cases) {
    PdfReader_Poppler reader;
    open(reader, c.file, 0);
    const PdfPageSize size = reader.get_page_size();
    EXPECT_DOUBLE_EQ(size.width, c.width) << c.file;
    EXPECT_DOUBLE_EQ(size.height, c.height) << c.file;
    // Both ways to a pixel size must agree on an empty page. A height of 0 makes the width 0 as
    // well, and rendering 0 x 0 succeeds with an empty picture. The page without area counts as
    // Letter and is drawn in its normal size.
    for (auto pixels : {pdf_page_pixel_size_for_dpi(reader, 72), pdf_page_pixel_size_for_width(reader, 128)}) {
      ASSERT_TRUE(pixels.ok()) << c.file;
      const int32_t w = pixels.value().width, h = pixels.value().height;
      EXPECT_EQ(w == 0, c.height == 0) << c.file;
      auto r = reader.render_page(w, h, 0, 0, w, h, false);
      ASSERT_TRUE(r.ok()) << c.file;
      EXPECT_EQ(r.value()->width, w) << c.file;
    }
  }
}

TEST_F(PdfReaderTest, ReadersOnSeveralThreads) {
  // Each thread its own reader, all at once; poppler is entered by one at a time.
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // t is captured by value, since the loop changes it while the threads are already running.
    threads.emplace_back([&failures, t] {
      for (int round = 0; round < 3; ++round) {
        PdfReader_Poppler reader;
        // Odd threads read mixed.pdf and even ones turned-90.pdf. Both begin with the same red
        // page, because only the third page is turned.
        if (!reader.load_document(Path(file(t % 2 ? "mixed.pdf" : "turned-90.pdf"))).ok()) ++failures;
        // After a failed load the page count is 0, so this loop is skipped and the failure is
        // counted once.
        for (int32_t page = 0; page < reader.get_page_count(); ++page) {
          if (!reader.load_page(page).ok()) ++failures;
          auto size = pdf_page_pixel_size_for_width(reader, 24);
          if (!size.ok()) {
            ++failures;
            continue;
          }
          const int32_t w = size.value().width, h = size.value().height;
          auto r = reader.render_page(w, h, 0, 0, w, h, false);
          // The first page is red all over.
          if (!r.ok() || (page == 0 && std::memcmp(px(*r.value(), w / 2, h / 2), kRed, 4) != 0)) ++failures;
        }
      }
    });
  }
  // All threads must have ended before the counter is read, and before it goes out of scope, as
  // they hold a reference to it.
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures.load(), 0);
}

}  // namespace

#pragma once
// Reads the pages of one PDF file: their number, the size of a page in PDF
// points (1/72 inch) and the page rendered into a new bitmap. A reader is
// used by one thread at a time; owners hold the implementation by value.
//
// PdfReader_Poppler is the implementation. Sizes are as the page is displayed;
// a page renders in either byte order, at a resolution or a width (PdfPixelSize
// gives the pixel size for both). Poppler's own messages are sent to the log.

#include <cstdint>
#include <memory>

#include "base/core/VNResult.h"

class Path;
struct BitmapImage;

// Width and height of a page in PDF points.
struct PdfPageSize {
  double width = 0;
  double height = 0;
};

class PdfReader {
 public:
  // Opens the file; a file that cannot be opened gives VNError_PdfReader_CannotReadPdf.
  virtual VNResult<void> load_document(const Path& path) = 0;
  // The number of pages of the open document; 0 without one.
  virtual int32_t get_page_count() = 0;
  // Makes the page with that 0-based index current; VNError_PdfReader_CannotOpenPdfPage
  // when it cannot be loaded, after which no page is current.
  virtual VNResult<void> load_page(int32_t index) = 0;
  // The current page's size in points as it is displayed (a turned page
  // reports its turned size); 0 x 0 without a current page.
  virtual PdfPageSize get_page_size() = 0;
  // A new image of region_width x region_height pixels showing the current page
  // scaled to page_width x page_height on white paper. Only a whole page is
  // drawn (offset 0, 0 and region equal to the page size); any other region
  // stays white. Bytes R, G, B, A, or B, G, R, A (Qt's 32-bit ARGB word on
  // little-endian machines) with keep_bgra_order. VNError_OutOfMemory when the
  // buffer cannot be allocated.
  virtual VNResult<std::shared_ptr<BitmapImage>> render_page(int32_t page_width, int32_t page_height,
                                                             int32_t region_x, int32_t region_y,
                                                             int32_t region_width, int32_t region_height,
                                                             bool keep_bgra_order) = 0;

 protected:
  // Never deleted through this interface.
  ~PdfReader() = default;
};

#pragma once
// Pixel sizes of a reader's current page, for a resolution or for a width.

#include <cstdint>

#include "base/core/VNResult.h"

class PdfReader;

// A page's size in whole pixels.
struct PdfPixelSize {
  int32_t width = 0;
  int32_t height = 0;
};

// The current page at dpi dots per inch: points / 72 * dpi, rounded half away
// from zero. A page without area or with a size that is not finite, and a dpi
// that is not positive, give 0 x 0; sizes beyond 32 bits give VNError_OutOfMemory
// with the bytes of such an RGBA image.
VNResult<PdfPixelSize> pdf_page_pixel_size_for_dpi(PdfReader& reader, double dpi);
// The current page scaled to width pixels, the height rounded from the aspect
// ratio; same degenerate cases and errors as for a dpi.
VNResult<PdfPixelSize> pdf_page_pixel_size_for_width(PdfReader& reader, int32_t width);

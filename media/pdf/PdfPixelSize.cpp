#include "media/pdf/PdfPixelSize.h"

#include <cmath>
#include <limits>

#include "base/core/VNError_OutOfMemory.h"
#include "media/pdf/PdfReader.h"

namespace {

bool usable_side(double v) { return std::isfinite(v) && v > 0; }

// The four bytes per pixel of an image of w x h, saturated at the largest count.
int64_t rgba_bytes(double w, double h) {
  const double bytes = 4.0 * w * h;
  if (!(bytes < 9.2e18)) return std::numeric_limits<int64_t>::max();
  return int64_t(bytes);
}

// Rounded sizes as 32-bit integers; the conversion is only made once both fit
// (a product that overflowed to infinity does not).
VNResult<PdfPixelSize> to_pixels(double w, double h) {
  if (std::isnan(w) || std::isnan(h) || w < 0 || h < 0) return PdfPixelSize{};
  const double rw = std::round(w);
  const double rh = std::round(h);
  if (rw > std::numeric_limits<int32_t>::max() || rh > std::numeric_limits<int32_t>::max())
    return VNErrorPtr(std::make_shared<VNError_OutOfMemory>(rgba_bytes(rw, rh), true));
  return PdfPixelSize{int32_t(rw), int32_t(rh)};
}

}  // namespace

VNResult<PdfPixelSize> pdf_page_pixel_size_for_dpi(PdfReader& reader, double dpi) {
  const PdfPageSize page = reader.get_page_size();
  if (!usable_side(page.width) || !usable_side(page.height) || !usable_side(dpi)) return PdfPixelSize{};
  return to_pixels(page.width / 72 * dpi, page.height / 72 * dpi);
}

VNResult<PdfPixelSize> pdf_page_pixel_size_for_width(PdfReader& reader, int32_t width) {
  const PdfPageSize page = reader.get_page_size();
  if (!usable_side(page.width) || !usable_side(page.height) || width <= 0) return PdfPixelSize{};
  return to_pixels(width, double(width) * page.height / page.width);
}

/*
 * Computes sizes and scales for showing content in a target area. The size functions compare the
 * width and height ratios and let one side decide, while compute_scale_for_mode turns the same
 * ratios into a factor. Its search mode hands over to search_scale, which starts from the
 * geometric mean and adjusts in steps of about one percent.
 */
#include "editcore/geometry/ViewScaling.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Single-precision constants of the search, widened.
constexpr double kMaxUncovered = static_cast<double>(0.2f);
constexpr double kGrow = static_cast<double>(1.01f);
constexpr double kMaxCutOff = static_cast<double>(0.15f);
constexpr double kShrink = static_cast<double>(0.99f);
// More steps than any target and content sizes of real images take.
constexpr int kMaxSearchSteps = 10000;

// NaN fails the first comparison, so it is refused as well.
bool positive_finite(double v) { return v > 0.0 && std::isfinite(v); }

// Growing for coverage comes before shrinking for cut-off. For content 200 by 100 in a target of
// 100 by 100, s starts near 0.707 with 29 percent uncovered and grows 13 times to about 0.805.
double search_scale(double tw, double th, double w, double h, double s) {
  const double target_area = tw * th;
  bool grown = false;
  for (int step = 0; step < kMaxSearchSteps; ++step) {
    const double o = w * s;
    const double r = h * s;
    const double overlap = std::min(o, tw) * std::min(r, th);
    const double uncovered = target_area - overlap;
    const double cut_off = o * r - overlap;
    if (uncovered > kMaxUncovered * target_area) {
      s *= kGrow;
      // Once s has grown, coverage alone ends the search; otherwise growing and shrinking could
      // alternate.
      grown = true;
    } else if (cut_off <= kMaxCutOff * o * r || grown) {
      return s;
    } else {
      s *= kShrink;
    }
  }
  return s;
}

}  // namespace

GSize fit_size_keep_aspect(const GSize& size, const GSize& limit) {
  const double fx = limit.width / size.width;
  const double fy = limit.height / size.height;
  // The smaller ratio decides: 400 by 200 in 100 by 100 has ratios 0.25 and 0.5 and gives 100 by
  // 50. The deciding side is copied from limit and so carries no rounding.
  if (fy > fx) return GSize{limit.width, size.height * fx};
  return GSize{size.width * fy, limit.height};
}

GSize cover_size_keep_aspect(const GSize& size, const GSize& limit) {
  const double fx = limit.width / size.width;
  const double fy = limit.height / size.height;
  // Here the larger ratio decides, so the same sizes give 200 by 100.
  if (fx > fy) return GSize{limit.width, size.height * fx};
  return GSize{size.width * fy, limit.height};
}

GIntSize fit_int_size_keep_aspect(const GIntSize& size, const GIntSize& limit, bool force) {
  // A broken image header gives zero sides; there is no aspect to keep.
  if (size.width <= 0 || size.height <= 0) return size;
  if (size.width <= limit.width && size.height <= limit.height && !force) return size;
  // 64 bits: h·W overflows 32 for large images. Only negative limits can
  // take a side out of the 32-bit range; it is clamped.
  const auto side = [](int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
  };
  // Tries the full width first: 3000 by 4000 in 1000 by 1000 would be 1333 high, so the height
  // decides and the result is 750 by 1000.
  const int64_t nh = int64_t{size.height} * limit.width / size.width;
  if (nh <= limit.height) return GIntSize{limit.width, side(nh)};
  return GIntSize{side(int64_t{size.width} * limit.height / size.height), limit.height};
}

double screen_size_factor(double width, double height) { return std::sqrt(width * height / 786432.0); }

double compute_scale_for_mode(int32_t target_width, int32_t target_height, int mode, double content_width,
                              double content_height) {
  const double tw = target_width;
  const double th = target_height;
  if (mode < 0 || mode > 3) return 1.0;
  if (!positive_finite(tw) || !positive_finite(th) || !positive_finite(content_width) ||
      !positive_finite(content_height)) {
    return 1.0;
  }
  const double fx = tw / content_width;
  const double fy = th / content_height;
  switch (mode) {
    case 0:
      return std::min(fx, fy);
    case 1:
      return std::max(fx, fy);
    case 2:
      // At this scale the content has the same area as the target.
      return std::sqrt(fx * fy);
    default:
      return search_scale(tw, th, content_width, content_height, std::sqrt(fx * fy));
  }
}

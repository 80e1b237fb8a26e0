#pragma once
// How large an image is shown in a view or a thumbnail.

#include <cstdint>

// A size in view or image units.
struct GSize {
  double width = 0.0;   // horizontal extent
  double height = 0.0;  // vertical extent
};

// A size in whole pixels.
struct GIntSize {
  int32_t width = 0;   // pixels across
  int32_t height = 0;  // pixels down
};

// The largest size of the aspect of size inside limit.
GSize fit_size_keep_aspect(const GSize& size, const GSize& limit);
// The smallest size of the aspect of size that covers limit.
GSize cover_size_keep_aspect(const GSize& size, const GSize& limit);
// size scaled down into limit keeping its aspect (truncating), or unchanged
// when it fits and force is false. Sizes with a side ≤ 0 come back unchanged.
GIntSize fit_int_size_keep_aspect(const GIntSize& size, const GIntSize& limit, bool force);
// sqrt(width·height / (1024·768)): the size relative to a 1024 × 768 screen.
double screen_size_factor(double width, double height);
// The scale of content (width, height) in a target of whole pixels: mode 0
// fits, 1 fills, 2 takes the geometric mean of both, 3 searches for a scale
// that covers at least 80 percent of the target without cutting off much of
// the content. Other modes, and sizes that are not positive and finite, give 1.
double compute_scale_for_mode(int32_t target_width, int32_t target_height, int mode, double content_width,
                              double content_height);

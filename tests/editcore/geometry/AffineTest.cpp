// Affine transforms, sizes and scale modes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "editcore/geometry/AffineTransform.h"
#include "editcore/geometry/ViewScaling.h"
#include "support/NonFinite.h"

namespace {

// The tolerance is needed because the cosine of M_PI / 2 is about 6e-17 in doubles, so a quarter
// turn does not land exactly on the axis.
void expect_point(const GPoint& got, const GPoint& want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-12) << what;
  EXPECT_NEAR(got.y, want.y, 1e-12) << what;
}

TEST(AffineTransform, Maps) {
  // In a product the right factor acts first. Translation by (1, 0) times scaling by 2 takes (1,
  // 1) to (2, 2) and then to (3, 2), so the labels give the order of writing. The ortho cases map
  // the given edges to -1 and 1, with y = 600 at the bottom.
  struct Case {
    const char* what;
    AffineTransform t;
    GPoint in, out;
  } cases[] = {
      {"translate then scale", AffineTransform::translation(1, 0) * AffineTransform::scaling(2), {1, 1}, {3, 2}},
      {"scale then translate", AffineTransform::scaling(2) * AffineTransform::translation(1, 0), {1, 1}, {4, 2}},
      {"quarter turn", AffineTransform::rotation(M_PI / 2), {1, 0}, {0, 1}},
      {"flip vertical", AffineTransform::flip_vertical(), {2, 3}, {2, -3}},
      {"flip horizontal", AffineTransform::flip_horizontal(), {2, 3}, {-2, 3}},
      {"ortho bottom left", AffineTransform::ortho(0, 800, 600, 0), {0, 600}, {-1, -1}},
      {"ortho top right", AffineTransform::ortho(0, 800, 600, 0), {800, 0}, {1, 1}},
      {"ortho centre", AffineTransform::ortho(0, 800, 600, 0), {400, 300}, {0, 0}},
  };
  for (const Case& c : cases) expect_point(c.t.apply(c.in), c.out, c.what);

  // The six different values show where each one goes: x becomes a*x + b*y + tx and y becomes c*x
  // + d*y + ty. The vector (1, 1) gives 1 + 2 = 3 and 3 + 4 = 7; the point (1, 0) gives 1 + 5 = 6
  // and 3 + 6 = 9.
  const AffineTransform t(1, 2, 3, 4, 5, 6);
  const GVector v = t.apply_linear(GVector(1, 1));
  EXPECT_EQ(v, GVector(3, 7)) << "no translation for vectors";
  const auto seg = t.apply_to_segment({0, 0}, {1, 0});
  EXPECT_EQ(seg.first, GPoint(5, 6));
  EXPECT_EQ(seg.second, GPoint(6, 9));
}

TEST(AffineTransform, InverseComposesToIdentity) {
  const AffineTransform cases[] = {AffineTransform::rotation(0.7),
                                   AffineTransform::rotation(-2.5) * AffineTransform::translation(3, -4),
                                   AffineTransform(2, 0.5, -1, 3, 10, 20), AffineTransform::ortho(0, 800, 600, 0)};
  for (const AffineTransform& t : cases) {
    // Both orders are checked because a wrong translation part can cancel in one order and show in
    // the other.
    const AffineTransform id = t.inverse() * t;
    const AffineTransform id2 = t * t.inverse();
    for (const AffineTransform& i : {id, id2}) {
      EXPECT_NEAR(i.a, 1, 1e-12);
      EXPECT_NEAR(i.b, 0, 1e-12);
      EXPECT_NEAR(i.c, 0, 1e-12);
      EXPECT_NEAR(i.d, 1, 1e-12);
      EXPECT_NEAR(i.tx, 0, 1e-12);
      EXPECT_NEAR(i.ty, 0, 1e-12);
    }
  }
  // The determinant is 1 * 4 - 2 * 2 = 0. The inverse then returns values that are not finite
  // instead of throwing, so a caller has to test the result.
  const AffineTransform singular = AffineTransform(1, 2, 2, 4, 0, 0).inverse();
  EXPECT_FALSE(std::isfinite(singular.a));
}

TEST(AffineTransform, ScaleRotationAndMirroring) {
  // A matrix keeps no count of whole turns, so the angles stay between -π and π, where each one
  // can come back unchanged.
  for (double angle = -3.1; angle < 3.14; angle += 0.2) {
    EXPECT_NEAR(AffineTransform::rotation(angle).rotation_angle(), angle, 1e-12) << angle;
    EXPECT_NEAR((AffineTransform::scaling(3) * AffineTransform::rotation(angle)).scale_factor(), 3, 1e-12) << angle;
  }
  EXPECT_EQ(AffineTransform::flip_horizontal().rotation_angle(), 0);
  // A flip negates one axis and so reverses orientation, which a rotation never does.
  EXPECT_TRUE(AffineTransform::flip_horizontal().is_mirroring());
  EXPECT_TRUE(AffineTransform::flip_vertical().is_mirroring());
  EXPECT_FALSE(AffineTransform::rotation(1).is_mirroring());
  EXPECT_EQ(AffineTransform::scaling(-2).scale_factor(), 2);
  // Scaling by -2 is the same map as a half turn with scale 2, yet the angle reported is 0 and the
  // factor is positive. The two values together therefore do not carry the sign.
  EXPECT_EQ(AffineTransform::scaling(-2).rotation_angle(), 0) << "b is exactly 0";
}

TEST(AffineTransform, StreamOutput) {
  std::ostringstream os;
  // All values are exact in binary and short, so the stream's default precision prints them
  // without rounding.
  os << AffineTransform(1, 0.5, -2, 4, 10, -3.25);
  EXPECT_EQ(os.str(), "[1 0.5 -2 4] (10 -3.25)");
}

// The side ratios are 100 / 200 = 0.5 and 100 / 100 = 1. Fitting uses the smaller and gives 100 by
// 50; covering uses the larger and gives 200 by 100.
TEST(ViewScaling, FitAndCover) {
  const GSize fit = fit_size_keep_aspect({200, 100}, {100, 100});
  EXPECT_EQ(fit.width, 100);
  EXPECT_EQ(fit.height, 50);
  const GSize cover = cover_size_keep_aspect({200, 100}, {100, 100});
  EXPECT_EQ(cover.width, 200);
  EXPECT_EQ(cover.height, 100);
  const GSize tall = fit_size_keep_aspect({100, 400}, {300, 200});
  EXPECT_EQ(tall.width, 50);
  EXPECT_EQ(tall.height, 200);
}

TEST(ViewScaling, FitIntSize) {
  // Sizes that already fit grow only when forced: 100 by 50 becomes 256 by 128. A size with a zero
  // or negative side comes back unchanged, whatever the limit. The other side is truncated, as
  // 70000 * 100000 / 2000000000 = 3.5 gives 3. Products such as 1500000000 * 2000000 need 64 bits,
  // and a result below the 32-bit range is clamped to INT32_MIN.
  struct Case {
    const char* what;
    GIntSize size, limit;
    bool force;
    GIntSize want;
  } cases[] = {
      {"landscape into a square", {4000, 3000}, {256, 256}, false, {256, 192}},
      {"portrait into a square", {3000, 4000}, {256, 256}, false, {192, 256}},
      {"fits", {100, 50}, {256, 256}, false, {100, 50}},
      {"fits, forced", {100, 50}, {256, 256}, true, {256, 128}},
      {"truncates", {1000, 333}, {100, 100}, false, {100, 33}},
      {"zero width", {0, 3000}, {256, 256}, true, {0, 3000}},
      {"zero height", {4000, 0}, {256, 256}, false, {4000, 0}},
      {"negative", {-5, 10}, {256, 256}, true, {-5, 10}},
      {"large image, no 32-bit overflow", {2000000000, 1500000000}, {2000000, 2000000}, false, {2000000, 1500000}},
      {"large tall image", {70000, 2000000000}, {1000000, 100000}, false, {3, 100000}},
      {"zero limit", {4000, 3000}, {0, 0}, false, {0, 0}},
      {"negative limit, clamped", {1, 2000000000}, {-2000000000, 5}, false, {-2000000000, INT32_MIN}},
  };
  for (const Case& c : cases) {
    const GIntSize got = fit_int_size_keep_aspect(c.size, c.limit, c.force);
    EXPECT_EQ(got.width, c.want.width) << c.what;
    EXPECT_EQ(got.height, c.want.height) << c.what;
  }
}

// A screen of 1024 by 768 is the unit. All three factors are exact in binary, so plain equality
// holds.
TEST(ViewScaling, ScreenSizeFactor) {
  EXPECT_EQ(screen_size_factor(1024, 768), 1);
  EXPECT_EQ(screen_size_factor(2048, 1536), 2);
  EXPECT_EQ(screen_size_factor(512, 384), 0.5);
}

TEST(ViewScaling, ScaleModes) {
  // The target is w by h and the content cw by ch. For 1000 by 500 over 100 by 100 the ratios are
  // 10 and 5: mode 0 takes the smaller, mode 1 the larger and mode 2 their geometric mean. Mode 3
  // starts from that mean and may accept it at once. Unknown modes and sizes that are not positive
  // and finite give 1.
  struct Case {
    const char* what;
    int w, h, mode;
    double cw, ch, want;
  } cases[] = {
      {"fit", 1000, 500, 0, 100, 100, 5},
      {"fill", 1000, 500, 1, 100, 100, 10},
      {"geometric mean", 1000, 500, 2, 100, 100, std::sqrt(50.0)},
      {"unknown mode", 1000, 500, 4, 100, 100, 1},
      {"negative mode", 1000, 500, -1, 100, 100, 1},
      {"search at once", 1000, 800, 3, 400, 300, std::sqrt(2.5 * 8.0 / 3.0)},
      {"zero content", 1000, 500, 3, 0, 100, 1},
      {"NaN content", 1000, 500, 3, kNaN, 100, 1},
      {"infinite content", 1000, 500, 3, 100, kInf, 1},
      {"negative content", 1000, 500, 3, -100, 100, 1},
      {"zero target", 0, 500, 3, 100, 100, 1},
      {"negative target", 1000, -500, 0, 100, 100, 1},
      {"zero content, fit", 1000, 500, 0, 0, 100, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(compute_scale_for_mode(c.w, c.h, c.mode, c.cw, c.ch), c.want) << c.what;
}

TEST(ViewScaling, SearchGrowsInOnePercentSteps) {
  // Starts at sqrt(50), 29 percent uncovered; grows 13 times.
  double want = std::sqrt(50.0);
  // The factor is the single-precision 1.01 widened to double, multiplied in one step at a time.
  // The double 1.01 or a power function would round differently and break the exact comparison.
  // After 12 steps about 20.3 percent is uncovered, after 13 about 19.5, which is within the limit
  // of 20.
  for (int i = 0; i < 13; ++i) want *= static_cast<double>(1.01f);
  const double got = compute_scale_for_mode(1000, 500, 3, 100, 100);
  EXPECT_EQ(got, want);
  EXPECT_NEAR(got, 8.0475, 1e-4);

  // Shrinks while more than 15 percent of a tall content is cut off.
  const double s = compute_scale_for_mode(1000, 1000, 3, 100, 150);
  // These are the scaled content's width and height, cut to the target to get the covered area. At
  // the geometric mean, 8.165, the content would be about 816 by 1225, with 18 percent cut off, so
  // the search has to go down.
  const double o = 100 * s, r = 150 * s;
  const double overlap = std::min(o, 1000.0) * std::min(r, 1000.0);
  EXPECT_LE(1000.0 * 1000.0 - overlap, static_cast<double>(0.2f) * 1000 * 1000);
  EXPECT_LT(s, std::sqrt(10.0 * 1000.0 / 150.0)) << "below the geometric mean";
  // Extreme but valid sizes end within the step bound.
  EXPECT_GT(compute_scale_for_mode(100000, 1, 3, 1e-6, 1e6), 0);
}

}  // namespace

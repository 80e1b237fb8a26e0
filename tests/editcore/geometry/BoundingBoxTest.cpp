/*
 * These tests cover a box stored as corner, width and height: when it counts as empty, how points
 * and boxes extend it, and how it is built from points, an overlap or an arc. Emptiness links
 * them, since the default box has both sizes at -1 and the first thing added replaces it.
 */
#include "editcore/geometry/BoundingBox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include "support/NonFinite.h"

namespace {

// With the default tolerance of 0 the values must be equal; just the arc cases pass a tolerance
// for the rounding of sine and cosine.
void expect_box(const BoundingBox& got, const BoundingBox& want, const char* what, double tol = 0) {
  EXPECT_NEAR(got.x, want.x, tol) << what;
  EXPECT_NEAR(got.y, want.y, tol) << what;
  EXPECT_NEAR(got.width, want.width, tol) << what;
  EXPECT_NEAR(got.height, want.height, tol) << what;
}

TEST(BoundingBox, Emptiness) {
  // A box is empty only when neither size is zero or more, and NaN counts as not being so. One
  // usable size is enough to make it non-empty, and a box of zero by zero is a single point, not
  // an empty box.
  struct Case {
    BoundingBox box;
    bool empty;
  } cases[] = {{{}, true},           {{0, 0, -1, -1}, true}, {{0, 0, kNaN, kNaN}, true}, {{0, 0, -1, kNaN}, true},
               {{0, 0, -1, 5}, false}, {{0, 0, 0, 0}, false},  {{0, 0, kNaN, 0}, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.box.is_empty(), c.empty) << c.box.width << " x " << c.box.height;
  }
}

TEST(BoundingBox, AddPoint) {
  // An empty box becomes the point itself, with no trace of its old corner. With sizes -1 and 5
  // the box is not empty, so its corner (0, 0) stays and the right edge moves from -1 to 3.
  struct Case {
    const char* what;
    BoundingBox start;
    GPoint p;
    BoundingBox want;
  } cases[] = {
      {"empty", {}, {3, 4}, {3, 4, 0, 0}},
      {"one negative size", {0, 0, -1, 5}, {3, 4}, {0, 0, 3, 5}},
      {"left and above", {2, 2, 4, 4}, {-1, 0}, {-1, 0, 7, 6}},
      {"right and below", {2, 2, 4, 4}, {10, 9}, {2, 2, 8, 7}},
      {"inside", {2, 2, 4, 4}, {3, 3}, {2, 2, 4, 4}},
  };
  for (const Case& c : cases) {
    BoundingBox b = c.start;
    b.add_point(c.p);
    expect_box(b, c.want, c.what);
  }
}

TEST(BoundingBox, AddBoxAndGrow) {
  BoundingBox b;
  b.add_box(BoundingBox());
  EXPECT_TRUE(b.is_empty()) << "an empty box copies even an empty one";
  b.add_box(BoundingBox(1, 1, 2, 2));
  b.add_box(BoundingBox(-3, 2, 1, 5));
  // The boxes span x from 1 to 3 and from -3 to -2, and y from 1 to 3 and from 2 to 7. The union
  // runs from -3 to 3 and from 1 to 7, so both sizes are 6.
  expect_box(b, BoundingBox(-3, 1, 6, 6), "union");

  BoundingBox e;
  e.grow(1);
  // Growing does not check for emptiness: each size goes from -1 to -1 + 2 = 1, and the empty box
  // turns into a real one.
  expect_box(e, BoundingBox(-1, -1, 1, 1), "grown empty box");
  EXPECT_FALSE(e.is_empty());

  BoundingBox f(0, 0, 1, 1);
  f.grow(0.1f);
  EXPECT_EQ(f.width, 1.0 + double(0.2f)) << "twice the margin in single precision";
  EXPECT_EQ(f.x, -double(0.1f));
}

TEST(BoundingBox, FromPointsAndIntersection) {
  expect_box(BoundingBox::from_points({5, 1}, {2, 7}), BoundingBox(2, 1, 3, 6), "from points");
  expect_box(BoundingBox::intersection({0, 0, 10, 10}, {5, -5, 10, 10}), BoundingBox(5, 0, 5, 5), "overlap");
  // Boxes that do not meet give two negative sizes, which is_empty() reports as empty.
  const BoundingBox disjoint = BoundingBox::intersection({0, 0, 1, 1}, {5, 5, 1, 1});
  EXPECT_LT(disjoint.width, 0);
  EXPECT_LT(disjoint.height, 0);
}

// All four edges belong to the box, and the distance is 0 inside and on them. Outside, it is
// measured to the nearest edge or corner: (13, 14) is 3 and 4 away from the corner, so 5.
TEST(BoundingBox, ContainsAndDistance) {
  const BoundingBox b(0, 0, 10, 10);
  struct Case {
    GPoint p;
    bool inside;
    double distance;
  } cases[] = {{{0, 0}, true, 0},   {{10, 0}, true, 0},   {{10, 10}, true, 0}, {{0, 10}, true, 0},
               {{5, 5}, true, 0},   {{13, 14}, false, 5}, {{-3, 5}, false, 3}, {{5, 12}, false, 2},
               {{-3, -4}, false, 5}};
  for (const Case& c : cases) {
    EXPECT_EQ(b.contains(c.p), c.inside) << c.p.x << "," << c.p.y;
    EXPECT_EQ(b.distance_to_point(c.p), c.distance) << c.p.x << "," << c.p.y;
  }
}

TEST(BoundingBox, FromArc) {
  // An arc across zero is passed with its end a turn higher. The shifted half circle reaches its
  // lowest y at the axis angle 3π/2, 5 - 2 = 3, which neither end point supplies. Equal start and
  // end give a single point, not a full circle.
  struct Case {
    const char* what;
    GPoint c;
    double r, start, end;
    BoundingBox want;
  } cases[] = {
      // The axis angle π/2 equals the end and is not added; the end point supplies y = 1.
      {"quarter", {0, 0}, 1, 0, M_PI / 2, {std::cos(M_PI / 2), 0, 1 - std::cos(M_PI / 2), 1}},
      {"across zero", {0, 0}, 1, 3 * M_PI / 2, M_PI / 2 + 2 * M_PI, {std::cos(M_PI / 2), -1, 1 - std::cos(M_PI / 2), 2}},
      {"half, shifted", {5, 5}, 2, M_PI, 2 * M_PI, {3, 3, 4, 2}},
      {"start equals end", {0, 0}, 1, 1, 1, {std::cos(1.0), std::sin(1.0), 0, 0}},
  };
  for (const Case& c : cases) expect_box(BoundingBox::from_arc(c.c, c.r, c.start, c.end), c.want, c.what, 1e-12);
  const BoundingBox quarter = BoundingBox::from_arc({0, 0}, 1, 0, M_PI / 2);
  EXPECT_EQ(quarter.x, std::cos(M_PI / 2)) << "the end point, not the axis point, bounds x";
}

// With infinite or NaN angles the call just has to return. With finite ones, however large, the
// box must fit the unit circle, so no size may exceed 2.
TEST(BoundingBox, FromArcWithStoredAnglesReturns) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  for (const double start : {kInf, -kInf, kNaN, 1e300, -1e300, 1e12}) {
    for (const double end : {0.0, kInf, kNaN, 1e300}) {
      const BoundingBox b = BoundingBox::from_arc({0, 0}, 1, start, end);
      if (std::isfinite(start) && std::isfinite(end)) {
        EXPECT_TRUE(b.width >= 0 && b.width <= 2 && b.height >= 0 && b.height <= 2) << start << " " << end;
      }
    }
  }
}

}  // namespace

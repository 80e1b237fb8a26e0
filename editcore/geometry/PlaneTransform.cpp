/*
 * Maps points between an image and a reference plane through a pair of 3×3 matrices, and measures
 * lengths, angles and areas on the plane. compute_homography derives both matrices from four point
 * pairs; the measuring functions first check the valid bytes, then map their image points with
 * to_plane and compute on the results. The two matrices must be changed together, because each
 * direction reads only its own.
 */
#include "editcore/geometry/PlaneTransform.h"

#include <cmath>
#include <limits>

#include "editcore/geometry/Polygon.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kFullTurn = 6.283185307179586;

struct Vec3 {
  double a, b, c;
};

Vec3 cross(const Vec3& u, const Vec3& v) {
  return {u.b * v.c - u.c * v.b, u.c * v.a - u.a * v.c, u.a * v.b - u.b * v.a};
}

// The line through two points in homogeneous form.
Vec3 line_through(const GPoint& i, const GPoint& j) { return {i.y - j.y, j.x - i.x, i.x * j.y - i.y * j.x}; }

// Columns: the three diagonal points of the quadrilateral, unscaled.
Matrix3 basis(const GPoint& v1, const GPoint& v2, const GPoint& v3, const GPoint& v4) {
  // Each column uses all four points exactly once, so a projective map multiplies the three
  // columns by one common factor and no weights per column are needed. Parallel sides give a third
  // coordinate of 0, a point at infinity, which still serves as a column.
  const Vec3 c0 = cross(line_through(v1, v2), line_through(v3, v4));
  const Vec3 c1 = cross(line_through(v1, v3), line_through(v2, v4));
  const Vec3 c2 = cross(line_through(v1, v4), line_through(v2, v3));
  Matrix3 out;
  out.set_column(0, c0.a, c0.b, c0.c);
  out.set_column(1, c1.a, c1.b, c1.c);
  out.set_column(2, c2.a, c2.b, c2.c);
  return out;
}

}  // namespace

void PlaneTransform::set_identity() {
  to_plane.set_identity();
  to_image.set_identity();
  set_valid(1, 1);
}

void PlaneTransform::set_uniform_scale(double s) {
  // With s = 2 the image x 3 gives (−6 + 2) / −1 = 4, and to_image takes it back by (4 + 2) / 2 =
  // 3.
  to_plane.m = {-s, 0, s, 0, -s, s, 0, 0, -1};
  to_image.m = {1, 0, s, 0, 1, s, 0, 0, s};
  set_valid(1, 1);
  determinant = 0.0;
}

bool PlaneTransform::plane_to_image_if_visible(const GPoint& p, GPoint& out) const {
  const auto& t = to_image.m;
  const double w = t[6] * p.x + t[7] * p.y + t[8];
  // t[8] is the third coordinate of the plane origin, so a positive product means the same side of
  // the horizon. Otherwise out is still written, though w may be 0.
  if (t[8] * w > 0.0) {
    out = GPoint((t[0] * p.x + t[1] * p.y + t[2]) / w, (t[3] * p.x + t[4] * p.y + t[5]) / w);
    return true;
  }
  out = plane_to_image(p);
  return false;
}

GVector PlaneTransform::plane_vector_to_image(const GVector& v, const GPoint& p) const {
  // A perspective map stretches differently from place to place, so the vector is mapped as the
  // difference of two points.
  return plane_to_image(p + v) - plane_to_image(p);
}

double PlaneTransform::depth_at(const GPoint& p) const {
  const auto& m = to_plane.m;
  return m[6] * p.x + m[7] * p.y + m[8];
}

PlaneTransform::ImageLine PlaneTransform::horizon_line() const {
  const auto& m = to_plane.m;
  const double len = std::hypot(m[6], m[7]);
  if (len == 0.0) return ImageLine{GPoint(0, 0), GVector(0, 0)};
  const GVector n(m[6] / len, m[7] / len);
  const double c = m[8] / len;
  // The point is the foot of the perpendicular from the image origin. For a bottom row 3, 4, −10
  // it is (1.2, 1.6), with direction (0.8, −0.6).
  return ImageLine{GPoint(-c * n.x, -c * n.y), GVector(n.y, -n.x)};
}

bool PlaneTransform::is_mirroring() const {
  const GPoint a = image_to_plane(GPoint(0, 0));
  const GPoint b = image_to_plane(GPoint(1, 0));
  const GPoint c = image_to_plane(GPoint(0, 1));
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) < 0.0;
}

double PlaneTransform::measure_length(const GPoint& a, const GPoint& b) const {
  if (!is_valid()) return kNaN;
  const GPoint pa = image_to_plane(a);
  const GPoint pb = image_to_plane(b);
  return std::hypot(pa.x - pb.x, pa.y - pb.y);
}

double PlaneTransform::measure_angle(const GPoint& vertex, const GPoint& first, const GPoint& second) const {
  if (!is_valid()) return kNaN;
  const GPoint q0 = image_to_plane(vertex);
  const GPoint q1 = image_to_plane(first);
  const GPoint q2 = image_to_plane(second);
  // y differences negated: angles run counter-clockwise on the screen.
  const double a1 = std::atan2(-(q1.y - q0.y), q1.x - q0.x);
  const double a2 = std::atan2(-(q2.y - q0.y), q2.x - q0.x);
  double d = a2 - a1;
  // Mirroring reverses the sense of turning, so the sign is changed before the wrap to
  // non-negative angles. Without mirroring, directions of 3 and −3 radians give −6, then about
  // 0.283.
  if (is_mirroring()) d = -d;
  if (d < 0.0) d += kFullTurn;
  return d;
}

double PlaneTransform::measure_area(const std::vector<GPoint>& points) const {
  if (!is_valid()) return kNaN;
  std::vector<GPoint> mapped;
  mapped.reserve(points.size());
  for (const GPoint& p : points) mapped.push_back(image_to_plane(p));
  return Polygon::area(mapped);
}

void compute_homography(PlaneTransform& t, const GPoint& p1, const GPoint& p2, const GPoint& p3,
                        const GPoint& p4, const GPoint& q1, const GPoint& q2, const GPoint& q3,
                        const GPoint& q4) {
  const Matrix3 a = Matrix3::normalize_by_max(basis(p1, p2, p3, p4));
  const Matrix3 b = basis(q1, q2, q3, q4);
  // The inverse of a takes the image quadrilateral to the shared diagonal frame and b takes that
  // to the plane, so p and q must be listed in matching order.
  t.to_plane = Matrix3::normalize_by_max(Matrix3::multiply(b, Matrix3::inverse(a)));
  t.to_image = Matrix3::normalize_by_max(Matrix3::inverse(t.to_plane));
  t.set_valid(1, 1);
  t.determinant = t.to_plane.determinant();
}

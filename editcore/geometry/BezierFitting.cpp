#include "editcore/geometry/BezierFitting.h"

#include <cstddef>

#include "editcore/geometry/PointMath.h"

namespace {

// The single-precision 1.0e-6 of the stroke format, widened.
constexpr double kAlphaEpsilon = static_cast<double>(1.0e-6f);
constexpr int kMaxReparameterisations = 4;

double b0(double u) { return (1.0 - u) * (1.0 - u) * (1.0 - u); }
double b1(double u) { return 3.0 * u * (1.0 - u) * (1.0 - u); }
double b2(double u) { return 3.0 * u * u * (1.0 - u); }
double b3(double u) { return u * u * u; }

// One range of samples still to fit, with its end tangents.
struct Range {
  std::size_t first, last;
  GVector t1, t2;
};

class Fitter {
 public:
  Fitter(const std::vector<GPoint>& d, double error) : d_(d), error_(error) {}

  BezierPath run(GVector t1, GVector t2) {
    // Depth-first over an explicit list: the recursion would be as deep as
    // the stroke is long. The left half is pushed last so that it is fitted,
    // and its segments appended, first.
    std::vector<Range> work{{0, d_.size() - 1, t1, t2}};
    while (!work.empty()) {
      const Range r = work.back();
      work.pop_back();
      fit_range(r, work);
    }
    return std::move(out_);
  }

 private:
  void fit_range(const Range& r, std::vector<Range>& work) {
    const GPoint& df = d_[r.first];
    const GPoint& dl = d_[r.last];
    if (r.last == r.first + 1) {
      const double dist = point_distance(df, dl) / 3.0;
      out_.push_back(CubicBezier{df, df + r.t1 * dist, dl + r.t2 * dist, dl});
      return;
    }
    std::vector<double> u = chord_length_parameters(r);
    CubicBezier bez = generate(r, u);
    std::size_t split = 0;
    double max_err = max_error(r, bez, u, split);
    if (error_ > max_err) {
      out_.push_back(bez);
      return;
    }
    if (max_err < error_ * error_) {
      for (int i = 0; i < kMaxReparameterisations; ++i) {
        reparameterise(r, bez, u);
        bez = generate(r, u);
        max_err = max_error(r, bez, u, split);
        if (error_ > max_err) {
          out_.push_back(bez);
          return;
        }
      }
    }
    GVector tc = ((d_[split] - d_[split + 1]) + (d_[split - 1] - d_[split])) * 0.5;
    normalize_vector(tc);
    work.push_back(Range{split, r.last, -tc, r.t2});
    work.push_back(Range{r.first, split, r.t1, tc});
  }

  std::vector<double> chord_length_parameters(const Range& r) const {
    std::vector<double> u(r.last - r.first + 1);
    u[0] = 0.0;
    for (std::size_t k = 1; k < u.size(); ++k) u[k] = u[k - 1] + point_distance(d_[r.first + k], d_[r.first + k - 1]);
    const double total = u.back();
    for (std::size_t k = 1; k < u.size(); ++k) u[k] /= total;
    return u;
  }

  // Least squares for the inner control points along the fixed end tangents.
  CubicBezier generate(const Range& r, const std::vector<double>& u) const {
    const GPoint& df = d_[r.first];
    const GPoint& dl = d_[r.last];
    double c00 = 0, c01 = 0, c11 = 0, x0 = 0, x1 = 0;
    for (std::size_t k = 0; k < u.size(); ++k) {
      const double uk = u[k];
      const GVector a0 = r.t1 * b1(uk);
      const GVector a1 = r.t2 * b2(uk);
      const GVector tmp = d_[r.first + k] - (df * b0(uk) + df * b1(uk) + dl * b2(uk) + dl * b3(uk));
      c00 += a0.dot(a0);
      c01 += a0.dot(a1);
      c11 += a1.dot(a1);
      x0 += a0.dot(tmp);
      x1 += a1.dot(tmp);
    }
    const double det = c00 * c11 - c01 * c01;
    double alpha_l = 0.0, alpha_r = 0.0;
    if (det != 0.0) {
      alpha_l = (x0 * c11 - x1 * c01) / det;
      alpha_r = (c00 * x1 - c01 * x0) / det;
    }
    const double seg_len = point_distance(dl, df);
    if (alpha_l < kAlphaEpsilon * seg_len || alpha_r < kAlphaEpsilon * seg_len) {
      const double dist = seg_len / 3.0;
      return CubicBezier{df, df + r.t1 * dist, dl + r.t2 * dist, dl};
    }
    return CubicBezier{df, df + r.t1 * alpha_l, dl + r.t2 * alpha_r, dl};
  }

  // The largest squared distance of an inner sample from its curve point;
  // split becomes its index, a later index winning ties.
  double max_error(const Range& r, const CubicBezier& bez, const std::vector<double>& u,
                   std::size_t& split) const {
    // Taken when no distance is a number; always an inner index.
    split = r.first + (r.last - r.first + 1) / 2;
    double max_dist = 0.0;
    for (std::size_t i = r.first + 1; i < r.last; ++i) {
      const GVector v = bez.point_at(u[i - r.first]) - d_[i];
      const double dist = v.dot(v);
      if (dist >= max_dist) {
        max_dist = dist;
        split = i;
      }
    }
    return max_dist;
  }

  // One Newton-Raphson step towards the nearest curve point, for every parameter.
  void reparameterise(const Range& r, const CubicBezier& q, std::vector<double>& u) const {
    const GVector q1[3] = {(q.p1 - q.p0) * 3.0, (q.p2 - q.p1) * 3.0, (q.p3 - q.p2) * 3.0};
    const GVector q2[2] = {(q1[1] - q1[0]) * 2.0, (q1[2] - q1[1]) * 2.0};
    for (std::size_t k = 0; k < u.size(); ++k) {
      const double t = u[k];
      const GVector diff = q.point_at(t) - d_[r.first + k];
      const GVector a = q1[0] * (1.0 - t) + q1[1] * t;
      const GVector b = q1[1] * (1.0 - t) + q1[2] * t;
      const GVector d1 = a * (1.0 - t) + b * t;
      const GVector d2 = q2[0] * (1.0 - t) + q2[1] * t;
      const double numerator = diff.dot(d1);
      const double denominator = d1.dot(d1) + diff.dot(d2);
      if (denominator != 0.0) u[k] = t - numerator / denominator;
    }
  }

  const std::vector<GPoint>& d_;
  const double error_;
  BezierPath out_;
};

}  // namespace

BezierPath fit_bezier_curve(const std::vector<GPoint>& points, double error) {
  if (points.size() < 2) return {};
  const std::size_t n = points.size();
  GVector t1 = points[1] - points[0];
  normalize_vector(t1);
  GVector t2 = points[n - 2] - points[n - 1];
  normalize_vector(t2);
  return Fitter(points, error).run(t1, t2);
}

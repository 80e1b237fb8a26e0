// Triangulation of a star, a star with 100 holes and a comb of 1,000 to
// 100,000 vertices, beside the GLU tessellator (odd winding, triangles only)
// on the same input. Counters: ratio_to_glu (at most 1 at 10,000 vertices),
// and at 100,000 vertices growth (time over the time at 10,000; at most 15
// on star and holes) beside glu_growth (the comb may grow no faster).

#include <benchmark/benchmark.h>

#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <ctime>
#include <cmath>
#include <deque>

#include "editcore/geometry/Triangulator.h"
#include "bench/support/CpuTime.h"

namespace {

using ClipperLib::Path;
using ClipperLib::Paths;

enum Shape { star = 0, holes = 1, comb = 2 };

// A smooth five-pointed star (or, with points = 5, a pentagon): a sweep
// line crosses only a few of its edges at once.
Path star_outline(long cx, long cy, int points, double radius, bool clockwise) {
  Path path;
  path.reserve(points);
  for (int i = 0; i < points; ++i) {
    const double a = 2 * M_PI * i / points + 0.1;
    const double r = points > 5 ? radius * (0.75 + 0.2 * std::cos(5 * a)) : radius;
    path.push_back({cx + std::llround(r * std::cos(a)), cy + std::llround(r * std::sin(a))});
  }
  if (clockwise) std::reverse(path.begin(), path.end());
  return path;
}

// Every count of vertices is the total over all contours.
Paths make_shape(Shape shape, int n) {
  const double r = 4.0 * n + 20000;  // vertices stay well apart
  switch (shape) {
    case star: return {star_outline(0, 0, n, r, false)};
    case holes: {
      const int hole_points = 5;
      Paths paths{star_outline(0, 0, n - 100 * hole_points, r, false)};
      const double cell = 0.6 * r / 10;  // a 10 × 10 grid well inside the outline
      for (int gx = 0; gx < 10; ++gx)
        for (int gy = 0; gy < 10; ++gy)
          paths.push_back(star_outline(std::lround((gx - 4.5) * cell), std::lround((gy - 4.5) * cell),
                                       hole_points, 0.3 * cell, true));
      return paths;
    }
    case comb: {
      // Teeth hang from a bar: halfway down, the sweep line crosses them all.
      Path path;
      const int teeth = n / 4;
      path.push_back({0, 2000});
      for (int t = 0; t < teeth; ++t) {
        const long x = 20L * t;
        path.push_back({x, 0});
        path.push_back({x + 10, 0});
        if (t + 1 < teeth) {
          path.push_back({x + 10, 1000});
          path.push_back({x + 20, 1000});
        }
      }
      path.push_back({20L * (teeth - 1) + 10, 2000});
      return {path};
    }
  }
  return {};
}

std::size_t run_triangulator(const Paths& paths) {
  Triangulator t;
  t.set_polygons(paths);
  t.triangulate("(bench)");
  return t.get_output().size();
}

struct GluSink {
  std::size_t vertices = 0;
  std::deque<std::array<GLdouble, 3>> combined;
};

void GLAPIENTRY on_begin(GLenum, void*) {}
void GLAPIENTRY on_end(void*) {}
void GLAPIENTRY on_edge_flag(GLboolean, void*) {}
void GLAPIENTRY on_vertex(void* vertex, void* sink) {
  benchmark::DoNotOptimize(vertex);
  ++static_cast<GluSink*>(sink)->vertices;
}
void GLAPIENTRY on_combine(GLdouble coords[3], void*[4], GLfloat[4], void** out, void* sink) {
  auto& s = *static_cast<GluSink*>(sink);
  s.combined.push_back({coords[0], coords[1], coords[2]});
  *out = s.combined.back().data();
}

std::size_t run_glu(const Paths& paths) {
  std::vector<std::array<GLdouble, 3>> coords;
  std::size_t total = 0;
  for (const auto& p : paths) total += p.size();
  coords.reserve(total);
  GluSink sink;
  GLUtesselator* tess = gluNewTess();
  gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
  gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(on_begin));
  gluTessCallback(tess, GLU_TESS_END_DATA, reinterpret_cast<_GLUfuncptr>(on_end));
  gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(on_vertex));
  gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<_GLUfuncptr>(on_edge_flag));
  gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(on_combine));
  gluTessNormal(tess, 0, 0, 1);
  gluTessBeginPolygon(tess, &sink);
  for (const auto& p : paths) {
    gluTessBeginContour(tess);
    for (const auto& q : p) {
      coords.push_back({double(q.X), double(q.Y), 0.0});
      gluTessVertex(tess, coords.back().data(), coords.back().data());
    }
    gluTessEndContour(tess);
  }
  gluTessEndPolygon(tess);
  gluDeleteTess(tess);
  return sink.vertices;
}

void BM_Triangulator(benchmark::State& state) {
  const auto shape = static_cast<Shape>(state.range(0));
  const int n = static_cast<int>(state.range(1));
  const Paths paths = make_shape(shape, n);
  for (auto _ : state) benchmark::DoNotOptimize(run_triangulator(paths));
  const double ours = seconds_per_call([&] { return run_triangulator(paths); }, 0.2);
  const double glu = seconds_per_call([&] { return run_glu(paths); }, 0.2);
  state.counters["ratio_to_glu"] = ours / glu;
  state.counters["glu_ms"] = glu * 1e3;
  if (n == 100000) {
    const Paths smaller = make_shape(shape, 10000);
    state.counters["growth"] = ours / seconds_per_call([&] { return run_triangulator(smaller); }, 0.2);
    state.counters["glu_growth"] = glu / seconds_per_call([&] { return run_glu(smaller); }, 0.2);
  }
}

void shapes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"shape", "n"});
  for (int s : {star, holes, comb})
    for (int n : {1000, 10000, 100000}) b->Args({s, n});
}

BENCHMARK(BM_Triangulator)->Apply(shapes)->Unit(benchmark::kMillisecond);

}  // namespace

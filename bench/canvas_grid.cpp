// Drawing the default blank canvas in a 1920 x 1080 editor view at the zoom
// where the fine lines are just visible (the densest frame), against the
// floor of one drawLineSegments call per pass with the same segments computed
// beforehand. The canvas may cost at most 1.2 times its floor:
// BM_CanvasAgainstFloor reports the ratio.
//
// It needs an X display with GLX, like the GL tests (see bench/README.md).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include "desktop/graphics/OpenGLBackend_Qt.h"
#include "editcore/geometry/AffineTransform.h"
#include "editcore/graphics/DrawnDocument.h"
#include "editcore/graphics/EditCoreGraphics_OpenGLES2.h"
#include "editcore/graphics/backgrounds/CanvasGrid.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage_Canvas.h"
#include "bench/support/GLBenchMain.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr double kLimit = 1.2;
constexpr double kDotsPerMm = 96.0 / 25.4;

// A document whose frame is one callback.
class CallbackDocument : public DrawnDocument {
 public:
  std::mutex& get_render_mutex() override { return render_mutex_; }
  std::recursive_mutex& get_main_mutex() override { return main_mutex_; }
  int32_t draw_frame(EditCoreGraphics& graphics, uint64_t) override { return draw(graphics); }
  void needsRedraw(int32_t) override {}

  std::function<int32_t(EditCoreGraphics&)> draw;

 private:
  std::mutex render_mutex_;
  std::recursive_mutex main_mutex_;
};

struct Setup {
  std::unique_ptr<OpenGLBackend_Qt> backend;
  CallbackDocument document;
  std::shared_ptr<EditCoreGraphics_OpenGLES2> renderer;
  std::shared_ptr<GLBackgroundImage_Canvas> canvas = std::make_shared<GLBackgroundImage_Canvas>();
  std::vector<CanvasGrid::Pass> passes;  // the floor's segments, computed once
};

// The grid passes the canvas draws at scale pixels per image unit.
std::vector<CanvasGrid::Pass> passes_at(EditCoreGraphics& g, const GLBackgroundImage_Canvas& canvas) {
  CanvasGrid::Input in;
  in.visible = g.get_visible_image_rect();
  in.extent = canvas.get_extent();
  const int32_t n = in.subdivisions <= 0 ? 1 : in.subdivisions;
  in.fine_mm = g.convertLength_NormToDisplayMM(in.grid_unit / static_cast<double>(n));
  in.px2 = g.convertLength_NormToPixels(2.0);
  in.interactive = true;
  return CanvasGrid::compute(in);
}

bool fine_lines_visible(const std::vector<CanvasGrid::Pass>& passes) {
  for (const CanvasGrid::Pass& p : passes)
    if (!p.coarse && p.opacity > 0 && !p.points.empty()) return true;
  return false;
}

bool prepare(Setup& s, benchmark::State& state) {
  s.backend = std::make_unique<OpenGLBackend_Qt>();
  s.backend->createSurface();
  VNErrorPtr e = s.backend->initialize();
  if (!e) e = s.backend->resize(kWidth, kHeight);
  if (!e) e = s.backend->beginRendering();
  if (e) {
    state.SkipWithError(e->get_message().c_str());
    return false;
  }
  s.renderer = std::make_shared<EditCoreGraphics_OpenGLES2>();
  s.renderer->set_edit_core(&s.document);
  s.renderer->set_dots_per_mm(kDotsPerMm);
  s.renderer->set_view_size(kWidth, kHeight, 0, 0);
  s.renderer->set_interactive(true);
  s.renderer->set_background(s.canvas);
  s.renderer->initializeGL(false);
  // Zoom out until the fine lines fade away; the last zoom that shows them
  // is the densest frame.
  double scale = 4.0;
  for (double next = scale; next > 1e-3; next *= 0.95) {
    s.renderer->setDisplayTransform_NoInteraction(AffineTransform::scaling(next));
    if (!fine_lines_visible(passes_at(*s.renderer, *s.canvas))) break;
    scale = next;
  }
  s.renderer->setDisplayTransform_NoInteraction(AffineTransform::scaling(scale));
  s.passes = passes_at(*s.renderer, *s.canvas);
  size_t segments = 0;
  for (const CanvasGrid::Pass& p : s.passes) segments += p.points.size() / 2;
  state.counters["scale"] = scale;
  state.counters["segments"] = double(segments);
  return true;
}

void draw_canvas(Setup& s) {
  s.document.draw = [&s](EditCoreGraphics& g) {
    s.canvas->draw(&g);
    return 1;
  };
  benchmark::DoNotOptimize(s.renderer->renderFrame());
  QOpenGLContext::currentContext()->functions()->glFinish();
}

void draw_floor(Setup& s) {
  s.document.draw = [&s](EditCoreGraphics& g) {
    for (const CanvasGrid::Pass& p : s.passes)
      if (!p.points.empty()) g.drawLineSegments(p.points, p.color);
    return 1;
  };
  benchmark::DoNotOptimize(s.renderer->renderFrame());
  QOpenGLContext::currentContext()->functions()->glFinish();
}

// The canvas and the floor in turn, so that a busy machine slows both alike.
void BM_CanvasAgainstFloor(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  Setup s;
  if (!prepare(s, state)) return;
  Clock::duration canvas{}, floor{};
  for (auto _ : state) {
    const auto start = Clock::now();
    draw_canvas(s);
    const auto middle = Clock::now();
    draw_floor(s);
    canvas += middle - start;
    floor += Clock::now() - middle;
  }
  if (floor.count() > 0) state.counters["ratio"] = double(canvas.count()) / double(floor.count());
  state.counters["limit"] = kLimit;
}

BENCHMARK(BM_CanvasAgainstFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return run_gl_benchmarks(argc, argv, "bench_canvas_grid"); }

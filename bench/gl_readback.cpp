// Reading a finished 2048 x 2048 frame back from the GL: OpenGLBackend_Qt::
// readImage against the floor of glReadPixels of the same framebuffer into a
// buffer allocated beforehand; with samples 4 the floor is the resolving blit
// plus glReadPixels. readImage may cost at most 1.25 times its floor:
// BM_ReadImageAgainstFloor reports the ratio, the argument is the sample count.
//
// It needs an X display with GLX, like the GL tests (see bench/README.md).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QOpenGLFunctions_3_0>

#include "desktop/graphics/OpenGLBackend_Qt.h"
#include "media/image/BitmapImage.h"
#include "bench/support/GLBenchMain.h"

namespace {

constexpr int kSide = 2048;
constexpr double kLimit = 1.25;

struct Setup {
  std::unique_ptr<OpenGLBackend_Qt> backend;
  std::unique_ptr<QOpenGLFramebufferObject> floor_resolve;  // the floor's own blit target
  GLuint fbo = 0;
  std::vector<uint8_t> buffer = std::vector<uint8_t>(size_t(kSide) * kSide * 4);
};

// A backend with a framebuffer of samples samples, cleared to a colour.
bool prepare(Setup& s, int samples, benchmark::State& state) {
  s.backend = std::make_unique<OpenGLBackend_Qt>();
  s.backend->createSurface();
  if (VNErrorPtr e = s.backend->initialize()) {
    state.SkipWithError(e->get_message().c_str());
    return false;
  }
  s.backend->setSamples(samples);
  VNErrorPtr e = s.backend->resize(kSide, kSide);
  if (!e) e = s.backend->beginRendering();
  if (e) {
    state.SkipWithError(e->get_message().c_str());
    return false;
  }
  QOpenGLFunctions* f = QOpenGLContext::currentContext()->functions();
  GLint bound = 0;
  f->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  s.fbo = GLuint(bound);
  f->glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
  f->glClear(GL_COLOR_BUFFER_BIT);
  if (samples > 0) s.floor_resolve = std::make_unique<QOpenGLFramebufferObject>(kSide, kSide);
  return true;
}

void floor_read(Setup& s) {
  QOpenGLContext* context = QOpenGLContext::currentContext();
  QOpenGLFunctions* f = context->functions();
  auto* f30 = context->versionFunctions<QOpenGLFunctions_3_0>();
  GLuint source = s.fbo;
  if (s.floor_resolve) {
    f30->glBindFramebuffer(GL_READ_FRAMEBUFFER, s.fbo);
    f30->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, s.floor_resolve->handle());
    f30->glBlitFramebuffer(0, 0, kSide, kSide, 0, 0, kSide, kSide, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    source = s.floor_resolve->handle();
  }
  f30->glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
  f->glReadPixels(0, 0, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE, s.buffer.data());
  f->glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
  benchmark::DoNotOptimize(s.buffer.data());
}

void BM_ReadImage(benchmark::State& state) {
  Setup s;
  if (!prepare(s, int(state.range(0)), state)) return;
  for (auto _ : state) {
    auto image = s.backend->readImage();
    if (!image.ok()) {
      state.SkipWithError(image.get_error()->get_message().c_str());
      break;
    }
    benchmark::DoNotOptimize(image.value()->data);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 4);
}

void BM_FloorReadPixels(benchmark::State& state) {
  Setup s;
  if (!prepare(s, int(state.range(0)), state)) return;
  for (auto _ : state) floor_read(s);
  state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 4);
}

// The read and the floor in turn, so that a busy machine slows both alike.
void BM_ReadImageAgainstFloor(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  Setup s;
  if (!prepare(s, int(state.range(0)), state)) return;
  Clock::duration read{}, floor{};
  for (auto _ : state) {
    const auto start = Clock::now();
    {
      auto image = s.backend->readImage();
      if (!image.ok()) {
        state.SkipWithError(image.get_error()->get_message().c_str());
        break;
      }
      benchmark::DoNotOptimize(image.value()->data);
    }
    const auto middle = Clock::now();
    floor_read(s);
    read += middle - start;
    floor += Clock::now() - middle;
  }
  if (floor.count() > 0) state.counters["ratio"] = double(read.count()) / double(floor.count());
  state.counters["limit"] = kLimit;
}

BENCHMARK(BM_ReadImage)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FloorReadPixels)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadImageAgainstFloor)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return run_gl_benchmarks(argc, argv, "bench_gl_readback"); }

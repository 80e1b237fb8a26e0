// A frame of 1,000 elements at 1280 x 800: each element is a polygon draw
// data with a 32-point filled polygon, a 2-unit round-joined border ring
// and four line segments, drawn with one renderFrame.
//
// BM_FrameAgainstFloor/0 (buffers, the editor) and /1 (client arrays,
// off-screen) draw it against the floor of the same triangles drawn by a
// bare GL loop with the same colour program, one glDrawArrays per layer,
// from buffers filled beforehand or from client memory: at most 1.3 times.
//
// BM_BuildAgainstFloor builds the 1,000 draw data objects with
// setPolygonsWithBorder and addLineSegment against Clipper's offset and
// difference plus the triangulator alone on the same paths: at most 1.1 times.
//
// It needs an X display with GLX, like the GL tests (see bench/README.md).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include "desktop/graphics/OpenGLBackend_Qt.h"
#include "editcore/geometry/Triangulator.h"
#include "editcore/graphics/ClipperDrawData_OpenGLES2.h"
#include "editcore/graphics/DrawnDocument.h"
#include "editcore/graphics/EditCoreGraphics_OpenGLES2.h"
#include "bench/support/GLBenchMain.h"

namespace {

constexpr int kWidth = 1280, kHeight = 800;
constexpr int kElements = 1000;
constexpr double kFrameLimit = 1.3;
constexpr double kBuildLimit = 1.1;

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

// One element's geometry: a 32-point circle of radius 12 and four segments
// across it, placed on a 40 x 25 grid over the view.
struct Element {
  ClipperLib::Path outline;
  GPoint segments[4][2];
};

std::vector<Element> make_elements() {
  std::vector<Element> elements;
  for (int i = 0; i < kElements; ++i) {
    const double cx = -kWidth / 2.0 + 16 + 32 * (i % 40);
    const double cy = -kHeight / 2.0 + 16 + 32 * (i / 40);
    Element e;
    for (int k = 0; k < 32; ++k) {
      const double a = 2 * M_PI * k / 32;
      e.outline.push_back({ClipperLib::cInt((cx + 12 * std::cos(a)) * 4096),
                           ClipperLib::cInt((cy + 12 * std::sin(a)) * 4096)});
    }
    for (int s = 0; s < 4; ++s) {
      const double a = M_PI * s / 4;
      e.segments[s][0] = GPoint(cx - 10 * std::cos(a), cy - 10 * std::sin(a));
      e.segments[s][1] = GPoint(cx + 10 * std::cos(a), cy + 10 * std::sin(a));
    }
    elements.push_back(e);
  }
  return elements;
}

void fill(ClipperDrawData& d, const Element& e) {
  d.setPolygonsWithBorder({e.outline}, 0, 1, "bench", 1, 2.0);
  for (const auto& s : e.segments) d.addLineSegment(2, s[0], s[1], 1.0);
  d.setLayerColor(0, 0x80ff0000u);
  d.setLayerColor(1, 0xff0000ffu);
  d.setLayerColor(2, 0xffffffffu);
}

// The floor of building: the same offset, difference and triangulations.
std::vector<float> floor_build(const Element& e) {
  ClipperLib::ClipperOffset offsetter(2.0, double(40.96f));
  offsetter.AddPaths({e.outline}, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
  ClipperLib::Paths grown;
  offsetter.Execute(grown, 2.0 * 4096);
  ClipperLib::Clipper clipper;
  clipper.AddPaths(grown, ClipperLib::ptSubject, true);
  clipper.AddPaths({e.outline}, ClipperLib::ptClip, true);
  ClipperLib::Paths ring;
  clipper.Execute(ClipperLib::ctDifference, ring, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
  Triangulator border;
  border.set_polygons(ring);
  border.triangulate("(border)bench");
  Triangulator inside;
  inside.set_polygons({e.outline});
  inside.triangulate("(filled)bench");
  std::vector<float> out = border.get_output();
  out.insert(out.end(), inside.get_output().begin(), inside.get_output().end());
  return out;
}

struct Setup {
  std::unique_ptr<OpenGLBackend_Qt> backend;
  CallbackDocument document;
  std::shared_ptr<EditCoreGraphics_OpenGLES2> renderer;
  std::vector<std::shared_ptr<ClipperDrawData>> data;
  // The floor's layers: triangles, colour and a buffer filled beforehand.
  struct Layer {
    std::vector<float> vertices;
    uint32_t color;
    GLuint buffer;
  };
  std::vector<Layer> layers;
  QOpenGLFunctions* gl = nullptr;
};

bool prepare(Setup& s, bool clientArrays, benchmark::State& state) {
  s.backend = std::make_unique<OpenGLBackend_Qt>();
  s.backend->createSurface();
  VNErrorPtr e = s.backend->initialize();
  if (!e) e = s.backend->resize(kWidth, kHeight);
  if (!e) e = s.backend->beginRendering();
  if (e) {
    state.SkipWithError(e->get_message().c_str());
    return false;
  }
  s.gl = QOpenGLContext::currentContext()->functions();
  s.renderer = std::make_shared<EditCoreGraphics_OpenGLES2>();
  s.renderer->set_edit_core(&s.document);
  s.renderer->set_dots_per_mm(96.0 / 25.4);
  s.renderer->set_view_size(kWidth, kHeight, 0, 0);
  s.renderer->set_interactive(!clientArrays);
  s.renderer->initializeGL(false);
  size_t triangles = 0;
  for (const Element& element : make_elements()) {
    auto d = s.renderer->createPolygonDrawData();
    fill(*d, element);
    const auto& layers = static_cast<const ClipperDrawData_OpenGLES2&>(*d);
    for (int32_t id : layers.layer_ids()) {
      const DrawDataLayer layer = layers.get_layer(id);
      GLuint buffer = 0;
      if (!clientArrays) {
        s.gl->glGenBuffers(1, &buffer);
        s.gl->glBindBuffer(GL_ARRAY_BUFFER, buffer);
        s.gl->glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(layer.vertices.size() * 4), layer.vertices.data(),
                           GL_STATIC_DRAW);
      }
      s.layers.push_back({layer.vertices, layer.color, buffer});
      triangles += layer.vertices.size() / 6;
    }
    s.data.push_back(std::move(d));
  }
  s.gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
  state.counters["triangles"] = double(triangles);
  return true;
}

void draw_elements(Setup& s) {
  s.document.draw = [&s](EditCoreGraphics&) {
    for (const auto& d : s.data) d->draw();
    return 1;
  };
  benchmark::DoNotOptimize(s.renderer->renderFrame());
  s.gl->glFinish();
}

void draw_floor(Setup& s, bool clientArrays) {
  s.document.draw = [&s, clientArrays](EditCoreGraphics& g) {
    auto& r = static_cast<EditCoreGraphics_OpenGLES2&>(g);
    r.use_color_program();
    r.glEnable(GL_BLEND);
    r.glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (const Setup::Layer& layer : s.layers) {
      r.set_color(layer.color);
      if (clientArrays) {
        r.set_positions(layer.vertices.data(), 2);
      } else {
        r.glBindBuffer(GL_ARRAY_BUFFER, layer.buffer);
        r.glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
      }
      r.glDrawArrays(GL_TRIANGLES, 0, GLsizei(layer.vertices.size() / 2));
    }
    r.glBindBuffer(GL_ARRAY_BUFFER, 0);
    r.glDisable(GL_BLEND);
    return 1;
  };
  benchmark::DoNotOptimize(s.renderer->renderFrame());
  s.gl->glFinish();
}

// The frame and the floor in turn, so that a busy machine slows both alike.
void BM_FrameAgainstFloor(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const bool clientArrays = state.range(0) != 0;
  Setup s;
  if (!prepare(s, clientArrays, state)) return;
  draw_elements(s);  // the editor's buffers are made at the first frame
  Clock::duration frame{}, floor{};
  for (auto _ : state) {
    const auto start = Clock::now();
    draw_elements(s);
    const auto middle = Clock::now();
    draw_floor(s, clientArrays);
    frame += middle - start;
    floor += Clock::now() - middle;
  }
  if (floor.count() > 0) state.counters["ratio"] = double(frame.count()) / double(floor.count());
  state.counters["limit"] = kFrameLimit;
  state.SetLabel(clientArrays ? "client arrays" : "buffers");
  for (const Setup::Layer& layer : s.layers)
    if (layer.buffer) s.gl->glDeleteBuffers(1, &layer.buffer);
  s.data.clear();
  s.renderer->renderFrame();  // deletes the draw data's buffers
}

void BM_BuildAgainstFloor(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const std::vector<Element> elements = make_elements();
  auto renderer = std::make_shared<EditCoreGraphics_OpenGLES2>();
  Clock::duration build{}, floor{};
  for (auto _ : state) {
    const auto start = Clock::now();
    {
      std::vector<std::shared_ptr<ClipperDrawData>> data;
      data.reserve(elements.size());
      for (const Element& e : elements) {
        data.push_back(renderer->createPolygonDrawData());
        fill(*data.back(), e);
      }
      benchmark::DoNotOptimize(data.data());
    }
    const auto middle = Clock::now();
    for (const Element& e : elements) {
      std::vector<float> triangles = floor_build(e);
      benchmark::DoNotOptimize(triangles.data());
    }
    build += middle - start;
    floor += Clock::now() - middle;
  }
  if (floor.count() > 0) state.counters["ratio"] = double(build.count()) / double(floor.count());
  state.counters["limit"] = kBuildLimit;
}

BENCHMARK(BM_FrameAgainstFloor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BuildAgainstFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return run_gl_benchmarks(argc, argv, "bench_frame_1000_elements"); }

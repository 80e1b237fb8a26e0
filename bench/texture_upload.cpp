// The first draw of a 48-megapixel photo: GLTextureHandle over an 8000 x 6000
// RGBA image with tiles capped at 4096 (four tiles, all strided), against the
// floor of the same four rectangles uploaded with one glTexSubImage2D each
// from the same memory (GL_UNPACK_ROW_LENGTH set to the image's row length)
// into levels allocated without data, plus glGenerateMipmap per tile. Both
// end with glFinish. BM_FirstDrawAgainstFloor reports "ratio" (at most 1.3).
//
// It needs an X display with GLX, like the GL tests (see bench/README.md).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include "desktop/graphics/OpenGLBackend_Qt.h"
#include "editcore/graphics/EditCoreGraphics_OpenGLES2.h"
#include "editcore/graphics/textures/GLTextureHandle.h"
#include "editcore/graphics/textures/TextureGenerator.h"
#include "media/image/BitmapImage.h"
#include "bench/support/GLBenchMain.h"

#ifndef GL_UNPACK_ROW_LENGTH
#define GL_UNPACK_ROW_LENGTH 0x0CF2
#endif

namespace {

constexpr int kWidth = 8000;
constexpr int kHeight = 6000;
constexpr int kTile = 4096;
constexpr double kLimit = 1.3;

// The photo's pixels as a generator, uploaded like the still-image generator.
class BitmapGenerator : public TextureGenerator {
 public:
  explicit BitmapGenerator(std::shared_ptr<BitmapImage> image) : image_(std::move(image)) {}
  TextureSize get_size() const override { return {image_->width, image_->height}; }
  bool has_image() const override { return true; }
  void upload(TextureRenderer& renderer, const TextureRect& r) override {
    renderer.upload_texture_image(image_->data, image_->bytes_per_row, kTextureFormatRGBA, r.x, r.y, r.width,
                                  r.height);
  }

 private:
  std::shared_ptr<BitmapImage> image_;
};

struct Setup {
  std::unique_ptr<OpenGLBackend_Qt> backend;
  std::shared_ptr<EditCoreGraphics_OpenGLES2> renderer;
  std::shared_ptr<BitmapImage> image;
};

bool prepare(Setup& s, benchmark::State& state) {
  s.backend = std::make_unique<OpenGLBackend_Qt>();
  s.backend->createSurface();
  VNErrorPtr e = s.backend->initialize();
  if (!e) e = s.backend->resize(64, 64);
  if (!e) e = s.backend->beginRendering();
  if (e) {
    state.SkipWithError(e->get_message().c_str());
    return false;
  }
  s.renderer = std::make_shared<EditCoreGraphics_OpenGLES2>();
  s.renderer->initializeGL(false);
  s.renderer->set_max_tile_size(kTile);
  auto made = BitmapImage::create(kWidth, kHeight, PixelFormat::RGBA8);
  if (!made.ok()) {
    state.SkipWithError("no memory for the photo");
    return false;
  }
  s.image = made.value();
  for (int y = 0; y < kHeight; ++y) {
    uint8_t* row = s.image->row(y);
    for (int x = 0; x < kWidth * 4; ++x) row[x] = uint8_t(x * 7 + y * 3);
  }
  return true;
}

void first_draw(Setup& s) {
  auto handle = s.renderer->create_texture_handle(std::make_shared<BitmapGenerator>(s.image));
  s.renderer->draw_texture(*handle, false, 0, 0, 64, 48, 0, 1, 0, 1, 1);
  QOpenGLContext::currentContext()->functions()->glFinish();
  handle.reset();
}

void floor_upload(Setup& s) {
  QOpenGLFunctions* f = QOpenGLContext::currentContext()->functions();
  GLuint names[4];
  f->glGenTextures(4, names);
  f->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  f->glPixelStorei(GL_UNPACK_ROW_LENGTH, kWidth);
  int k = 0;
  for (int y = 0; y < kHeight; y += kTile)
    for (int x = 0; x < kWidth; x += kTile) {
      const int w = std::min(kTile, kWidth - x), h = std::min(kTile, kHeight - y);
      f->glBindTexture(GL_TEXTURE_2D, names[k++]);
      f->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
      f->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE,
                         s.image->data + int64_t(y) * s.image->bytes_per_row + int64_t(x) * 4);
      f->glGenerateMipmap(GL_TEXTURE_2D);
    }
  f->glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  f->glFinish();
  f->glDeleteTextures(4, names);
}

// The draw and the floor in turn, so that a busy machine slows both alike.
void BM_FirstDrawAgainstFloor(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  Setup s;
  if (!prepare(s, state)) return;
  Clock::duration ours{}, floor{};
  for (auto _ : state) {
    const auto start = Clock::now();
    first_draw(s);
    const auto middle = Clock::now();
    floor_upload(s);
    ours += middle - start;
    floor += Clock::now() - middle;
  }
  const double n = double(state.iterations());
  state.counters["vindral_ms"] = std::chrono::duration<double, std::milli>(ours).count() / n;
  state.counters["floor_ms"] = std::chrono::duration<double, std::milli>(floor).count() / n;
  if (floor.count() > 0) state.counters["ratio"] = double(ours.count()) / double(floor.count());
  state.counters["limit"] = kLimit;
}
BENCHMARK(BM_FirstDrawAgainstFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) { return run_gl_benchmarks(argc, argv, "bench_texture_upload"); }

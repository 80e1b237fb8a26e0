// One live-camera frame: drawing the camera background when its generator
// holds a new 1600 x 1200 RGBA frame (the frame's upload into the texture
// and the textured quad), against the floor of one glTexSubImage2D of the
// same bytes into a texture of that size with its glGenerateMipmap (the
// background's tiles generate theirs after every frame, as photo tiles do),
// plus the same quad drawn by the
// renderer from a texture that needs no upload. Both end with glFinish.
// Frames alternate between two buffers, so that every draw sends new bytes.
// BM_FrameAgainstFloor reports "ratio" (at most 1.3), and beside it
// "ratio_to_plain" against the same floor without its mipmaps.
//
// It needs an X display with GLX, like the GL tests (see bench/README.md).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <mutex>

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include "desktop/graphics/OpenGLBackend_Qt.h"
#include "editcore/graphics/EditCoreGraphics_OpenGLES2.h"
#include "editcore/graphics/backgrounds/BkgImage_Camera.h"
#include "editcore/graphics/textures/GLTextureHandle.h"
#include "editcore/graphics/textures/TextureGenerator_Camera.h"
#include "editcore/graphics/textures/TextureGenerator_Camera_Factory.h"
#include "media/camera/CameraSpec.h"
#include "media/image/BitmapImage.h"
#include "bench/support/GLBenchMain.h"

namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 1200;
constexpr double kLimit = 1.3;

// A camera whose next frame is handed over by the benchmark itself.
class BenchCamera : public TextureGenerator_Camera {
 public:
  TextureSize get_size() const override {
    std::lock_guard<std::mutex> lock(mutex_);
    return current_ ? TextureSize{current_->width, current_->height} : TextureSize{};
  }
  bool has_image() const override {
    std::lock_guard<std::mutex> lock(mutex_);
    return current_ != nullptr;
  }
  bool has_new_image() const override {
    std::lock_guard<std::mutex> lock(mutex_);
    return fresh_;
  }
  void begin_upload() override {
    std::lock_guard<std::mutex> lock(mutex_);
    fresh_ = false;
  }
  void upload(TextureRenderer& renderer, const TextureRect& r) override {
    std::shared_ptr<BitmapImage> image;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      image = current_;
    }
    renderer.upload_texture_image(image->data, image->bytes_per_row, kTextureFormatRGBA, r.x, r.y, r.width,
                                  r.height);
    ++uploads;
  }
  VNResult<void> start_camera(std::shared_ptr<const CameraSpec>) override { return {}; }
  void stop_camera() override {}
  // Hands a new frame over, as a camera thread would.
  // Tile uploads so far, to show that every timed draw uploaded.
  int uploads = 0;
  void deliver(std::shared_ptr<BitmapImage> frame) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      current_ = std::move(frame);
      fresh_ = true;
    }
    listeners.dispatch();
  }

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<BitmapImage> current_;
  bool fresh_ = false;
};

class BenchFactory : public TextureGenerator_Camera_Factory {
 public:
  std::shared_ptr<TextureGenerator_Camera> create(const CameraId&) override {
    made = std::make_shared<BenchCamera>();
    return made;
  }
  std::shared_ptr<BenchCamera> made;
};

// A texture that never needs an upload: the floor's quad.
class StillGenerator : public TextureGenerator {
 public:
  explicit StillGenerator(std::shared_ptr<BitmapImage> image) : image_(std::move(image)) {}
  TextureSize get_size() const override { return {image_->width, image_->height}; }
  bool has_image() const override { return true; }
  void upload(TextureRenderer& renderer, const TextureRect& r) override {
    renderer.upload_texture_image(image_->data, image_->bytes_per_row, kTextureFormatRGBA, r.x, r.y, r.width,
                                  r.height);
  }

 private:
  std::shared_ptr<BitmapImage> image_;
};

std::shared_ptr<BitmapImage> make_frame(int seed) {
  auto made = BitmapImage::create(kWidth, kHeight, PixelFormat::RGBA8);
  if (!made.ok()) return nullptr;
  for (int y = 0; y < kHeight; ++y) {
    uint8_t* row = made.value()->row(y);
    for (int x = 0; x < kWidth * 4; ++x) row[x] = uint8_t(x * 7 + y * 3 + seed);
  }
  return made.value();
}

struct Setup {
  std::unique_ptr<OpenGLBackend_Qt> backend;
  std::shared_ptr<EditCoreGraphics_OpenGLES2> renderer;
  BenchFactory factory;
  std::shared_ptr<BkgImage_Camera> background = std::make_shared<BkgImage_Camera>();
  std::shared_ptr<BitmapImage> frames[2];
  std::shared_ptr<GLTextureHandle> floor_quad;
  GLuint floor_texture = 0;
};

bool prepare(Setup& s, benchmark::State& state) {
  s.backend = std::make_unique<OpenGLBackend_Qt>();
  s.backend->createSurface();
  VNErrorPtr e = s.backend->initialize();
  if (!e) e = s.backend->resize(640, 480);
  if (!e) e = s.backend->beginRendering();
  if (e) {
    state.SkipWithError(e->get_message().c_str());
    return false;
  }
  s.renderer = std::make_shared<EditCoreGraphics_OpenGLES2>();
  s.renderer->initializeGL(false);
  s.frames[0] = make_frame(0);
  s.frames[1] = make_frame(1);
  if (!s.frames[0] || !s.frames[1]) {
    state.SkipWithError("no memory for the frames");
    return false;
  }
  camera_texture_generator_factories().push_back(&s.factory);
  auto spec = std::make_shared<CameraSpec>();
  spec->camera.backend = CameraBackendType::basler;
  spec->width = kWidth;
  spec->height = kHeight;
  const bool attached = s.background->set_camera_spec(spec);
  camera_texture_generator_factories().pop_back();
  if (!attached || !s.factory.made) {
    state.SkipWithError("no camera generator");
    return false;
  }
  // The first frame makes the tiles; the timed ones only upload into them.
  s.factory.made->deliver(s.frames[1]);
  s.background->draw(s.renderer.get());

  QOpenGLFunctions* f = QOpenGLContext::currentContext()->functions();
  f->glGenTextures(1, &s.floor_texture);
  f->glBindTexture(GL_TEXTURE_2D, s.floor_texture);
  f->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  s.floor_quad = s.renderer->create_texture_handle(std::make_shared<StillGenerator>(s.frames[0]));
  s.renderer->draw_texture(*s.floor_quad, false, 0, 0, 1024, 768, 0, 1, 0, 1, 1);
  f->glFinish();
  return true;
}

void camera_draw(Setup& s, int k) {
  s.factory.made->deliver(s.frames[k & 1]);
  s.background->draw(s.renderer.get());
  QOpenGLContext::currentContext()->functions()->glFinish();
}

void floor_draw(Setup& s, int k, bool mipmaps) {
  QOpenGLFunctions* f = QOpenGLContext::currentContext()->functions();
  f->glBindTexture(GL_TEXTURE_2D, s.floor_texture);
  f->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  f->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, s.frames[k & 1]->data);
  if (mipmaps) f->glGenerateMipmap(GL_TEXTURE_2D);
  s.renderer->draw_texture(*s.floor_quad, false, 0, 0, 1024, 768, 0, 1, 0, 1, 1);
  f->glFinish();
}

// The draw and the floor in turn, so that a busy machine slows both alike.
void BM_FrameAgainstFloor(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  Setup s;
  if (!prepare(s, state)) return;
  Clock::duration ours{}, floor{}, plain{};
  const int uploads_before = s.factory.made->uploads;
  int k = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    camera_draw(s, k);
    const auto middle = Clock::now();
    floor_draw(s, k, true);
    const auto later = Clock::now();
    floor_draw(s, k, false);
    ours += middle - start;
    floor += later - middle;
    plain += Clock::now() - later;
    ++k;
  }
  const double n = double(state.iterations());
  state.counters["vindral_ms"] = std::chrono::duration<double, std::milli>(ours).count() / n;
  state.counters["floor_ms"] = std::chrono::duration<double, std::milli>(floor).count() / n;
  if (floor.count() > 0) state.counters["ratio"] = double(ours.count()) / double(floor.count());
  state.counters["limit"] = kLimit;
  // Beside it, for the record: the floor without its mipmaps.
  state.counters["plain_floor_ms"] = std::chrono::duration<double, std::milli>(plain).count() / n;
  if (plain.count() > 0) state.counters["ratio_to_plain"] = double(ours.count()) / double(plain.count());
  state.counters["uploads_per_draw"] = double(s.factory.made->uploads - uploads_before) / n;
  s.background->releaseGL();
  s.floor_quad.reset();
  QOpenGLContext::currentContext()->functions()->glDeleteTextures(1, &s.floor_texture);
}
BENCHMARK(BM_FrameAgainstFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

}  // namespace

int main(int argc, char** argv) { return run_gl_benchmarks(argc, argv, "bench_camera_frame"); }

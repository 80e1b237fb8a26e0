// One live system-camera frame through the viewfinder surface's present
// into the shared stream with one started generator, beside its floor:
// - YUYV at 1920 x 1080 against one sws_scale of the same frame with a
//   context made once, into a ready picture (aim: ratio at most 1.2);
// - motion JPEG at 1280 x 720 against libjpeg-turbo decoding the same bytes
//   straight into RGBA (JCS_EXT_RGBA) (aim: ratio at most 1.5).
// The camera is the tests' synthetic Qt camera plugin (VINDRAL_SYNTHETIC_CAMERA_PLUGINS,
// set at build time), which this program never lets push frames of its own:
// the event loop does not run. Counters: ours and floor in milliseconds and "ratio".
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QVideoFrame>

extern "C" {
#include <libswscale/swscale.h>
}
#include <jpeglib.h>

#include "desktop/camera/MyVideoSurface.h"
#include "desktop/camera/QtCameraBackend.h"
#include "desktop/camera/TextureGenerator_Camera_Factory_Qt.h"
#include "editcore/graphics/textures/TextureGenerator_Camera.h"
#include "media/camera/CameraSpec.h"
#include "media/image/BitmapImage.h"
#include "media/image/ImageWriter_JPEG.h"

namespace {

using Clock = std::chrono::steady_clock;

QVideoFrame yuyv_frame(int width, int height) {
  QVideoFrame frame(width * height * 2, QSize(width, height), width * 2, QVideoFrame::Format_YUYV);
  frame.map(QAbstractVideoBuffer::WriteOnly);
  for (int y = 0; y < height; ++y) {
    uchar* row = frame.bits() + y * width * 2;
    for (int x = 0; x < width * 2; x += 4) {
      row[x] = uchar(16 + (x + y) % 220);
      row[x + 1] = uchar(64 + y % 128);
      row[x + 2] = uchar(16 + (x * 3 + y) % 220);
      row[x + 3] = uchar(64 + x % 128);
    }
  }
  frame.unmap();
  return frame;
}

std::vector<uint8_t> jpeg_bytes(int width, int height) {
  auto image = BitmapImage::create(width, height, PixelFormat::RGBA8).value();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t* p = image->row(y) + x * 4;
      p[0] = uint8_t(x * 255 / width);
      p[1] = uint8_t(y * 255 / height);
      p[2] = uint8_t((x ^ y) & 0xff);
      p[3] = 255;
    }
  }
  return ImageWriter_JPEG(85).write(image, nullptr);
}

QVideoFrame jpeg_frame(const std::vector<uint8_t>& bytes, int width, int height) {
  QVideoFrame frame(int(bytes.size()), QSize(width, height), 0, QVideoFrame::Format_Jpeg);
  frame.map(QAbstractVideoBuffer::WriteOnly);
  std::copy(bytes.begin(), bytes.end(), frame.bits());
  frame.unmap();
  return frame;
}

void libjpeg_to_rgba(const std::vector<uint8_t>& bytes, BitmapImage& into) {
  jpeg_decompress_struct d;
  jpeg_error_mgr err;
  d.err = jpeg_std_error(&err);
  jpeg_create_decompress(&d);
  jpeg_mem_src(&d, bytes.data(), bytes.size());
  jpeg_read_header(&d, TRUE);
  d.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&d);
  while (d.output_scanline < d.output_height) {
    JSAMPROW row = into.row(int32_t(d.output_scanline));
    jpeg_read_scanlines(&d, &row, 1);
  }
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
}

// The synthetic camera scripted with one device of that size, a started
// generator on the shared stream and a surface of that stream.
struct Camera {
  Camera(int width, int height, const char* format) {
    QFile script(dir.filePath("script.json"));
    script.open(QIODevice::WriteOnly);
    script.write(QString(R"({"devices": [{"device": "vindral-test:bench", "description": "Bench",
        "settings": [{"width": %1, "height": %2, "format": "%3", "min-rate": 1, "max-rate": 1}]}]})")
                     .arg(width)
                     .arg(height)
                     .arg(format)
                     .toUtf8());
    script.close();
    qputenv("VINDRAL_SYNTHETIC_CAMERA_SCRIPT", dir.filePath("script.json").toLocal8Bit());
    auto spec = std::make_shared<CameraSpec>();
    spec->camera = {CameraBackendType::qt_linux, "vindral-test:bench", "Bench"};
    spec->width = width;
    spec->height = height;
    generator = TextureGenerator_Camera_Factory_Qt().create(spec->camera);
    started = generator->start_camera(spec).ok();
    stream = QtCameraBackend::get_shared();
    surface = std::make_unique<MyVideoSurface>(stream.get());
  }
  ~Camera() {
    generator->stop_camera();
    surface.reset();
    generator.reset();
    stream.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  QTemporaryDir dir;
  std::shared_ptr<TextureGenerator_Camera> generator;
  std::shared_ptr<QtCameraBackend> stream;
  std::unique_ptr<MyVideoSurface> surface;
  bool started = false;
};

// Presents frame to the camera's surface and runs the floor, in turn, so
// that a busy machine slows both alike; reports both and their ratio.
template <typename Floor>
void run_against_floor(benchmark::State& state, Camera& camera, const QVideoFrame& frame, Floor floor_step,
                       double limit) {
  if (!camera.started) {
    state.SkipWithError("the synthetic camera did not start (VINDRAL_SYNTHETIC_CAMERA_PLUGINS)");
    return;
  }
  Clock::duration ours{}, floor{};
  const int64_t before = camera.stream->conversions();
  for (auto _ : state) {
    const auto start = Clock::now();
    camera.surface->present(frame);
    const auto middle = Clock::now();
    floor_step();
    floor += Clock::now() - middle;
    ours += middle - start;
  }
  if (camera.stream->conversions() - before != state.iterations()) state.SkipWithError("frames were not converted");
  const double n = double(state.iterations());
  state.counters["vindral_ms"] = std::chrono::duration<double, std::milli>(ours).count() / n;
  state.counters["floor_ms"] = std::chrono::duration<double, std::milli>(floor).count() / n;
  if (floor.count() > 0) state.counters["ratio"] = double(ours.count()) / double(floor.count());
  state.counters["limit"] = limit;
}

void BM_YuyvAgainstOneScale(benchmark::State& state) {
  constexpr int kWidth = 1920, kHeight = 1080;
  Camera camera(kWidth, kHeight, "yuyv");
  const QVideoFrame frame = yuyv_frame(kWidth, kHeight);
  QVideoFrame mapped(frame);
  mapped.map(QAbstractVideoBuffer::ReadOnly);
  SwsContext* context = sws_getContext(kWidth, kHeight, AV_PIX_FMT_YUYV422, kWidth, kHeight, AV_PIX_FMT_RGBA,
                                       SWS_BILINEAR, nullptr, nullptr, nullptr);
  auto picture = BitmapImage::create(kWidth, kHeight, PixelFormat::RGBA8).value();
  const uint8_t* source[4] = {mapped.bits(), nullptr, nullptr, nullptr};
  const int source_stride[4] = {mapped.bytesPerLine(), 0, 0, 0};
  uint8_t* target[4] = {picture->data, nullptr, nullptr, nullptr};
  const int target_stride[4] = {picture->bytes_per_row, 0, 0, 0};
  run_against_floor(
      state, camera, frame, [&] { sws_scale(context, source, source_stride, 0, kHeight, target, target_stride); },
      1.2);
  sws_freeContext(context);
  mapped.unmap();
}
BENCHMARK(BM_YuyvAgainstOneScale)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40)->Repetitions(5);

void BM_JpegAgainstLibjpegToRgba(benchmark::State& state) {
  constexpr int kWidth = 1280, kHeight = 720;
  Camera camera(kWidth, kHeight, "jpeg");
  const std::vector<uint8_t> bytes = jpeg_bytes(kWidth, kHeight);
  auto picture = BitmapImage::create(kWidth, kHeight, PixelFormat::RGBA8).value();
  run_against_floor(
      state, camera, jpeg_frame(bytes, kWidth, kHeight), [&] { libjpeg_to_rgba(bytes, *picture); }, 1.5);
}
BENCHMARK(BM_JpegAgainstLibjpegToRgba)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_PLUGIN_PATH")) qputenv("QT_PLUGIN_PATH", VINDRAL_SYNTHETIC_CAMERA_PLUGINS);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

// The Daheng capture loop: 2448 x 2048 grey frames from the fake camera
// library, each ready at once, through the generator's capture thread (the
// dequeue, the copy into a pooled picture, the publish, one listener and
// the queue back), against the floor of one memcpy of the same frame into
// a ready buffer, measured in the same run. BM_CaptureAgainstFloor reports
// "ratio" (at most 1.3) per frame, and the peak resident memory after 100
// and after 1,000 frames, which must be the same within a frame or two.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "desktop/camera/TextureGenerator_Camera_Daheng.h"
#include "media/support/FakeDahengApi.h"

namespace {

constexpr int32_t kWidth = 2448;
constexpr int32_t kHeight = 2048;
constexpr double kLimit = 1.3;
constexpr int kFramesPerBatch = 100;

double peak_resident_mib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;
}

// Waits until count reaches target; the capture thread's listener counts.
void wait_for_frames(const std::atomic<int64_t>& count, int64_t target) {
  while (count.load(std::memory_order_acquire) < target) std::this_thread::yield();
}

void BM_CaptureAgainstFloor(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  FakeDahengApi api;
  api.devices = {FakeDahengApi::Device{"Daheng", "MER", "GX1", kWidth, kHeight}};
  auto spec = std::make_shared<CameraSpec_Daheng>();
  spec->camera = {CameraBackendType::daheng, "GX1", "Daheng - MER"};
  spec->width = kWidth;
  spec->height = kHeight;
  TextureGenerator_Camera_Daheng generator;
  std::atomic<int64_t> frames{0};
  auto listener = generator.listeners.subscribe([&] { frames.fetch_add(1, std::memory_order_release); });
  if (!generator.start_camera(spec).ok()) {
    state.SkipWithError("the capture did not start");
    return;
  }
  std::vector<uint8_t> source(size_t(kWidth) * kHeight, 7);
  std::vector<uint8_t> target(source.size());
  Clock::duration ours{}, floor{};
  int64_t delivered = 0;
  double resident_after_100 = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    api.deliver(kFramesPerBatch);
    delivered += kFramesPerBatch;
    wait_for_frames(frames, delivered);
    const auto middle = Clock::now();
    for (int i = 0; i < kFramesPerBatch; ++i) {
      source[0] = uint8_t(i);
      std::memcpy(target.data(), source.data(), source.size());
      benchmark::DoNotOptimize(target.data());
    }
    floor += Clock::now() - middle;
    ours += middle - start;
    if (delivered == 100) resident_after_100 = peak_resident_mib();
  }
  generator.stop_camera();
  const double n = double(delivered);
  state.counters["vindral_ms"] = std::chrono::duration<double, std::milli>(ours).count() / n;
  state.counters["floor_ms"] = std::chrono::duration<double, std::milli>(floor).count() / n;
  if (floor.count() > 0) state.counters["ratio"] = double(ours.count()) / double(floor.count());
  state.counters["limit"] = kLimit;
  state.counters["peak_mib_after_100"] = resident_after_100;
  state.counters["peak_mib_after_all"] = peak_resident_mib();
}
// Ten batches: 1,000 frames in all.
BENCHMARK(BM_CaptureAgainstFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10)->Repetitions(5)
    ->ReportAggregatesOnly(false);

}  // namespace

BENCHMARK_MAIN();

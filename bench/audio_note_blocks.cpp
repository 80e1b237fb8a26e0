// The audio note widget's handling of recorded blocks (level meter, time
// label and encoder, as AudioRecordingWidget does it for each block) over
// sixty seconds of 48 kHz mono in blocks of 20 ms, the size the system's
// input delivers, beside its floor measured in the same run: AudioWriter_M4A
// alone encoding the same blocks. Both are CPU time of the feeding thread.
// Aim: ratio (ours / floor) at most 1.2. Reported too: how many times faster
// than real time each runs (realtime_ours, realtime_floor).
//
// Needs no display: Qt's offscreen platform is chosen unless one is set.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>

#include "bench/support/CpuTime.h"
#include "desktop/audio/AudioInputSource.h"
#include "desktop/editor/AudioRecordingWidget.h"
#include "editcore/editor/EditCore.h"
#include "editcore/editor/EditCoreContext.h"
#include "editcore/elements/textbox/GText.h"
#include "library/prefs/AppPreferences_Qt.h"
#include "library/prefs/AudioInputDevices.h"
#include "media/audio/AudioWriter_M4A.h"

namespace {

constexpr int kRate = 48000;
constexpr int kSeconds = 60;
constexpr int kBlockSamples = 960;  // 20 ms

// Sixty seconds of a tone with some noise, cut into the input's blocks.
const std::vector<std::vector<int16_t>>& blocks() {
  static const std::vector<std::vector<int16_t>> all = [] {
    std::vector<std::vector<int16_t>> out;
    uint32_t noise = 12345;
    int64_t at = 0;
    for (int b = 0; b < kSeconds * kRate / kBlockSamples; ++b) {
      std::vector<int16_t> block(kBlockSamples);
      for (int16_t& s : block) {
        noise = noise * 1664525u + 1013904223u;
        const double tone = 6000 * std::sin(2 * M_PI * 440.0 * double(at++) / kRate);
        s = static_cast<int16_t>(std::lround(tone + double(int(noise >> 20) - 2048)));
      }
      out.push_back(std::move(block));
    }
    return out;
  }();
  return all;
}

// One input device, "Bench".
class BenchInput : public AudioInputDevices {
 public:
  std::vector<std::string> input_device_names() override { return {"Bench"}; }
  AudioDevice default_input_device() override { return AudioDevice("Bench"); }
};

// A source that hands its block handler to the benchmark instead of a device.
class HandedSource : public AudioInputSource {
 public:
  explicit HandedSource(BlockHandler* out) : out_(out) {}
  bool start(BlockHandler on_block) override {
    *out_ = std::move(on_block);
    return true;
  }
  void stop() override { *out_ = nullptr; }

 private:
  BlockHandler* out_;
};

double floor_run() {
  AudioWriter_M4A writer;
  writer.set_sample_rate(kRate);
  writer.set_channel_count(1);
  writer.set_sample_size(16);
  writer.bit_rate = AudioRecordingWidget::kBitRate;
  if (!writer.open().ok()) return -1;
  const double start = thread_seconds();
  for (const std::vector<int16_t>& block : blocks())
    if (!writer.write_samples(reinterpret_cast<const uint8_t*>(block.data()), kBlockSamples * 2).ok()) return -1;
  return thread_seconds() - start;
}

double widget_run(const std::shared_ptr<GText>& box) {
  AudioInputSource::BlockHandler handler;
  AudioInputSource::set_factory(
      [&](const std::string&) -> std::unique_ptr<AudioInputSource> { return std::make_unique<HandedSource>(&handler); });
  double seconds = -1;
  {
    AudioRecordingWidget widget;
    widget.set_text_box(box);
    widget.start_recording();
    if (handler) {
      const double start = thread_seconds();
      for (const std::vector<int16_t>& block : blocks()) handler(block.data(), kBlockSamples * 2);
      seconds = thread_seconds() - start;
    }
    // Closed while recording: the recording is dropped, nothing is written.
  }
  AudioInputSource::set_factory(nullptr);
  return seconds;
}

void BM_RecordedBlocksAgainstEncoderAlone(benchmark::State& state) {
  auto context = std::make_shared<EditCoreContext>(EditCoreContext::Mode_DxfExport);
  auto box = std::make_shared<GText>();
  context->get_editcore()->add_element(box);
  (void)blocks();
  double floor_total = 0, ours_total = 0;
  for (auto _ : state) {
    const double floor = floor_run();
    const double ours = widget_run(box);
    if (floor <= 0 || ours <= 0) {
      state.SkipWithError("the encoder did not open or a block was refused");
      return;
    }
    floor_total += floor;
    ours_total += ours;
    state.SetIterationTime(ours);
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["floor_s"] = floor_total / runs;
  state.counters["ratio"] = ours_total / floor_total;
  state.counters["limit"] = 1.2;
  state.counters["realtime_ours"] = kSeconds * runs / ours_total;
  state.counters["realtime_floor"] = kSeconds * runs / floor_total;
}
BENCHMARK(BM_RecordedBlocksAgainstEncoderAlone)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // The preferences read and write a settings store of their own.
  const std::filesystem::path home =
      std::filesystem::temp_directory_path() / ("vindral-bench-audio-" + std::to_string(::getpid()));
  std::filesystem::create_directories(home);
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
  QApplication app(argc, argv);
  AppPreferences_Qt::install(std::make_shared<AppPreferences_Qt>(std::make_shared<BenchInput>()));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  AppPreferences_Qt::install(nullptr);
  std::filesystem::remove_all(home);
  return 0;
}

// Opening a library bundle that holds a 24-megapixel JPEG in an editor
// window of the real main window, until the canvas has drawn its first
// complete frame (the photo on screen), against decoding the same JPEG
// alone with libjpeg-turbo in the same run, as djpeg does.
//
// Counters, side by side for the first opening in the process ("first_")
// and the later ones ("later_", means): "open_ms" (wall time until the first
// complete frame), "ratio" (open / the in-process decode, aim <= 1.15),
// "djpeg_ratio" (open / `djpeg` of the same file to /dev/null, aim <= 1.3),
// "peak_ratio" (the most the process's resident memory grew above its level
// before the opening, the peak read from VmHWM after resetting it, over the
// raw RGBA size; aim <= 1.5) and "frame_ratio" (the growth of the resident
// memory once the first frame is drawn, over the raw size; aim <= 1.1).
// Also "decode_ms", "djpeg_ms" and "raw_mb" (the photo as RGBA bytes).
//
// The first opening also pays for what the program's first editor window
// costs whatever it shows (code first run, the GL driver's first window):
// a child process of this program opens a 64 x 64 photo as its first, and
// "first_baseline_mb" is its growth once drawn; "first_peak_over_baseline"
// and "first_frame_over_baseline" are the first opening's figures less
// that, over the raw size.
//
// It restarts itself with the malloc tuning that the program's launcher
// sets (see desktop/launcher.cpp); djpeg runs without it.
//
// It needs an X display with GLX, like the GL tests (see bench/README.md);
// the settings, the library and the temporary files live in a directory of
// its own that it removes at the end.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QWindow>

#include "base/platform/AppDirectories_Qt.h"
#include "base/platform/MallocTuning.h"
#include "desktop/editor/EditorWidget.h"
#include "desktop/editor/EditorWindow.h"
#include "desktop/editor/ImageEditingContext.h"
#include "desktop/graphics/FontProvider_Qt.h"
#include "desktop/library/ImageLibrary_Qt.h"
#include "desktop/mainwindow/MainWindow.h"
#include "desktop/startup/RunApplication.h"
#include "editcore/graphics/textures/EarlyTextureUploader.h"
#include "base/locks/VNLock.h"
#include "library/operations/CreateDataBundleLogic.h"
#include "library/operations/LibraryBundleOperations.h"
#include "library/prefs/AppPreferences_Qt.h"
#include "library/storage/DataBundle.h"
#include "media/support/TestImages.h"
#include "bench/support/ResidentMemory.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 6000, kHeight = 4000;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}


void decode_libjpeg_alone(const std::vector<uint8_t>& jpeg) {
  jpeg_decompress_struct d;
  jpeg_error_mgr err;
  d.err = jpeg_std_error(&err);
  jpeg_create_decompress(&d);
  jpeg_mem_src(&d, jpeg.data(), jpeg.size());
  jpeg_read_header(&d, TRUE);
  d.out_color_space = JCS_RGB;
  jpeg_start_decompress(&d);
  std::vector<uint8_t> image(size_t(d.output_width) * d.output_height * 3);
  while (d.output_scanline < d.output_height) {
    JSAMPROW row = image.data() + size_t(d.output_scanline) * d.output_width * 3;
    jpeg_read_scanlines(&d, &row, 1);
  }
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
  benchmark::DoNotOptimize(image.data());
}

// djpeg of the file to /dev/null, as a separate process; its wall time in ms (0 when it failed).
// Spawned without copying this process's page tables, which grow with every
// opening: fork() made the floor slower in later runs than in the first.
double djpeg_ms(const std::filesystem::path& photo) {
  std::string name = "djpeg", outfile = "-outfile", null = "/dev/null", path = photo.string();
  char* const args[] = {name.data(), outfile.data(), null.data(), path.data(), nullptr};
  const Clock::time_point start = Clock::now();
  // djpeg as a user starts it, without the malloc setting this program restarted itself with.
  std::vector<char*> environment;
  for (char** variable = environ; *variable; ++variable)
    if (std::string(*variable).rfind("GLIBC_TUNABLES=", 0) != 0) environment.push_back(*variable);
  environment.push_back(nullptr);
  pid_t child = 0;
  if (posix_spawnp(&child, "djpeg", nullptr, nullptr, args, environment.data()) != 0) return 0;
  int status = 0;
  const bool ok = waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return ok ? ms_since(start) : 0;
}

// What start-up installs that the opening needs, in a directory of its own.
struct Setup {
  Setup() {
    root = std::filesystem::temp_directory_path() / ("vindral-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(root / "home" / "tmp");
    setenv("HOME", (root / "home").c_str(), 1);
    setenv("TMPDIR", (root / "home" / "tmp").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "home" / ".config").c_str(), 1);
    setenv("XDG_DATA_HOME", (root / "home" / ".local").c_str(), 1);
  }
  ~Setup() {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
  void install() {
    prefs = std::make_shared<AppPreferences_Qt>();
    AppPreferences_Qt::install(prefs);
    directories.create_directories(65535);
    AppDirectories::set_instance(&directories);
    library = std::make_shared<ImageLibrary_Qt>();
    ImageLibrary::set_instance(library);
    std::filesystem::create_directories(root / "library");
    library->set_root_directory((root / "library").string());
    LibraryBundleOperations::install();
    // As start-up does.
    auto fonts = std::make_shared<FontProvider_Qt>();
    fonts->preload();
    FontProvider::set_instance(fonts);
  }

  std::filesystem::path root;
  std::shared_ptr<AppPreferences_Qt> prefs;
  AppDirectories_Qt directories;
  std::shared_ptr<ImageLibrary_Qt> library;
};

Setup* g_setup = nullptr;

bool spin_until(const std::function<bool()>& done, int ms) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 5);
  return done();
}

// A width x height JPEG imported into the library as a bundle of that name; empty when it failed.
std::shared_ptr<DataBundle> import_photo(int width, int height, const std::string& name,
                                         std::vector<uint8_t>* jpeg_out = nullptr) {
  const std::filesystem::path photo = g_setup->root / (name + ".jpg");
  const std::vector<uint8_t> jpeg = make_test_jpeg(width, height, 3, {}, 90);
  std::ofstream(photo, std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()), jpeg.size());
  if (jpeg_out) *jpeg_out = jpeg;
  CreateDataBundleLogic logic;
  logic.mode = CreateDataBundleLogic::at_path;
  logic.target_path = (g_setup->root / "library" / name).string();
  auto made = logic.import_image_file(photo.string(), name);
  return made.ok() ? made.value() : nullptr;
}

// Shows the main window; false when it never appears.
bool show_main(MainWindow& main) {
  main.resize(1280, 900);
  main.show();
  return spin_until([&] { return main.windowHandle() && main.windowHandle()->isExposed(); }, 10000);
}

// One opening until the first complete frame, closed again: its wall time
// and the growth of the resident memory at its peak and once drawn.
struct Opening {
  const char* error = nullptr;  // what failed; null when it worked
  double ms = 0, peak_kb = 0, frame_kb = 0;
};

Opening open_once(MainWindow& main, const std::shared_ptr<DataBundle>& bundle) {
  Opening opening;
  const double before_kb = status_kb("VmRSS");
  reset_peak();
  const Clock::time_point open_start = Clock::now();
  main.open_data_bundle(bundle);
  if (main.editor_windows().empty()) {
    opening.error = "the bundle did not open";
    return opening;
  }
  EditorWindow* window = main.editor_windows().back();
  EditorWidget* canvas = window->get_canvas();
  if (!spin_until([&] { return canvas->has_drawn_complete_frame(); }, 120000)) {
    opening.error = "no complete frame within two minutes";
    return opening;
  }
  opening.ms = ms_since(open_start);
  opening.peak_kb = status_kb("VmHWM") - before_kb;
  opening.frame_kb = status_kb("VmRSS") - before_kb;
  // Closed without a question; the lock ends when the window is gone.
  std::shared_ptr<ImageEditingContext> context = window->get_context();
  window->ask_before_closing = false;
  window->parentWidget()->close();
  spin_until([&] { return !context->get_editor_lock() || !context->get_editor_lock()->is_held(); }, 10000);
  return opening;
}

constexpr const char* kBaselineFlag = "--first-opening-baseline";

// The child's part: the first opening of a small photo; prints its growth in kB once drawn and at the peak.
int run_baseline() {
  const std::shared_ptr<DataBundle> bundle = import_photo(64, 64, "small");
  MainWindow main;
  if (!bundle || !show_main(main)) return 1;
  const Opening opening = open_once(main, bundle);
  if (opening.error) return 1;
  std::printf("baseline %.0f %.0f\n", opening.frame_kb, opening.peak_kb);
  return 0;
}

// The child's figures (frame, peak, kB); false when it failed.
bool first_opening_baseline(double* frame_kb, double* peak_kb) {
  const std::string command = std::string("/proc/") + std::to_string(getpid()) + "/exe " + kBaselineFlag;
  FILE* child = popen(command.c_str(), "r");
  if (!child) return false;
  const bool read = std::fscanf(child, "baseline %lf %lf", frame_kb, peak_kb) == 2;
  return pclose(child) == 0 && read;
}

void BM_OpenUntilFirstFrameAgainstDecode(benchmark::State& state) {
  const std::filesystem::path photo = g_setup->root / "photo.jpg";
  std::vector<uint8_t> jpeg;
  const std::shared_ptr<DataBundle> bundle = import_photo(kWidth, kHeight, "photo", &jpeg);
  if (!bundle) {
    state.SkipWithError("cannot import the photo");
    return;
  }
  double baseline_frame_kb = 0, baseline_peak_kb = 0;
  const bool have_baseline = first_opening_baseline(&baseline_frame_kb, &baseline_peak_kb);

  MainWindow main;
  if (!show_main(main)) {
    state.SkipWithError("the main window is never shown");
    return;
  }

  struct Sums {
    double open_ms = 0, decode_ms = 0, djpeg_ms = 0, peak_kb = 0, frame_kb = 0;
    int64_t runs = 0;
  } first, later;
  for (auto _ : state) {
    const Clock::time_point decode_start = Clock::now();
    decode_libjpeg_alone(jpeg);
    const double decoded = ms_since(decode_start);
    const double djpeg = djpeg_ms(photo);

    const Opening opening = open_once(main, bundle);
    if (opening.error) {
      state.SkipWithError(opening.error);
      return;
    }
    Sums& sums = first.runs == 0 ? first : later;
    sums.peak_kb += opening.peak_kb;
    sums.frame_kb += opening.frame_kb;
    state.SetIterationTime(opening.ms / 1000.0);
    sums.open_ms += opening.ms;
    sums.decode_ms += decoded;
    sums.djpeg_ms += djpeg;
    ++sums.runs;
  }
  const double raw_mb = double(kWidth) * kHeight * 4 / (1024.0 * 1024.0);
  state.counters["raw_mb"] = raw_mb;
  for (const auto& [prefix, sums] : {std::pair<std::string, const Sums&>{"first_", first}, {"later_", later}}) {
    if (sums.runs == 0) continue;
    state.counters[prefix + "open_ms"] = sums.open_ms / sums.runs;
    state.counters[prefix + "decode_ms"] = sums.decode_ms / sums.runs;
    state.counters[prefix + "djpeg_ms"] = sums.djpeg_ms / sums.runs;
    state.counters[prefix + "ratio"] = sums.open_ms / sums.decode_ms;
    if (sums.djpeg_ms > 0) state.counters[prefix + "djpeg_ratio"] = sums.open_ms / sums.djpeg_ms;
    state.counters[prefix + "peak_ratio"] = sums.peak_kb / sums.runs / 1024.0 / raw_mb;
    state.counters[prefix + "frame_ratio"] = sums.frame_kb / sums.runs / 1024.0 / raw_mb;
  }
  if (have_baseline && first.runs > 0) {
    state.counters["first_baseline_mb"] = baseline_frame_kb / 1024.0;
    state.counters["first_peak_over_baseline"] = (first.peak_kb - baseline_peak_kb) / 1024.0 / raw_mb;
    state.counters["first_frame_over_baseline"] = (first.frame_kb - baseline_frame_kb) / 1024.0 / raw_mb;
  }
}
BENCHMARK(BM_OpenUntilFirstFrameAgainstDecode)->UseManualTime()->Iterations(4)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // With the malloc tuning the launcher gives the program.
  if (MallocTuning::add_huge_pages_to_environment()) execv("/proc/self/exe", argv);
  setenv("QT_QPA_PLATFORM", "xcb", 0);
  setenv("QT_XCB_GL_INTEGRATION", "xcb_glx", 0);
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    std::fprintf(stderr, "bench_editor_open needs an X display (see bench/README.md)\n");
    return 1;
  }
  Setup setup;
  g_setup = &setup;
  share_gl_contexts();
  QApplication app(argc, argv);
  QApplication::setOrganizationName("VindralBench");
  QApplication::setApplicationName("vindral-bench");
  setup.install();
  // As the program starts it.
  const std::unique_ptr<EarlyTextureUploader> early_textures = EarlyTextureUploader::start();
  if (argc == 2 && std::string(argv[1]) == kBaselineFlag) return run_baseline();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

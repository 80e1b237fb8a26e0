// Start-up as a user starts the program: the real `vindral` in a process of
// its own, with a fresh HOME (the settings name a library, so no setup
// wizard comes), on the X display of DISPLAY, until its main window is
// mapped; against a minimal Qt main window program started the same way in
// the same run (bench_startup_floor).
//
// The program appends its start-up marks to the file named by
// VINDRAL_STARTUP_TIMES (desktop/startup/StartupTimes.h); the map is seen
// here on the X server as the MapNotify of the window titled "Vindral".
// Both are set against this process's CLOCK_MONOTONIC at the spawn.
//
// The splash stays open until 2.5 s after it was made, counted in whole
// seconds of the wall clock, so its real span wanders by up to a second from
// run to run. The start-up cost is therefore the time outside the splash
// (before it is made and after it has closed) plus whatever the steps under
// it took beyond the 2.5 s: the time to the mapped main window less the
// splash's specified 2.5 s.
//
// Counters: "startup_ms" (that cost), "floor_ms" (the floor's time to its
// mapped window), "ratio" (their quotient, aim at most 1.5), "total_ms" (the
// time to the mapped main window, splash included), and one "<n>_<mark>_ms"
// per step, the time from the mark before it. Each run's split is also
// printed to standard error.
//
// Needs an X display with GLX, like the GL benchmarks (bench/README.md).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace {

constexpr double kSplashSpecifiedMs = 2500;
constexpr int kMapTimeoutMs = 60000;

int64_t monotonic_ns() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Watches the X server for top-level windows being mapped.
class MapWatch {
 public:
  MapWatch() {
    connection_ = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection_)) return;
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_void_cookie_t cookie = xcb_change_window_attributes_checked(connection_, root_, XCB_CW_EVENT_MASK, &mask);
    if (xcb_generic_error_t* error = xcb_request_check(connection_, cookie)) {
      std::free(error);
      return;
    }
    ok_ = true;
  }
  ~MapWatch() { xcb_disconnect(connection_); }
  bool ok() const { return ok_; }

  // The time (CLOCK_MONOTONIC, ns) a window titled title was mapped; none
  // when none was within the timeout or the child ended first.
  std::optional<int64_t> wait_for(const std::string& title, pid_t child) {
    const int64_t deadline = monotonic_ns() + int64_t(kMapTimeoutMs) * 1000000;
    while (monotonic_ns() < deadline) {
      while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        const int64_t at = monotonic_ns();
        const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
        const xcb_window_t window = mapped ? reinterpret_cast<xcb_map_notify_event_t*>(event)->window : 0;
        std::free(event);
        if (mapped && title_of(window) == title) return at;
      }
      if (xcb_connection_has_error(connection_)) return std::nullopt;
      int status = 0;
      if (waitpid(child, &status, WNOHANG) == child) return std::nullopt;
      pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
      poll(&fd, 1, 5);
    }
    return std::nullopt;
  }

 private:
  std::string title_of(xcb_window_t window) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
        nullptr);
    if (!reply) return {};
    std::string title(static_cast<const char*>(xcb_get_property_value(reply)),
                      static_cast<size_t>(xcb_get_property_value_length(reply)));
    std::free(reply);
    return title;
  }

  xcb_connection_t* connection_ = nullptr;
  xcb_window_t root_ = 0;
  bool ok_ = false;
};

// A fresh home for one start, removed again.
struct FreshHome {
  FreshHome() {
    root = std::filesystem::temp_directory_path() / ("vindral-bench-startup-" + std::to_string(getpid()) + "-" +
                                                     std::to_string(monotonic_ns()));
    for (const char* dir : {"home", "config/Ostrelk", "data", "cache", "library"})
      std::filesystem::create_directories(root / dir);
    // As the setup wizard leaves it: a library and a length format.
    std::ofstream(root / "config" / "Ostrelk" / "Vindral.conf")
        << "[default-dimension-format]\nlength-template=length-decimal-metric\n\n"
        << "[image-library]\ndata-root-directory=" << (root / "library").string() << "\n";
  }
  ~FreshHome() {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
  std::filesystem::path root;
};

struct Start {
  const char* error = nullptr;  // what failed; null when it worked
  double mapped_ms = 0;         // from the spawn to the mapped window
  std::vector<std::pair<std::string, double>> marks;  // ms from the spawn, in time order
};

// Starts program with a fresh home until its window titled title is mapped, then ends it.
Start start_once(const std::string& program, const std::string& title) {
  Start start;
  FreshHome home;
  const std::string times = (home.root / "startup-times.txt").string();
  std::vector<std::string> variables;
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    for (const char* drop : {"HOME=", "XDG_", "APPDIR=", "VINDRAL_STARTUP_TIMES=", "QT_QPA_PLATFORM=",
                             "QT_XCB_GL_INTEGRATION=", "LIBGL_ALWAYS_SOFTWARE="})
      if (v.rfind(drop, 0) == 0) goto skip;
    variables.push_back(v);
  skip:;
  }
  variables.push_back("HOME=" + (home.root / "home").string());
  variables.push_back("XDG_CONFIG_HOME=" + (home.root / "config").string());
  variables.push_back("XDG_DATA_HOME=" + (home.root / "data").string());
  variables.push_back("XDG_CACHE_HOME=" + (home.root / "cache").string());
  variables.push_back("VINDRAL_STARTUP_TIMES=" + times);
  variables.push_back("QT_QPA_PLATFORM=xcb");
  variables.push_back("QT_XCB_GL_INTEGRATION=xcb_glx");
  variables.push_back("LIBGL_ALWAYS_SOFTWARE=1");
  std::vector<char*> envp;
  for (std::string& v : variables) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::string path = program;
  char* const argv[] = {path.data(), nullptr};

  MapWatch watch;
  if (!watch.ok()) {
    start.error = "cannot watch the X display";
    return start;
  }
  // Its output would mix with the benchmark's.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const int64_t spawned = monotonic_ns();
  pid_t child = 0;
  const int spawn_failed = posix_spawn(&child, path.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawn_failed) {
    start.error = "cannot start the program";
    return start;
  }
  const std::optional<int64_t> mapped = watch.wait_for(title, child);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  if (!mapped) {
    start.error = "the main window was never mapped";
    return start;
  }
  start.mapped_ms = double(*mapped - spawned) / 1e6;
  std::ifstream in(times);
  std::string name;
  long long at = 0;
  while (in >> name >> at) start.marks.emplace_back(name, double(at - spawned) / 1e6);
  std::stable_sort(start.marks.begin(), start.marks.end(),
                   [](const auto& a, const auto& b) { return a.second < b.second; });
  return start;
}

double mark_ms(const Start& start, const std::string& name) {
  for (const auto& [n, at] : start.marks)
    if (n == name) return at;
  return -1;
}

// The time outside the splash, plus what its steps took beyond the
// specified span; negative when a mark is missing.
double startup_cost_ms(const Start& start) {
  const double made = mark_ms(start, "splash-created"), closed = mark_ms(start, "splash-closed"),
               steps = mark_ms(start, "steps-finished");
  if (made < 0 || closed < 0 || steps < 0) return -1;
  return made + (start.mapped_ms - closed) + std::max(0.0, steps - made - kSplashSpecifiedMs);
}

void BM_StartupAgainstMinimalMainWindow(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("needs an X display (see bench/README.md)");
    return;
  }
  double floor_sum = 0, cost_sum = 0, total_sum = 0;
  std::map<std::string, double> step_sums;
  std::vector<std::string> step_order;
  int run = 0;
  for (auto _ : state) {
    const Start floor = start_once(VINDRAL_BENCH_STARTUP_FLOOR, "Minimal main window");
    const Start program = start_once(VINDRAL_BENCH_PROGRAM, "Vindral");
    if (floor.error || program.error) {
      state.SkipWithError(floor.error ? floor.error : program.error);
      return;
    }
    const double cost = startup_cost_ms(program);
    if (cost < 0) {
      state.SkipWithError("the program wrote no start-up marks");
      return;
    }
    state.SetIterationTime(cost / 1000.0);
    floor_sum += floor.mapped_ms;
    cost_sum += cost;
    total_sum += program.mapped_ms;
    std::fprintf(stderr, "run %d: floor %.1f ms, start-up %.1f ms less the splash (%.1f ms in all), ratio %.2f\n",
                 ++run, floor.mapped_ms, cost, program.mapped_ms, cost / floor.mapped_ms);
    double before = 0;
    auto step = [&](const std::string& name, double at) {
      std::fprintf(stderr, "  %-34s %8.1f ms  (at %8.1f)\n", name.c_str(), at - before, at);
      if (!step_sums.count(name)) step_order.push_back(name);
      step_sums[name] += at - before;
      before = at;
    };
    for (const auto& [name, at] : program.marks) step(name, at);
    step("mapped", program.mapped_ms);
  }
  const double n = double(state.iterations());
  state.counters["floor_ms"] = floor_sum / n;
  state.counters["startup_ms"] = cost_sum / n;
  state.counters["total_ms"] = total_sum / n;
  state.counters["ratio"] = cost_sum / floor_sum;
  state.counters["limit"] = 1.5;
  for (size_t i = 0; i < step_order.size(); ++i) {
    char prefix[8];
    std::snprintf(prefix, sizeof prefix, "%02zu_", i + 1);
    state.counters[prefix + step_order[i] + "_ms"] = step_sums[step_order[i]] / n;
  }
}

}  // namespace

BENCHMARK(BM_StartupAgainstMinimalMainWindow)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

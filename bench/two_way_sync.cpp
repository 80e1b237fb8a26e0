// Two-way sync runs against the Apache of scripts/services.sh (see
// bench/README.md), side by side with `rclone bisync --transfers 1
// --checkers 1` on the same server in the same run. Each run of the engine
// is one sync_device process (the tests' device program: the real runner and
// TwoWaySyncer over RemoteStorage_WebDAV). The library: 1,000 bundles in 50
// folders, each a 30 KB photo with its annotation file.
//   BM_FirstSyncAgainstRclone: the library to an empty server folder, against
//     `rclone bisync --resync` of the same folder to an empty one; aim at most 2.
//   BM_ReceiveAgainstRclone: an empty library receives the 1,000 bundles,
//     against `rclone bisync --resync` from the filled folder into an empty
//     one; aim at most 2.
//   BM_OneChangeAgainstRclone: one changed bundle after a complete sync,
//     against `rclone bisync` after the same files changed; aim at most 1.
// Each reports ours_ms, rclone_ms and "ratio" (ours / rclone), with min and
// median over the repetitions.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/core/StringUtils.h"
#include "bench/support/WebDAVServer.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kFolders = 50;
constexpr int kBundlesPerFolder = 20;
constexpr int kPhotoBytes = 30 * 1024;

std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

bool run(const std::string& command) { return system((command + " >/dev/null 2>&1").c_str()) == 0; }

// The scratch folder of the run, removed at exit (never destroyed: see webdav_transfer.cpp).
const std::string& scratch() {
  static const std::string* dir = [] {
    std::string pattern = std::string(getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp") + "/vindral-bench-XXXXXX";
    auto* made = new std::string(mkdtemp(pattern.data()) ? pattern : "");
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(scratch(), ignored);
    });
    return made;
  }();
  return *dir;
}

// A new empty folder below /dav/ with its name, owned as the served tree
// (Apache runs as nobody when the services were started by root); empty on failure.
std::string server_folder() {
  const std::string name = "bench-" + random_alphanumeric_string(10);
  const std::string path = webdav_server().tree + "/" + name;
  struct stat tree {};
  if (mkdir(path.c_str(), 0755) != 0 || stat(webdav_server().tree.c_str(), &tree) != 0 ||
      chown(path.c_str(), tree.st_uid, tree.st_gid) != 0)
    return "";
  return name;
}

// The device program with home and library, and the rest of its arguments.
bool device(const std::string& home, const std::string& library, const std::string& rest) {
  return run(quoted(VINDRAL_SYNC_DEVICE) + " " + quoted(home) + " " + quoted(library) + " " + rest);
}

// One sync of library with a fresh or kept home; true when it printed "result ok" and no failed action.
bool device_sync(const std::string& home, const std::string& library, const std::string& folder) {
  const std::string task = home + ".task.json";
  std::ofstream(task) << nlohmann::json{
      {"enabled", true},
      {"sync-module", "two-way"},
      {"server-backend", "WebDAV"},
      {"server-options",
       {{"server-url", webdav_server().url}, {"username", webdav_server().user}, {"data-directory", folder}}},
      {"sync-options", {{"delete-local", true}, {"delete-remote", true}}}}
                             .dump();
  const std::string command = quoted(VINDRAL_SYNC_DEVICE) + " " + quoted(home) + " " + quoted(library) + " sync " +
                              quoted(task) + " | grep -v '^call '";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return false;
  std::string out;
  char buffer[4096];
  while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
  pclose(pipe);
  out = "\n" + out;
  return out.find("\nresult ok\n") != std::string::npos && out.find("sync-error ") == std::string::npos;
}

bool rclone_bisync(const std::string& path1, const std::string& folder, bool resync) {
  setenv("RCLONE_CONFIG_BENCHDAV_TYPE", "webdav", 1);
  setenv("RCLONE_CONFIG_BENCHDAV_URL", webdav_server().url.c_str(), 1);
  // bisync refuses a remote without modification times; as "owncloud" rclone
  // sends them in a header that Apache ignores, and bisync compares each
  // side with its own last listing only.
  setenv("RCLONE_CONFIG_BENCHDAV_VENDOR", "owncloud", 1);
  setenv("RCLONE_CONFIG_BENCHDAV_USER", webdav_server().user.c_str(), 1);
  setenv("RCLONE_CONFIG_BENCHDAV_PASS", rclone_obscured_password().c_str(), 1);
  setenv("RCLONE_CONFIG", "/dev/null", 1);
  return run("rclone --quiet bisync " + quoted(path1) + " benchdav:" + folder + " --transfers 1 --checkers 1" +
             " --workdir " + quoted(scratch() + "/bisync-work") + (resync ? " --resync" : ""));
}

// The library of the benchmark, made once.
const std::string& library() {
  static const std::string lib = [] {
    const std::string path = scratch() + "/library";
    if (!device(scratch() + "/fill-home", path,
                "fill " + std::to_string(kFolders) + " " + std::to_string(kBundlesPerFolder) + " " +
                    std::to_string(kPhotoBytes)))
      return std::string();
    return path;
  }();
  return lib;
}

bool ready(benchmark::State& state) {
  if (!webdav_server_or_skip(state)) return false;
  // The benchmark also makes its folders in the served tree itself.
  if (webdav_server().tree.empty()) {
    state.SkipWithError("VINDRAL_TEST_WEBDAV_* not set: start the server as bench/README.md says");
    return false;
  }
  if (library().empty()) {
    state.SkipWithError("cannot make the library");
    return false;
  }
  return true;
}

std::string fresh(const std::string& what) { return scratch() + "/" + what + "-" + random_alphanumeric_string(8); }

void BM_FirstSyncAgainstRclone(benchmark::State& state) {
  if (!ready(state)) return;
  Clock::duration ours{}, peer{};
  for (auto _ : state) {
    const std::string ours_folder = server_folder(), peer_folder = server_folder();
    const Clock::time_point start = Clock::now();
    if (!device_sync(fresh("home"), library(), ours_folder)) return state.SkipWithError("the sync failed");
    const Clock::time_point middle = Clock::now();
    if (!rclone_bisync(library(), peer_folder, true)) return state.SkipWithError("rclone bisync failed");
    ours += middle - start;
    peer += Clock::now() - middle;
  }
  report_against_rclone(state, ours, peer);
}

void BM_ReceiveAgainstRclone(benchmark::State& state) {
  if (!ready(state)) return;
  static const std::string filled = [] {
    const std::string folder = server_folder();
    return device_sync(fresh("home"), library(), folder) ? folder : std::string();
  }();
  if (filled.empty()) return state.SkipWithError("cannot fill the server folder");
  Clock::duration ours{}, peer{};
  for (auto _ : state) {
    const std::string ours_library = fresh("receiving"), peer_library = fresh("receiving-rclone");
    fs::create_directories(peer_library);
    const Clock::time_point start = Clock::now();
    if (!device_sync(fresh("home"), ours_library, filled)) return state.SkipWithError("the sync failed");
    const Clock::time_point middle = Clock::now();
    if (!rclone_bisync(peer_library, filled, true)) return state.SkipWithError("rclone bisync failed");
    ours += middle - start;
    peer += Clock::now() - middle;
  }
  report_against_rclone(state, ours, peer);
}

void BM_OneChangeAgainstRclone(benchmark::State& state) {
  if (!ready(state)) return;
  // The engine's own copy of the library and rclone's, each synced completely once.
  static const std::string ours_home = fresh("home"), ours_library = fresh("changing"),
                           peer_library = fresh("changing-rclone"), ours_folder = server_folder(),
                           peer_folder = server_folder();
  static const bool synced = [] {
    fs::copy(library(), ours_library, fs::copy_options::recursive);
    fs::copy(library(), peer_library, fs::copy_options::recursive);
    return device_sync(ours_home, ours_library, ours_folder) && rclone_bisync(peer_library, peer_folder, true);
  }();
  if (!synced) return state.SkipWithError("the first syncs failed");
  Clock::duration ours{}, peer{};
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string bundle = "Site_7/Image_3";
    if (!device(ours_home, ours_library, "title " + quoted(bundle) + " " + quoted("Changed " + std::to_string(++round))))
      return state.SkipWithError("cannot change the bundle");
    // rclone's copy gets the same changed files.
    fs::copy(ours_library + "/" + bundle, peer_library + "/" + bundle,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    state.ResumeTiming();
    const Clock::time_point start = Clock::now();
    if (!device_sync(ours_home, ours_library, ours_folder)) return state.SkipWithError("the sync failed");
    const Clock::time_point middle = Clock::now();
    if (!rclone_bisync(peer_library, peer_folder, false)) return state.SkipWithError("rclone bisync failed");
    ours += middle - start;
    peer += Clock::now() - middle;
  }
  report_against_rclone(state, ours, peer);
}

BENCHMARK(BM_FirstSyncAgainstRclone)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ComputeStatistics("min", min_of)
    ->ReportAggregatesOnly(false);
BENCHMARK(BM_ReceiveAgainstRclone)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ComputeStatistics("min", min_of)
    ->ReportAggregatesOnly(false);
BENCHMARK(BM_OneChangeAgainstRclone)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ComputeStatistics("min", min_of)
    ->ReportAggregatesOnly(false);

}  // namespace

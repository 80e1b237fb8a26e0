// WebDAV transfers against the Apache of scripts/services.sh (see
// bench/README.md), side by side with rclone against the same server in the
// same run. BM_UploadAgainstRclone: 1,000 files of 30 KB through
// RemoteStorage_WebDAV::upload_file against `rclone copy` of the same folder
// with one transfer and one checker; aim at most 1.2 times rclone's time.
// BM_ListingAgainstRclone: get_folder_content of a folder of 5,000 entries
// against `rclone lsf` of it; aim no slower than rclone. Both report the
// counter "ratio" (ours / rclone) with min and median over the repetitions.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "base/core/Path.h"
#include "base/core/StringUtils.h"
#include "base/files/Directory.h"
#include "base/files/FileIO.h"
#include "cloud/webdav/RemoteStorage_WebDAV.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kUploadFiles = 1000;
constexpr int kUploadBytes = 30 * 1024;
constexpr int kListingEntries = 5000;

struct Server {
  std::string url, user, password;
  bool ok = false;
};

const Server& server() {
  static const Server s = [] {
    Server out;
    const char* url = getenv("VINDRAL_TEST_WEBDAV_URL");
    const char* user = getenv("VINDRAL_TEST_WEBDAV_USER");
    const char* password = getenv("VINDRAL_TEST_WEBDAV_PASSWORD");
    if (!url || !user || !password) return out;
    out = Server{url, user, password, true};
    return out;
  }();
  return s;
}

// rclone's obscured form of the password (read back from `rclone obscure -`).
std::string obscured_password() {
  static const std::string obscured = [] {
    const std::string command = "printf '%s' \"$VINDRAL_TEST_WEBDAV_PASSWORD\" | rclone obscure -";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buffer[256];
    while (pipe && fgets(buffer, sizeof buffer, pipe)) out += buffer;
    if (pipe) pclose(pipe);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
  }();
  return obscured;
}

// Runs rclone with the test server as ":webdav:"; true on success.
bool rclone(const std::string& arguments) {
  setenv("RCLONE_WEBDAV_URL", server().url.c_str(), 1);
  setenv("RCLONE_WEBDAV_USER", server().user.c_str(), 1);
  setenv("RCLONE_WEBDAV_PASS", obscured_password().c_str(), 1);
  setenv("RCLONE_WEBDAV_VENDOR", "other", 1);
  setenv("RCLONE_CONFIG", "/dev/null", 1);
  const std::string command = "rclone --quiet " + arguments + " >/dev/null 2>&1";
  return system(command.c_str()) == 0;
}

std::shared_ptr<RemoteStorage_WebDAV> storage_at(const std::string& data_directory) {
  auto options = std::make_shared<SyncerServerOptions_WebDAV>();
  options->server_url = server().url;
  options->username = server().user;
  options->password = server().password;
  options->data_directory = data_directory;
  auto storage = std::make_shared<RemoteStorage_WebDAV>();
  storage->set_server_options(SyncModule::TwoWay, options);
  return storage;
}

// The local folders made, removed at exit. Never destroyed: the exit
// handler runs after the destructors of statics made before it.
std::vector<std::pair<std::pair<int, int>, std::string>>& local_folders() {
  static auto* folders = new std::vector<std::pair<std::pair<int, int>, std::string>>();
  static const bool registered = (std::atexit([] {
                                    for (const auto& f : local_folders())
                                      (void)delete_directory_recursive(Path(f.second), true);
                                  }),
                                  true);
  (void)registered;
  return *folders;
}

// A local folder with count files of bytes each, made once per size.
std::string local_folder(int count, int bytes) {
  auto& paths = local_folders();
  for (const auto& p : paths)
    if (p.first == std::make_pair(count, bytes)) return p.second;
  std::string pattern = std::string(getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp") + "/vindral-bench-XXXXXX";
  const std::string dir = mkdtemp(pattern.data()) ? pattern : std::string();
  std::vector<uint8_t> content(static_cast<size_t>(bytes));
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<uint8_t>(i * 31 + 7);
  for (int i = 0; i < count; ++i) (void)LocalFile::overwrite(Path(dir + "/f" + std::to_string(i) + ".jpg"), content, FileSync::later);
  paths.push_back({{count, bytes}, dir});
  return paths.back().second;
}

void report(benchmark::State& state, Clock::duration ours, Clock::duration peer) {
  const double ours_ms = std::chrono::duration<double, std::milli>(ours).count() / state.iterations();
  const double peer_ms = std::chrono::duration<double, std::milli>(peer).count() / state.iterations();
  state.counters["ours_ms"] = ours_ms;
  state.counters["rclone_ms"] = peer_ms;
  if (peer_ms > 0) state.counters["ratio"] = ours_ms / peer_ms;
}

void BM_UploadAgainstRclone(benchmark::State& state) {
  if (!server().ok) {
    state.SkipWithError("VINDRAL_TEST_WEBDAV_* not set: start the server as bench/README.md says");
    return;
  }
  const std::string local = local_folder(kUploadFiles, kUploadBytes);
  auto top = storage_at("");
  Clock::duration ours{}, peer{};
  for (auto _ : state) {
    const std::string run = "bench-" + random_alphanumeric_string(10);
    if (top->create_folder(Path(run)) || top->create_folder(Path(run + "-ours"))) {
      state.SkipWithError("cannot make the run's folders");
      return;
    }
    auto storage = storage_at(run + "-ours");
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kUploadFiles; ++i) {
      const std::string name = "f" + std::to_string(i) + ".jpg";
      if (storage->upload_file(Path(name), Path(local + "/" + name), "image/jpeg", kUploadBytes, false, false)) {
        state.SkipWithError("upload failed");
        return;
      }
    }
    const Clock::time_point middle = Clock::now();
    if (!rclone("copy --transfers 1 --checkers 1 " + local + " :webdav:" + run)) {
      state.SkipWithError("rclone copy failed");
      return;
    }
    const Clock::time_point end = Clock::now();
    ours += middle - start;
    peer += end - middle;
    state.PauseTiming();
    (void)top->delete_folder(Path(run));
    (void)top->delete_folder(Path(run + "-ours"));
    state.ResumeTiming();
  }
  report(state, ours, peer);
}

void BM_ListingAgainstRclone(benchmark::State& state) {
  if (!server().ok) {
    state.SkipWithError("VINDRAL_TEST_WEBDAV_* not set: start the server as bench/README.md says");
    return;
  }
  static const std::string folder = [] {
    const std::string name = "bench-listing-" + random_alphanumeric_string(10);
    auto top = storage_at("");
    (void)top->create_folder(Path(name));
    return name;
  }();
  static const bool filled = [] {
    // Filled with rclone, which is not what is measured here.
    return rclone("copy --transfers 8 " + local_folder(kListingEntries, 16) + " :webdav:" + folder);
  }();
  if (!filled) {
    state.SkipWithError("cannot fill the folder");
    return;
  }
  auto storage = storage_at(folder);
  Clock::duration ours{}, peer{};
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    auto content = storage->get_folder_content(Path());
    const Clock::time_point middle = Clock::now();
    if (content->error || content->files.size() != kListingEntries) {
      state.SkipWithError("listing failed");
      return;
    }
    if (!rclone("lsf :webdav:" + folder)) {
      state.SkipWithError("rclone lsf failed");
      return;
    }
    ours += middle - start;
    peer += Clock::now() - middle;
  }
  report(state, ours, peer);
}

double min_of(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }

// rclone takes about half a minute a run here, so three runs.
BENCHMARK(BM_UploadAgainstRclone)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ComputeStatistics("min", min_of)
    ->ReportAggregatesOnly(false);
BENCHMARK(BM_ListingAgainstRclone)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(5)
    ->ComputeStatistics("min", min_of)
    ->ReportAggregatesOnly(false);

}  // namespace

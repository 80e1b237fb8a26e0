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
#include "bench/support/WebDAVStorage.h"
#include "cloud/webdav/RemoteStorage_WebDAV.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kUploadFiles = 1000;
constexpr int kUploadBytes = 30 * 1024;
constexpr int kListingEntries = 5000;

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

void BM_UploadAgainstRclone(benchmark::State& state) {
  if (!webdav_server_or_skip(state)) return;
  const std::string local = local_folder(kUploadFiles, kUploadBytes);
  auto top = webdav_storage_at("", SyncModule::TwoWay);
  Clock::duration ours{}, peer{};
  for (auto _ : state) {
    const std::string run = "bench-" + random_alphanumeric_string(10);
    if (top->create_folder(Path(run)) || top->create_folder(Path(run + "-ours"))) {
      state.SkipWithError("cannot make the run's folders");
      return;
    }
    auto storage = webdav_storage_at(run + "-ours", SyncModule::TwoWay);
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kUploadFiles; ++i) {
      const std::string name = "f" + std::to_string(i) + ".jpg";
      if (storage->upload_file(Path(name), Path(local + "/" + name), "image/jpeg", kUploadBytes, false, false)) {
        state.SkipWithError("upload failed");
        return;
      }
    }
    const Clock::time_point middle = Clock::now();
    if (!rclone_webdav("copy --transfers 1 --checkers 1 " + local + " :webdav:" + run)) {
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
  report_against_rclone(state, ours, peer);
}

void BM_ListingAgainstRclone(benchmark::State& state) {
  if (!webdav_server_or_skip(state)) return;
  static const std::string folder = [] {
    const std::string name = "bench-listing-" + random_alphanumeric_string(10);
    auto top = webdav_storage_at("", SyncModule::TwoWay);
    (void)top->create_folder(Path(name));
    return name;
  }();
  static const bool filled = [] {
    // Filled with rclone, which is not what is measured here.
    return rclone_webdav("copy --transfers 8 " + local_folder(kListingEntries, 16) + " :webdav:" + folder);
  }();
  if (!filled) {
    state.SkipWithError("cannot fill the folder");
    return;
  }
  auto storage = webdav_storage_at(folder, SyncModule::TwoWay);
  Clock::duration ours{}, peer{};
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    auto content = storage->get_folder_content(Path());
    const Clock::time_point middle = Clock::now();
    if (content->error || content->files.size() != kListingEntries) {
      state.SkipWithError("listing failed");
      return;
    }
    if (!rclone_webdav("lsf :webdav:" + folder)) {
      state.SkipWithError("rclone lsf failed");
      return;
    }
    ours += middle - start;
    peer += Clock::now() - middle;
  }
  report_against_rclone(state, ours, peer);
}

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

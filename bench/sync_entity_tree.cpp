// The sync engine's two trees, each case beside its floor in the same run
// (counter "ratio"):
// - BM_CacheLoadAgainstFloor: SyncEntityTree::load of a server directory
//   cache of 20,000 entries, against parsing the same text with nlohmann and
//   walking its entries; aim at most 3;
// - BM_LibraryScanAgainstFloor: fill_from_local_storage of a library of 2,000
//   bundles in 100 folders, against listing the same folders with
//   ProjectFolder::get_content alone, both with an empty entity cache; aim at
//   most 1.5.
// Min and median over several runs: bench/tools/run_ratios.sh.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/core/Path.h"
#include "base/files/Directory.h"
#include "base/files/FileIO.h"
#include "base/files/FilenameUtils.h"
#include "base/files/StoredTextCodec.h"
#include "cloud/synctree/SyncEntityTree.h"
#include "library/storage/DataCache.h"
#include "library/storage/ProjectFolder.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kCacheFolders = 200;
constexpr int kCacheBundlesPerFolder = 99;  // with the folders and the root: 20,001 entries
constexpr int kScanFolders = 100;
constexpr int kScanBundlesPerFolder = 20;

std::vector<uint8_t> cache_bytes() {
  SyncEntityTree tree;
  auto add = [&](const std::string& path, int type) {
    auto e = std::make_shared<SyncEntity>();
    e->mPath = Path(path);
    e->mType = type;
    e->mId = "0a1b2c3d-4e5f-6a7b-8c9d-" + std::to_string(tree.get_entries().size());
    e->mTitle = path.empty() ? "" : Path(path).get_last_part();
    e->mTimestamp = 1700000000 + static_cast<int64_t>(tree.get_entries().size());
    e->mUsersWithSyncAccess = {SyncEntity::kAnybody};
    if (type == SyncEntity::kTypeDataBundle)
      e->mFiles = {{"image.jpg", "image/jpeg", false, {}}, {"annotation.vnm", SyncEntity::kAnnotationMime, true, {}}};
    else if (!path.empty())
      e->mFiles = {{"project.ifd", SyncEntity::kFolderDescriptionMime, true, {}}};
    tree.add_entry(e);
  };
  add("", SyncEntity::kTypeFolder);
  for (int f = 0; f < kCacheFolders; ++f) {
    const std::string folder = "Site " + std::to_string(f);
    add(folder, SyncEntity::kTypeFolder);
    for (int b = 0; b < kCacheBundlesPerFolder; ++b)
      add(folder + "/Image " + std::to_string(b), SyncEntity::kTypeDataBundle);
  }
  return tree.encode_server_cache().value();
}

void BM_CacheLoadAgainstFloor(benchmark::State& bench) {
  const std::vector<uint8_t> bytes = cache_bytes();
  const std::string text(bytes.begin() + 1, bytes.end());
  Clock::duration measured{}, floor{};
  for (auto _ : bench) {
    const auto start = Clock::now();
    {
      SyncEntityTree tree;
      if (tree.load(bytes)) bench.SkipWithError("load failed");
      benchmark::DoNotOptimize(tree.mRoot);
    }
    const auto middle = Clock::now();
    {
      const nlohmann::json document = nlohmann::json::parse(text);
      size_t sum = 0;
      for (const nlohmann::json& entry : document["entries"]) {
        sum += entry["path"].get_ref<const std::string&>().size() + entry["id"].get_ref<const std::string&>().size() +
               entry["title"].get_ref<const std::string&>().size() + entry["type"].get_ref<const std::string&>().size();
        sum += static_cast<size_t>(entry["timestamp"].get<int64_t>());
        for (const nlohmann::json& file : entry["files"]) sum += file["filename"].get_ref<const std::string&>().size();
      }
      benchmark::DoNotOptimize(sum);
    }
    floor += Clock::now() - middle;
    measured += middle - start;
  }
  if (floor.count() > 0) bench.counters["ratio"] = static_cast<double>(measured.count()) / floor.count();
  bench.counters["limit"] = 3;
}

void write_stored(const Path& path, const std::string& text) {
  if (!write_with_backup(path, StoredTextCodec::encode(text, 1).value()).ok()) std::abort();
}

// The library, made once per run in a temporary directory (removed at exit).
const Path& library_root() {
  static const Path* const root = new Path([] {
    const Path made = create_temporary_directory("vindral-bench-sync-tree");
    write_stored(made / "project.ifd", R"({"folder-name":"Library","id":"root-id"})");
    for (int f = 0; f < kScanFolders; ++f) {
      const Path folder = made / ("folder-" + std::to_string(f));
      create_directory(folder, false).get_error();
      write_stored(folder / "project.ifd",
                   R"({"folder-name":"Site )" + std::to_string(f) + R"(","id":"folder-)" + std::to_string(f) + "\"}");
      for (int b = 0; b < kScanBundlesPerFolder; ++b) {
        const Path bundle = folder / ("image-" + std::to_string(b));
        create_directory(bundle, false).get_error();
        const nlohmann::json doc = {{"version", 11},
                                    {"id", "bundle-" + std::to_string(f) + "-" + std::to_string(b)},
                                    {"image", {{"title", "Wall " + std::to_string(b)}}},
                                    {"background", {{"class", "image"}, {"filename", "image.jpg"}}},
                                    {"elements", nlohmann::json::array()}};
        write_stored(bundle / "annotation.vnm", doc.dump());
        if (!write_with_backup(bundle / "image.jpg", std::vector<uint8_t>(64, 0xff)).ok()) std::abort();
      }
    }
    std::atexit([] { delete_directory_recursive(library_root(), true).get_error(); });
    return made;
  }());
  return *root;
}

size_t list_floor(const Path& root) {
  size_t count = 0;
  VNResult<std::shared_ptr<ProjectFolder>> top = ProjectFolder::open(root, false);
  VNResult<std::vector<FolderContentEntry>> folders = ProjectFolder::get_content(*top.value());
  for (const FolderContentEntry& folder : folders.value()) {
    if (!folder.folder) continue;
    count += ProjectFolder::get_content(*folder.folder).value().size();
  }
  return count;
}

void BM_LibraryScanAgainstFloor(benchmark::State& bench) {
  const Path& root = library_root();
  Clock::duration measured{}, floor{};
  for (auto _ : bench) {
    DataCache::get_instance().remove_subtree(Path());
    const auto start = Clock::now();
    {
      SyncEntityTree tree;
      if (tree.fill_from_local_storage(root.to_string(), LocalScanOptions())) bench.SkipWithError("scan failed");
      if (tree.get_entries().size() != 1 + kScanFolders * (1 + kScanBundlesPerFolder))
        bench.SkipWithError("entities missing");
    }
    const auto middle = Clock::now();
    DataCache::get_instance().remove_subtree(Path());
    const auto floor_start = Clock::now();
    benchmark::DoNotOptimize(list_floor(root));
    floor += Clock::now() - floor_start;
    measured += middle - start;
  }
  if (floor.count() > 0) bench.counters["ratio"] = static_cast<double>(measured.count()) / floor.count();
  bench.counters["limit"] = 1.5;
}

BENCHMARK(BM_CacheLoadAgainstFloor)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LibraryScanAgainstFloor)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

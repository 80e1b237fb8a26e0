// Opening a library of 5,000 bundles in 50 folders: the root's content and
// every folder's content through ProjectFolder::list_folder_content, then
// sort_entities by name. The floor is a plain directory walk over the same
// tree that reads every annotation file and decodes and parses it with the
// stored-text codec and nlohmann alone. With an empty entity cache the
// listing must stay within 1.5 times the floor (BM_ColdListingAgainstFloor),
// and a second listing with every entity cached under a fifth of it
// (BM_CachedListingAgainstFloor); both report the counter "ratio".
#include <benchmark/benchmark.h>
#include <dirent.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/core/Path.h"
#include "base/files/Directory.h"
#include "base/files/FileIO.h"
#include "base/files/FilenameUtils.h"
#include "base/files/StoredTextCodec.h"
#include "library/storage/DataCache.h"
#include "library/storage/DataEntity.h"
#include "library/storage/EntitySorting.h"
#include "library/storage/ProjectFolder.h"

namespace {

constexpr int kFolders = 50;
constexpr int kBundlesPerFolder = 100;
constexpr int kElementsPerBundle = 36;

void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string annotation(std::mt19937& gen, int folder, int bundle) {
  std::uniform_real_distribution<double> coordinate(0.0, 4000.0);
  nlohmann::json elements = nlohmann::json::array();
  const char* classes[] = {"measure", "area", "angle", "dimension-string", "textbox", "counter"};
  for (int i = 0; i < kElementsPerBundle; ++i) {
    nlohmann::json points = nlohmann::json::array();
    for (int k = 0; k < 4; ++k) points.push_back({{"x", coordinate(gen)}, {"y", coordinate(gen)}});
    elements.push_back({{"class", classes[i % 6]},
                        {"id", i + 1},
                        {"locked", false},
                        {"points", points},
                        {"style", {{"color", gen()}, {"width", 2.5}, {"line-cap", "arrow"}}},
                        {"label", {{"text", "L" + std::to_string(gen() % 1000)}, {"unit", "mm"}, {"decimals", 2}}}});
  }
  nlohmann::json doc = {
      {"version", 11},
      {"version-info",
       {{"required-version", {{"core", 3}, {"name-android", "1.0"}, {"name-desktop", "1.0"}}},
        {"writing-software", {{"brand", "vindral"}, {"version-name", "1.0.30"}, {"version-code", 1000030}}}}},
      {"app-version", {{"code", 1000030}, {"name", "1.0.30"}, {"platform", "linux"}}},
      {"id", "bundle-" + std::to_string(folder) + "-" + std::to_string(bundle)},
      {"image", {{"title", "Wall " + std::to_string(gen() % 10000)}}},
      {"image-size",
       {{"original-pixels-per-unit", 3.2},
        {"suggested-pixels-per-unit", 1.6},
        {"content-area", {{"left", 0}, {"right", 4000}, {"top", 0}, {"bottom", 3000}}}}},
      {"capture-timestamp", {{"year", 2024}, {"month", 5}, {"day", 17}, {"hour", 9}, {"minutes", 30}, {"seconds", 1}}},
      {"numbering", {{"has-number", true}, {"number", bundle + 1}}},
      {"user-notes", "Checked on site, north wall."},
      {"is-example-image", false},
      {"background", {{"class", "image"}, {"filename", "image.jpg"}}},
      {"elements", elements}};
  return doc.dump();
}

// The tree, made once per run in a temporary directory (removed at exit).
// Never destroyed: the exit handler that removes the tree runs after the
// destructors of statics made before it was registered.
const Path& library_root() {
  static const Path* const root = new Path([] {
    const Path made = create_temporary_directory("vindral-bench-library");
    std::mt19937 gen(7);
    write_bytes((made / "project.ifd").to_string(),
                StoredTextCodec::encode(R"({"folder-name":"Library"})", 1).value());
    for (int f = 0; f < kFolders; ++f) {
      const Path folder = made / ("folder-" + std::to_string(f));
      create_directory(folder, false).get_error();
      write_bytes((folder / "project.ifd").to_string(),
                  StoredTextCodec::encode(R"({"folder-name":"Site )" + std::to_string(f) + "\"}", 1).value());
      for (int b = 0; b < kBundlesPerFolder; ++b) {
        const Path bundle = folder / ("image-" + std::to_string(b));
        create_directory(bundle, false).get_error();
        write_bytes((bundle / "annotation.vnm").to_string(),
                    StoredTextCodec::encode(annotation(gen, f, b), 1).value());
      }
    }
    std::atexit([] { delete_directory_recursive(library_root(), true).get_error(); });
    return made;
  }());
  return *root;
}

// The library's way: every folder's content opened, then sorted by name.
size_t list_library(const Path& root) {
  size_t count = 0;
  VNResult<std::vector<FolderContentEntry>> top = ProjectFolder::list_folder_content(root);
  for (const FolderContentEntry& folder : top.value()) {
    if (!folder.folder) continue;
    VNResult<std::vector<FolderContentEntry>> content = ProjectFolder::get_content(*folder.folder);
    std::vector<std::shared_ptr<DataEntity>> entities;
    for (const FolderContentEntry& e : content.value())
      if (e.entity) entities.push_back(e.entity);
    std::vector<std::shared_ptr<DataEntity>> sorted =
        sort_entities(entities, SortCriterion_Name, SortDirection_Ascending, nullptr);
    count += sorted.size();
  }
  return count;
}

std::vector<std::string> subdirectories(const std::string& directory) {
  std::vector<std::string> out;
  if (DIR* d = opendir(directory.c_str())) {
    while (dirent* e = readdir(d)) {
      if (e->d_type == DT_DIR && e->d_name[0] != '.') out.push_back(directory + "/" + e->d_name);
    }
    closedir(d);
  }
  return out;
}

// The floor: walk the tree, read, decode and parse every annotation file.
size_t walk_floor(const Path& root) {
  size_t count = 0;
  for (const std::string& folder : subdirectories(root.to_string())) {
    for (const std::string& bundle : subdirectories(folder)) {
      VNResult<std::vector<uint8_t>> bytes = read_file(Path(bundle + "/annotation.vnm"), 0);
      VNResult<std::string> text = StoredTextCodec::decode(bytes.value());
      nlohmann::json value = nlohmann::json::parse(text.value());
      benchmark::DoNotOptimize(value);
      ++count;
    }
  }
  return count;
}

void flush_cache() { DataCache::get_instance().remove_subtree(Path()); }

void against_floor(benchmark::State& state, bool cached) {
  using Clock = std::chrono::steady_clock;
  const Path& root = library_root();
  Clock::duration listing{}, floor{};
  flush_cache();
  if (cached) list_library(root);
  for (auto _ : state) {
    if (!cached) flush_cache();
    const auto start = Clock::now();
    const size_t listed = list_library(root);
    const auto middle = Clock::now();
    const size_t walked = walk_floor(root);
    listing += middle - start;
    floor += Clock::now() - middle;
    if (listed != walked || listed != static_cast<size_t>(kFolders * kBundlesPerFolder)) {
      state.SkipWithError("the listing and the walk disagree");
      break;
    }
  }
  flush_cache();
  if (floor.count() > 0) state.counters["ratio"] = static_cast<double>(listing.count()) / floor.count();
  state.counters["floor_ms"] = std::chrono::duration<double, std::milli>(floor).count() / state.iterations();
}

void BM_ColdListingAgainstFloor(benchmark::State& state) { against_floor(state, false); }
void BM_CachedListingAgainstFloor(benchmark::State& state) { against_floor(state, true); }

}  // namespace

BENCHMARK(BM_ColdListingAgainstFloor)->Unit(benchmark::kMillisecond)->MinTime(3.0)->Repetitions(3);
BENCHMARK(BM_CachedListingAgainstFloor)->Unit(benchmark::kMillisecond)->MinTime(3.0)->Repetitions(3);

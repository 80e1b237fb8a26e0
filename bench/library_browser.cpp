// Showing a folder of 10,000 bundles in the library browser: the listing
// under its path lock, the rows rebuilt and sorted by title
// (FileBrowserContent::set_folder, FileBrowserEntryList::rebuild), against
// the floor of listing the same folder through document storage alone
// (ProjectFolder::get_content), both with the entities cached as a shown
// folder has them. Aim: within 1.2 times the floor (BM_ShowFolderAgainstFloor,
// counter "ratio"). BM_FilterKeystrokeAgainstFloor rebuilds with a filter text
// only, which reads no file: its ratio to the same floor shows what a
// keystroke costs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "base/core/Path.h"
#include "base/files/Directory.h"
#include "base/files/FilenameUtils.h"
#include "base/files/StoredTextCodec.h"
#include "library/browsing/FileBrowserContent.h"
#include "library/browsing/FileBrowserEntryList.h"
#include "library/storage/DataCache.h"
#include "library/storage/ImageLibrary.h"
#include "library/storage/ProjectFolder.h"
#include "library/storage/StringSortingPredicate.h"

namespace {

constexpr int kBundles = 10000;

class CaseInsensitive : public StringSortingPredicate {
 public:
  static std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
  }
  bool less(const std::string& a, const std::string& b) override { return lower(a) < lower(b); }
  bool contains(const std::string& text, const std::string& part) override {
    return part.empty() || lower(text).find(lower(part)) != std::string::npos;
  }
};

// The folder is the library's root, as a shown top folder is.
class BenchLibrary : public ImageLibrary {
 public:
  explicit BenchLibrary(Path root) : root_(std::move(root)) {}
  int32_t get_state() override { return 1; }
  VNErrorPtr get_error() override { return nullptr; }
  Path get_root_directory() override { return root_; }

 private:
  Path root_;
};

void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The folder, made once per run in a temporary directory (removed at exit).
const Path& folder_path() {
  // Never destroyed: the exit handler below still needs it.
  static const Path& root = *new Path([] {
    const Path made = create_temporary_directory("vindral-bench-browser");
    write_bytes((made / "project.ifd").to_string(), StoredTextCodec::encode(R"({"folder-name":"Site"})", 1).value());
    for (int b = 0; b < kBundles; ++b) {
      const Path bundle = made / ("image-" + std::to_string(b));
      create_directory(bundle, false).get_error();
      const std::string doc = R"({"version":11,"id":"b)" + std::to_string(b) + R"(","image":{"title":"Wall )" +
                              std::to_string((b * 7919) % kBundles) + R"("},"elements":[]})";
      write_bytes((bundle / "annotation.vnm").to_string(), StoredTextCodec::encode(doc, 1).value());
    }
    std::atexit([] { delete_directory_recursive(folder_path(), true).get_error(); });
    return made;
  }());
  return root;
}

std::shared_ptr<ProjectFolder> open_folder() {
  auto folder = ProjectFolder::open(folder_path(), false);
  return folder.ok() ? folder.value() : nullptr;
}

size_t floor_listing(ProjectFolder& folder) {
  auto content = ProjectFolder::get_content(folder);
  return content.ok() ? content.value().size() : 0;
}

void against_floor(benchmark::State& state, bool filter_only) {
  using Clock = std::chrono::steady_clock;
  ImageLibrary::set_instance(std::make_shared<BenchLibrary>(folder_path()));
  std::shared_ptr<ProjectFolder> folder = open_folder();
  CaseInsensitive predicate;
  FileBrowserContent content(false, true);
  FileBrowserEntryList list(&content, &predicate);
  content.set_folder(folder, nullptr);  // fills the entity cache
  list.rebuild();
  Clock::duration measured{}, floor{};
  int keystroke = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    if (filter_only) {
      list.filter_text = std::to_string(keystroke++ % 10);
      list.rebuild();
    } else {
      content.set_folder(folder, nullptr);
      list.rebuild();
    }
    const auto middle = Clock::now();
    const size_t listed = floor_listing(*folder);
    measured += middle - start;
    floor += Clock::now() - middle;
    if (listed != static_cast<size_t>(kBundles) || content.size() != static_cast<size_t>(kBundles)) {
      state.SkipWithError("the listings disagree");
      break;
    }
  }
  DataCache::get_instance().remove_subtree(Path());
  ImageLibrary::set_instance(nullptr);
  if (floor.count() > 0) state.counters["ratio"] = static_cast<double>(measured.count()) / floor.count();
  state.counters["floor_ms"] = std::chrono::duration<double, std::milli>(floor).count() / state.iterations();
}

void BM_ShowFolderAgainstFloor(benchmark::State& state) { against_floor(state, false); }
void BM_FilterKeystrokeAgainstFloor(benchmark::State& state) { against_floor(state, true); }

}  // namespace

BENCHMARK(BM_ShowFolderAgainstFloor)->Unit(benchmark::kMillisecond)->MinTime(2.0)->Repetitions(3);
BENCHMARK(BM_FilterKeystrokeAgainstFloor)->Unit(benchmark::kMillisecond)->MinTime(2.0)->Repetitions(3);

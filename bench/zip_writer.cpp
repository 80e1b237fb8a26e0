// Writing a ZIP of 200 MB of incompressible (JPEG-like) files with ZipWriter,
// and the same files with the `zip` command for comparison.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "base/files/FilenameUtils.h"
#include "base/files/ZipWriter.h"

namespace {

constexpr int kFiles = 40;
constexpr size_t kFileSize = 5 << 20;  // 40 x 5 MB = 200 MB

struct Corpus {
  std::string dir;
  std::vector<std::string> names;

  Corpus() {
    std::string tmpl = system_temporary_directory().to_string() + "/bench-zip-XXXXXX";
    dir = mkdtemp(tmpl.data());
    std::mt19937_64 engine(11);
    std::vector<uint64_t> block(kFileSize / 8);
    for (int i = 0; i < kFiles; ++i) {
      for (auto& w : block) w = engine();
      names.push_back("photo-" + std::to_string(i) + ".jpg");
      std::ofstream f(dir + "/" + names.back(), std::ios::binary);
      f.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(kFileSize));
    }
  }
  ~Corpus() { std::system(("rm -rf '" + dir + "'").c_str()); }
};

Corpus& corpus() {
  static Corpus c;
  return c;
}

void BM_ZipWriter(benchmark::State& state) {
  auto& c = corpus();
  for (auto _ : state) {
    ZipWriter w;
    for (const auto& n : c.names)
      if (w.add_file("images/" + n, c.dir + "/" + n).get_error()) state.SkipWithError("add failed");
    if (w.close().get_error()) state.SkipWithError("close failed");
    benchmark::DoNotOptimize(w.get_output().data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFiles * static_cast<int64_t>(kFileSize));
}

void BM_ZipCommand(benchmark::State& state) {
  auto& c = corpus();
  const std::string out = c.dir + ".zip";
  const std::string command = "cd '" + c.dir + "' && rm -f '" + out + "' && zip -q -r '" + out + "' .";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError("zip failed");
  std::remove(out.c_str());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFiles * static_cast<int64_t>(kFileSize));
}

}  // namespace

BENCHMARK(BM_ZipWriter)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ZipCommand)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

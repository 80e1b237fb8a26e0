// MD5 of a large buffer, to compare with `md5sum` over the same bytes:
//   head -c 268435456 /dev/urandom > /tmp/md5.bin && time md5sum /tmp/md5.bin
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "base/core/Digest.h"

namespace {

std::vector<uint8_t> make_buffer(size_t size) {
  std::vector<uint8_t> buffer(size);
  std::mt19937 engine(7);
  for (size_t i = 0; i < size; i += 4) {
    const uint32_t w = engine();
    for (size_t k = 0; k < 4 && i + k < size; ++k) buffer[i + k] = static_cast<uint8_t>(w >> (8 * k));
  }
  return buffer;
}

void BM_Md5Hex(benchmark::State& state) {
  const auto buffer = make_buffer(static_cast<size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(md5_hex(buffer));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

}  // namespace

BENCHMARK(BM_Md5Hex)->Arg(256 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Md5Hex)->Arg(64)->Unit(benchmark::kNanosecond);

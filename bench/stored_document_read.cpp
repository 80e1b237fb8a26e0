// Reading a stored annotation document: StoredTextCodec::decode plus the
// JsonParser, against the floor of zlib's one-call inflate plus nlohmann's
// parse of the same zlib stream. The file is about 10 MB compressed. The read
// must stay within 1.3 times the floor: BM_ReadAgainstFloor reports the ratio.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/json/JsonParser.h"
#include "base/files/StoredTextCodec.h"

namespace {

struct Document {
  std::string text;
  std::vector<uint8_t> file;  // compressed stored form
  std::vector<uint8_t> zlib;  // the same zlib stream, unscrambled
};

std::string number(std::mt19937& gen) {
  std::uniform_real_distribution<double> d(0.0, 6000.0);
  return std::to_string(d(gen));
}

const Document& document() {
  static const Document doc = [] {
    Document d;
    std::mt19937 gen(42);
    std::string& t = d.text;
    t = R"({"filetype":"vnm","version":{"client":"desktop","brand":"vindral","number":1000030},"elements":[)";
    const char* classes[] = {"GMeasure", "GArea", "GAngle", "GDimString", "GText"};
    for (int i = 0; t.size() < 40u * 1000 * 1000; ++i) {
      if (i) t += ',';
      t += R"({"class":")";
      t += classes[i % 5];
      t += R"(","id":)" + std::to_string(i) + R"(,"locked":false,"points":[)";
      for (int k = 0; k < 4; ++k) {
        if (k) t += ',';
        t += R"({"x":)" + number(gen) + R"(,"y":)" + number(gen) + "}";
      }
      t += R"(],"style":{"color":)" + std::to_string(gen()) + R"(,"width":2.5,"mode":"solid"},)";
      t += R"("label":{"text":"L)" + std::to_string(gen() % 100000) + R"(","unit":"mm","decimals":2}})";
    }
    t += "]}";
    d.file = StoredTextCodec::deflate_and_scramble(t, 0x5a).value();
    d.zlib.resize(d.file.size() - 2);
    StoredTextCodec::unscramble(d.file.data() + 2, d.zlib.size(), d.file[1], d.zlib.data());
    // Warm the allocator once, so that the first measured run does not pay
    // for fetching the tree's memory from the system.
    benchmark::DoNotOptimize(nlohmann::json::parse(t));
    return d;
  }();
  return doc;
}

void BM_DecodeAndParse(benchmark::State& state) {
  const Document& doc = document();
  for (auto _ : state) {
    VNResult<std::string> text = StoredTextCodec::decode(doc.file);
    JsonParser parser(text.value());
    benchmark::DoNotOptimize(parser.get_error());
  }
  state.counters["file_MB"] = doc.file.size() / 1e6;
  state.counters["text_MB"] = doc.text.size() / 1e6;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.file.size()));
}

void BM_FloorInflateAndParse(benchmark::State& state) {
  const Document& doc = document();
  for (auto _ : state) {
    std::string text(doc.text.size(), '\0');  // the floor is told the size
    uLongf size = text.size();
    if (uncompress(reinterpret_cast<Bytef*>(&text[0]), &size, doc.zlib.data(), doc.zlib.size()) != Z_OK) {
      state.SkipWithError("uncompress failed");
      break;
    }
    nlohmann::json value = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(value);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.file.size()));
}

// The read and the floor in turn, so that a busy machine slows both alike;
// the counter "ratio" is the read's time over the floor's.
void BM_ReadAgainstFloor(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const Document& doc = document();
  Clock::duration read{}, floor{};
  for (auto _ : state) {
    const auto start = Clock::now();
    {
      VNResult<std::string> text = StoredTextCodec::decode(doc.file);
      JsonParser parser(text.value());
      benchmark::DoNotOptimize(parser.get_error());
    }
    const auto middle = Clock::now();
    {
      std::string text(doc.text.size(), '\0');
      uLongf size = text.size();
      if (uncompress(reinterpret_cast<Bytef*>(&text[0]), &size, doc.zlib.data(), doc.zlib.size()) != Z_OK) {
        state.SkipWithError("uncompress failed");
        break;
      }
      nlohmann::json value = nlohmann::json::parse(text);
      benchmark::DoNotOptimize(value);
    }
    read += middle - start;
    floor += Clock::now() - middle;
  }
  if (floor.count() > 0) state.counters["ratio"] = static_cast<double>(read.count()) / floor.count();
}

void BM_DecodeOnly(benchmark::State& state) {
  const Document& doc = document();
  for (auto _ : state) benchmark::DoNotOptimize(StoredTextCodec::decode(doc.file));
}

void BM_FloorInflateOnly(benchmark::State& state) {
  const Document& doc = document();
  std::string text(doc.text.size(), '\0');
  for (auto _ : state) {
    uLongf size = text.size();
    uncompress(reinterpret_cast<Bytef*>(&text[0]), &size, doc.zlib.data(), doc.zlib.size());
    benchmark::DoNotOptimize(text.data());
  }
}

void BM_ParseOnly(benchmark::State& state) {
  const Document& doc = document();
  for (auto _ : state) {
    JsonParser parser(doc.text);
    benchmark::DoNotOptimize(parser.get_error());
  }
}

void BM_FloorParseOnly(benchmark::State& state) {
  const Document& doc = document();
  for (auto _ : state) {
    nlohmann::json value = nlohmann::json::parse(doc.text);
    benchmark::DoNotOptimize(value);
  }
}

}  // namespace

BENCHMARK(BM_DecodeAndParse)->Unit(benchmark::kMillisecond)->MinTime(2.0)->Repetitions(3);
BENCHMARK(BM_FloorInflateAndParse)->Unit(benchmark::kMillisecond)->MinTime(2.0)->Repetitions(3);
BENCHMARK(BM_ReadAgainstFloor)->Unit(benchmark::kMillisecond)->MinTime(4.0)->Repetitions(3);
BENCHMARK(BM_DecodeOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorInflateOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorParseOnly)->Unit(benchmark::kMillisecond);

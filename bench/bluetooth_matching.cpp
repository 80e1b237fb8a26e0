// Matching of scanned Bluetooth devices against the catalogue, beside its
// floor: a bare loop over the same records that scores each name against the
// catalogue's patterns (regular expressions compiled beforehand, plain
// comparisons otherwise) and keeps the best, without candidates, sorting or
// row copies. The ratio is matching's time over the floor's (aim: at most 3).
#include <benchmark/benchmark.h>

#include <chrono>
#include <regex>
#include <string>
#include <vector>

#include "bluetooth/devices/BluetoothDeviceInfo.h"
#include "bluetooth/devices/ScannedDeviceInfo.h"

namespace {

// 200 records: names that fit each kind of rule, names that fit none, half
// of them with a deep scan's characteristic list.
std::vector<ScannedDeviceInfo> make_records() {
  const std::vector<std::string> names{"GLM 120 C 1234", "XP3 PRO",     "XP3 Green", "Mileseey T7",
                                       "Laser Distance Meter", "DISTO D810", "PD-I 77", "iLDM-80C",
                                       "SEELAND", "Foo",        "Unknown tool", "LDM042-9"};
  const std::vector<std::string> lists[] = {
      {"23455102-8322-1805-a3da-78e4000c659c"},
      {"0000ffb2-0000-1000-8000-00805f9b34fb", "00002a00-0000-1000-8000-00805f9b34fb",
       "00002a01-0000-1000-8000-00805f9b34fb"},
      {}};
  std::vector<ScannedDeviceInfo> records;
  for (int i = 0; i < 200; ++i) {
    ScannedDeviceInfo d;
    d.name = names[i % names.size()] + (i % 3 == 0 ? "" : std::to_string(i));
    if (i % 2 == 0) d.characteristic_uuids = lists[(i / 2) % 3];
    records.push_back(d);
  }
  return records;
}

struct FloorRule {
  BluetoothDeviceInfo::NameMatch match;
  std::string pattern;
  std::regex compiled;
};

std::vector<FloorRule> floor_rules() {
  std::vector<FloorRule> rules;
  for (const BluetoothDeviceInfo* row : BluetoothDeviceInfo::get_devices(false)) {
    FloorRule r{row->name_match, row->name_pattern, {}};
    if (r.match == BluetoothDeviceInfo::NameMatch::Regex) r.compiled = std::regex(r.pattern, std::regex::ECMAScript);
    rules.push_back(std::move(r));
  }
  return rules;
}

int floor_best(const std::vector<FloorRule>& rules, const std::string& name) {
  int best = -1, best_score = -2;
  for (size_t i = 0; i < rules.size(); ++i) {
    const FloorRule& r = rules[i];
    int score = -1;
    switch (r.match) {
      case BluetoothDeviceInfo::NameMatch::Any: score = 0; break;
      case BluetoothDeviceInfo::NameMatch::Exact: score = name == r.pattern ? int(r.pattern.size()) + 30 : -1; break;
      case BluetoothDeviceInfo::NameMatch::Prefix:
        score = name.compare(0, r.pattern.size(), r.pattern) == 0 ? int(r.pattern.size()) + 15 : -1;
        break;
      case BluetoothDeviceInfo::NameMatch::Contains:
        score = name.find(r.pattern) != std::string::npos ? int(r.pattern.size()) + 10 : -1;
        break;
      case BluetoothDeviceInfo::NameMatch::Regex: {
        std::smatch m;
        score = std::regex_search(name, m, r.compiled) ? int(m.length(0)) + 10 : -1;
        break;
      }
    }
    if (score > best_score) best_score = score, best = int(i);
  }
  return best;
}

double seconds_of_floor(const std::vector<FloorRule>& rules, const std::vector<ScannedDeviceInfo>& records) {
  const auto start = std::chrono::steady_clock::now();
  for (const auto& r : records) benchmark::DoNotOptimize(floor_best(rules, *r.name));
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double seconds_of_matching(const std::vector<ScannedDeviceInfo>& records) {
  const auto start = std::chrono::steady_clock::now();
  for (const auto& r : records) benchmark::DoNotOptimize(BluetoothDeviceInfo::match_scanned_device(r));
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Both in the same run, alternately, so that both see the same machine.
void BM_MatchingOverFloor(benchmark::State& state) {
  const auto records = make_records();
  const auto rules = floor_rules();
  (void)seconds_of_matching(records);  // compiles the catalogue's expressions once
  double matching = 0, floor = 0;
  for (auto _ : state) {
    matching += seconds_of_matching(records);
    floor += seconds_of_floor(rules, records);
  }
  state.counters["floor_ms_per_200"] = floor * 1e3 / double(state.iterations());
  state.counters["matching_ms_per_200"] = matching * 1e3 / double(state.iterations());
  state.counters["ratio"] = floor > 0 ? matching / floor : 0;
  state.counters["limit"] = 3;
}

}  // namespace

BENCHMARK(BM_MatchingOverFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

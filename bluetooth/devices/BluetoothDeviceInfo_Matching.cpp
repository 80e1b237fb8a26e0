// Scoring a scanned device against every catalogue row.

#include <cstdio>
#include <map>
#include <regex>

#include "bluetooth/devices/BluetoothDeviceCandidate.h"
#include "bluetooth/devices/BluetoothDeviceInfo.h"
#include "bluetooth/devices/ScannedDeviceInfo.h"
#include "library/storage/SafeMergeSort.h"

namespace {

// The catalogue's expressions never change: each is compiled on first use
// and kept (GUI thread only).
const std::regex& compiled_pattern(const std::string& pattern) {
  static std::map<std::string, std::regex> compiled;
  auto it = compiled.find(pattern);
  if (it == compiled.end()) it = compiled.emplace(pattern, std::regex(pattern, std::regex::ECMAScript)).first;
  return it->second;
}

int32_t pattern_length(const std::string& pattern) { return static_cast<int32_t>(pattern.size()); }

// A candidate with the two predicates of the BestFirst rule worked out once
// before sorting rather than in every comparison.
struct RankedCandidate {
  BluetoothDeviceCandidate candidate;
  bool good = false;
  bool acceptable = false;
};

bool best_first(const RankedCandidate& x, const RankedCandidate& y) {
  if (x.good != y.good) return x.good;
  if (x.acceptable != y.acceptable) return x.acceptable;
  const BluetoothDeviceCandidate& a = x.candidate;
  const BluetoothDeviceCandidate& b = y.candidate;
  if (a.kind == BluetoothDeviceInfo::Kind::LowEnergy && b.kind == BluetoothDeviceInfo::Kind::LowEnergy &&
      a.characteristics_match != b.characteristics_match) {
    return a.characteristics_match > b.characteristics_match;
  }
  return a.name_score > b.name_score;
}

void sort_best_first(std::vector<BluetoothDeviceCandidate>& candidates) {
  std::vector<RankedCandidate> ranked;
  ranked.reserve(candidates.size());
  for (const BluetoothDeviceCandidate& c : candidates) ranked.push_back({c, c.is_good(), c.is_acceptable()});
  safe_merge_sort(ranked, best_first);
  for (size_t i = 0; i < ranked.size(); ++i) candidates[i] = ranked[i].candidate;
}

const BluetoothDeviceInfo* row_of(const std::vector<const BluetoothDeviceInfo*>& rows, BluetoothDeviceID id) {
  for (const BluetoothDeviceInfo* row : rows) {
    if (row->id == id) return row;
  }
  return nullptr;
}

BluetoothDeviceInfo::MatchResult decide(const std::vector<BluetoothDeviceCandidate>& candidates) {
  using MatchResult = BluetoothDeviceInfo::MatchResult;
  const BluetoothDeviceCandidate& c0 = candidates[0];
  if (candidates.size() == 1) return MatchResult::Matched;
  const BluetoothDeviceCandidate& c1 = candidates[1];
  if (c0.is_good()) return c1.is_good() && c1.name_score == c0.name_score ? MatchResult::Ambiguous : MatchResult::Matched;
  if (c0.is_acceptable()) return c1.name_score != 0 ? MatchResult::Matched : MatchResult::NeedsIdentification;
  return c1.name_score == c0.name_score ? MatchResult::NoMatch : MatchResult::Matched;
}

}  // namespace

int32_t BluetoothDeviceInfo::name_match_score(const std::string& full_name) const {
  // No advertised name is longer; nothing searches an unbounded text.
  std::string cut;
  if (full_name.size() > max_name_bytes) cut = full_name.substr(0, max_name_bytes);
  const std::string& name = full_name.size() > max_name_bytes ? cut : full_name;
  switch (name_match) {
    case NameMatch::Any:
      return 0;
    case NameMatch::Exact:
      return name == name_pattern ? pattern_length(name_pattern) + 30 : -1;
    case NameMatch::Prefix:
      return name.compare(0, name_pattern.size(), name_pattern) == 0 ? pattern_length(name_pattern) + 15 : -1;
    case NameMatch::Contains:
      return name.find(name_pattern) != std::string::npos ? pattern_length(name_pattern) + 10 : -1;
    case NameMatch::Regex: {
      std::smatch found;
      if (!std::regex_search(name, found, compiled_pattern(name_pattern))) return -1;
      return static_cast<int32_t>(found.length(0)) + 10;
    }
  }
  return -1;
}

std::vector<BluetoothDeviceCandidate> BluetoothDeviceInfo::find_candidates(const ScannedDeviceInfo& device,
                                                                           CandidateOrder order) {
  const std::vector<const BluetoothDeviceInfo*> rows = get_devices(false);
  std::vector<BluetoothDeviceCandidate> candidates;
  candidates.reserve(rows.size());
  for (const BluetoothDeviceInfo* row : rows) {
    BluetoothDeviceCandidate c;
    c.id = row->id;
    c.kind = row->kind;
    if (row->kind == Kind::Classic) {
      c.characteristics_match = 1;
    } else if (device.characteristic_uuids) {
      c.characteristics_match = 1;
      for (const GattCharacteristicId& wanted : row->characteristics) {
        bool present = false;
        for (const std::string& uuid : *device.characteristic_uuids) {
          if (uuid == wanted.characteristic_uuid) {
            present = true;
            break;
          }
        }
        if (!present) {
          c.characteristics_match = -1;
          break;
        }
      }
    }
    if (device.name) c.name_score = row->name_match_score(*device.name);
    candidates.push_back(c);
  }
  // Neither rule is a strict weak order (BestFirst is not transitive across
  // classic and LE rows): a merge sort that ends for any rule.
  if (order == CandidateOrder::BestFirst) sort_best_first(candidates);
  if (order == CandidateOrder::ByVendorAndModel) {
    safe_merge_sort(candidates, [&rows](const BluetoothDeviceCandidate& x, const BluetoothDeviceCandidate& y) {
      const BluetoothDeviceInfo* a = row_of(rows, x.id);
      const BluetoothDeviceInfo* b = row_of(rows, y.id);
      if (a->vendor != b->vendor) return a->vendor < b->vendor;
      return a->model < b->model;
    });
  }
  return candidates;
}

BluetoothDeviceInfo BluetoothDeviceInfo::match_scanned_device(const ScannedDeviceInfo& device) {
  const std::vector<BluetoothDeviceCandidate> candidates = find_candidates(device, CandidateOrder::BestFirst);
  if (candidates.empty()) {
    std::puts("no matching device");
    BluetoothDeviceInfo none;
    none.match_result = MatchResult::NoMatch;
    return none;
  }
  BluetoothDeviceInfo result = get_by_id(candidates[0].id);
  result.match_result = decide(candidates);
  return result;
}

std::shared_ptr<BluetoothProtocol> BluetoothDeviceInfo::create_protocol(BluetoothDeviceID id) {
  const BluetoothDeviceInfo row = get_by_id(id);
  if (!row.protocol_factory) return nullptr;
  return row.protocol_factory();
}

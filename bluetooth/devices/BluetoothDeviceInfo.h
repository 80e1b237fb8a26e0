#pragma once
// One row of the catalogue of supported Bluetooth measuring tool models, and
// the catalogue itself: built once on first use, in table order, and never
// changed afterwards. Matching a scanned device against every row lives here
// too (BluetoothDeviceInfo_Matching.cpp). GUI thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bluetooth/protocol/GattCharacteristicId.h"
#include "bluetooth/protocol/GattCharacteristicLists.h"
#include "library/prefs/BluetoothDeviceID.h"

class BluetoothProtocol;
struct BluetoothDeviceCandidate;
struct ScannedDeviceInfo;

class BluetoothDeviceInfo {
 public:
  // How well a scanned device fits a row.
  enum class MatchResult : int32_t { NeedsIdentification = 0, Matched = 2, Ambiguous = 3, NoMatch = 4 };
  // The transport of a model; 0 in the empty row.
  enum class Kind : int32_t { Classic = 1, LowEnergy = 2 };
  // How name_pattern is compared with an advertised name (case-sensitive).
  enum class NameMatch : int32_t { Any = 0, Exact = 1, Prefix = 2, Contains = 3, Regex = 4 };
  // The order of find_candidates.
  enum class CandidateOrder : int32_t { Unsorted = 0, BestFirst = 1, ByVendorAndModel = 2 };
  using ProtocolFactory = std::function<std::shared_ptr<BluetoothProtocol>()>;

  // The longest advertised name a Bluetooth device can have, in bytes;
  // matching reads no further.
  static constexpr size_t max_name_bytes = 248;

  BluetoothDeviceID id{};            // the model's id; 0 in the empty row
  std::string vendor;                // shown to the user, UTF-8
  std::string model;                 // shown to the user, UTF-8
  MatchResult match_result{};        // set only in the copies match_scanned_device returns
  Kind kind{};                       // transport
  int32_t protocol_type = 0;         // number of the protocol class, 1 to 28
  ProtocolFactory protocol_factory;  // creates the model's protocol object; empty in the empty row
  NameMatch name_match{};            // rule of name_pattern
  std::string name_pattern;          // empty where name_match is Any
  std::vector<GattCharacteristicId> characteristics;        // LE rows: what the model uses
  std::vector<GattCharacteristicId> extra_characteristics;  // empty in every row

  // Fills the catalogue when it is empty; otherwise nothing.
  static void init_bluetooth_devices();
  // Every row in table order (filled first when empty); le_only leaves out
  // the classic rows. The pointers stay valid for the life of the process.
  static std::vector<const BluetoothDeviceInfo*> get_devices(bool le_only);
  // A copy of the row with id, or the empty row.
  static BluetoothDeviceInfo get_by_id(BluetoothDeviceID id);

  // The score of an advertised name against this row's rule: -1 when it
  // does not fit. Reads at most max_name_bytes of name.
  int32_t name_match_score(const std::string& name) const;
  // One candidate per row, in the order asked for.
  static std::vector<BluetoothDeviceCandidate> find_candidates(const ScannedDeviceInfo& device, CandidateOrder order);
  // A copy of the best row for device with its match_result set.
  static BluetoothDeviceInfo match_scanned_device(const ScannedDeviceInfo& device);
  // A new protocol object for the model id; empty when id has no row.
  static std::shared_ptr<BluetoothProtocol> create_protocol(BluetoothDeviceID id);
};

// Orders rows by vendor (letters A to Z lowered), then by model with
// natural_compare, then by lowered model. Ends for any input.
void sort_bluetooth_devices_by_name(std::vector<const BluetoothDeviceInfo*>& devices);

// Bytes -> one scanned device matched against the catalogue. The first byte
// holds the transport bits (0-1), whether a name was advertised (2) and
// whether a deep scan listed characteristics (3); the rest is cut at zero
// bytes: the name, then one characteristic UUID a piece. Matching must end
// with one of its four results and a catalogue row or the empty one, and
// every order must hold each row exactly once.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "bluetooth/devices/BluetoothDeviceCandidate.h"
#include "bluetooth/devices/BluetoothDeviceInfo.h"
#include "bluetooth/devices/ScannedDeviceInfo.h"
#include "bluetooth/discovery/QScannedBluetoothDevice.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t flags = data[0];
  std::vector<std::string> pieces(1);
  for (size_t i = 1; i < size; ++i) {
    if (data[i] == 0)
      pieces.emplace_back();
    else
      pieces.back().push_back(static_cast<char>(data[i]));
  }
  ScannedDeviceInfo device;
  device.transports = static_cast<uint8_t>(flags & 3);
  if (flags & 4) device.name = pieces[0];
  if (flags & 8) device.characteristic_uuids = std::vector<std::string>(pieces.begin() + 1, pieces.end());

  const BluetoothDeviceInfo match = BluetoothDeviceInfo::match_scanned_device(device);
  using Result = BluetoothDeviceInfo::MatchResult;
  const Result r = match.match_result;
  if (r != Result::NeedsIdentification && r != Result::Matched && r != Result::Ambiguous && r != Result::NoMatch)
    std::abort();
  const auto id = static_cast<int32_t>(match.id);
  if (id < 1 || id > 91) std::abort();

  for (auto order : {BluetoothDeviceInfo::CandidateOrder::Unsorted, BluetoothDeviceInfo::CandidateOrder::BestFirst,
                     BluetoothDeviceInfo::CandidateOrder::ByVendorAndModel}) {
    const auto candidates = BluetoothDeviceInfo::find_candidates(device, order);
    std::vector<int32_t> ids;
    for (const auto& c : candidates) ids.push_back(static_cast<int32_t>(c.id));
    std::sort(ids.begin(), ids.end());
    if (ids.size() != 91) std::abort();
    for (size_t i = 0; i < ids.size(); ++i)
      if (ids[i] != static_cast<int32_t>(i) + 1) std::abort();
  }
  (void)is_proper_device_name(QString::fromUtf8(pieces[0].data(), static_cast<int>(pieces[0].size())));
  return 0;
}

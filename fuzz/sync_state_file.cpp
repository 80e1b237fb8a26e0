// Bytes -> SyncStateDatabase::deserialize; whatever was read (also from a
// damaged file) is serialised, and those bytes must read back without a
// problem into the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "cloud/sync/SyncStateDatabase.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SyncStateDatabase state("fuzz");
  (void)state.deserialize(std::vector<uint8_t>(data, data + size));
  const std::vector<uint8_t> written = state.serialize();
  SyncStateDatabase again("fuzz");
  if (again.deserialize(written)) abort();
  if (again.serialize() != written) abort();
  return 0;
}

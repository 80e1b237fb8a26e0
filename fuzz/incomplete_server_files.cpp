// Bytes -> IncompleteServerFiles::read_bytes: a read that reports no problem
// holds only entries whose text is a path of its own (no trailing "/").
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "base/core/Path.h"
#include "cloud/sync/IncompleteServerFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  IncompleteServerFiles list;
  const bool failed = IncompleteServerFiles::read_bytes(list, std::vector<uint8_t>(data, data + size)) != nullptr;
  if (!failed)
    for (const std::string& entry : list.entries)
      if (Path(entry).to_string() != entry) abort();
  return 0;
}

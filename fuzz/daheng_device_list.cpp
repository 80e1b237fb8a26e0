// Bytes -> a device count, a reported size and device records -> the
// Daheng device-record reader. It must read nothing outside the records
// (the buffer is exactly as long as the bytes given), and every id and
// every part of a name is at most 32 bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "media/camera/daheng/DahengDeviceRecords.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  uint32_t count = 0;
  uint32_t reported = 0;
  std::memcpy(&count, data, 4);
  std::memcpy(&reported, data + 4, 4);
  // Exactly the records' bytes on the heap, so that a read beyond them is caught.
  std::vector<uint8_t> records(data + 8, data + size);
  const size_t written = std::min<size_t>(reported, records.size());
  const std::vector<CameraId> cameras = DahengDeviceRecords::read(records.data(), written, count);
  check(cameras.size() <= count);
  for (const CameraId& camera : cameras) {
    check(camera.backend == CameraBackendType::daheng);
    check(camera.id.size() <= 32);
    check(camera.name.size() <= 32 + 3 + 32);
  }
  return 0;
}

/*
 * Turns the raw record buffer of a device search into camera ids that carry the Daheng backend
 * type. The record count is bounded first, then each record's fixed-width text fields are copied
 * into strings, so the result does not refer to the buffer.
 */
#include "media/camera/daheng/DahengDeviceRecords.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "media/camera/daheng/DahengCameraApi.h"

namespace {

constexpr size_t kTextBytes = 32;

std::string record_text(const uint8_t* field) {
  // A text that fills all 32 bytes has no terminating zero, so the search must stop at the field's
  // end.
  const void* end = std::memchr(field, 0, kTextBytes);
  const size_t length = end ? static_cast<const uint8_t*>(end) - field : kTextBytes;
  return std::string(reinterpret_cast<const char*>(field), length);
}

}  // namespace

std::vector<CameraId> DahengDeviceRecords::read(const uint8_t* buffer, size_t written, uint32_t count) {
  std::vector<CameraId> cameras;
  if (!buffer) return cameras;
  // The smaller limit wins: 1400 bytes written with a count of 3 give 1400 / 672 = 2 records.
  const size_t records = std::min<size_t>(count, written / DahengCameraApi::kDeviceRecordBytes);
  for (size_t i = 0; i < records; ++i) {
    const uint8_t* record = buffer + i * DahengCameraApi::kDeviceRecordBytes;
    CameraId id;
    id.backend = CameraBackendType::daheng;
    id.id = record_text(record + 64);
    id.name = record_text(record) + " - " + record_text(record + 32);
    cameras.push_back(std::move(id));
  }
  return cameras;
}

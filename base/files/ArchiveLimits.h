#pragma once
// What one ZIP archive from outside may make its reader do, checked against
// the sizes the archive declares before anything is inflated (the readers
// then hold each entry to its declared size).

#include <cstdint>

struct ArchiveLimits {
  int64_t max_entries = 10000;                 // entries of the archive
  int64_t max_total_bytes = int64_t{4} << 30;  // inflated bytes of all entries together
  int64_t max_entry_bytes = int64_t{1} << 30;  // inflated bytes of one entry (a photo)
  // Inflated bytes per stored byte of an entry, or of all entries together,
  // above ratio_floor_bytes; deflate reaches about 1000, real photos and
  // annotations stay far below.
  int64_t max_ratio = 200;
  int64_t ratio_floor_bytes = int64_t{1} << 20;
};

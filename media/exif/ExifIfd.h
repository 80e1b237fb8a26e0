#pragma once
// One TIFF directory: its entries in file order and the next-directory offset.

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "media/exif/ExifEntry.h"

class ExifIfd {
 public:
  // The first entry with the tag, or null.
  ExifEntry* find(uint16_t tag);
  const ExifEntry* find(uint16_t tag) const;
  // The entry with the tag with its values removed; a missing one is appended
  // with the type of the IFD0 tag table (0 when the table lacks the tag).
  ExifEntry& get_or_add(uint16_t tag);
  // Overwrites every entry with the tag by the last entry and drops that;
  // the entry moved into the place is not examined again.
  void remove_tag(uint16_t tag);
  // Appends this directory (entries in list order, next offset 0) and then
  // the values longer than four bytes, each at an even offset, to a
  // little-endian TIFF block. For every LONG entry among pointer_tags, the
  // position of its first value in the block.
  std::map<uint16_t, size_t> write(std::vector<uint8_t>& block, const std::vector<uint16_t>& pointer_tags) const;

  std::vector<ExifEntry> entries;
  uint32_t next_offset = 0;  // as stored; never followed
};

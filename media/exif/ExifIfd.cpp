/*
 * Looks up, edits and serialises the entries of one TIFF directory, which are kept as a plain list
 * and searched from the front. Edits go through get_or_add, which hands back an entry for the
 * caller to fill. Writing turns each entry into bytes with value_bytes, then places them in its
 * 12-byte record or behind the directory. Offsets count from the start of the block, so the block
 * must already begin with its TIFF header.
 */
#include "media/exif/ExifIfd.h"

#include <algorithm>

#include "base/enums/ExifTagNames.h"
#include "media/exif/ByteOrder.h"

namespace {

// The value bytes of an entry as written, padding included, and the count.
std::vector<uint8_t> value_bytes(const ExifEntry& e, uint32_t* count) {
  std::vector<uint8_t> v;
  auto add32 = [&v](uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(uint8_t(x >> (8 * i)));
  };
  switch (e.type) {
    case kExifByte:
    case kExifUndefined:
      v = e.bytes;
      *count = uint32_t(v.size());
      // The count is taken before the padding byte, so three bytes are written as four with count
      // 3.
      if (v.size() % 2) v.push_back(0);
      break;
    case kExifAscii:
      v.assign(e.text.begin(), e.text.end());
      // The terminating zero belongs to the count: "abcd" gives count 5 and six bytes, which no
      // longer fit into the entry.
      v.push_back(0);
      *count = uint32_t(v.size());
      if (v.size() % 2) v.push_back(0);
      break;
    case kExifShort:
      for (uint16_t x : e.shorts) append_u16_le(v, x);
      *count = uint32_t(e.shorts.size());
      break;
    case kExifLong:
      for (uint32_t x : e.longs) add32(x);
      *count = uint32_t(e.longs.size());
      break;
    case kExifSLong:
      for (int32_t x : e.slongs) add32(uint32_t(x));
      *count = uint32_t(e.slongs.size());
      break;
    case kExifRational:
      for (const auto& r : e.rationals) add32(r.numerator), add32(r.denominator);
      *count = uint32_t(e.rationals.size());
      break;
    case kExifSRational:
      for (const auto& r : e.srationals) add32(uint32_t(r.numerator)), add32(uint32_t(r.denominator));
      *count = uint32_t(e.srationals.size());
      break;
    default:
      *count = 0;
      break;
  }
  return v;
}

}  // namespace

ExifEntry* ExifIfd::find(uint16_t tag) {
  for (auto& e : entries)
    if (e.tag == tag) return &e;
  return nullptr;
}

const ExifEntry* ExifIfd::find(uint16_t tag) const {
  for (const auto& e : entries)
    if (e.tag == tag) return &e;
  return nullptr;
}

// The reference points into the entries vector, so adding or removing another entry can invalidate
// it.
ExifEntry& ExifIfd::get_or_add(uint16_t tag) {
  if (ExifEntry* e = find(tag)) {
    e->clear_values();
    return *e;
  }
  ExifEntry added;
  added.tag = tag;
  const ExifTagInfo* info = find_exif_tag(enum_names::exif_ifd0_tags(), tag);
  added.type = info ? info->type : 0;
  entries.push_back(std::move(added));
  return entries.back();
}

void ExifIfd::remove_tag(uint16_t tag) {
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].tag != tag) continue;
    // Filling the gap from the end avoids shifting but changes the order: removing A from A, B, C
    // leaves C, B. The check keeps the last entry from being moved onto itself.
    if (i + 1 != entries.size()) entries[i] = std::move(entries.back());
    entries.pop_back();
  }
}

std::map<uint16_t, size_t> ExifIfd::write(std::vector<uint8_t>& block, const std::vector<uint16_t>& pointer_tags) const {
  std::map<uint16_t, size_t> positions;
  const size_t n = block.size();
  const size_t count = entries.size();
  // Two bytes for the entry count, 12 per entry and 8 zero bytes, the first four of them the next
  // offset. Two entries take 34 bytes.
  block.resize(n + 12 * count + 10, 0);
  put_u16_le(block, n, uint16_t(count));
  for (size_t i = 0; i < count; ++i) {
    const ExifEntry& e = entries[i];
    const size_t at = n + 2 + 12 * i;
    uint32_t values = 0;
    const std::vector<uint8_t> bytes = value_bytes(e, &values);
    put_u16_le(block, at, e.tag);
    put_u16_le(block, at + 2, uint16_t(e.type));
    put_u32_le(block, at + 4, values);
    size_t first_value = at + 8;
    // Short values sit at the front of the four-byte field, and the zeros from the resize fill the
    // rest.
    if (bytes.size() <= 4) {
      std::copy(bytes.begin(), bytes.end(), block.begin() + long(at + 8));
    } else {
      if (block.size() % 2) block.push_back(0);
      first_value = block.size();
      put_u32_le(block, at + 8, uint32_t(first_value));
      block.insert(block.end(), bytes.begin(), bytes.end());
    }
    // The position lets a caller overwrite a pointer once its target's offset is known. A repeated
    // tag keeps the position of its last entry.
    if (e.type == kExifLong && std::find(pointer_tags.begin(), pointer_tags.end(), e.tag) != pointer_tags.end())
      positions[e.tag] = first_value;
  }
  return positions;
}

#include "media/exif/ExifIfd.h"

#include "base/enums/ExifTagNames.h"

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
    if (i + 1 != entries.size()) entries[i] = std::move(entries.back());
    entries.pop_back();
  }
}

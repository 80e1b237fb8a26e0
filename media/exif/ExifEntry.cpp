/*
 * Empties all value containers of an entry together, whatever its type.
 */
#include "media/exif/ExifEntry.h"

void ExifEntry::clear_values() {
  bytes.clear();
  shorts.clear();
  longs.clear();
  slongs.clear();
  rationals.clear();
  srationals.clear();
  text.clear();
}

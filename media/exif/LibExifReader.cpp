#include "media/exif/LibExifReader.h"

#include <algorithm>
#include <cstring>
#include <memory>

// libexif names two of its types like ours; inside this file they are renamed.
#define ExifEntry LibExifEntry
#define ExifIfd LibExifIfd
#include <libexif/exif-data.h>
#include <libexif/exif-utils.h>
#undef ExifEntry
#undef ExifIfd

#include "media/exif/ExifHeader.h"

// How libexif reads a malformed block, which holds here where it differs from
// reading the TIFF structure literally:
// - entries whose values run past the end of the block are dropped, not read
//   as zeros; so are entries with count 0 or an unknown type code, and all
//   but the first of entries that repeat a tag in one directory;
// - a directory pointer stored as SHORT (or any type) is followed, reading
//   its value field as LONG;
// - blocks longer than 64 KiB are cut to their first 65,534 bytes;
// - the pointer entries (34665, 34853, 40965) and the thumbnail entries 513
//   and 514 are consumed by libexif and not kept as entries;
// - the next-directory offsets are not reported (next_offset stays 0).

namespace {

// The six bytes libexif expects in front of the TIFF header.
const uint8_t kExifPrefix[6] = {'E', 'x', 'i', 'f', 0, 0};

struct ExifDataUnref {
  void operator()(ExifData* data) const { exif_data_unref(data); }
};

unsigned item_size(ExifFormat format) {
  const unsigned size = exif_format_get_size(format);
  return size == 0 ? 1 : size;
}

::ExifEntry copy_entry(const LibExifEntry& source, ExifByteOrder order) {
  ::ExifEntry e;
  e.tag = uint16_t(source.tag);
  e.type = uint32_t(source.format);
  const unsigned char* d = source.data;
  // Never more values than the bytes hold, whatever the count says.
  const size_t n = d ? std::min<size_t>(source.components, source.size / item_size(source.format)) : 0;
  switch (e.type) {
    case kExifByte:
    case kExifUndefined:
      e.bytes.assign(d, d + n);
      break;
    case kExifAscii:
      // The last byte is the terminating zero; zero bytes inside are kept.
      if (n > 0) e.text.assign(reinterpret_cast<const char*>(d), n - 1);
      break;
    case kExifShort:
      for (size_t i = 0; i < n; ++i) e.shorts.push_back(exif_get_short(d + 2 * i, order));
      break;
    case kExifLong:
      for (size_t i = 0; i < n; ++i) e.longs.push_back(exif_get_long(d + 4 * i, order));
      break;
    case kExifSLong:
      for (size_t i = 0; i < n; ++i) e.slongs.push_back(exif_get_slong(d + 4 * i, order));
      break;
    case kExifRational:
      for (size_t i = 0; i < n; ++i) {
        const ExifRational r = exif_get_rational(d + 8 * i, order);
        e.rationals.push_back(Rational{r.numerator, r.denominator});
      }
      break;
    case kExifSRational:
      for (size_t i = 0; i < n; ++i) {
        const ExifSRational r = exif_get_srational(d + 8 * i, order);
        e.srationals.push_back(SRational{r.numerator, r.denominator});
      }
      break;
    default:
      break;
  }
  return e;
}

void copy_directory(const ExifContent* content, ExifByteOrder order, ::ExifIfd& out) {
  out.entries.clear();
  out.next_offset = 0;
  if (!content) return;
  for (unsigned i = 0; i < content->count; ++i)
    if (content->entries[i]) out.entries.push_back(copy_entry(*content->entries[i], order));
}

}  // namespace

void read_tiff_with_libexif(const std::vector<uint8_t>& bytes, ExifHeader& header) {
  header.ifd0 = {};
  header.exif = {};
  header.gps = {};
  header.interoperability = {};
  if (bytes.size() < 8) return;

  // "M" first means big-endian, anything else little-endian. libexif insists
  // on "MM" or "II" and the number 42, so the copy carries them in that order.
  const bool big_endian = bytes[0] == 'M';
  std::vector<uint8_t> copy(sizeof kExifPrefix + bytes.size());
  std::memcpy(copy.data(), kExifPrefix, sizeof kExifPrefix);
  std::memcpy(copy.data() + sizeof kExifPrefix, bytes.data(), bytes.size());
  uint8_t* tiff = copy.data() + sizeof kExifPrefix;
  tiff[0] = tiff[1] = big_endian ? 'M' : 'I';
  tiff[2] = big_endian ? 0 : 42;
  tiff[3] = big_endian ? 42 : 0;

  std::unique_ptr<ExifData, ExifDataUnref> data(exif_data_new());
  if (!data) return;
  // Keep unknown tags and the data as stored.
  exif_data_unset_option(data.get(), EXIF_DATA_OPTION_IGNORE_UNKNOWN_TAGS);
  exif_data_unset_option(data.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
  exif_data_set_option(data.get(), EXIF_DATA_OPTION_DONT_CHANGE_MAKER_NOTE);
  const unsigned size = unsigned(std::min<size_t>(copy.size(), 0xFFFFFFFFu));
  exif_data_load_data(data.get(), copy.data(), size);

  const ExifByteOrder order = exif_data_get_byte_order(data.get());
  // IFD1 (the thumbnail) and the interoperability directory stay unread.
  copy_directory(data->ifd[EXIF_IFD_0], order, header.ifd0);
  copy_directory(data->ifd[EXIF_IFD_EXIF], order, header.exif);
  copy_directory(data->ifd[EXIF_IFD_GPS], order, header.gps);
}

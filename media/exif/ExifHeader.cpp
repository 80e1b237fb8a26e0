/*
 * Gives typed access to the directories of an EXIF header and writes them back as one
 * little-endian TIFF block. The getters check an entry's presence and shape and answer with a
 * default or an invalid result instead of an error. The setters change the main directory in
 * memory, and write_tiff works on a copy of it. Directory positions are known only while writing,
 * so pointers are first written as 0 and filled in later.
 */
#include "media/exif/ExifHeader.h"

#include <cctype>
#include <climits>

#include "media/exif/ByteOrder.h"
#include "media/exif/ExifValues.h"
#include "media/exif/LibExifReader.h"

void ExifHeader::read_tiff(const std::vector<uint8_t>& bytes) { read_tiff_with_libexif(bytes, *this); }

int ExifHeader::get_orientation() const {
  const ExifEntry* e = ifd0.find(kExifTagOrientation);
  // Anything but a single SHORT counts as 1, the upright orientation. A stored value is returned
  // without a range check.
  if (!e || e->type != kExifShort || e->shorts.size() != 1) return 1;
  return e->shorts[0];
}

int ExifHeader::get_rotation() const { return exif_orientation_to_rotation(get_orientation()); }

std::optional<std::string> ExifHeader::get_ifd0_string(uint16_t tag) const {
  const ExifEntry* e = ifd0.find(tag);
  if (!e || e->type != kExifAscii) return std::nullopt;
  return e->text;
}

std::string ExifHeader::get_date_time_original_text() const {
  const ExifEntry* e = exif.find(kExifTagDateTimeOriginal);
  // The type is not checked; an entry that is not ASCII holds no text and so gives an empty string
  // as well.
  return e ? e->text : std::string();
}

namespace {

// strtol-like reading of text[pos, pos + length): leading blanks and a sign,
// then digits up to the first non-digit. False without digits or past int.
bool read_field(const std::string& text, size_t pos, size_t length, int* out) {
  size_t i = pos;
  // The range must lie inside text, as it is not checked here; get_date_time_original ensures it
  // by requiring 19 characters.
  const size_t end = pos + length;
  while (i < end && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < end && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  size_t digits = 0;
  // Stopping at a non-digit is no failure: "7:" and " 7" both give 7. The fields read here have at
  // most four characters, so value cannot overflow.
  for (; i < end && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) value = value * 10 + (text[i] - '0');
  if (digits == 0) return false;
  if (negative) value = -value;
  if (value < INT_MIN || value > INT_MAX) return false;
  *out = int(value);
  return true;
}

GPSAngle read_angle(const ExifIfd& gps, uint16_t reference_tag, uint16_t value_tag) {
  GPSAngle angle;
  const ExifEntry* ref = gps.find(reference_tag);
  const ExifEntry* value = gps.find(value_tag);
  // The angle is filled only when both entries have the expected shape, so a value without its
  // direction letter is not reported as valid.
  if (!ref || ref->type != kExifAscii || ref->text.size() != 1) return angle;
  if (!value || value->type != kExifRational || value->rationals.size() != 3) return angle;
  angle.reference = ref->text[0];
  angle.degrees = value->rationals[0];
  angle.minutes = value->rationals[1];
  angle.seconds = value->rationals[2];
  angle.valid = true;
  return angle;
}

}  // namespace

ExifDateTime ExifHeader::get_date_time_original() const {
  ExifDateTime result;
  const ExifEntry* e = exif.find(kExifTagDateTimeOriginal);
  // The form "YYYY:MM:DD HH:MM:SS" has exactly 19 characters, which makes the fixed field
  // positions below usable.
  if (!e || e->text.size() != 19) return result;
  const std::string& t = e->text;
  // Fields go into a local value first, so a failure halfway returns no partly filled date.
  DateTime d;
  // The separators at 4, 7, 10, 13 and 16 are not examined.
  if (!read_field(t, 0, 4, &d.year) || !read_field(t, 5, 2, &d.month) || !read_field(t, 8, 2, &d.day) ||
      !read_field(t, 11, 2, &d.hour) || !read_field(t, 14, 2, &d.minute) || !read_field(t, 17, 2, &d.second))
    return result;
  result.value = d;
  result.valid = true;
  return result;
}

GPSPosition ExifHeader::get_gps_position() const {
  GPSPosition p;
  // Each angle takes a reference tag and a value tag: 1 and 2 for latitude, 3 and 4 for longitude.
  // Altitude uses 5 and 6 in the same way, but its value counts even without a usable reference.
  p.latitude = read_angle(gps, 1, 2);
  p.longitude = read_angle(gps, 3, 4);
  const ExifEntry* altitude = gps.find(6);
  if (altitude && altitude->type == kExifRational && altitude->rationals.size() == 1) {
    p.altitude = altitude->rationals[0];
    p.altitude_valid = true;
  }
  const ExifEntry* reference = gps.find(5);
  if (reference && reference->type == kExifByte && reference->bytes.size() == 1)
    p.above_sea_level = reference->bytes[0] == 0;
  return p;
}

void ExifHeader::set_software(const std::string& text) { ifd0.get_or_add(kExifTagSoftware).text = text; }

void ExifHeader::set_image_description(const std::string& text) {
  ifd0.get_or_add(kExifTagImageDescription).text = text;
}

void ExifHeader::set_orientation(uint16_t value) {
  ExifEntry* e = ifd0.find(kExifTagOrientation);
  if (!e) {
    ExifEntry added;
    added.tag = kExifTagOrientation;
    added.type = kExifShort;
    ifd0.entries.push_back(std::move(added));
    // The pointer is taken after push_back, because adding an entry may move the others in memory.
    e = &ifd0.entries.back();
  }
  // assign replaces earlier values, so repeated calls leave exactly one, as get_orientation
  // requires.
  e->shorts.assign(1, value);
}

void ExifHeader::set_image_size(uint32_t width, uint32_t height) {
  ifd0.get_or_add(kExifTagImageWidth).longs.push_back(width);
  ifd0.get_or_add(kExifTagImageHeight).longs.push_back(height);
}

std::vector<uint8_t> ExifHeader::write_tiff() const {
  ExifIfd main = ifd0;
  // The two pointer tags hold offsets of an earlier layout, so they are dropped here and added
  // again below only for directories that have entries.
  for (uint16_t tag : {kExifTagExifIfdPointer, kExifTagGpsIfdPointer, kExifTagImageWidth, kExifTagImageHeight,
                       uint16_t(273), uint16_t(278), uint16_t(279), uint16_t(513), uint16_t(514)})
    main.remove_tag(tag);
  // The 0 reserves the pointer's place in the directory, since the position of the GPS directory
  // is not known yet.
  if (!gps.entries.empty()) main.get_or_add(kExifTagGpsIfdPointer).longs.push_back(0);
  if (!exif.entries.empty()) main.get_or_add(kExifTagExifIfdPointer).longs.push_back(0);
  // The TIFF header: "II" for little-endian, the number 42, and the offset of the first directory.
  // That offset is 8, the size of this header, so the main directory has to be written directly
  // after it.
  std::vector<uint8_t> block = {'I', 'I', 42, 0, 8, 0, 0, 0};
  const auto pointers = main.write(block, {kExifTagExifIfdPointer, kExifTagGpsIfdPointer});
  auto link = [&block, &pointers](const ExifIfd& dir, uint16_t tag) {
    if (dir.entries.empty()) return;
    // The directory is appended at the block's current end, so the size before writing is its
    // offset. If the block is 200 bytes long, the directory starts at 200 and that number replaces
    // the 0 in its pointer.
    const size_t offset = block.size();
    dir.write(block, {});
    auto it = pointers.find(tag);
    if (it != pointers.end()) put_u32_le(block, it->second, uint32_t(offset));
  };
  link(exif, kExifTagExifIfdPointer);
  link(gps, kExifTagGpsIfdPointer);
  return block;
}

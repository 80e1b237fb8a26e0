#pragma once
// The EXIF data of a photo as four TIFF directories, and the typed view of them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/core/DateTime.h"
#include "media/exif/ExifIfd.h"
#include "media/exif/GPSPosition.h"

// Tags the system reads or writes.
constexpr uint16_t kExifTagImageWidth = 256;
constexpr uint16_t kExifTagImageHeight = 257;
constexpr uint16_t kExifTagImageDescription = 270;
constexpr uint16_t kExifTagMake = 271;
constexpr uint16_t kExifTagModel = 272;
constexpr uint16_t kExifTagOrientation = 274;
constexpr uint16_t kExifTagSoftware = 305;
constexpr uint16_t kExifTagExifIfdPointer = 34665;
constexpr uint16_t kExifTagGpsIfdPointer = 34853;
constexpr uint16_t kExifTagDateTimeOriginal = 36867;
constexpr uint16_t kExifTagMakerNote = 37500;

// A capture time and whether it was read from the data.
struct ExifDateTime {
  DateTime value;  // 2017-01-01 00:00:00 when not valid
  bool valid = false;
};

class ExifHeader {
 public:
  // Fills IFD0, the Exif and the GPS directory from raw EXIF bytes (TIFF
  // header first); fewer than 8 bytes leave them empty. Never fails: what
  // cannot be read is left out.
  void read_tiff(const std::vector<uint8_t>& bytes);

  // IFD0 entry 274 when it is one SHORT value, else 1.
  int get_orientation() const;
  // The clockwise rotation in degrees that the orientation asks for.
  int get_rotation() const;
  // The text of the ASCII IFD0 entry with the tag; empty when there is none.
  std::optional<std::string> get_ifd0_string(uint16_t tag) const;
  // The text of Exif entry 36867 whatever its type; "" when there is none.
  std::string get_date_time_original_text() const;
  // The capture time from the 19-character text "YYYY:MM:DD HH:MM:SS".
  ExifDateTime get_date_time_original() const;
  // Latitude, longitude and altitude, each valid when well-formed.
  GPSPosition get_gps_position() const;

  // IFD0 entry 305 becomes text.
  void set_software(const std::string& text);
  // IFD0 entry 270 becomes text.
  void set_image_description(const std::string& text);
  // IFD0 entry 274 (added as SHORT when missing) gets exactly this one SHORT value.
  void set_orientation(uint16_t value);
  // IFD0 entries 256 and 257 get exactly these LONG values, in pixels.
  void set_image_size(uint32_t width, uint32_t height);

  // The little-endian TIFF block of IFD0 (without the size, strip, thumbnail
  // and pointer entries), the Exif and the GPS directory, pointers to the
  // latter two added when they have entries. The interoperability directory
  // is never written.
  std::vector<uint8_t> write_tiff() const;

  ExifIfd ifd0;
  ExifIfd exif;
  ExifIfd gps;
  ExifIfd interoperability;  // never filled
};

// Raw EXIF bytes -> Exif::parse (libexif underneath) -> every typed getter.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "media/exif/Exif.h"
#include "media/exif/ExifHeader.h"
#include "media/exif/ExifValues.h"
#include "media/image/ImageLoading.h"

// Runs the getters and then three setters on one header taken from the parsed block, with their
// results discarded, so a run fails only if a call crashes or trips a sanitizer.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  Exif exif;
  auto parsed = exif.parse(bytes);
  // Bytes that the parser rejects end the run as a normal result; the header is used only after a
  // successful parse.
  if (!parsed.ok()) return 0;
  const auto header = exif.get_header();
  (void)header->get_orientation();
  (void)header->get_rotation();
  for (uint16_t tag : {270, 271, 272, 305}) (void)header->get_ifd0_string(tag);
  (void)header->get_date_time_original_text();
  (void)header->get_date_time_original();
  const GPSPosition gps = header->get_gps_position();
  for (bool blanks : {false, true}) {
    (void)format_gps_angle(gps.latitude, blanks);
    (void)format_gps_angle(gps.longitude, blanks);
  }
  (void)orientation_from_exif_data(bytes);
  // The setters on whatever was read.
  header->set_image_size(640, 480);
  // Setting comes last, so the getters above see the values as parsed.
  header->set_orientation(1);
  header->set_software("Vindral");
  return 0;
}

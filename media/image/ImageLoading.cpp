/*
 * Loads a file into memory, recognises its type from the content and decodes it at full size;
 * separately, it parses raw EXIF bytes for their orientation. Loading does not apply that
 * orientation, so turning the image is left to the caller.
 */
#include "media/image/ImageLoading.h"

#include "base/files/FileIO.h"
#include "media/exif/Exif.h"
#include "media/exif/ExifHeader.h"
#include "media/image/ImageReader.h"
#include "media/image/MimeTypes.h"
#include "media/image/VNError_ImageReader_CannotReadImage.h"
#include "media/image/VNError_ImageReader_UnsupportedFormat.h"

VNResult<std::shared_ptr<BitmapImage>> load_image_from_file(const Path& path) {
  auto bytes = read_file(path);
  if (!bytes.ok()) return cannot_read_image_error(bytes.get_error());
  const std::string mime_type = detect_image_mime_type(bytes.value());
  if (!is_supported_image_mime_type(mime_type, 0)) return cannot_read_image_error(unsupported_format_error());
  auto reader = ImageReader::create_for_mime_type(mime_type);
  if (!reader) return cannot_read_image_error(unsupported_format_error());
  reader->set_source_bytes(bytes.value());
  // No EXIF flag is set, as the block is not used here.
  reader->set_read_flags(kReadFlagRequireImage);
  auto header = reader->read_header();
  if (!header.ok()) return header.get_error();
  return reader->decode(DecodeLimits{}, nullptr);
}

int orientation_from_exif_data(const std::vector<uint8_t>& exif_bytes) {
  if (exif_bytes.empty()) return 1;
  Exif exif;
  auto parsed = exif.parse(exif_bytes);
  // Unreadable EXIF data is treated like missing data and gives the default orientation, not an
  // error.
  if (!parsed.ok() || !parsed.value()) return 1;
  return exif.get_header()->get_orientation();
}

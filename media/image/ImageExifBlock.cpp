/*
 * Extracts the raw EXIF block of an image by reading its header, without decoding pixels. Both
 * entry points pick a reader from the leading bytes, attach the source and share one helper for
 * the rest.
 */
#include "media/exif/ImageExifBlock.h"

#include "base/core/Path.h"
#include "media/image/ImageReader.h"
#include "media/image/MimeTypes.h"
#include "media/image/VNError_ImageReader_UnsupportedFormat.h"

namespace {

// The EXIF block of a reader's header.
VNResult<std::vector<uint8_t>> exif_block_of_header(ImageReader& reader) {
  // Replaces the default flags, so the header need not belong to a stream with an image. This must
  // precede read_header, which decides then what to keep.
  reader.set_read_flags(kReadFlagKeepExifToo);
  auto header = reader.read_header();
  if (!header.ok()) return header.get_error();
  return reader.get_exif_data();
}

}  // namespace

VNResult<std::vector<uint8_t>> read_image_file_exif_block(const Path& file, const std::vector<uint8_t>& head) {
  auto reader = ImageReader::create_for_mime_type(detect_image_mime_type(head));
  if (!reader) return unsupported_format_error();
  reader->set_source_file(file);
  return exif_block_of_header(*reader);
}

VNResult<std::vector<uint8_t>> read_image_bytes_exif_block(const std::vector<uint8_t>& bytes) {
  auto reader = ImageReader::create_for_memory(bytes.data(), bytes.size());
  if (!reader.ok()) return reader.get_error();
  return exif_block_of_header(*reader.value());
}

/*
 * Picks the concrete encoder for a MIME type, so that callers can work through the ImageWriter
 * interface alone.
 */
#include "media/image/ImageWriter.h"

#include "media/image/ImageWriter_JPEG.h"
#include "media/image/ImageWriter_PNG.h"
#include "media/image/ImageWriter_PPM.h"

ImageWriter::~ImageWriter() = default;

void ImageWriter::set_quality(int32_t) {}

std::shared_ptr<ImageWriter> ImageWriter::create_for_mime_type(const std::string& mime_type) {
  // Matching is exact and case-sensitive: "image/jpg" or "image/PNG" falls through to the null
  // return.
  if (mime_type == "image/x-portable-pixmap") return std::make_shared<ImageWriter_PPM>();
  if (mime_type == "image/jpeg") return std::make_shared<ImageWriter_JPEG>(80);
  if (mime_type == "image/png") return std::make_shared<ImageWriter_PNG>();
  return nullptr;
}

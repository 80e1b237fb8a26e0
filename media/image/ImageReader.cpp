/*
 * Supplies the base reader's default answers and the factories that choose a JPEG or PNG reader
 * from the data. A factory recognises the type, creates the reader and attaches its source, but
 * reads no header; that is left to the caller. The three source setters record where the bytes
 * are, and source_kind_ tells the reader which of them applies.
 */
#include "media/image/ImageReader.h"

#include <algorithm>

#include "base/core/VNError_InternalError.h"
#include "base/files/FileIO.h"
#include "media/image/ImageLoading.h"
#include "media/image/ImageReader_JPEG.h"
#include "media/image/ImageReader_PNG.h"
#include "media/image/MimeTypes.h"
#include "media/image/VNError_ImageReader_UnsupportedFormat.h"

namespace {

// The bytes that recognition looks at.
constexpr size_t kRecognitionBytes = 1024;

}  // namespace

ImageReader::~ImageReader() = default;

VNResult<void> ImageReader::read_header() { return {}; }

std::string ImageReader::get_mime_type() const { return std::string(); }

// Succeeds with an empty pointer, so for a reader that does not override this an ok result alone
// does not prove there is an image.
VNResult<std::shared_ptr<BitmapImage>> ImageReader::decode(const DecodeLimits&, double*) {
  return std::shared_ptr<BitmapImage>();
}

bool ImageReader::supports_strips() const { return false; }

// Readers that leave supports_strips at false keep this error, so callers ask that first and
// otherwise use decode.
VNResult<StripDecodeInfo> ImageReader::begin_strips(const DecodeLimits&) {
  return VNErrorPtr(std::make_shared<VNError_InternalError>("this reader decodes whole images only"));
}

VNResult<int32_t> ImageReader::read_strip(uint8_t*, int32_t, int32_t) {
  return VNErrorPtr(std::make_shared<VNError_InternalError>("no strip-wise decode was started"));
}

VNResult<ImageSize> ImageReader::get_size() const { return ImageSize{}; }

std::vector<uint8_t> ImageReader::get_exif_data() const { return {}; }

int ImageReader::get_orientation() const { return 1; }

std::shared_ptr<ImageReader> ImageReader::create_for_mime_type(const std::string& mime_type) {
  if (mime_type == "image/jpeg") return std::make_shared<ImageReader_JPEG>();
  if (mime_type == "image/png") return std::make_shared<ImageReader_PNG>();
  return nullptr;
}

VNResult<std::shared_ptr<ImageReader>> ImageReader::create_for_file(const Path& path) {
  // Only the start of the file is read for recognition; these bytes are then dropped, and the
  // reader gets the path instead.
  auto head = read_file(path, int(kRecognitionBytes));
  if (!head.ok()) return head.get_error();
  auto reader = create_for_mime_type(detect_image_mime_type(head.value()));
  if (!reader) return unsupported_format_error();
  reader->set_source_file(path);
  return reader;
}

VNResult<std::shared_ptr<ImageReader>> ImageReader::create_for_bytes(const std::vector<uint8_t>& bytes) {
  auto reader = create_for_mime_type(detect_image_mime_type(bytes));
  if (!reader) return unsupported_format_error();
  reader->set_source_bytes(bytes);
  return reader;
}

VNResult<std::shared_ptr<ImageReader>> ImageReader::create_for_memory(const uint8_t* data, size_t size) {
  // Empty input has no recognisable type, so it is reported as an unsupported format.
  if (!data || size == 0) return unsupported_format_error();
  auto reader = create_for_mime_type(detect_image_mime_type(data, std::min(size, kRecognitionBytes)));
  if (!reader) return unsupported_format_error();
  reader->set_source_memory(data, size);
  return reader;
}

void ImageReader::set_source_bytes(const std::vector<uint8_t>& bytes) {
  owned_bytes_ = bytes;
  // Taken after the assignment, which may move the vector's storage. The pointer stays valid only
  // while owned_bytes_ is unchanged.
  data_ = owned_bytes_.data();
  data_size_ = owned_bytes_.size();
  source_kind_ = OwnedBytes;
}

void ImageReader::set_source_memory(const uint8_t* data, size_t size) {
  data_ = data;
  data_size_ = size;
  source_kind_ = CallerMemory;
}

// Leaves data_ and data_size_ as they were; source_kind_ marks the path as the current source. The
// file is not opened here, so a missing one shows up only in read_header.
void ImageReader::set_source_file(const Path& path) {
  file_path_ = path;
  source_kind_ = File;
}

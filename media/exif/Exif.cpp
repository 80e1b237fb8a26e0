#include "media/exif/Exif.h"

#include "base/core/CrashLog.h"
#include "base/core/Path.h"
#include "base/files/FileErrors.h"
#include "base/files/FileIO.h"
#include "media/exif/ExifHeader.h"
#include "media/image/ImageReader.h"
#include "media/image/MimeTypes.h"
#include "media/image/VNError_ImageReader_UnsupportedFormat.h"

namespace {

constexpr const char* kTraceTag = "Exif::readFromImageFile";
// Enough of a file to recognise its format.
constexpr int kRecognitionBytes = 1024;

// Reads the EXIF block of a reader's header.
VNResult<bool> parse_from_reader(Exif& exif, ImageReader& reader) {
  reader.set_read_flags(kReadFlagKeepExifToo);
  auto header = reader.read_header();
  if (!header.ok()) return header.get_error();
  return exif.parse(reader.get_exif_data());
}

}  // namespace

VNResult<bool> Exif::readFromImageFile(const std::string& path, int trace) {
  std::string text = "id:" + std::to_string(trace) + " filename path (1): '" + path + "'";
  const int trace_id = crash_log_begin_trace(kTraceTag, text);
  const std::string copy = path;
  text += "id:" + std::to_string(trace) + " filename path (2): '" + copy + "'";
  crash_log_trace_step(trace_id, kTraceTag, text);
  const Path file(copy);
  text += " backPart: '" + file.get_last_part() + "'";
  crash_log_trace_step(trace_id, kTraceTag, text);

  // Only the header is read, through the file: the same result as reading
  // the whole file, without reading the image data.
  auto head = read_file(file, kRecognitionBytes);
  if (!head.ok()) return VNErrorPtr(std::make_shared<VNError_Files_CannotReadFile>(copy));
  auto reader = ImageReader::create_for_mime_type(detect_image_mime_type(head.value()));
  if (!reader) return unsupported_format_error();
  reader->set_source_file(file);
  return parse_from_reader(*this, *reader);
}

VNResult<bool> Exif::read_from_memory(const std::vector<uint8_t>& bytes) {
  auto reader = ImageReader::create_for_memory(bytes.data(), bytes.size());
  if (!reader.ok()) return reader.get_error();
  return parse_from_reader(*this, *reader.value());
}

VNResult<bool> Exif::parse(const std::vector<uint8_t>& raw) {
  if (raw.empty()) return false;
  auto header = std::make_shared<ExifHeader>();
  header->read_tiff(raw);
  header_ = std::move(header);
  return true;
}

void Exif::reset() {
  jfif = JfifRecord{};
  extra_segments.clear();
  output.clear();
  header_.reset();
}

std::shared_ptr<ExifHeader> Exif::get_header() {
  if (!header_) header_ = std::make_shared<ExifHeader>();
  return header_;
}

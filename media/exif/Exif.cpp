/*
 * Loads EXIF data into a shared header and rebuilds JPEG streams with that header placed in them.
 * Both loading routes extract a raw block from the image and end in parse, which replaces the
 * header. The embedding routes wrap their input in a BufferReader and share one segment walk,
 * which collects the new stream in output. The file variant writes output to disk only after the
 * walk has succeeded.
 */
#include "media/exif/Exif.h"

#include <cinttypes>
#include <cstdio>
#include <fstream>

#include "base/core/CrashLog.h"
#include "base/core/Path.h"
#include "base/files/FileErrors.h"
#include "base/files/FileIO.h"
#include "media/exif/BufferReader_Array.h"
#include "media/exif/BufferReader_IStream.h"
#include "media/exif/ExifHeader.h"
#include "media/exif/ImageExifBlock.h"
#include "media/exif/JpegSegments.h"

namespace {

constexpr const char* kTraceTag = "Exif::readFromImageFile";
// Enough of a file to recognise its format.
constexpr int kRecognitionBytes = 1024;

// Parses the EXIF block an image reader found.
VNResult<bool> parse_block(Exif& exif, const VNResult<std::vector<uint8_t>>& block) {
  if (!block.ok()) return block.get_error();
  return exif.parse(block.value());
}

}  // namespace

VNResult<bool> Exif::readFromImageFile(const std::string& path, int trace) {
  // The text grows with each step and is reported again, so the last trace entry shows how far the
  // call got and with which path.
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
  return parse_block(*this, read_image_file_exif_block(file, head.value()));
}

VNResult<bool> Exif::read_from_memory(const std::vector<uint8_t>& bytes) {
  return parse_block(*this, read_image_bytes_exif_block(bytes));
}

VNResult<bool> Exif::parse(const std::vector<uint8_t>& raw) {
  if (raw.empty()) return false;
  // A new header is filled and then swapped in, so other holders of the old shared header see no
  // change.
  auto header = std::make_shared<ExifHeader>();
  header->read_tiff(raw);
  header_ = std::move(header);
  return true;
}

void Exif::reset() {
  jfif = JfifRecord{};
  extra_segments.clear();
  output.clear();
  // Gives up only this object's reference; a header shared with another Exif lives on there.
  header_.reset();
}

std::shared_ptr<ExifHeader> Exif::get_header() {
  if (!header_) header_ = std::make_shared<ExifHeader>();
  return header_;
}

namespace {

std::string hex(uint16_t marker) {
  char text[8];
  std::snprintf(text, sizeof text, "%x", unsigned(marker));
  return text;
}

// The TIFF block that goes into the EXIF segment; empty when none fits.
std::vector<uint8_t> block_for_segment(const ExifHeader& header) {
  std::vector<uint8_t> block = header.write_tiff();
  // A block of exactly 65527 bytes still fits: with the 8 bytes added in embed_into_jpeg, the
  // length is 65535, the largest 16-bit value.
  if (block.size() <= kMaxExifSegmentTiffBytes) return block;
  crash_log_message("Exif::embed_into_jpeg/A",
                    "tiff-size:" + std::to_string(block.size()) + " maker note left out");
  // The maker note is removed from a copy, so the caller's header keeps it.
  ExifHeader smaller = header;
  smaller.exif.remove_tag(kExifTagMakerNote);
  block = smaller.write_tiff();
  if (block.size() <= kMaxExifSegmentTiffBytes) return block;
  crash_log_message("Exif::embed_into_jpeg/B",
                    "tiff-size:" + std::to_string(block.size()) + " EXIF segment left out");
  return {};
}

}  // namespace

void Exif::skipJPEGMarkerSegment(BufferReader& reader, uint16_t marker) {
  // Markers without a length field have no payload; reading two bytes here would consume part of
  // the next marker.
  if (!jpeg_marker_has_length(marker)) return;
  uint8_t b[2] = {0, 0};
  const int64_t got = reader.read(b, 2);
  if (got != 2) {
    crash_log_message("Exif::skipJPEGMarkerSegment/A", "marker:" + hex(marker) + " n:" + std::to_string(got));
    return;
  }
  // The length is big-endian and counts its own two bytes, which are already read. A length of 16
  // therefore leaves 14 bytes to skip, and a value below 2 cannot be valid.
  const int length = b[0] << 8 | b[1];
  if (length < 2) {
    crash_log_message("Exif::skipJPEGMarkerSegment/B",
                      "marker:" + hex(marker) + " length:" + std::to_string(length));
    return;
  }
  reader.seek_relative(length - 2);
}

VNResult<void> Exif::embed_into_jpeg(BufferReader& reader) {
  output.clear();
  for (;;) {
    const uint16_t marker = read_jpeg_marker(reader);
    // A value without 0xFF in its high byte is no marker, so there are no more segments to walk
    // and what is still in the reader is copied as it is.
    if ((marker >> 8) != 0xFF) {
      copy_remaining_bytes(reader, output, INT32_MAX);
      break;
    }
    // These are APP1, which carries EXIF, and APP2; dropping APP1 keeps the old EXIF data from
    // standing beside the new.
    if (marker == 0xFFE1 || marker == 0xFFE2) {
      skipJPEGMarkerSegment(reader, marker);
    } else {
      const JpegSegment segment = read_jpeg_segment(reader, marker);
      output.insert(output.end(), segment.bytes.begin(), segment.bytes.end());
      // After start of scan (0xFFDA) comes compressed image data, which is not divided into
      // segments with lengths, so the walk has to stop here. 0xFFD9 marks the end of the image.
      if (marker == 0xFFDA || marker == 0xFFD9) {
        copy_remaining_bytes(reader, output, INT32_MAX);
        break;
      }
    }
    if (reader.at_end()) break;
    // Insertion is tied to APP0, so a stream without that segment gets neither the header nor the
    // extra segments.
    if (marker != 0xFFE0) continue;
    if (header_) {
      const std::vector<uint8_t> block = block_for_segment(*header_);
      if (!block.empty()) {
        // Counts the two length bytes, the six bytes of "Exif" with its two zeros, and the block,
        // but not the marker. A 100-byte block gives 108, stored as 0x00 0x6C.
        const size_t length = block.size() + 8;
        const uint8_t head[10] = {0xFF, 0xE1, uint8_t(length >> 8), uint8_t(length), 'E', 'x', 'i', 'f', 0, 0};
        output.insert(output.end(), head, head + 10);
        output.insert(output.end(), block.begin(), block.end());
      }
    }
    for (const auto& extra : extra_segments) output.insert(output.end(), extra.bytes.begin(), extra.bytes.end());
  }
  return {};
}

VNResult<void> Exif::embed_into_jpeg_bytes(const uint8_t* data, size_t size) {
  // A null pointer is read as an empty stream, whatever size says.
  BufferReader_Array reader(data, data ? size : 0);
  return embed_into_jpeg(reader);
}

VNResult<void> Exif::embed_into_jpeg_file(const Path& input, const Path& output_path) {
  // The input is checked first: an unreadable input must not empty the output.
  std::ifstream stream(input.to_string(), std::ios::binary);
  if (!stream.is_open()) return VNErrorPtr(std::make_shared<VNError_Files_CannotReadFile>(input.to_string()));
  BufferReader_IStream reader(&stream);
  auto walked = embed_into_jpeg(reader);
  if (!walked.ok()) return walked.get_error();
  // The walk takes a failed stream for one that has ended and still returns success. Only this
  // check keeps a half-read image from being written.
  if (reader.failed()) return VNErrorPtr(std::make_shared<VNError_Files_CannotReadFile>(input.to_string()));
  return write_with_backup(output_path, output);
}

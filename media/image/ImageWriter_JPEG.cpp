#include "media/image/ImageWriter_JPEG.h"

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstdio>
#include <new>
#include <system_error>
#include <thread>

#include <jpeglib.h>
#include <jerror.h>

namespace {

// The output grows in steps of this many bytes.
constexpr size_t kOutputStep = 16384;

// Pictures of at least this many pixels are encoded in bands of rows, each
// band as a picture of its own on a thread of its own, and the bands' coded
// data put together with a restart marker between two bands: the bytes
// libjpeg writes itself with a restart interval of one band.
constexpr int64_t kBandedPixels = int64_t{1} << 21;
// The fewest rows of a band, and the most threads.
constexpr int32_t kMinBandRows = 256;
constexpr int32_t kMaxThreads = 4;
// A restart interval is a 16-bit count of MCUs.
constexpr int64_t kMaxRestartInterval = 0xFFFF;

// libjpeg's destination manager and the vector it fills. The vector lives in
// the caller of encode(): a long jump must not skip its destructor.
struct JpegVectorDestination {
  jpeg_destination_mgr manager;
  std::vector<uint8_t>* out;
};

// Error manager and jump buffer of one encoding; plain data only.
struct JpegEncoderContext {
  jpeg_error_mgr error;
  std::jmp_buf jump;
  jpeg_compress_struct compressor;
  JpegVectorDestination destination;
};

void jpeg_error_exit_to_writer(j_common_ptr info) {
  std::longjmp(static_cast<JpegEncoderContext*>(info->client_data)->jump, 1);
}

// Grows the vector by step bytes; false when memory runs out.
bool grow(std::vector<uint8_t>* out, size_t step) {
  try {
    out->resize(out->size() + step);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

void fail_out_of_memory(j_compress_ptr info) {
  info->err->msg_code = JERR_OUT_OF_MEMORY;
  info->err->error_exit(reinterpret_cast<j_common_ptr>(info));
}

void destination_init(j_compress_ptr info) {
  auto* dest = reinterpret_cast<JpegVectorDestination*>(info->dest);
  dest->out->clear();
  if (!grow(dest->out, kOutputStep)) fail_out_of_memory(info);
  dest->manager.next_output_byte = dest->out->data();
  dest->manager.free_in_buffer = dest->out->size();
}

boolean destination_empty(j_compress_ptr info) {
  auto* dest = reinterpret_cast<JpegVectorDestination*>(info->dest);
  const size_t used = dest->out->size();
  if (!grow(dest->out, kOutputStep)) fail_out_of_memory(info);
  dest->manager.next_output_byte = dest->out->data() + used;
  dest->manager.free_in_buffer = kOutputStep;
  return TRUE;
}

void destination_term(j_compress_ptr info) {
  auto* dest = reinterpret_cast<JpegVectorDestination*>(info->dest);
  dest->out->resize(dest->out->size() - dest->manager.free_in_buffer);
}

// The rows first_row <= y < first_row + rows of image.
struct Band {
  int32_t first_row = 0;
  int32_t rows = 0;
};

// Encodes band of the image into *out as a picture of its own. Returns
// false after a library error.
bool encode(JpegEncoderContext* c, const BitmapImage& image, const Band& band, int quality,
            std::vector<uint8_t>* out) {
  c->compressor.err = jpeg_std_error(&c->error);
  c->error.error_exit = jpeg_error_exit_to_writer;
  c->compressor.client_data = c;
  if (setjmp(c->jump)) {
    jpeg_destroy_compress(&c->compressor);
    return false;
  }
  jpeg_CreateCompress(&c->compressor, JPEG_LIB_VERSION, sizeof(jpeg_compress_struct));
  jpeg_compress_struct& j = c->compressor;
  c->destination.manager.init_destination = destination_init;
  c->destination.manager.empty_output_buffer = destination_empty;
  c->destination.manager.term_destination = destination_term;
  c->destination.out = out;
  j.dest = &c->destination.manager;

  const bool grey = image.format == PixelFormat::Grey8;
  j.image_width = JDIMENSION(image.width);
  j.image_height = JDIMENSION(band.rows);
  // libjpeg-turbo reads RGBA rows itself (the fourth byte skipped), with
  // the same colour conversion as for RGB.
  j.input_components = grey ? 1 : 4;
  j.in_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_RGBX;
  jpeg_set_defaults(&j);
  jpeg_set_quality(&j, quality, TRUE);
  jpeg_start_compress(&j, TRUE);
  while (j.next_scanline < j.image_height) {
    JSAMPROW row = const_cast<uint8_t*>(image.row(band.first_row + int32_t(j.next_scanline)));
    jpeg_write_scanlines(&j, &row, 1);
  }
  jpeg_finish_compress(&j);
  jpeg_destroy_compress(&j);
  return true;
}

// How a picture is cut into bands: each band but the last has band_rows
// rows, a whole number of MCU rows; interval is the MCUs of one band.
struct BandPlan {
  int32_t band_rows = 0;
  int32_t count = 1;
  int64_t interval = 0;
};

// The bands for image: one (the whole picture) for small pictures and
// where only one thread runs.
BandPlan plan_bands(const BitmapImage& image) {
  BandPlan plan;
  plan.band_rows = image.height;
  if (int64_t{image.width} * image.height < kBandedPixels) return plan;
  // libjpeg refuses larger pictures, which bands would hide from it.
  if (image.width > ImageWriter_JPEG::kMaxSide || image.height > ImageWriter_JPEG::kMaxSide) return plan;
  const int32_t threads = std::clamp(int32_t(std::thread::hardware_concurrency()), 1, kMaxThreads);
  const int32_t count = std::min(threads, image.height / kMinBandRows);
  if (count < 2) return plan;
  // libjpeg's defaults: RGB as YCbCr with chroma halved both ways (MCUs of
  // 16 x 16 pixels), grey in blocks of 8 x 8.
  const int32_t mcu = image.format == PixelFormat::Grey8 ? DCTSIZE : 2 * DCTSIZE;
  const int64_t mcus_per_row = (image.width + mcu - 1) / mcu;
  const int64_t mcu_rows = (image.height + mcu - 1) / mcu;
  const int64_t band_mcu_rows = std::min((mcu_rows + count - 1) / count, kMaxRestartInterval / mcus_per_row);
  if (band_mcu_rows < 1) return plan;
  plan.band_rows = int32_t(band_mcu_rows * mcu);
  plan.count = int32_t((image.height + plan.band_rows - 1) / plan.band_rows);
  plan.interval = band_mcu_rows * mcus_per_row;
  return plan;
}

// Where the parts of libjpeg's output lie: its frame header (SOF) and scan
// header (SOS) segments, the scan's coded data, and the end marker.
struct Layout {
  size_t frame = 0;
  size_t scan = 0;
  size_t data = 0;
  size_t end = 0;
};

// The layout of one of encode's outputs; false when it is not as libjpeg writes.
bool find_layout(const std::vector<uint8_t>& jpeg, Layout* layout) {
  const size_t size = jpeg.size();
  if (size < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8 || jpeg[size - 2] != 0xFF || jpeg[size - 1] != 0xD9)
    return false;
  bool frame = false;
  for (size_t pos = 2; pos + 4 <= size;) {
    if (jpeg[pos] != 0xFF) return false;
    const uint8_t marker = jpeg[pos + 1];
    const size_t length = size_t(jpeg[pos + 2]) << 8 | jpeg[pos + 3];
    if (marker == 0xC0) {
      layout->frame = pos;
      frame = true;
    }
    if (marker == 0xDA) {
      layout->scan = pos;
      layout->data = pos + 2 + length;
      layout->end = size - 2;
      return frame && layout->data <= layout->end;
    }
    pos += 2 + length;
  }
  return false;
}

// The bands' outputs put together: the first band's headers with the whole
// height and a restart interval of one band, then the coded data of every
// band, a restart marker between two.
std::vector<uint8_t> join_bands(const std::vector<std::vector<uint8_t>>& bands, int32_t height, int64_t interval) {
  std::vector<Layout> layouts(bands.size());
  size_t total = 6;
  for (size_t i = 0; i < bands.size(); ++i) {
    if (!find_layout(bands[i], &layouts[i])) return {};
    total += bands[i].size() + 2;
  }
  std::vector<uint8_t> out;
  out.reserve(total);
  const std::vector<uint8_t>& first = bands[0];
  out.insert(out.end(), first.begin(), first.begin() + std::ptrdiff_t(layouts[0].scan));
  // The frame header: marker, length, precision, then the height.
  out[layouts[0].frame + 5] = uint8_t(height >> 8);
  out[layouts[0].frame + 6] = uint8_t(height & 0xFF);
  const uint8_t restart[] = {0xFF, 0xDD, 0x00, 0x04, uint8_t(interval >> 8), uint8_t(interval & 0xFF)};
  out.insert(out.end(), std::begin(restart), std::end(restart));
  out.insert(out.end(), first.begin() + std::ptrdiff_t(layouts[0].scan), first.begin() + std::ptrdiff_t(layouts[0].end));
  for (size_t i = 1; i < bands.size(); ++i) {
    out.push_back(0xFF);
    out.push_back(uint8_t(0xD0 + ((i - 1) & 7)));
    out.insert(out.end(), bands[i].begin() + std::ptrdiff_t(layouts[i].data),
               bands[i].begin() + std::ptrdiff_t(layouts[i].end));
  }
  out.push_back(0xFF);
  out.push_back(0xD9);
  return out;
}

// Encodes image in the plan's bands on up to kMaxThreads threads, this one
// among them; empty after a library error in any band, or when an output
// is not laid out as expected.
std::vector<uint8_t> encode_in_bands(const BitmapImage& image, const BandPlan& plan, int quality) {
  std::vector<std::vector<uint8_t>> outputs(size_t(plan.count));
  std::vector<char> failed(size_t(plan.count), 0);
  std::atomic<int32_t> next{0};
  const auto work = [&] {
    for (int32_t i = next++; i < plan.count; i = next++) {
      const Band band{i * plan.band_rows, std::min(plan.band_rows, image.height - i * plan.band_rows)};
      JpegEncoderContext context{};
      if (!encode(&context, image, band, quality, &outputs[size_t(i)])) failed[size_t(i)] = 1;
    }
  };
  std::vector<std::thread> helpers;
  for (int32_t t = 1; t < std::min(plan.count, kMaxThreads); ++t) {
    try {
      helpers.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // the threads there are take the bands
    }
  }
  work();
  for (std::thread& helper : helpers) helper.join();
  if (std::find(failed.begin(), failed.end(), 1) != failed.end()) return {};
  return join_bands(outputs, image.height, plan.interval);
}

}  // namespace

std::vector<uint8_t> ImageWriter_JPEG::write(const std::shared_ptr<BitmapImage>& image,
                                             const std::shared_ptr<void>&) {
  std::vector<uint8_t> out;
  if (!image || !image->data) return out;
  if (image->format != PixelFormat::RGBA8 && image->format != PixelFormat::Grey8) return out;
  const BandPlan plan = plan_bands(*image);
  if (plan.count > 1) {
    out = encode_in_bands(*image, plan, quality_);
    if (!out.empty()) return out;
  }
  JpegEncoderContext context{};
  if (!encode(&context, *image, Band{0, image->height}, quality_, &out)) out.clear();
  return out;
}

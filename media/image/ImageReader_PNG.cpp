#include "media/image/ImageReader_PNG.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/stat.h>

#include <png.h>

#include "base/core/VNError_OutOfMemory.h"
#include "media/image/ImageLoading.h"
#include "media/image/RowDownscaler.h"
#include "media/image/VNError_ImageReader_CannotReadImage.h"
#include "media/image/VNError_ImageReader_CorruptedImage.h"
#include "media/image/VNError_ImageReader_ReaderError.h"

// libpng reports errors by a long jump back to the setjmp of the function
// that called it. Those functions hold only plain data, and VNError and
// BitmapImage results are built after they return.
struct PngReadState {
  png_structp png;
  png_infop info;
  const uint8_t* next;  // memory source: next unread byte
  size_t remaining;     // and the bytes left
  std::FILE* file;
  size_t allocation_limit;  // the largest block libpng may ask for

  void release() {
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    png = nullptr;
    info = nullptr;
    if (file) std::fclose(file);
    file = nullptr;
  }
};

namespace {

// libpng allocates a chunk's buffer from the length the chunk claims, before
// reading it: a 1 KB file claiming a 2 GB eXIf chunk would get 2 GB. No chunk
// is longer than the data it comes from, and libpng's own row buffers stay
// far below this floor.
constexpr size_t kMinAllocationLimit = size_t(64) << 20;

png_voidp png_limited_malloc(png_structp png, png_alloc_size_t size) {
  auto* s = static_cast<PngReadState*>(png_get_mem_ptr(png));
  if (s && size > s->allocation_limit) return nullptr;
  return std::malloc(size);
}

void png_limited_free(png_structp, png_voidp pointer) { std::free(pointer); }

void png_read_from_memory(png_structp png, png_bytep destination, size_t length) {
  auto* s = static_cast<PngReadState*>(png_get_io_ptr(png));
  // libpng expects the whole count: a short read would leave its buffer
  // unfilled, so data cut short is a libpng error.
  if (length > s->remaining) png_error(png, "read past the end of the data");
  std::memcpy(destination, s->next, length);
  s->next += length;
  s->remaining -= length;
}

// What the header read found.
struct PngHeader {
  uint32_t width;
  uint32_t height;
  const uint8_t* exif;  // libpng's copy, valid while the state lives
  uint32_t exif_size;
};

bool read_png_header(PngReadState* s, PngHeader* h) {
  if (setjmp(png_jmpbuf(s->png))) return false;
  if (s->file)
    png_init_io(s->png, s->file);
  else
    png_set_read_fn(s->png, s, png_read_from_memory);
  png_read_info(s->png, s->info);
  png_uint_32 w = 0, hh = 0;
  int depth = 0, colour = 0;
  png_get_IHDR(s->png, s->info, &w, &hh, &depth, &colour, nullptr, nullptr, nullptr);
  h->width = w;
  h->height = hh;
  png_uint_32 n = 0;
  png_bytep exif = nullptr;
  if (png_get_eXIf_1(s->png, s->info, &n, &exif) == PNG_INFO_eXIf) {
    h->exif = exif;
    h->exif_size = n;
  }
  return true;
}

// Requests the transformations to RGBA8 or Grey8 and updates the info.
bool prepare_png_output(PngReadState* s, bool* grey, bool* interlaced, size_t* row_bytes) {
  if (setjmp(png_jmpbuf(s->png))) return false;
  png_uint_32 w = 0, h = 0;
  int depth = 0, colour = 0;
  png_get_IHDR(s->png, s->info, &w, &h, &depth, &colour, nullptr, nullptr, nullptr);
  if (depth < 8) png_set_packing(s->png);
  if (depth == 16) png_set_strip_16(s->png);
  if (colour == PNG_COLOR_TYPE_PALETTE) png_set_expand(s->png);
  *grey = colour == PNG_COLOR_TYPE_GRAY;
  if (*grey) {
    if (depth < 8) png_set_expand_gray_1_2_4_to_8(s->png);
  } else {
    if (colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(s->png);
    if (colour == PNG_COLOR_TYPE_RGB || colour == PNG_COLOR_TYPE_PALETTE)
      png_set_filler(s->png, 255, PNG_FILLER_AFTER);
  }
  // With a transparency chunk, expand gives palette images their alpha;
  // for RGB images the chunk is ignored (the filler stands).
  png_set_interlace_handling(s->png);
  png_read_update_info(s->png, s->info);
  *interlaced = png_get_interlace_type(s->png, s->info) != PNG_INTERLACE_NONE;
  *row_bytes = png_get_rowbytes(s->png, s->info);
  return true;
}

bool read_png_whole(PngReadState* s, png_bytep* rows) {
  if (setjmp(png_jmpbuf(s->png))) return false;
  png_read_image(s->png, rows);
  png_read_end(s->png, s->info);
  return true;
}

bool read_png_rows(PngReadState* s, uint32_t height, uint8_t* row, RowDownscaler* downscaler) {
  if (setjmp(png_jmpbuf(s->png))) return false;
  for (uint32_t y = 0; y < height; ++y) {
    png_read_row(s->png, row, nullptr);
    downscaler->push_row(row);
  }
  png_read_end(s->png, s->info);
  return true;
}

VNErrorPtr failure(const VNErrorPtr& cause) { return cannot_read_image_error(cause); }
VNErrorPtr corrupted() { return failure(std::make_shared<VNError_ImageReader_CorruptedImage>()); }
VNErrorPtr reader_error() { return failure(std::make_shared<VNError_ImageReader_ReaderError>()); }

}  // namespace

void ImageReader_PNG::StateDeleter::operator()(PngReadState* state) const {
  state->release();
  delete state;
}

ImageReader_PNG::ImageReader_PNG() = default;

ImageReader_PNG::~ImageReader_PNG() = default;

VNResult<void> ImageReader_PNG::read_header() {
  state_.reset(new PngReadState{});
  size_t input_size = 0;
  if (source_kind_ == File) {
    state_->file = std::fopen(file_path_.to_string().c_str(), "rb");
    if (!state_->file) return reader_error();
    struct stat st {};
    if (fstat(fileno(state_->file), &st) == 0 && st.st_size > 0) input_size = size_t(st.st_size);
  } else if (source_kind_ == OwnedBytes || source_kind_ == CallerMemory) {
    state_->next = data_;
    state_->remaining = size_t(data_size_);
    input_size = state_->remaining;
  } else {
    return reader_error();
  }
  state_->allocation_limit = std::max(kMinAllocationLimit, input_size);
  state_->png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr, state_.get(),
                                         png_limited_malloc, png_limited_free);
  if (!state_->png) return reader_error();
  state_->info = png_create_info_struct(state_->png);
  if (!state_->info) return reader_error();
  PngHeader header{};
  if (!read_png_header(state_.get(), &header)) return corrupted();
  width_ = header.width;
  height_ = header.height;
  if (header.exif) exif_data_.assign(header.exif, header.exif + header.exif_size);
  return {};
}

std::string ImageReader_PNG::get_mime_type() const { return "image/png"; }

VNResult<std::shared_ptr<BitmapImage>> ImageReader_PNG::decode(const DecodeLimits& limits, double* scale) {
  if (!state_ || !state_->png) return reader_error();
  bool grey = false, interlaced = false;
  size_t row_bytes = 0;
  if (!prepare_png_output(state_.get(), &grey, &interlaced, &row_bytes)) return corrupted();
  const PixelFormat format = grey ? PixelFormat::Grey8 : PixelFormat::RGBA8;
  // libpng limits the size to 1,000,000 pixels a side, so both fit int32.
  const int32_t w = int32_t(width_), h = int32_t(height_);
  // libpng writes row_bytes per row: anything but the bitmap's row would overrun it.
  if (row_bytes != size_t(w) * size_t(bytes_per_pixel(format))) return corrupted();
  RowDownscaler downscaler(w, h, format, limits.max_pixels, limits.max_edge);
  std::shared_ptr<BitmapImage> image;
  double factor = 1.0;
  if (downscaler.is_full_size() || interlaced) {
    auto created = BitmapImage::create(w, h, format);
    if (!created.ok()) return failure(created.get_error());
    image = created.value();
    std::vector<png_bytep> rows;
    try {
      rows.resize(size_t(h));
    } catch (const std::bad_alloc&) {
      return failure(std::make_shared<VNError_OutOfMemory>(int64_t(h) * int64_t(sizeof(png_bytep)), true));
    }
    for (int32_t y = 0; y < h; ++y) rows[size_t(y)] = image->row(y);
    if (!read_png_whole(state_.get(), rows.data())) return corrupted();
  } else {
    auto allocated = downscaler.allocate_output();
    if (!allocated.ok()) return failure(allocated.get_error());
    std::vector<uint8_t> row(size_t(w) * bytes_per_pixel(format), 0);
    if (!read_png_rows(state_.get(), height_, row.data(), &downscaler)) return corrupted();
    image = downscaler.get_output();
    factor = double(downscaler.get_factor());
  }
  if (scale) *scale = factor;
  return image;
}

VNResult<ImageSize> ImageReader_PNG::get_size() const { return ImageSize{width_, height_}; }

std::vector<uint8_t> ImageReader_PNG::get_exif_data() const { return exif_data_; }

int ImageReader_PNG::get_orientation() const { return orientation_from_exif_data(exif_data_); }

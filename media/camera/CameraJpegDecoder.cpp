#include "media/camera/CameraJpegDecoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include "media/image/BitmapImage.h"

// Everything libjpeg touches, as plain data: a library error long-jumps back
// to `jump`, so no object with a destructor lives between a setjmp and the
// library calls.
struct CameraJpegContext {
  jpeg_error_mgr error;
  std::jmp_buf jump;
  jpeg_decompress_struct decompressor;
  bool created = false;
};

namespace {

// libjpeg's working memory for one frame; a header may claim far more.
constexpr long kMaxFrameLibraryMemory = 1L << 28;

void camera_jpeg_error_exit(j_common_ptr info) {
  auto* context = static_cast<CameraJpegContext*>(info->client_data);
  std::longjmp(context->jump, 1);
}

// Corrupt frames are common on a camera; their warnings are not printed.
void camera_jpeg_quiet(j_common_ptr, int) {}

bool camera_jpeg_header(CameraJpegContext* c, const uint8_t* data, unsigned long size) {
  c->decompressor.err = jpeg_std_error(&c->error);
  c->error.error_exit = camera_jpeg_error_exit;
  c->error.emit_message = camera_jpeg_quiet;
  c->decompressor.client_data = c;
  if (setjmp(c->jump)) return false;
  jpeg_CreateDecompress(&c->decompressor, JPEG_LIB_VERSION, sizeof(jpeg_decompress_struct));
  c->created = true;
  c->decompressor.mem->max_memory_to_use = kMaxFrameLibraryMemory;
  jpeg_mem_src(&c->decompressor, data, size);
  jpeg_read_header(&c->decompressor, TRUE);
  c->decompressor.out_color_space = JCS_EXT_RGBA;
  jpeg_calc_output_dimensions(&c->decompressor);
  return true;
}

// Rows below `rows` are decoded into the picture, straight when `scratch`
// is null, else through it (then `columns` pixels of each are kept).
bool camera_jpeg_rows(CameraJpegContext* c, uint8_t* data, int32_t stride, int32_t rows, int32_t columns,
                      uint8_t* scratch) {
  if (setjmp(c->jump)) return false;
  jpeg_decompress_struct& d = c->decompressor;
  jpeg_start_decompress(&d);
  while (d.output_scanline < d.output_height && int32_t(d.output_scanline) < rows) {
    uint8_t* target = data + int64_t(d.output_scanline) * stride;
    JSAMPROW row = scratch ? scratch : target;
    jpeg_read_scanlines(&d, &row, 1);
    if (scratch) std::memcpy(target, scratch, size_t(columns) * 4);
  }
  // The rows below the frame are not needed.
  jpeg_abort_decompress(&d);
  return true;
}

}  // namespace

CameraJpegDecoder::CameraJpegDecoder() : context_(std::make_unique<CameraJpegContext>()) {}

CameraJpegDecoder::~CameraJpegDecoder() {
  if (context_->created) jpeg_destroy_decompress(&context_->decompressor);
}

bool CameraJpegDecoder::read_header(const uint8_t* data, size_t size, uint64_t max_pixels) {
  if (!data || size == 0 || context_->created) return false;
  if (!camera_jpeg_header(context_.get(), data, static_cast<unsigned long>(size))) return false;
  const uint64_t pixels = uint64_t(context_->decompressor.output_width) * context_->decompressor.output_height;
  return pixels > 0 && pixels <= max_pixels;
}

int32_t CameraJpegDecoder::width() const { return int32_t(context_->decompressor.output_width); }

int32_t CameraJpegDecoder::height() const { return int32_t(context_->decompressor.output_height); }

bool CameraJpegDecoder::decode_into(BitmapImage& picture) {
  const int32_t columns = std::min(picture.width, width());
  const int32_t rows = std::min(picture.height, height());
  if (columns < picture.width || rows < picture.height) picture.fill(0x000000ffu);
  uint8_t* scratch = nullptr;
  if (width() != picture.width) {
    row_.resize(size_t(width()) * 4);
    scratch = row_.data();
  }
  return camera_jpeg_rows(context_.get(), picture.data, picture.bytes_per_row, rows, columns, scratch);
}

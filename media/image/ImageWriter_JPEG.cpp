#include "media/image/ImageWriter_JPEG.h"

#include <csetjmp>
#include <cstdio>
#include <new>

#include <jpeglib.h>
#include <jerror.h>

namespace {

// The output grows in steps of this many bytes.
constexpr size_t kOutputStep = 16384;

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

// Encodes the image into *out. Returns false after a library error.
bool encode(JpegEncoderContext* c, const BitmapImage& image, int quality, std::vector<uint8_t>* out) {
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
  j.image_height = JDIMENSION(image.height);
  // libjpeg-turbo reads RGBA rows itself (the fourth byte skipped), with
  // the same colour conversion as for RGB.
  j.input_components = grey ? 1 : 4;
  j.in_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_RGBX;
  jpeg_set_defaults(&j);
  jpeg_set_quality(&j, quality, TRUE);
  jpeg_start_compress(&j, TRUE);
  while (j.next_scanline < j.image_height) {
    JSAMPROW row = const_cast<uint8_t*>(image.row(int32_t(j.next_scanline)));
    jpeg_write_scanlines(&j, &row, 1);
  }
  jpeg_finish_compress(&j);
  jpeg_destroy_compress(&j);
  return true;
}

}  // namespace

std::vector<uint8_t> ImageWriter_JPEG::write(const std::shared_ptr<BitmapImage>& image,
                                             const std::shared_ptr<void>&) {
  std::vector<uint8_t> out;
  if (!image || !image->data) return out;
  if (image->format != PixelFormat::RGBA8 && image->format != PixelFormat::Grey8) return out;
  JpegEncoderContext context{};
  if (!encode(&context, *image, quality_, &out)) out.clear();
  return out;
}

#include "media/image/ImageWriter_PNG.h"

#include <csetjmp>
#include <algorithm>
#include <new>

#include <png.h>

namespace {

void png_append_to_vector(png_structp png, png_bytep bytes, size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  bool ok = true;
  try {
    out->insert(out->end(), bytes, bytes + length);
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  // Outside the catch block: the long jump must not skip the exception's cleanup.
  if (!ok) png_error(png, "out of memory");
}

void png_flush_nothing(png_structp) {}

// Encodes through the row table into *out; false after a libpng error. Only
// plain data lives here: a libpng error jumps back to the setjmp.
bool encode(png_structp png, png_infop info, const BitmapImage& image, png_bytep* rows, std::vector<uint8_t>* out) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, out, png_append_to_vector, png_flush_nothing);
  png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 8,
               image.format == PixelFormat::RGBA8 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  return true;
}

}  // namespace

std::vector<uint8_t> ImageWriter_PNG::write(const std::shared_ptr<BitmapImage>& image,
                                            const std::shared_ptr<void>&) {
  std::vector<uint8_t> out;
  if (!image || !image->data) return out;
  if (image->format != PixelFormat::RGBA8 && image->format != PixelFormat::Grey8) return out;
  std::vector<png_bytep> rows(size_t(std::max(image->height, 0)));
  for (int32_t y = 0; y < image->height; ++y) rows[size_t(y)] = image->row(y);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return out;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return out;
  }
  if (!encode(png, info, *image, rows.data(), &out)) out.clear();
  png_destroy_write_struct(&png, &info);
  return out;
}

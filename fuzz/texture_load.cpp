// Bytes -> TextureGenerator_ImageReader::load within a budget picked by the
// first byte, then the upload of every tile of a grid whose tile size the
// same byte picks: each rectangle must lie inside the decoded pixels, and
// its last pixel is read. Shares the seed corpus of the image readers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "editcore/graphics/textures/GLTextureHandle.h"
#include "editcore/graphics/textures/TextureGenerator_ImageReader.h"
#include "editcore/graphics/textures/TextureRenderer.h"
#include "media/image/BitmapImage.h"
#include "media/image/ImageReader.h"

namespace {

class CheckingRenderer : public TextureRenderer {
 public:
  explicit CheckingRenderer(const BitmapImage& image) : image_(image) {}
  std::shared_ptr<GLTextureHandle> create_texture_handle(std::shared_ptr<TextureGenerator>) override { return nullptr; }
  void draw_texture(GLTextureHandle&, bool, double, double, float, float, float, float, float, float, float) override {}
  void delete_texture_tiles(GLTextureHandle&) override {}
  void upload_texture_image(const uint8_t* data, int32_t stride, uint32_t format, int32_t x, int32_t y, int32_t width,
                            int32_t height) override {
    const int bpp = format == kTextureFormatRGBA ? 4 : format == kTextureFormatLuminance ? 1 : 0;
    if (data != image_.data || stride != image_.bytes_per_row || bpp != bytes_per_pixel(image_.format)) std::abort();
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > image_.width || y + height > image_.height)
      std::abort();
    volatile uint8_t sink = data[int64_t(y + height - 1) * stride + int64_t(x + width) * bpp - 1];
    (void)sink;
  }

 private:
  const BitmapImage& image_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::vector<uint8_t> bytes(data + 1, data + size);
  // JPEG goes down to 1/8 at most: a claimed 65500 x 65500 still decodes 67
  // million pixels of nothing. Such claims are left to the reader's target.
  if (auto probe = ImageReader::create_for_bytes(bytes); probe.ok() && probe.value()->read_header().ok()) {
    auto claimed = probe.value()->get_size();
    if (claimed.ok() && uint64_t(claimed.value().width) * claimed.value().height > (uint64_t(1) << 26)) return 0;
  }
  TextureGenerator_ImageReader generator;
  generator.max_pixels = (uint32_t(data[0]) + 1) * 1024;
  if (generator.load(bytes)) return 0;
  const auto image = generator.get_image();
  if (!image || generator.get_size().width != image->width || generator.get_size().height != image->height)
    std::abort();
  GLTextureHandle handle(nullptr, {});
  handle.make_grid(generator.get_size(), 1 + data[0] % 64);
  CheckingRenderer renderer(*image);
  generator.begin_upload();
  for (int32_t i = 0; i < handle.rows; ++i)
    for (int32_t j = 0; j < handle.columns; ++j) generator.upload(renderer, handle.tile_rect(i, j));
  generator.end_upload();
  if (generator.has_new_image()) std::abort();
  return 0;
}

#pragma once
// A texture generator over an in-memory RGBA or grey bitmap, whose size,
// image and new-frame flag the test sets; it uploads rectangles of the
// bitmap like the image generator and counts the hooks.

#include <memory>
#include <utility>

#include "editcore/graphics/textures/TextureGenerator.h"
#include "editcore/graphics/textures/TextureRenderer.h"
#include "media/image/BitmapImage.h"

class FakeTextureGenerator : public TextureGenerator {
 public:
  // Takes image (may be empty: no image) and reports its size.
  void set_image(std::shared_ptr<BitmapImage> next) {
    image = std::move(next);
    size = image ? TextureSize{image->width, image->height} : TextureSize{};
    new_frame = image != nullptr;
  }

  TextureSize get_size() const override { return size; }
  bool has_image() const override { return image != nullptr; }
  bool has_new_image() const override { return new_frame; }
  void begin_upload() override {
    ++begins;
    new_frame = false;
  }
  void upload(TextureRenderer& renderer, const TextureRect& rect) override {
    ++uploads;
    if (!image) return;
    renderer.upload_texture_image(image->data, image->bytes_per_row,
                                  image->format == PixelFormat::Grey8 ? kTextureFormatLuminance : kTextureFormatRGBA,
                                  rect.x, rect.y, rect.width, rect.height);
  }
  void end_upload() override { ++ends; }

  std::shared_ptr<BitmapImage> image;
  TextureSize size;
  bool new_frame = false;
  int begins = 0, uploads = 0, ends = 0;
};

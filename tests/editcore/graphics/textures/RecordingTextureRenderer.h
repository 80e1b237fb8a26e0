/*
 * Hands out handles that refer back to the renderer weakly and only notes the calls made on it;
 * drawing never asks the generator for pixels, so a draw adds no upload.
 */
#pragma once
// A texture renderer without GL: it makes handles and records what textures
// ask of it, so that the texture classes' own logic is checked without a
// context.

#include <memory>
#include <utility>
#include <vector>

#include "editcore/graphics/textures/GLTextureHandle.h"
#include "editcore/graphics/textures/TextureRenderer.h"

// Must be owned by a shared_ptr: otherwise weak_from_this gives an empty reference, and each new
// handle would look as if its renderer had gone.
class RecordingTextureRenderer : public TextureRenderer, public std::enable_shared_from_this<RecordingTextureRenderer> {
 public:
  struct Upload {
    // Points into the caller's pixels without copying them, so it is valid only while they live.
    const uint8_t* data;
    int32_t stride;
    uint32_t format;
    TextureRect rect;
  };
  struct Draw {
    const GLTextureHandle* handle;
    bool mirror;
    double x, y;
    float width, height, angle, saturation, brightness, contrast, opacity;
  };

  std::shared_ptr<GLTextureHandle> create_texture_handle(std::shared_ptr<TextureGenerator> generator) override {
    ++handles_made;
    return std::make_shared<GLTextureHandle>(std::move(generator), weak_from_this());
  }
  void draw_texture(GLTextureHandle& handle, bool mirror, double x, double y, float width, float height, float angle,
                    float saturation, float brightness, float contrast, float opacity) override {
    draws.push_back(Draw{&handle, mirror, x, y, width, height, angle, saturation, brightness, contrast, opacity});
  }
  // Keeps the address alone. The handle may be gone afterwards, so tests compare these pointers
  // and do not follow them.
  void delete_texture_tiles(GLTextureHandle& handle) override { deleted.push_back(&handle); }
  void upload_texture_image(const uint8_t* data, int32_t stride, uint32_t format, int32_t x, int32_t y, int32_t width,
                            int32_t height) override {
    uploads.push_back(Upload{data, stride, format, TextureRect{x, y, width, height}});
  }

  int handles_made = 0;
  std::vector<Draw> draws;
  std::vector<const GLTextureHandle*> deleted;
  std::vector<Upload> uploads;
};

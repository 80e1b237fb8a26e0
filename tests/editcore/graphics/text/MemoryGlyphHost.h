#pragma once
// A drawing interface that keeps glyph textures in memory and records what
// is drawn, so that the font manager is tested without a display.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "editcore/support/FakeGraphics.h"
#include "editcore/graphics/text/GlyphTextureHost.h"

class MemoryGlyphHost : public FakeGraphics, public GlyphTextureHost {
 public:
  struct Texture {
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;
  };
  struct Quad {
    uint32_t texture;
    float left, top, width, height;
    double x, y, dx, dy;
    float r, g, b, a;
  };
  struct Frame {
    std::vector<GPoint> points;
    uint32_t argb;
  };

  double scale = 1.0;                  // what glyph_display_scale returns
  std::map<uint32_t, Texture> textures;  // live textures by name
  std::vector<uint32_t> deleted;       // deleted names in order
  std::vector<Quad> quads;             // drawn glyph quads in order
  std::vector<Frame> frames;           // drawn frames in order
  int uploads = 0;

  double glyph_display_scale() override { return scale; }
  uint32_t upload_glyph_texture(int width, int height, const unsigned char* alpha) override {
    ++uploads;
    Texture& t = textures[next_];
    t.width = width;
    t.height = height;
    t.pixels.assign(alpha, alpha + static_cast<size_t>(width) * height);
    return next_++;
  }
  void delete_glyph_texture(uint32_t name) override {
    textures.erase(name);
    deleted.push_back(name);
  }
  void draw_glyph_quad(uint32_t texture, float left, float top, float width, float height, double x, double y,
                       double dx, double dy, float r, float g, float b, float a) override {
    quads.push_back({texture, left, top, width, height, x, y, dx, dy, r, g, b, a});
  }
  void draw_frame(const std::vector<GPoint>& points, uint32_t argb) override { frames.push_back({points, argb}); }

 private:
  uint32_t next_ = 1;
};

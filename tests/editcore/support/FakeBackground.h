#pragma once
// A background for graphics tests: a content area, an optional clear colour
// and a drawing callback.

#include <functional>

#include "editcore/graphics/backgrounds/GLBackgroundImage.h"

class FakeBackground : public GLBackgroundImage {
 public:
  BoundingBox get_content_area() const override { return content_area; }
  bool has_clear_color() const override { return with_clear_color; }
  uint32_t get_clear_color() const override { return clear_color; }
  void draw(EditCoreGraphics* graphics) override {
    ++draws;
    if (on_draw) on_draw(graphics);
  }

  BoundingBox content_area{-500, -500, 1000, 1000};
  bool with_clear_color = false;
  uint32_t clear_color = 0;  // 0xRRGGBB
  std::function<void(EditCoreGraphics*)> on_draw;
  int draws = 0;
};

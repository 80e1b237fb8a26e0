#pragma once
// A background for graphics tests: a content area, an optional clear colour
// and a drawing callback; the rest answers as a plain, unrotated canvas.

#include <functional>

#include <nlohmann/json.hpp>

#include "editcore/fileformat/FileVersionInfo.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage.h"

class FakeBackground : public GLBackgroundImage {
 public:
  bool has_fixed_extent() const override { return true; }
  BoundingBox get_content_area() const override { return content_area; }
  BoundingBox get_image_area() const override { return content_area; }
  bool has_pixel_resolution() const override { return false; }
  double get_pixels_per_unit() const override { return 1; }
  bool has_clear_color() const override { return with_clear_color; }
  uint32_t get_clear_color() const override { return clear_color; }
  bool is_image_based() const override { return false; }
  void set_rotation(float degrees) override { rotation = degrees; }
  float get_rotation() const override { return rotation; }
  VNResult<void> readJson(JsonParser&, const Path&, BkgImageLoadMode) override { return {}; }
  // Raises version to required_version when that is above 0.
  nlohmann::json writeJson(FileVersionInfo& version) const override {
    if (required_version > 0) version.set_required_version(required_version);
    return {{"class", "fake"}};
  }
  VNResult<void> initGL() override { return {}; }
  void releaseGL() override {}
  void draw(EditCoreGraphics* graphics) override {
    ++draws;
    if (on_draw) on_draw(graphics);
  }

  BoundingBox content_area{-500, -500, 1000, 1000};
  bool with_clear_color = false;
  uint32_t clear_color = 0;  // 0xRRGGBB
  float rotation = 0;        // degrees
  std::function<void(EditCoreGraphics*)> on_draw;
  int draws = 0;
  CoreVersion required_version = 0;  // 0: writing needs no particular format
};

#pragma once
// The background of a blank canvas: a clear colour under a two-level grid
// of coarse and fine lines, framed by a border. Typing the length of one
// coarse cell (the unit distance) gives the canvas a real scale through the
// editing core's implicit reference.

#include <cstdint>
#include <string>

#include "editcore/graphics/backgrounds/CanvasColorScheme.h"
#include "editcore/graphics/backgrounds/CanvasPattern.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage.h"
#include "editcore/units/DisplayedValue.h"


class GLBackgroundImage_Canvas : public GLBackgroundImage {
 public:
  // Spacing of the coarse lines in image units; never stored.
  static constexpr float kGridUnit = 125.0f;
  // Subdivisions of a new canvas.
  static constexpr int32_t kDefaultSubdivisions = 5;
  // Subdivisions the canvas keeps at most (0 draws no fine lines).
  static constexpr int32_t kMaxSubdivisions = 20;

  // White preset, grid pattern, 5 subdivisions, no unit distance.
  GLBackgroundImage_Canvas();

  bool is_bounded() const override { return false; }
  // The canvas area (−10000, −10000, 20000, 20000).
  BoundingBox get_extent() const override;
  bool has_fixed_extent() const override { return false; }
  // The box from (−1000, −1000) to (0, 0).
  BoundingBox get_content_area() const override;
  BoundingBox get_image_area() const override { return get_content_area(); }
  bool has_pixel_resolution() const override { return false; }
  double get_pixels_per_unit() const override { return 2.0; }
  // Whether a unit distance is set.
  bool has_implicit_dpi() const override;
  // The unit distance divided by the grid unit; undefined while none is set.
  DimensionValue get_implicit_unit_length() const override;
  bool has_clear_color() const override { return true; }
  uint32_t get_clear_color() const override { return scheme_.clear_color; }
  bool is_image_based() const override { return false; }
  // Ignored: a canvas never turns.
  void set_rotation(float) override {}
  float get_rotation() const override { return 0.0f; }
  // Never fails; problems of types are left in the parser.
  VNResult<void> readJson(JsonParser& parser, const Path& base_dir, BkgImageLoadMode mode) override;
  nlohmann::json writeJson(FileVersionInfo& version) const override;
  bool is_canvas() const override { return true; }
  VNResult<void> initGL() override { return {}; }
  void releaseGL() override {}
  // Grid passes (when the pattern is grid), then the border.
  void draw(EditCoreGraphics* graphics) override;

  // Setters, each in its undo step "bkg:canvas:…". A colour change makes
  // the preset custom; choosing custom changes nothing.
  void set_preset(CanvasPreset preset);
  void set_clear_color(uint32_t argb);
  void set_coarse_grid_color(uint32_t argb);
  void set_fine_grid_color(uint32_t argb);
  void set_pattern(CanvasPattern pattern);
  // Clamped to 0 … kMaxSubdivisions.
  void set_num_subdivisions(int32_t n);
  // Sets the unit distance from typed text ("1 m") and keeps owner's implicit
  // reference in step: added when missing, recomputed on a change. A text
  // that is no complete length, or an undefined or zero one, clears the unit
  // distance and removes the implicit reference. owner may be null.
  void set_unit_distance(BackgroundOwner* owner, const std::string& text);

  // The colour scheme with its preset.
  const CanvasColorScheme& get_color_scheme() const { return scheme_; }
  CanvasPattern get_pattern() const { return pattern_; }
  int32_t get_num_subdivisions() const { return subdivisions_; }
  // The unit distance as typed; string format Undefined when not set.
  const DisplayedValue& get_unit_distance() const { return unit_distance_; }
  // Whether a unit distance is set, so that grid units measure real lengths.
  bool is_calibrated() const { return unit_distance_ != unset_unit_distance(); }

 private:
  // The unit distance that means "not set".
  static DisplayedValue unset_unit_distance();
  bool store_color(uint32_t& slot, uint32_t argb);

  int32_t subdivisions_ = kDefaultSubdivisions;
  CanvasPattern pattern_ = CanvasPattern::grid;
  DisplayedValue unit_distance_ = unset_unit_distance();
  CanvasColorScheme scheme_;
};

#pragma once
// The background of a live-video document: the picture of a camera under
// the elements, covering about 1024 × 768 image units centred on the origin
// like a photo. It keeps the camera's settings (which camera, which frame size),
// takes its frames from a live texture generator of the camera's back end
// and draws the newest one at every draw, mirrored, turned and with colour
// processing; until the first frame it draws the generator's placeholder
// untouched. It can pause the picture and grab the frame as the user sees
// it. Everything but the frame listener runs on the GL thread of the
// document (see BackgroundImage); the listener runs on the camera's
// delivery thread and only asks the owner for a redraw.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "editcore/graphics/backgrounds/BitmapImageProvider.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage.h"
#include "editcore/graphics/backgrounds/ImageProcessingParameters.h"

class CameraSpec;
class GLTextureHandle;
class TextureGenerator_Camera;

class BkgImage_Camera : public GLBackgroundImage, public ImageProcessingParameters, public BitmapImageProvider {
 public:
  // No camera, rotation 0, no flip, neutral colour processing; detached.
  BkgImage_Camera();
  // No frame listener runs once this returns.
  ~BkgImage_Camera() override;

  bool is_bounded() const override { return true; }
  // The picture's area in image units; empty without a camera.
  BoundingBox get_extent() const override { return extent_; }
  bool has_fixed_extent() const override { return true; }
  BoundingBox get_content_area() const override { return extent_; }
  BoundingBox get_image_area() const override { return extent_; }
  bool has_pixel_resolution() const override { return true; }
  // Delivered pixels per image unit; 1 until a camera is attached.
  double get_pixels_per_unit() const override { return pixels_per_unit_; }
  bool has_implicit_dpi() const override { return has_implicit_dpi_; }
  // Millimetres of one image unit through the implicit resolution;
  // undefined while none is set.
  DimensionValue get_implicit_unit_length() const override;
  bool has_clear_color() const override { return false; }
  uint32_t get_clear_color() const override { return 0; }
  bool needs_redraw() const override { return needs_redraw_; }
  // Always: the annotation file never holds the live picture.
  bool has_unsaved_content() const override { return true; }
  // Whether the generator is paused.
  bool is_still_image() const override;
  bool is_image_based() const override { return true; }
  // Undo step "bkg:rotation"; a rotation that is not finite is refused.
  void set_rotation(float degrees) override;
  float get_rotation() const override { return rotation_; }
  // Reads "background" with its "camera" and attaches that camera (the path
  // and mode are not used). The error of the camera's settings is returned as it is; a
  // size that is not positive or beyond the pixel cap gives
  // VNError_EditCore_CannotReadBackgroundImage. Either way everything stays
  // as it was. A camera that was streaming is stopped, and the new one is
  // started with the new settings.
  VNResult<void> readJson(JsonParser& parser, const Path& base_dir, BkgImageLoadMode mode) override;
  // {"class": "camera", "camera": the settings}, then the values that differ from their defaults.
  nlohmann::json writeJson(FileVersionInfo& version) const override;
  // Drops the texture handle (the context is current), so that the next
  // draw makes one in the new context.
  VNResult<void> initGL() override;
  // Drops the texture handle while the context is still current.
  void releaseGL() override;
  // Draws the placeholder untouched, or the newest frame mirrored, turned
  // and processed; nothing without a generator or a GL renderer.
  void draw(EditCoreGraphics* graphics) override;

  // The current picture, as get_current_image().
  std::shared_ptr<BitmapImage> get_bitmap() override { return get_current_image(); }

  // Colour processing, each in its undo step "bkg:image:…".
  void set_saturation(float value) override;
  void set_brightness(float value) override;
  void set_contrast(float value) override;
  void set_opacity(float value) override;
  float get_saturation() const override { return saturation_; }
  float get_brightness() const override { return brightness_; }
  float get_contrast() const override { return contrast_; }
  float get_opacity() const override { return opacity_; }

  // Attaches a camera (no undo step): a new generator from the registered
  // factories, showing its placeholder at the settings' delivered size, which
  // also gives the pixels per unit. Does not start it. A settings record without
  // positive sizes or beyond the pixel cap is refused and changes nothing:
  // the result is false then.
  bool set_camera_spec(const std::shared_ptr<const CameraSpec>& spec);
  // The attached settings; empty before one is.
  const std::shared_ptr<const CameraSpec>& get_camera_spec() const { return spec_; }
  // Starts the generator with the settings; VNError_UnknownCameraBackend when
  // there are no settings or no generator for it, else the generator's error.
  VNResult<void> start_camera();
  // Stops the generator when it runs.
  void stop_camera();
  // Pauses (true) or resumes the generator; no undo step.
  void set_paused(bool paused);
  // The camera's name as shown to the user; empty without a camera.
  std::string get_camera_name() const;
  // The generator's current picture, unflipped and unturned; empty without one.
  std::shared_ptr<BitmapImage> get_current_image() const;
  // A copy of the current picture as the user sees it: mirrored when the
  // flip is on, then turned by the quarter turn nearest to the rotation.
  // The current picture itself when neither applies; empty without a
  // picture or when a copy cannot be made.
  std::shared_ptr<BitmapImage> grab_frame() const;

  // Mirrors the picture left to right; undo step "bkg:camera:hflip".
  void set_hflip(bool flip);
  // Inverts the flip in the step "bkg:camera:hflip-toggle"; a rotation of
  // exactly 90 or 270 becomes the other one, so that the picture turns the
  // same way after mirroring.
  void toggle_hflip();
  bool get_hflip() const { return hflip_; }
  // The implicit resolution in dots per inch; meaningful while has_implicit_dpi().
  double get_implicit_dpi() const { return implicit_dpi_; }

  // The frame source; empty without a camera or a factory for its back end.
  const std::shared_ptr<TextureGenerator_Camera>& get_generator() const { return generator_; }
  // The renderer's handle; empty before the first draw and after a GL release.
  const std::shared_ptr<GLTextureHandle>& get_texture_handle() const { return texture_; }
  // Whether start_camera succeeded and stop_camera has not been called since.
  bool is_streaming() const { return streaming_; }

 private:
  struct FrameLink;

  // Whether the settings' sizes can be shown.
  static bool usable_spec(const CameraSpec& spec);
  void attach(const std::shared_ptr<const CameraSpec>& spec);
  void update_extent();
  void set_processing(float& slot, float value, const char* label);

  bool needs_redraw_ = true;
  std::shared_ptr<GLTextureHandle> texture_;
  std::shared_ptr<TextureGenerator_Camera> generator_;
  double pixels_per_unit_ = 1.0;
  std::shared_ptr<std::function<void()>> frame_listener_;
  std::shared_ptr<const CameraSpec> spec_;
  // What the frame listeners reach this background through.
  std::shared_ptr<FrameLink> link_;
  bool streaming_ = false;
  float rotation_ = 0.0f;
  double implicit_dpi_ = 0.0;
  bool has_implicit_dpi_ = false;
  float saturation_ = 1.0f;
  float brightness_ = 0.0f;
  float contrast_ = 1.0f;
  float opacity_ = 1.0f;
  bool hflip_ = false;
  BoundingBox extent_;
};

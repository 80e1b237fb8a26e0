#pragma once
// The background of an annotated photo: the data bundle's image file under
// the elements. The photo covers 1024 × 768 = 786432 square image units
// whatever its pixel count, centred on the origin; it keeps its rotation,
// the implicit resolution and scale ratio that give it a real scale without
// a drawn reference, its colour processing and drawing mode, and the EXIF
// data of its file. It reads the file only as far as the load mode asks.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "editcore/graphics/backgrounds/BitmapImageProvider.h"
#include "editcore/graphics/backgrounds/BkgDrawingMode.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage.h"
#include "editcore/graphics/backgrounds/ImageProcessingParameters.h"
#include "editcore/units/ScaleRatio.h"

class Exif;
class GLTexture_Reader;

class GLBackgroundImage_Native : public GLBackgroundImage,
                                 public ImageProcessingParameters,
                                 public BitmapImageProvider {
 public:
  // While it lives, photos loaded on this thread decode within pixels as
  // well (0 adds no limit): small off-screen renders such as thumbnails
  // need no more than their view shows, and the decoder then reads the
  // photo at a reduced scale.
  class ScopedDecodeBudget {
   public:
    explicit ScopedDecodeBudget(uint32_t pixels);
    ~ScopedDecodeBudget();
    ScopedDecodeBudget(const ScopedDecodeBudget&) = delete;
    ScopedDecodeBudget& operator=(const ScopedDecodeBudget&) = delete;

   private:
    uint32_t previous_;
  };

  // While one lives, full-image loads on this thread stream: the header is
  // read at once, the pixels are decoded on a thread of their own while the
  // caller goes on, and the texture takes them at its first upload. An
  // editor window opens this way, its decode overlapping the window's making.
  class ScopedStreamedDecode {
   public:
    ScopedStreamedDecode();
    ~ScopedStreamedDecode();
    ScopedStreamedDecode(const ScopedStreamedDecode&) = delete;
    ScopedStreamedDecode& operator=(const ScopedStreamedDecode&) = delete;

   private:
    bool previous_;
  };

  // Caller id of the photo's EXIF reads in the crash-log trace.
  static constexpr int kExifTraceId = 2531;

  // No image, rotation 0, neutral colour processing, scale 1 : 1; detached.
  GLBackgroundImage_Native();
  ~GLBackgroundImage_Native() override;

  // A photo of the image file at path, loaded as far as mode asks, turned as
  // the file's EXIF orientation says. A loading error comes wrapped in
  // VNError_EditCore_CannotReadBackgroundImage; an error of opening the
  // file's reader or reading its header comes as it is.
  static VNResult<std::shared_ptr<GLBackgroundImage_Native>> create_from_file(const Path& path,
                                                                                BkgImageLoadMode mode);

  bool is_bounded() const override { return true; }
  BoundingBox get_extent() const override { return extent_; }
  bool has_fixed_extent() const override { return true; }
  BoundingBox get_content_area() const override { return extent_; }
  BoundingBox get_image_area() const override { return extent_; }
  bool has_pixel_resolution() const override { return true; }
  // Picture pixels per image unit; 1 until the pixel size is known.
  double get_pixels_per_unit() const override { return pixels_per_unit_; }
  // Whether a usable implicit resolution is set.
  bool has_implicit_dpi() const override { return has_implicit_dpi_; }
  // Millimetres of one image unit through the implicit resolution, the image
  // scale and the scale ratio; undefined while no resolution is set.
  DimensionValue get_implicit_unit_length() const override;
  bool has_clear_color() const override { return false; }
  uint32_t get_clear_color() const override { return 0; }
  bool needs_redraw() const override { return needs_redraw_; }
  bool is_image_based() const override { return true; }
  // Undo step "bkg:rotation"; a rotation that is not finite is refused.
  void set_rotation(float degrees) override;
  float get_rotation() const override { return rotation_; }
  bool has_exif() const override { return has_exif_; }
  const Exif* get_exif() const override { return exif_.get(); }
  // Reads the older top-level "image" object, then "background"; a file
  // name that is not one plain path part fails with
  // VNError_EditCore_CannotReadBackgroundImage. Then loads the file with mode.
  VNResult<void> readJson(JsonParser& parser, const Path& base_dir, BkgImageLoadMode mode) override;
  nlohmann::json writeJson(FileVersionInfo& version) const override;
  // The image file: its last path part, its MIME type, kind 0.
  std::vector<AuxiliaryFile> get_auxiliary_files() const override;
  // The image path.
  std::optional<std::string> get_image_filename() const override { return image_path_; }
  // Drops the GL texture, so that the next draw uploads into the new context.
  VNResult<void> initGL() override;
  // Drops the GL texture.
  void releaseGL() override;
  // Draws the picture with its colour processing (invisible when hidden),
  // or through the draw override when one is set.
  void draw(EditCoreGraphics* graphics) override;
  // Replaces the picture's own draw (and its texture upload) while set; an
  // empty function restores it. An export draws only a window of the photo this way.
  void set_draw_override(std::function<void(EditCoreGraphics*)> draw) { draw_override_ = std::move(draw); }

  // Waits for the streamed decode of the photo; its error.
  VNErrorPtr wait_for_decode() override;

  // The decoded picture (decoded from the file again once the texture holds
  // it; the caller keeps it); empty unless fully loaded.
  std::shared_ptr<BitmapImage> get_bitmap() override;

  // Colour processing, each in its undo step "bkg:image:…"; a change asks
  // for a redraw through needs_redraw().
  void set_saturation(float value) override;
  void set_brightness(float value) override;
  void set_contrast(float value) override;
  void set_opacity(float value) override;
  float get_saturation() const override { return saturation_; }
  float get_brightness() const override { return brightness_; }
  float get_contrast() const override { return contrast_; }
  float get_opacity() const override { return opacity_; }

  // Sets the implicit resolution (dots per inch), undo step
  // "bkg:implicit-dpi", notifying "changed" on a change. A value that is not
  // finite and above 0 clears it instead, as reset_implicit_dpi does.
  void set_implicit_dpi(double dpi);
  // Clears the implicit resolution (the value stays), undo step
  // "bkg:implicit-dpi", notifying "changed" when one was set.
  void reset_implicit_dpi();
  // The implicit resolution in dots per inch; meaningful while has_implicit_dpi().
  double get_implicit_dpi() const { return implicit_dpi_; }
  // Stores the resolution the import confirmed (no undo step, no
  // notification); an unusable value clears it.
  void set_confirmed_implicit_dpi(double dpi);
  double get_confirmed_implicit_dpi() const { return confirmed_dpi_; }
  bool has_confirmed_implicit_dpi() const { return has_confirmed_dpi_; }
  // Copies the scale ratio, undo step "bkg:scale-ratio"; notifies "changed"
  // always, also when the ratio was equal.
  void set_scale_ratio(const ScaleRatio& ratio);
  // The real side (numerator) or image side (denominator) as a plain
  // number, undo steps "bkg:scale-numerator" and "bkg:scale-denominator".
  void set_scale_numerator(double value);
  void set_scale_denominator(double value);
  const ScaleRatio& get_scale_ratio() const { return scale_ratio_; }

  // Normal or hidden (drawn fully transparent).
  BkgDrawingMode get_drawing_mode() const { return drawing_mode_; }
  // Stored directly: the image settings set it with the other values.
  void set_drawing_mode(BkgDrawingMode mode) { drawing_mode_ = mode; }
  // Pixel size as loaded (decoded after a full load, the file's after a header read).
  int32_t get_width() const { return width_; }
  int32_t get_height() const { return height_; }
  // File pixels per loaded pixel along each axis.
  float get_image_scale() const { return image_scale_; }

  // What one draw hands the texture: the picture's rectangle in image units
  // (unswapped: the angle turns it), the angle in radians and the values of
  // the renderer's image program.
  struct DrawParameters {
    float width = 0, height = 0;
    float angle = 0;
    float saturation = 1, brightness = 0, contrast = 1, opacity = 1;
  };
  // The parameters of the next draw: a hidden picture gets saturation 1 and
  // opacity 0; brightness and contrast become the offset and multiplier.
  DrawParameters get_draw_parameters() const;

  // Whether rotation is an odd multiple of 90 degrees after rounding to
  // whole degrees; false for a rotation that is not finite.
  static bool is_quarter_turn(float rotation);
  // Told by the texture's generator that its picture changed: asks the owner for a redraw.
  void on_texture_changed();

 private:
  // Loads as far as mode asks; errors wrapped.
  VNResult<void> load_image(BkgImageLoadMode mode);
  void read_exif();
  void update_extent();
  bool pixel_size_known() const { return width_ > 0 && height_ > 0; }
  void set_processing(float& slot, float value, const char* label);

  std::string image_path_;
  int header_orientation_ = 1;  // EXIF orientation read by a header load
  bool needs_redraw_ = true;
  // The decoded picture as the renderer's texture; made by a full load.
  std::shared_ptr<GLTexture_Reader> texture_;
  std::shared_ptr<std::function<void()>> texture_listener_;
  double pixels_per_unit_ = 1.0;
  int32_t width_ = 0;
  int32_t height_ = 0;
  float image_scale_ = 1.0f;
  float rotation_ = 0.0f;
  double implicit_dpi_ = 0.0;
  bool has_implicit_dpi_ = false;
  double confirmed_dpi_ = 0.0;
  bool has_confirmed_dpi_ = false;
  ScaleRatio scale_ratio_;
  BkgDrawingMode drawing_mode_ = BkgDrawingMode::normal;
  float saturation_ = 1.0f;
  float brightness_ = 0.0f;
  float contrast_ = 1.0f;
  float opacity_ = 1.0f;
  BoundingBox extent_;
  std::unique_ptr<Exif> exif_;
  bool has_exif_ = false;
  std::function<void(EditCoreGraphics*)> draw_override_;
};

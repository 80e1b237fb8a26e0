#pragma once
// The background of an edited document, drawn first in every frame: a
// photo, a live camera picture or a blank canvas. It fixes the document's
// image coordinates: where the picture lies and how large it is in image
// units, its pixels per unit, its rotation and the implicit resolution that
// gives it a real scale without a drawn reference. Rectangles are in image
// units. One thread only: the one that owns the document's GL context.
//
// The kinds in this folder: the photo (GLBackgroundImage_Native: load modes,
// EXIF rotation, extent, implicit resolution, scale ratio and colour
// processing, drawn as a GLTexture_Reader texture); the live camera
// (BkgImage_Camera: a placeholder until the first frame, frames mirrored,
// turned and processed at the next draw, pause, grabbed stills, the generator
// replaced on every read); the blank canvas (GLBackgroundImage_Canvas: presets,
// grid lines, border, unit distance). BackgroundOwner is what a background sees
// of its owner; quarter turns and implicit resolutions are shared by all.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "base/core/EventDispatcher2.h"
#include "base/core/VNResult.h"
#include "editcore/fileformat/AuxiliaryFile.h"
#include "editcore/geometry/BoundingBox.h"
#include "editcore/graphics/backgrounds/BkgImageLoadMode.h"
#include "editcore/units/DimensionValue.h"

class BackgroundOwner;
class Exif;
class FileVersionInfo;
class JsonParser;
class Path;

class BackgroundImage {
 public:
  BackgroundImage() = default;
  BackgroundImage(const BackgroundImage&) = delete;
  BackgroundImage& operator=(const BackgroundImage&) = delete;
  virtual ~BackgroundImage();

  // Whether labels are laid out inside the extent (shrunk by 10 units)
  // rather than inside ±499990.
  virtual bool is_bounded() const;
  // The drawing area; the base answers the empty box.
  virtual BoundingBox get_extent() const;
  // Whether the document's extent comes from the background's rectangles
  // rather than from its elements.
  virtual bool has_fixed_extent() const = 0;
  // The rectangle stored as "content-area", the export extent when fixed.
  virtual BoundingBox get_content_area() const = 0;
  // The picture's rectangle; a canvas answers its content area.
  virtual BoundingBox get_image_area() const = 0;
  // Whether it is a pixel picture whose resolution can be shown.
  virtual bool has_pixel_resolution() const = 0;
  // Picture pixels per image unit.
  virtual double get_pixels_per_unit() const = 0;
  // A factor every background leaves at 1.
  virtual float get_unit_factor() const;
  // Whether an implicit resolution is set, so that the implicit unit length means something.
  virtual bool has_implicit_dpi() const;
  // The real length of one image unit (millimetres) that the implicit
  // resolution gives; the base answers an undefined value.
  virtual DimensionValue get_implicit_unit_length() const;
  // Whether the renderer clears the frame with get_clear_color().
  virtual bool has_clear_color() const = 0;
  // The clear colour as 0xRRGGBB (a higher byte is ignored).
  virtual uint32_t get_clear_color() const = 0;
  // Whether the background changed since it was last drawn.
  virtual bool needs_redraw() const;
  // Whether it shows content the annotation file does not hold (a live picture).
  virtual bool has_unsaved_content() const;
  // Whether the picture stands still.
  virtual bool is_still_image() const;
  // True for pictures (photo, camera), false for the canvas.
  virtual bool is_image_based() const = 0;
  // Rotates the picture about the origin (degrees).
  virtual void set_rotation(float degrees) = 0;
  // The rotation in degrees.
  virtual float get_rotation() const = 0;
  // Whether EXIF data was found in the image file.
  virtual bool has_exif() const;
  // The image file's EXIF data, owned by the background; null without.
  virtual const Exif* get_exif() const;
  // Reads the background from the annotation's top-level object the parser
  // stands on (it enters "background" itself); base_dir is the data bundle's
  // folder. Problems of types are left in the parser.
  virtual VNResult<void> readJson(JsonParser& parser, const Path& base_dir, BkgImageLoadMode mode) = 0;
  // The value of the member "background", "class" included; raises the
  // required format version where a key needs it.
  virtual nlohmann::json writeJson(FileVersionInfo& version) const = 0;
  // Files of the data bundle the background owns; the base has none.
  virtual std::vector<AuxiliaryFile> get_auxiliary_files() const;
  // Full path of the image file shown; the base has none.
  virtual std::optional<std::string> get_image_filename() const;
  // True for the blank canvas only.
  virtual bool is_canvas() const;

  // The editing core that holds the background, or null while detached.
  // Safe to ask on any thread (a camera asks on its delivery thread).
  BackgroundOwner* get_owner() const { return owner_.load(); }
  // Set by the editing core when it adopts the background (null: detached).
  // Waits for redraw requests of other threads still running on the old
  // owner, so that an owner which detaches itself is never called again.
  void set_owner(BackgroundOwner* owner);
  // Asks the owner, if any, for a redraw (flags as needsRedraw); safe on any
  // thread. Must not be called from within the owner's own needsRedraw.
  void request_owner_redraw(int flags);

  // Told when a value that gives the picture its real scale changes.
  EventDispatcher2<void()> changed;

 private:
  std::atomic<BackgroundOwner*> owner_{nullptr};
  std::mutex owner_calls_mutex_;
  std::condition_variable owner_calls_done_;
  int owner_calls_ = 0;
};

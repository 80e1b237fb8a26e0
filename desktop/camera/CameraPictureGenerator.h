#pragma once
// What both camera generators share: the size given to the placeholder, the
// current picture (the pale placeholder or a frame), the new-frame flag and
// the picture an upload takes at its beginning, all behind one lock, since
// frames arrive on the camera's thread while the renderer reads on the GL
// thread. A published picture is never written again.

#include <memory>
#include <mutex>

#include "editcore/graphics/textures/TextureGenerator_Camera.h"

class CameraPictureGenerator : public TextureGenerator_Camera {
 public:
  // The size given to create_placeholder; 0 x 0 before (frames do not change it).
  TextureSize get_size() const override;
  bool has_image() const override;
  // A frame arrived since the last begin_upload.
  bool has_new_image() const override;
  // Clears the new-frame flag and takes the current picture for this upload's tiles.
  void begin_upload() override;
  // Uploads the part of rect inside the picture taken (RGBA or grey as
  // luminance); a picture of another size than the texture is never read outside.
  void upload(TextureRenderer& renderer, const TextureRect& rect) override;
  // Tells the listeners.
  void end_upload() override;
  // Stores size and shows the pale live-video icon fitted into it.
  void create_placeholder(PixelSize size) override;
  bool shows_placeholder() const override;

 protected:
  // Makes picture the current one (none: the current one stays), sets the
  // new-frame flag and tells the listeners.
  void publish_frame(std::shared_ptr<BitmapImage> picture);

  mutable std::mutex picture_mutex_;  // guards the members below
  PixelSize size_;
  std::shared_ptr<BitmapImage> picture_;
  std::shared_ptr<BitmapImage> uploading_;
  bool shows_placeholder_ = false;
  bool new_frame_ = false;
};

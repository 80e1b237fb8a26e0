#pragma once
// The picture a live camera shows until its first frame: the live-video
// icon fitted into the frame size with its proportions kept, centred on
// white, and paled. Both camera generators use it. GUI thread only.

#include <memory>

#include <QString>

#include "media/camera/PixelSize.h"

struct BitmapImage;

class CameraPlaceholder {
 public:
  // The program's live-video icon.
  static const QString kIcon;

  // An RGBA picture of size with the SVG icon drawn in; none when the size
  // is not positive, beyond the texture pixel cap or cannot be allocated.
  static std::shared_ptr<BitmapImage> make(PixelSize size, const QString& icon = kIcon);
};

#pragma once
// The drawing interface that elements render and draw through. The element
// base draws nothing itself.

#include <memory>

class ClipperDrawData;
class FontManager;

class EditCoreGraphics {
 public:
  virtual ~EditCoreGraphics() = default;

  // The drawing context's font manager; empty before fonts exist.
  virtual std::shared_ptr<FontManager> getFontManager() = 0;
  // A new, empty polygon draw data bound to this graphics. It may be filled
  // on any thread and is drawn on the thread that draws the frames.
  virtual std::shared_ptr<ClipperDrawData> createPolygonDrawData() = 0;
};

#pragma once
// Filled polygons in numbered layers, each layer drawn in one colour. The
// polygons come as clipping-library paths whose coordinates are image
// coordinates × 4096 truncated to integers. It keeps no reference to the
// element that fills it.

#include <cstdint>
#include <string>

#include <clipper.hpp>

#include "editcore/graphics/GfxObject.h"

class ClipperDrawData : public GfxObject {
 public:
  // The Clipper scale: image units to path units.
  static constexpr double kScale = 4096.0;

  // Sets the colour of layer (created when missing), 0xAARRGGBB.
  virtual void setLayerColor(int32_t layer, uint32_t argb) = 0;
  // Fills paths into fill_layer and, when width > 0, the ring of that width
  // (image units) around them into border_layer, with join type join_type
  // (0 square, 1 round, 2 miter). label names the data in diagnostics.
  virtual void setPolygonsWithBorder(const ClipperLib::Paths& paths, int32_t fill_layer, int32_t border_layer,
                                     const std::string& label, int32_t join_type, double width) = 0;
};

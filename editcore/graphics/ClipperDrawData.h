#pragma once
// Ready-to-draw triangles in numbered layers, each layer drawn in one colour
// and in one call. Filled on any thread (a render worker) without GL work:
// the polygons come as clipping-library paths whose coordinates are image
// coordinates × 4096 truncated to integers, and are clipped, offset and cut
// into triangles at once. Drawn on the thread that owns the GL context. It
// keeps no reference to the element that fills it.

#include <cstdint>
#include <functional>
#include <string>

#include <clipper.hpp>

#include "editcore/geometry/GPoint.h"
#include "editcore/graphics/GfxObject.h"

struct AffineTransform;

class ClipperDrawData : public GfxObject {
 public:
  // The Clipper scale: image units to path units.
  static constexpr double kScale = 4096.0;

  // p × kScale truncated toward zero; false when a coordinate is not finite
  // or beyond what the clipping library accepts.
  static bool to_clipper(const GPoint& p, ClipperLib::IntPoint& out);

  // Draws every layer in ascending id order.
  void draw() override = 0;
  // Draws one layer in its colour; nothing (no GL call) when it is missing or empty.
  virtual void drawLayer(int32_t layer) = 0;
  // Sets the colour of layer (created when missing), 0xAARRGGBB; shows at the next draw.
  virtual void setLayerColor(int32_t layer, uint32_t argb) = 0;
  // Replaces layer by the triangles of paths (outer contours and holes); a
  // clockwise first path turns the whole set round. An empty set, an empty
  // first path or one of zero area leaves the layer as it is. The new layer
  // has colour 0. label starts the triangulator's crash-log reports.
  virtual void setPolygons(const ClipperLib::Paths& paths, int32_t layer, const std::string& label) = 0;
  // Replaces fill_layer by the triangles of paths as they are and, when
  // width > 0, border_layer by the ring of that width (image units) around
  // them, with join type join_type (0 square, 1 round, 2 miter). Coordinates
  // the clipping library cannot take leave both layers as they are.
  virtual void setPolygonsWithBorder(const ClipperLib::Paths& paths, int32_t fill_layer, int32_t border_layer,
                                     const std::string& label, int32_t join_type, double width) = 0;
  // As setPolygonsWithBorder, the label made by label_of only if a report
  // needs it (a long label costs more than the polygons); label_of is not
  // kept after the call. This one makes the label at once.
  virtual void setPolygonsWithBorderNamedBy(const ClipperLib::Paths& paths, int32_t fill_layer, int32_t border_layer,
                                            const std::function<std::string()>& label_of, int32_t join_type,
                                            double width) {
    setPolygonsWithBorder(paths, fill_layer, border_layer, label_of(), join_type, width);
  }
  // Adds to layer the rectangle of width (image units) over p1-p2 with square
  // ends reaching width / 2 beyond both points; equal points add nothing.
  virtual void addLineSegment(int32_t layer, const GPoint& p1, const GPoint& p2, double width) = 0;
  // Moves every existing layer by t.
  virtual void transformAll(const AffineTransform& t) = 0;
  // Moves layer (created when missing) by t.
  virtual void transformLayer(const AffineTransform& t, int32_t layer) = 0;
};

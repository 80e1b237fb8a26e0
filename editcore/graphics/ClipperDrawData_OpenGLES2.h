#pragma once
// Polygon draw data of the OpenGL ES 2 renderer. The editor (an interactive
// renderer) draws each layer from a static vertex buffer made at its first
// draw; off-screen rendering draws straight from client memory. Buffers are
// never deleted here: they go on the renderer's deletion queue, which the
// GL thread flushes at the next frame, so that the object may be filled and
// destroyed on any thread. Layer changes and the renderer's release of all
// buffers are serialised by the renderer's resource mutex.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "editcore/graphics/ClipperDrawData.h"
#include "editcore/graphics/DrawDataLayer.h"

class EditCoreGraphics_OpenGLES2;

class ClipperDrawData_OpenGLES2 : public ClipperDrawData {
 public:
  // Bound to graphics, which it keeps alive; client arrays when asked. Not
  // yet registered: createPolygonDrawData does that.
  ClipperDrawData_OpenGLES2(std::shared_ptr<EditCoreGraphics_OpenGLES2> graphics, bool useClientArrays);
  // Unregisters and queues the layers' buffers; no GL call, any thread.
  ~ClipperDrawData_OpenGLES2() override;
  ClipperDrawData_OpenGLES2(const ClipperDrawData_OpenGLES2&) = delete;
  ClipperDrawData_OpenGLES2& operator=(const ClipperDrawData_OpenGLES2&) = delete;

  void draw() override;
  void drawLayer(int32_t layer) override;
  void setLayerColor(int32_t layer, uint32_t argb) override;
  void setPolygons(const ClipperLib::Paths& paths, int32_t layer, const std::string& label) override;
  void setPolygonsWithBorder(const ClipperLib::Paths& paths, int32_t fill_layer, int32_t border_layer,
                             const std::string& label, int32_t join_type, double width) override;
  void setPolygonsWithBorderNamedBy(const ClipperLib::Paths& paths, int32_t fill_layer, int32_t border_layer,
                                    const std::function<std::string()>& label_of, int32_t join_type,
                                    double width) override;
  void addLineSegment(int32_t layer, const GPoint& p1, const GPoint& p2, double width) override;
  void transformAll(const AffineTransform& t) override;
  void transformLayer(const AffineTransform& t, int32_t layer) override;

  // Queues every layer's buffer and marks it for a refill at the next draw
  // (the GL context goes away). Only the renderer calls it, under its
  // resource mutex.
  void release_buffers();

  // Whether the layers are drawn from client memory (for good once set).
  bool uses_client_arrays() const { return useClientArrays_ != 0; }
  // A copy of a layer; an empty one when it does not exist. Any thread
  // while nobody fills the object.
  DrawDataLayer get_layer(int32_t layer) const;
  // The ids of the existing layers, ascending.
  std::vector<int32_t> layer_ids() const;

  // The triangles of paths cut by the triangulator, in image units; the
  // label text starts its crash-log reports.
  static std::vector<float> triangulate(const ClipperLib::Paths& paths, const std::string& label);
  static std::vector<float> triangulate(const ClipperLib::Paths& paths, std::function<std::string()> label_of);
  // The ring of width (image units) around paths with join type join_type,
  // as clipping-library paths. Throws the clipping library's exception when
  // it cannot take the coordinates.
  static ClipperLib::Paths border_ring(const ClipperLib::Paths& paths, int32_t join_type, double width);

 private:
  // Puts the vertices into layer under the resource mutex: colour 0, its
  // old buffer queued.
  void replace_layer(int32_t layer, std::vector<float> vertices);

  std::shared_ptr<EditCoreGraphics_OpenGLES2> graphics_;
  std::map<int32_t, DrawDataLayer> layers_;
  int32_t useClientArrays_ = 0;
};

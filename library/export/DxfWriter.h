#pragma once
// A DXF drawing (text form) of the geometry that an image's elements hand
// over. The header declares AC1015, the first version that has LWPOLYLINE,
// and that entity carries its subclass markers: readers refuse it otherwise. The y axis is turned (every y is written
// negated) so that the drawing's y points up; reals are written as a C++
// stream writes a double in the classic locale (six significant digits).
// An entity with a coordinate, radius or angle that is not finite is left
// out with a soft warning: no reader takes "nan" or "inf".

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/core/VNResult.h"
#include "editcore/element/DxfSink.h"
#include "editcore/geometry/BoundingBox.h"

class DataBundle;

class DxfWriter : public DxfSink {
 public:
  void add_lwpolyline(const std::vector<std::pair<double, double>>& points, bool closed) override;
  void add_line(const GPoint& a, const GPoint& b) override;
  void add_arc(const GPoint& center, double radius, double start_angle, double end_angle) override;
  // Builds document from the header, the box and the entities.
  void finish();

  // Everything written, in the elements' coordinates (y not turned); empty at first.
  BoundingBox bbox{0, 0, -1, -1};
  // Whether an entity was written.
  bool has_bbox = false;
  // The ENTITIES section's groups written so far.
  std::string entities;
  // The finished document's bytes, after finish().
  std::vector<uint8_t> document;
  // The handle of the next LINE or ARC.
  int32_t next_handle = 200;

 private:
  void begin_handled_entity(const char* name);
  void grow(double x, double y);
};

// Loads the bundle's annotation in an editing context without render
// workers or GL and lets every element write into a writer; the finished
// writer, or the error of loading the annotation. tolerance is passed on to
// the elements (curve flattening, in image units).
VNResult<DxfWriter> export_dxf(const std::shared_ptr<DataBundle>& bundle, float tolerance);

#pragma once
// Polygon draw data that records what it is given and how often it is drawn;
// setPolygons is recorded with join type -1. Each set of polygons keeps the
// crash-log context of the thread that gave it.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/core/CrashLog.h"
#include "editcore/graphics/ClipperDrawData.h"

class FakeClipperDrawData : public ClipperDrawData {
 public:
  struct Polygons {
    ClipperLib::Paths paths;
    int32_t fill_layer;
    int32_t border_layer;
    std::string label;
    int32_t join_type;
    double width;
    std::string context;  // the crash-log context lines, joined by line feeds
  };

  void draw() override { ++draws; }
  void drawLayer(int32_t layer) override { drawn_layers.push_back(layer); }
  void setPolygons(const ClipperLib::Paths& paths, int32_t layer, const std::string& label) override {
    polygons.push_back({paths, layer, layer, label, -1, 0, crash_log_context_text()});
  }
  void addLineSegment(int32_t, const GPoint&, const GPoint&, double) override { ++segments; }
  void transformAll(const AffineTransform&) override { ++transforms; }
  void transformLayer(const AffineTransform&, int32_t) override { ++transforms; }
  void setLayerColor(int32_t layer, uint32_t argb) override { layer_colors[layer] = argb; }
  void setPolygonsWithBorder(const ClipperLib::Paths& paths, int32_t fill_layer, int32_t border_layer,
                             const std::string& label, int32_t join_type, double width) override {
    polygons.push_back({paths, fill_layer, border_layer, label, join_type, width, crash_log_context_text()});
  }

  std::vector<Polygons> polygons;
  std::map<int32_t, uint32_t> layer_colors;
  int draws = 0;
  std::vector<int32_t> drawn_layers;
  int segments = 0;
  int transforms = 0;
};

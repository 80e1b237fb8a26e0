#pragma once
// Polygon draw data that records what it is given and how often it is drawn.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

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
  };

  void draw() override { ++draws; }
  void setLayerColor(int32_t layer, uint32_t argb) override { layer_colors[layer] = argb; }
  void setPolygonsWithBorder(const ClipperLib::Paths& paths, int32_t fill_layer, int32_t border_layer,
                             const std::string& label, int32_t join_type, double width) override {
    polygons.push_back({paths, fill_layer, border_layer, label, join_type, width});
  }

  std::vector<Polygons> polygons;
  std::map<int32_t, uint32_t> layer_colors;
  int draws = 0;
};

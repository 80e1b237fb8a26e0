#pragma once
// The snapshot of a text label for the render workers: where the text runs
// and the style values the background needs. The worker fills in the
// background drawer; the label takes it back under the render mutex.

#include <cstdint>
#include <memory>
#include <string>

#include "editcore/element/GElementRenderData.h"
#include "editcore/geometry/GPoint.h"
#include "editcore/geometry/GVector.h"

class ClipperDrawData;

class Label_TextBaseRenderData : public GElementRenderData {
 public:
  Label_TextBaseRenderData(int32_t change_counter_, bool changed_) : GElementRenderData(change_counter_, changed_) {}

  GPoint origin;                                       // start of the baseline (image coordinates)
  GVector direction{1, 0};                             // text direction
  std::string text;                                    // the label text
  std::shared_ptr<ClipperDrawData> background_drawer;  // made by the worker; null without background
  double font_size = 0;                                // base size × magnification
  double outline_width = 0;                            // glyph outline width
  uint8_t background_mode = 0;                         // Label_TextBase::BackgroundMode
  uint8_t v_alignment = 0;                             // vertical alignment 0 to 5
  double text_distance = 0;                            // gap to the line, as a fraction of the font size
};

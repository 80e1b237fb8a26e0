#pragma once
// The colours of a blank canvas and the preset they came from. Colours are
// 0xAARRGGBB.

#include <cstdint>

#include "editcore/graphics/backgrounds/CanvasPreset.h"

class CanvasColorScheme {
 public:
  CanvasPreset preset = CanvasPreset::custom;
  uint32_t clear_color = 0xFF000000u;        // the canvas itself
  uint32_t coarse_grid_color = 0xFFFFFFFFu;  // coarse lines and the border
  uint32_t fine_grid_color = 0xFF808080u;    // fine lines

  // Stores the preset; a preset of the colour table also copies its three
  // colours. True only when the preset differs and has colours: choosing
  // custom (or a number without colours) never reports a change.
  bool set_preset(CanvasPreset value);

  bool operator==(const CanvasColorScheme& o) const {
    return preset == o.preset && clear_color == o.clear_color && coarse_grid_color == o.coarse_grid_color &&
           fine_grid_color == o.fine_grid_color;
  }
};

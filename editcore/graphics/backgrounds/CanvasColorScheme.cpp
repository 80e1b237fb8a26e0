/*
 * Switches a blank canvas to another preset by copying the three colours of its table entry; a
 * preset without an entry leaves the colours as they are.
 */
#include "editcore/graphics/backgrounds/CanvasColorScheme.h"

#include "base/enums/EnumNames_Drawing.h"

bool CanvasColorScheme::set_preset(CanvasPreset value) {
  const bool differs = value != preset;
  preset = value;
  for (const auto& entry : enum_names::canvas_preset_colors()) {
    if (entry.preset != static_cast<int32_t>(value)) continue;
    clear_color = entry.clear_color;
    coarse_grid_color = entry.coarse_grid_color;
    fine_grid_color = entry.fine_grid_color;
    return differs;
  }
  return false;
}

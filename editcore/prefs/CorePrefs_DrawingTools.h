#pragma once
// The preference group of the defaults and presets of the drawing tools: what the core reads of it.

class CorePrefs_DrawingTools {
 public:
  virtual ~CorePrefs_DrawingTools() = default;
};

#pragma once
// The editor-UI preference group: how the canvas slows down a dragged point.

class CorePrefs_EditorUI {
 public:
  virtual ~CorePrefs_EditorUI() = default;

  // Pointer movement is multiplied by this while Alt is held during a drag.
  float point_dragging_slowdown_factor = 0.2f;
};

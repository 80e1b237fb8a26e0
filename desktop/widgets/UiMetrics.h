#pragma once
// Widget sizes of the editor dialogs taken from the primary screen's pixel
// ratio, set once at start-up and only read afterwards (GUI thread).

#include <QSize>

class UiMetrics {
 public:
  int base_icon_size = 12;   // edge of a small icon (logical pixels)
  int preview_width = 40;    // width of a list entry's preview (logical pixels)
  int preview_height = 8;    // height of a list entry's preview (logical pixels)
  float pixel_ratio = 1.0f;  // device pixel ratio of the primary screen
  int scaled_icon_size = 0;  // base icon size times the pixel ratio (device pixels)
  QSize icon_size{-1, -1};   // square icon of buttons; invalid until updated
  QSize preview_size{-1, -1};  // size hint of a list entry's preview; invalid until updated

  // The process-wide record.
  static UiMetrics& instance();
  // Recomputes the derived sizes from the primary screen; needs a QGuiApplication.
  void update_for_screen();
  // Recomputes the derived sizes for a device pixel ratio.
  void update_for_pixel_ratio(float ratio);
};

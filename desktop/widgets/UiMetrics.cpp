#include "desktop/widgets/UiMetrics.h"

#include <QGuiApplication>
#include <QScreen>

UiMetrics& UiMetrics::instance() {
  static UiMetrics metrics;
  return metrics;
}

void UiMetrics::update_for_screen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  update_for_pixel_ratio(screen ? static_cast<float>(screen->devicePixelRatio()) : 1.0f);
}

void UiMetrics::update_for_pixel_ratio(float ratio) {
  pixel_ratio = ratio;
  // Single precision and truncation, so 1.25 x 12 gives 15 on every machine.
  scaled_icon_size = static_cast<int>(static_cast<float>(base_icon_size) * pixel_ratio);
  // Below 1.5 the scaled icon would be too small to hit; doubled there.
  const int side = pixel_ratio < 1.5f ? 2 * scaled_icon_size : scaled_icon_size;
  icon_size = QSize(side, side);
  preview_size = QSize(static_cast<int>(static_cast<float>(preview_width) * pixel_ratio),
                       static_cast<int>(static_cast<float>(preview_height) * pixel_ratio));
}

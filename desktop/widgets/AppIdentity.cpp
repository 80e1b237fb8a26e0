#include "desktop/widgets/AppIdentity.h"

#include <algorithm>

#include <QImage>

#include "base/core/AppConfig.h"

// Outside any namespace, as Qt's resource macro needs.
static void init_app_resources_once() { Q_INIT_RESOURCE(vindral_app); }

void init_app_resources() {
  static const bool done = (init_app_resources_once(), true);
  (void)done;
}

std::string best_icon_for_size(const AppConfig& config, int size) {
  std::string best;
  bool found = false;
  float best_ratio = 0;
  const float wanted = static_cast<float>(std::max(size, 1));
  for (const auto& [pixels, path] : config.icon_paths) {
    const float key = static_cast<float>(std::max(pixels, 1));
    const float ratio = std::max(wanted / key, key / wanted);
    // Ascending sizes and a strict comparison: a tie keeps the smaller icon.
    if (!found || ratio < best_ratio) {
      found = true;
      best = path;
      best_ratio = ratio;
    }
  }
  return best;
}

QPixmap load_title_banner(const AppConfig& config) {
  init_app_resources();
  const QImage image(QString::fromStdString(config.title_banner));
  if (image.isNull()) return QPixmap();
  return QPixmap::fromImage(image.scaled(512, 250, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

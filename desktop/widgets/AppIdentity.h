#pragma once
// The application identity's pictures: window icons by size and the splash's
// title banner.

#include <string>

#include <QPixmap>

class AppConfig;

// Registers the application's own pictures (icons, banner) with Qt's
// resource system; repeated calls do nothing more.
void init_app_resources();

// The icon path whose size is nearest to size (pixels) by ratio; on a tie
// the smaller size. Empty when the map holds no icon.
std::string best_icon_for_size(const AppConfig& config, int size);
// The title banner scaled to exactly 512 x 250 pixels; empty when the image
// is missing or unreadable.
QPixmap load_title_banner(const AppConfig& config);

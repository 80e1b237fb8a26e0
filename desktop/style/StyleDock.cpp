#include "desktop/style/StyleDock.h"

StyleDock::StyleDock(QWidget* parent) : QWidget(parent) {}

#include "desktop/style/LabelDock.h"

LabelDock::LabelDock(QWidget* parent) : QWidget(parent) {}

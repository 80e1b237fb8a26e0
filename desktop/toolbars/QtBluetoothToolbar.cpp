#include "desktop/toolbars/QtBluetoothToolbar.h"

QtBluetoothToolbar::QtBluetoothToolbar(QWidget* parent) : QToolBar(parent) {}

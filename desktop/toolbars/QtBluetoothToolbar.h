#pragma once
// The Bluetooth tool's state and last values. Its controls come with the
// device back end.

#include <QToolBar>

class QtBluetoothToolbar : public QToolBar {
 public:
  explicit QtBluetoothToolbar(QWidget* parent);
};

#pragma once
// The preference group of the active Bluetooth device: what the core reads of it.

class CorePrefs_Bluetooth {
 public:
  virtual ~CorePrefs_Bluetooth() = default;
};

#pragma once
// The preference group of the selected camera and its calibrations: what the core reads of it.

class CorePrefs_Camera_Qt {
 public:
  virtual ~CorePrefs_Camera_Qt() = default;
};

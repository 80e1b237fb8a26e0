#pragma once
// The preference group of what the editor snaps to: what the core reads of it.

class CorePrefs_Snapping {
 public:
  virtual ~CorePrefs_Snapping() = default;
};

#pragma once
// The preference group of the standard sizes of reference objects: what the core reads of it.

class CorePrefs_ReferenceObjectSizes {
 public:
  virtual ~CorePrefs_ReferenceObjectSizes() = default;
};

#pragma once
// The preference group of the title and notes expressions of new images and folders: what the core reads of it.

class CorePrefs_EntityInitialization {
 public:
  virtual ~CorePrefs_EntityInitialization() = default;
};

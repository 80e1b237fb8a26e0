#pragma once
// Owns a temporary directory that lives as long as the object.

#include "base/core/Path.h"

class TemporaryDirectory {
 public:
  virtual ~TemporaryDirectory();
  // The directory's path; empty when it could not be made.
  virtual Path get_path() = 0;
  // Deletes the directory with its contents now.
  virtual void remove() = 0;
};

#pragma once
// A temporary directory made by QTemporaryDir under the system temporary
// directory (mode 0700, named after the application with a random ending),
// deleted with its contents by remove() or the destructor.

#include <memory>

#include "base/files/TemporaryDirectory.h"

class QTemporaryDir;

class TemporaryDirectory_Qt : public TemporaryDirectory {
 public:
  // Creates the directory; on failure get_path() is empty.
  TemporaryDirectory_Qt();
  ~TemporaryDirectory_Qt() override;
  // The directory's path; empty after remove() or when it could not be made.
  Path get_path() override;
  // Deletes the directory with its contents now.
  void remove() override;

 private:
  std::unique_ptr<QTemporaryDir> dir_;
};

#pragma once
// An image library for tests: its root, state and error are set by the test.
// install() makes one library the installed instance (and change broadcaster)
// for the rest of the program, so that the path locks, which register with the
// first broadcaster they find, keep following it.

#include <memory>
#include <mutex>

#include "base/core/Path.h"
#include "library/storage/ImageLibrary.h"

class TestImageLibrary : public ImageLibrary {
 public:
  // The program's one installed test library (made and installed on first use).
  static TestImageLibrary& install();

  int32_t get_state() override;
  VNErrorPtr get_error() override;
  Path get_root_directory() override;

  // Sets the root and the state 1 (or the state given).
  void set_root(const Path& root, int32_t state = 1);
  void set_state(int32_t state, VNErrorPtr error = nullptr);

 private:
  std::mutex mutex_;
  Path root_;
  int32_t state_ = 0;
  VNErrorPtr error_;
};

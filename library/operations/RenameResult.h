#pragma once
// What renaming an entry achieved: the title and the directory name are two
// steps, and the first may stand while the second failed.

#include <cstdint>
#include <memory>

#include "base/core/VNError.h"

struct RenameResult {
  enum Status : int32_t {
    failed = 0,      // the directory was not renamed; the new title may be saved
    title_only = 1,  // the new title is saved, the directory keeps its name
    done = 2,        // both changed, or there was nothing to do
  };
  int32_t status = done;
  std::shared_ptr<const VNError> error;  // set with failed and title_only
};

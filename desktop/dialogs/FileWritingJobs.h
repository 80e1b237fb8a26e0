#pragma once
// Writes a batch of generated files, asking file by file whether an existing
// one may be replaced (with answers for all the rest). GUI thread only.

#include <cstdint>
#include <functional>
#include <vector>

#include "base/core/Path.h"
#include "base/core/VNResult.h"

// One file of a batch: where it goes and what makes its whole content.
struct FileWritingJob {
  using Producer = std::function<VNResult<std::vector<uint8_t>>()>;

  Path target;
  Producer produce;
};

// Runs each job's producer, then asks when its target exists (unless an
// earlier answer was for all) and writes the accepted ones safely: a target
// holds its whole old or its whole new content at every instant. Stops at the
// first failure: a producer's error comes back as VNError_Files_CannotWriteFile
// for the target with that error as its cause, a write's error as it is.
// Targets written before stay written. step (may be empty) is told before
// each job how many of all are done; when it answers false the batch ends
// there without error. written (may be null) counts the files written.
using FileWritingStep = std::function<bool(size_t done, size_t total)>;
VNResult<void> confirm_overwrite_existing_files(const std::vector<FileWritingJob>& jobs,
                                               const FileWritingStep& step = nullptr, size_t* written = nullptr);

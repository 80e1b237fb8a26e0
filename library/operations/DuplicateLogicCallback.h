#pragma once
// Receives the reports of a duplication run, on the run's thread.

#include <cstdint>
#include <memory>

class VNError;

class DuplicateLogicCallback {
 public:
  virtual ~DuplicateLogicCallback() = default;
  // Entries handled so far, failures so far, entries found so far.
  virtual void on_progress(int32_t processed, int32_t errors, int32_t found) {
    (void)processed, (void)errors, (void)found;
  }
  // One failure, when it happens.
  virtual void on_error(const std::shared_ptr<const VNError>& error) { (void)error; }
};

#pragma once
// Where the sync model takes its choices from: a seeded generator for the
// test, the bytes of an input for the fuzz target.
#include <cstddef>

namespace SyncScenarios {

class StepSource {
 public:
  virtual ~StepSource() = default;
  // A number from lo to hi, both included.
  virtual int number(int lo, int hi) = 0;
  // An index below count (count > 0).
  virtual size_t index(size_t count) = 0;
  // False once the source has no choices left for another step.
  virtual bool more() const = 0;
};

}  // namespace SyncScenarios

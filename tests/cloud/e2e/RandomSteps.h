#pragma once
// The model's choices drawn from a seeded generator: one seed, one sequence.
#include <cstdint>
#include <random>

#include "cloud/e2e/StepSource.h"

namespace SyncScenarios {

class RandomSteps : public StepSource {
 public:
  explicit RandomSteps(uint32_t seed) : random_(seed) {}
  // A number from lo to hi, uniformly drawn.
  int number(int lo, int hi) override { return std::uniform_int_distribution<int>(lo, hi)(random_); }
  // An index below count, uniformly drawn.
  size_t index(size_t count) override { return std::uniform_int_distribution<size_t>(0, count - 1)(random_); }
  // Always true: the caller bounds the steps.
  bool more() const override { return true; }

 private:
  std::mt19937 random_;
};

}  // namespace SyncScenarios

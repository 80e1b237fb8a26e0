#include <gtest/gtest.h>

#include <string>

#include "base/core/RandomGenerator.h"

namespace {

// Names and ids drawn by one run must not repeat another's: each generator
// seeded by the system starts elsewhere, and a fixed seed repeats its draws.
TEST(RandomGeneratorTest, ASeedFromTheSystemDrawsAnewAndAFixedSeedRepeats) {
  struct Row {
    const char* what;
    bool fixed;
    bool same;
  };
  const Row rows[] = {{"two generators seeded by the system", false, false},
                      {"two generators of one fixed seed", true, true}};
  for (const Row& row : rows) {
    RandomGenerator a = row.fixed ? RandomGenerator(7u) : RandomGenerator();
    RandomGenerator b = row.fixed ? RandomGenerator(7u) : RandomGenerator();
    const std::string first = a.alphanumeric_string(32);
    EXPECT_EQ(first.size(), 32u) << row.what;
    EXPECT_EQ(first == b.alphanumeric_string(32), row.same) << row.what;
  }
}

}  // namespace

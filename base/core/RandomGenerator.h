#pragma once
// Source of random names and identifiers. The engine is seeded from the
// operating system with a full state's worth of entropy, so that names drawn
// by one run cannot be predicted from a few observed ones.

#include <cstdint>
#include <memory>
#include <mutex>
#include <random>
#include <string>

class RandomGenerator {
 public:
  // Number of characters in the alphabet of random texts.
  static constexpr int kAlphabetSize = 62;

  // A generator seeded from the system's random device.
  RandomGenerator();
  // A generator with a fixed seed, giving the same draws every run (tests).
  explicit RandomGenerator(uint32_t seed);
  virtual ~RandomGenerator();
  RandomGenerator(const RandomGenerator&) = delete;
  RandomGenerator& operator=(const RandomGenerator&) = delete;

  // A uniformly drawn integer in [lo, hi]; safe to call from several threads.
  virtual int uniform_int(int lo, int hi);
  // n characters drawn uniformly from the alphabet; empty for n <= 0.
  std::string alphanumeric_string(int n);

  // The alphabet character at index 0..61: 'a'-'z', 'A'-'Z', '0'-'9'.
  static char alphabet_char(int index);

  // The process-wide generator of random names (made on first use).
  static std::shared_ptr<RandomGenerator> names();
  // The process-wide generator of entity identifiers (made on first use).
  static std::shared_ptr<RandomGenerator> entity_ids();
  // Replace the process-wide generators (tests); null restores a fresh seeded one.
  // Returns the one that was installed before.
  static std::shared_ptr<RandomGenerator> set_names(std::shared_ptr<RandomGenerator> g);
  static std::shared_ptr<RandomGenerator> set_entity_ids(std::shared_ptr<RandomGenerator> g);

 private:
  std::mutex mutex_;
  std::mt19937 engine_;
};

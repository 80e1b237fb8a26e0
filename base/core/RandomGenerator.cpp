#include "base/core/RandomGenerator.h"

#include <sys/random.h>

#include <array>
#include <cerrno>

namespace {

using SeedWords = std::array<std::seed_seq::result_type, std::mt19937::state_size>;

// The words from the kernel's pool in one call. The library's random device
// takes a word at a time, from the processor's seed instruction where it has
// one: on a virtual machine that retries so often that one engine's state
// took tens of milliseconds.
bool read_from_kernel(SeedWords& words) {
  auto* bytes = reinterpret_cast<unsigned char*>(words.data());
  size_t got = 0;
  while (got < sizeof(words)) {
    const ssize_t n = getrandom(bytes + got, sizeof(words) - got, 0);
    if (n > 0) got += static_cast<size_t>(n);
    else if (n < 0 && errno != EINTR) return false;
  }
  return true;
}

std::mt19937 make_seeded_engine() {
  // One 32-bit seed would leave only 2^32 possible sequences; fill the whole
  // engine state from the OS instead.
  SeedWords words;
  if (!read_from_kernel(words)) {
    std::random_device device;
    for (auto& w : words) w = device();
  }
  std::seed_seq seq(words.begin(), words.end());
  return std::mt19937(seq);
}

struct Slot {
  std::mutex mutex;
  std::shared_ptr<RandomGenerator> generator;

  std::shared_ptr<RandomGenerator> get() {
    std::lock_guard<std::mutex> lock(mutex);
    if (!generator) generator = std::make_shared<RandomGenerator>();
    return generator;
  }
  std::shared_ptr<RandomGenerator> set(std::shared_ptr<RandomGenerator> g) {
    std::lock_guard<std::mutex> lock(mutex);
    auto old = std::move(generator);
    generator = std::move(g);
    return old;
  }
};

Slot& names_slot() {
  static Slot slot;
  return slot;
}

Slot& entity_ids_slot() {
  static Slot slot;
  return slot;
}

}  // namespace

RandomGenerator::RandomGenerator() : engine_(make_seeded_engine()) {}

RandomGenerator::RandomGenerator(uint32_t seed) : engine_(seed) {}

RandomGenerator::~RandomGenerator() = default;

int RandomGenerator::uniform_int(int lo, int hi) {
  std::uniform_int_distribution<int> dist(lo, hi);
  std::lock_guard<std::mutex> lock(mutex_);
  return dist(engine_);
}

std::string RandomGenerator::alphanumeric_string(int n) {
  std::string out;
  if (n <= 0) return out;
  out.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) out += alphabet_char(uniform_int(0, kAlphabetSize - 1));
  return out;
}

char RandomGenerator::alphabet_char(int index) {
  if (index < 26) return static_cast<char>('a' + index);
  if (index < 52) return static_cast<char>('A' + (index - 26));
  return static_cast<char>('0' + (index - 52));
}

std::shared_ptr<RandomGenerator> RandomGenerator::names() { return names_slot().get(); }

std::shared_ptr<RandomGenerator> RandomGenerator::entity_ids() { return entity_ids_slot().get(); }

std::shared_ptr<RandomGenerator> RandomGenerator::set_names(std::shared_ptr<RandomGenerator> g) {
  return names_slot().set(std::move(g));
}

std::shared_ptr<RandomGenerator> RandomGenerator::set_entity_ids(std::shared_ptr<RandomGenerator> g) {
  return entity_ids_slot().set(std::move(g));
}

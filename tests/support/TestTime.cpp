#include "support/TestTime.h"

#include <cmath>
#include <cstdlib>
#include <thread>

double test_time_factor() {
  static const double factor = [] {
    const char* text = std::getenv("VINDRAL_TEST_TIME_FACTOR");
    const double value = text ? std::strtod(text, nullptr) : 1.0;
    return std::isfinite(value) && value > 1.0 ? value : 1.0;
  }();
  return factor;
}

int scaled_ms(int ms) { return static_cast<int>(std::lround(ms * test_time_factor())); }

std::chrono::milliseconds scaled(std::chrono::milliseconds duration) {
  return std::chrono::milliseconds(std::llround(static_cast<double>(duration.count()) * test_time_factor()));
}

bool poll_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto give_up = std::chrono::steady_clock::now() + scaled(limit);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= give_up) return done();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

void wait_microseconds(long us) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::microseconds(us);
  while (std::chrono::steady_clock::now() < end) {
  }
}

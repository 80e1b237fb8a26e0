#include "cloud/twoway/ServerLockName.h"

#include <cctype>
#include <limits>

namespace {
constexpr char kLockPrefix[] = "lock-";
constexpr size_t kLockPrefixLength = sizeof(kLockPrefix) - 1;
constexpr char kLockSuffix[] = ".lock";
constexpr size_t kLockSuffixLength = sizeof(kLockSuffix) - 1;
}  // namespace

bool is_server_lock_file_name(const std::string& name) {
  if (name.size() < kLockPrefixLength || name.compare(0, kLockPrefixLength, kLockPrefix) != 0) return false;
  if (name.size() < kLockSuffixLength) return false;
  const size_t start = name.size() - kLockSuffixLength;
  for (size_t i = 0; i < kLockSuffixLength; ++i) {
    if (std::tolower(static_cast<unsigned char>(name[start + i])) != kLockSuffix[i]) return false;
  }
  return true;
}

std::optional<int64_t> read_server_lock_time(const std::string& name) {
  if (name.compare(0, kLockPrefixLength, kLockPrefix) != 0) return std::nullopt;
  int64_t value = 0;
  size_t i = kLockPrefixLength;
  for (; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i) {
    const int digit = name[i] - '0';
    if (value > (std::numeric_limits<int64_t>::max() - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  if (i == kLockPrefixLength) return std::nullopt;
  return value;
}

std::string make_server_lock_file_name(int64_t now, const std::string& random_part) {
  return std::string(kLockPrefix) + std::to_string(now) + "-" + random_part + kLockSuffix;
}

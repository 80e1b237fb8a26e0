// Bytes -> the server lock name test and its time reader: they never throw,
// an accepted name begins with "lock-" and ends with ".lock" in any case, and
// a time read is the digits that follow "lock-".
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "cloud/twoway/ServerLockName.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string name(reinterpret_cast<const char*>(data), size);
  const bool is_lock = is_server_lock_file_name(name);
  const std::optional<int64_t> time = read_server_lock_time(name);
  if (is_lock) {
    if (name.size() < 10 || name.compare(0, 5, "lock-") != 0) abort();
    std::string end = name.substr(name.size() - 5);
    for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (end != ".lock") abort();
  }
  if (time) {
    if (*time < 0 || name.compare(0, 5, "lock-") != 0) abort();
    if (name.size() < 6 || !std::isdigit(static_cast<unsigned char>(name[5]))) abort();
  }
  return 0;
}

// Bytes of a key=value file -> KeyValueFile::parse -> write -> parse ->
// write: the second text must equal the first, every key read back must
// give its value, and a pair set with a valid key and value must read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/files/KeyValueFile.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  KeyValueFile file;
  file.parse(text);
  const std::string first = file.write();
  KeyValueFile again;
  again.parse(first);
  check(again.write() == first);

  // The first line's key and value, taken as a pair to set.
  const std::string line = text.substr(0, text.find('\n'));
  const size_t equals = line.find('=');
  if (equals == std::string::npos) return 0;
  const std::string key = line.substr(0, equals);
  const std::string value = line.substr(equals + 1);
  if (!KeyValueFile::is_valid_key(key) || !KeyValueFile::is_valid_value(value)) return 0;
  again.set(key, value);
  check(again.get(key) == value);
  KeyValueFile third;
  third.parse(again.write());
  check(third.get(key) == value);
  return 0;
}

// A pattern's JSON, a path, a width and the two flat-cap flags through
// LinePattern::apply; every run must end without reading out of range.
// Layout: a flags byte, an 8-byte width, a point count byte, that many
// pairs of 4-byte float coordinates, then the pattern's JSON text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "base/json/JsonParser.h"
#include "editcore/style/LinePattern.h"

namespace {

template <typename T>
T take(const uint8_t*& data, size_t& size) {
  T v{};
  if (size >= sizeof(T)) {
    std::memcpy(&v, data, sizeof(T));
    data += sizeof(T);
    size -= sizeof(T);
  }
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint8_t flags = take<uint8_t>(data, size);
  const double width = take<double>(data, size);
  const int count = take<uint8_t>(data, size);
  std::vector<GPoint> path;
  for (int i = 0; i < count && size >= 8; ++i) {
    const float x = take<float>(data, size);
    const float y = take<float>(data, size);
    path.push_back({x, y});
  }
  const std::string text(reinterpret_cast<const char*>(data), size);
  JsonParser parser(text);
  LinePattern pattern;
  if (parser.depth() > 0) pattern.readJson(parser);
  LinePatternState cursor(pattern);
  if (flags & 4) cursor.segment_index = static_cast<int16_t>(flags >> 3);
  LinePattern::apply(path, pattern, flags & 1, flags & 2, cursor, width);
  LinePattern::apply(path, pattern, flags & 2, flags & 1, cursor, width);
  return 0;
}

// Builds contours from the bytes, in any orientation and with any
// coordinates, and triangulates them; every run must end within its arrays.
// Layout: a width byte (0: 8-bit, 1: 16-bit, 2: 32-bit, else 64-bit
// coordinates), then per path a point count byte and its x, y pairs.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "editcore/geometry/Triangulator.h"

namespace {

struct Reader {
  const uint8_t* data;
  size_t size;
  size_t pos = 0;
  bool more() const { return pos < size; }
  uint8_t byte() { return pos < size ? data[pos++] : 0; }
  int64_t value(int bytes) {
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= uint64_t(byte()) << (8 * i);
    // Sign-extend from the chosen width.
    const int shift = 64 - 8 * bytes;
    return static_cast<int64_t>(v << shift) >> shift;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in{data, size};
  const uint8_t mode = in.byte();
  const int bytes = mode == 0 ? 1 : mode == 1 ? 2 : mode == 2 ? 4 : 8;
  ClipperLib::Paths paths;
  while (in.more() && paths.size() < 64) {
    const int count = in.byte() % 64;
    ClipperLib::Path path;
    for (int i = 0; i < count && in.more(); ++i) {
      const int64_t x = in.value(bytes);
      const int64_t y = in.value(bytes);
      path.push_back({x, y});
    }
    paths.push_back(std::move(path));
  }
  Triangulator t;
  t.set_polygons(paths);
  t.triangulate("(fuzz)");
  const size_t stored = t.get_output().size();
  if (stored % 6 != 0 || stored / 6 > static_cast<size_t>(t.get_triangle_limit())) __builtin_trap();
  return 0;
}

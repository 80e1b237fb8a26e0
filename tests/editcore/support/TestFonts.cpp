/*
 * Reads each font file once per process and shares its bytes with the tests that register fonts in
 * a manager. bytes_of keeps the buffers in a process-wide map behind a mutex; cjk_sc_face searches
 * the cached collection, and add_editor_fonts passes the buffers on in a fixed order.
 */
#include "editcore/support/TestFonts.h"

#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

#include "editcore/graphics/text/FontFaces.h"

namespace test_fonts {

const char* const kFreeSans = "/usr/share/fonts/truetype/freefont/FreeSans.ttf";
const char* const kArabic = "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf";
const char* const kCjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
const char* const kThai = "/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf";

SharedFontBytes bytes_of(const std::string& path) {
  static std::mutex mutex;
  static std::map<std::string, SharedFontBytes> cache;
  std::lock_guard<std::mutex> lock(mutex);
  // Indexing inserts a null pointer for a new path, so null means not read yet. The reference
  // writes straight into the cache, under the lock.
  SharedFontBytes& bytes = cache[path];
  if (!bytes) {
    std::ifstream in(path, std::ios::binary);
    // A file that fails to open gives an empty but non-null buffer, so later calls do not try the
    // disk again.
    bytes = std::make_shared<const FontBytes>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return bytes;
}

int cjk_sc_face() {
  static const int face = find_face_by_family(*bytes_of(kCjk), "Noto Sans CJK SC");
  return face;
}

void add_editor_fonts(GLFontManager& manager) {
  manager.add_shared_font(bytes_of(kFreeSans), {});
  manager.add_shared_font(bytes_of(kArabic), {});
  // A collection holds several faces, so this font needs an explicit index.
  manager.add_shared_font(bytes_of(kCjk), {}, cjk_sc_face());
  manager.add_shared_font(bytes_of(kThai), {});
}

}  // namespace test_fonts

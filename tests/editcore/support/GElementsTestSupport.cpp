/*
 * Loads a font file into a real font manager and measures with that, while still filling the
 * inherited measures log.
 */
#include "editcore/support/GElementsTestSupport.h"

#include "editcore/graphics/text/FontBytes.h"

#include <fstream>
#include <iterator>

namespace {

constexpr const char* kFreeSans = "/usr/share/fonts/truetype/freefont/FreeSans.ttf";

}  // namespace

FreeSansFonts::FreeSansFonts() {
  std::ifstream in(kFreeSans, std::ios::binary);
  auto bytes = std::make_shared<const FontBytes>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // A file that cannot be opened yields no bytes, so no font is added and loaded() stays false.
  loaded_ = !bytes->empty();
  if (loaded_) real_.add_shared_font(bytes, {});
}

BoundingBox FreeSansFonts::getBoundingBox(EditCoreGraphics* graphics, const char* text, const TextStyle& style,
                                          double* advance) {
  measures.push_back({graphics, text, style});
  // The real manager gets null for graphics; the caller's pointer goes only into the log.
  return real_.getBoundingBox(nullptr, text, style, advance);
}

#pragma once
// The editor's fonts where their Debian packages install them, and a
// manager that holds them in the editor's order, for the font tests.

#include <memory>
#include <string>

#include "editcore/graphics/text/FontBytes.h"
#include "editcore/graphics/text/GLFontManager.h"

namespace test_fonts {

extern const char* const kFreeSans;
extern const char* const kArabic;
extern const char* const kCjk;
extern const char* const kThai;

// The bytes of a file, read once per process; empty when it is missing.
SharedFontBytes bytes_of(const std::string& path);
// The face of the CJK collection with the Simplified Chinese shapes.
int cjk_sc_face();
// Registers the four fonts in the editor's order.
void add_editor_fonts(GLFontManager& manager);

}  // namespace test_fonts

#pragma once
// The bytes of one font file, shared read-only between the fonts of every
// manager that registers them (FreeType and HarfBuzz read them in place).

#include <memory>
#include <vector>

using FontBytes = std::vector<unsigned char>;
using SharedFontBytes = std::shared_ptr<const FontBytes>;

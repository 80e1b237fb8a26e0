#pragma once
// The ToUnicode map of a font that libharu's UTF-8 encoder loaded. That
// encoder writes every character as its two-byte UCS-2 code, but the map it
// attaches lists the codes as a CID range, which is no ToUnicode form; poppler
// rejects it on every page. The replacement maps each code to itself with
// bfrange lines, the form every reader takes.

#include <string>

#include <hpdf.h>

class PdfToUnicodeMap {
 public:
  // The CMap text: each two-byte code outside the surrogate block to the
  // same UTF-16 value.
  static std::string identity_cmap();
  // Replaces the ToUnicode stream of font (from HPDF_GetFont with the
  // "UTF-8" encoder) by identity_cmap(), when it is libharu's code-to-itself
  // CID range; false (the map left as it is) when font has no such map or
  // the stream cannot be written.
  static bool install(HPDF_Font font);
};

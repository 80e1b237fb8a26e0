#pragma once
// The report fonts on disk: the PDF writer reads them by path from the
// per-user fonts directory, so the program's font resources are copied
// there before every report. GUI thread.

#include <string>

#include "base/core/VNResult.h"

// Copies the three report fonts where missing or differing; the fonts
// directory. Never fails: a copy that cannot be made shows up as the PDF
// writer's font error.
VNResult<std::string> load_pdf_fonts();
// Puts the resource ":/fonts/" + name at directory/name unless an equal file
// is there. The copy goes to a temporary name beside it and is renamed over
// the target, so that an interrupted copy never leaves a damaged font; a
// damaged or truncated file is replaced. False when it could not be made.
bool copy_font_if_missing(const std::string& directory, const std::string& name);

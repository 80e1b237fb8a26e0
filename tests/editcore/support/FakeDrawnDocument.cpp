/*
 * Logs passes and redraw flags in call order, and takes neither mutex itself.
 */
#include "editcore/support/FakeDrawnDocument.h"

int32_t FakeDrawnDocument::draw_frame(EditCoreGraphics& graphics, uint64_t pass) {
  passes.push_back(pass);
  return draw ? draw(graphics, pass) : 1;
}

void FakeDrawnDocument::needsRedraw(int32_t flags) { redraws.push_back(flags); }

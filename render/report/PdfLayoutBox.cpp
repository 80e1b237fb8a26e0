/*
 * Boxes are destroyed through base pointers, hence the virtual destructor.
 */
#include "render/report/PdfLayoutBox.h"

PdfLayoutBox::~PdfLayoutBox() = default;

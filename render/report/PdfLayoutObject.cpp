#include "render/report/PdfLayoutObject.h"

PdfLayoutObject::~PdfLayoutObject() = default;

#pragma once
// A page of an open PDF file could not be drawn: the PDF library gave no
// picture of the asked size, or reported errors and drew nothing.

#include "base/core/VNError.h"

VN_DECLARE_SIMPLE_ERROR(PdfReader_CannotRenderPdfPage)

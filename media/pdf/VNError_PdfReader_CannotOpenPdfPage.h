#pragma once
// A page of an open PDF file could not be loaded: no such page, or a damaged one.

#include "base/core/VNError.h"

VN_DECLARE_SIMPLE_ERROR(PdfReader_CannotOpenPdfPage)

#pragma once
// A PDF file could not be opened: missing, not a PDF, damaged or protected by a password.

#include "base/core/VNError.h"

VN_DECLARE_SIMPLE_ERROR(PdfReader_CannotReadPdf)

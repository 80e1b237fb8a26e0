/*
 * Defines, through one macro, the error type declared in the header.
 */
#include "media/pdf/VNError_PdfReader_CannotRenderPdfPage.h"

VN_DEFINE_SIMPLE_ERROR(PdfReader_CannotRenderPdfPage)

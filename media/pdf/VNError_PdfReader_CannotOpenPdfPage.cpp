/*
 * Supplies the definition that pairs with the error's declaration in the header.
 */
#include "media/pdf/VNError_PdfReader_CannotOpenPdfPage.h"

VN_DEFINE_SIMPLE_ERROR(PdfReader_CannotOpenPdfPage)

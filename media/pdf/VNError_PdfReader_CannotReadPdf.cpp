/*
 * Holds the defining half of the error that the header declares.
 */
#include "media/pdf/VNError_PdfReader_CannotReadPdf.h"

VN_DEFINE_SIMPLE_ERROR(PdfReader_CannotReadPdf)

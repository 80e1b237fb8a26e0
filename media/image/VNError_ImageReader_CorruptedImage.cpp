/*
 * Expands the macro that defines what the header's matching macro declares.
 */
#include "media/image/VNError_ImageReader_CorruptedImage.h"

VN_DEFINE_SIMPLE_ERROR(ImageReader_CorruptedImage)

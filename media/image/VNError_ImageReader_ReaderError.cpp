/*
 * Expands the defining macro that pairs with the header's declaring one.
 */
#include "media/image/VNError_ImageReader_ReaderError.h"

VN_DEFINE_SIMPLE_ERROR(ImageReader_ReaderError)

#include "library/export/VNError_Export_NoImagesToWrite.h"

VN_DEFINE_SIMPLE_ERROR(Export_NoImagesToWrite)

#include "desktop/fileio/VNError_Export_DxfTakesOneImage.h"

VN_DEFINE_SIMPLE_ERROR(Export_DxfTakesOneImage)

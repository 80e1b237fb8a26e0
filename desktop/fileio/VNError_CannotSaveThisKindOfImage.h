#pragma once
// Saving was asked for an image whose kind has no save yet here.

#include "base/core/VNError.h"

VN_DECLARE_SIMPLE_ERROR(CannotSaveThisKindOfImage)

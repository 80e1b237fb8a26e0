#pragma once
// Failures of the image library as a whole.

#include "base/core/VNError.h"

// No root directory is set, or it is not usable.
VN_DECLARE_SIMPLE_ERROR(ImageLibrary_NoLibraryDirectoryDefined)
// Purging deleted entries stopped; the cause says why.
VN_DECLARE_SIMPLE_ERROR(ImageLibrary_CannotPurge)

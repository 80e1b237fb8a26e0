#pragma once
// What a new image is made from, as the initial-texts group needs to know it
// to choose the title and notes expressions and the script variables.

#include <cstdint>

#include "base/core/TriBool.h"

struct NewImageSource {
  // 1 camera frame, 2 imported image file, 3 page of an imported PDF file,
  // 4 blank canvas; other values select nothing.
  int32_t kind = 0;
  TriBool has_file_name = TriBool::Undefined;  // whether a source file name is known
  TriBool has_exif = TriBool::Undefined;       // whether the source's EXIF data is known
};

// The kinds of NewImageSource.
constexpr int32_t kNewImageFromCamera = 1;
constexpr int32_t kNewImageFromImportedFile = 2;
constexpr int32_t kNewImageFromPdfPage = 3;
constexpr int32_t kNewImageCanvas = 4;

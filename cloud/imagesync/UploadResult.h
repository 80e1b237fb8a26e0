#pragma once
// How an image-upload action's transfer of one entity ended.
#include <cstdint>

enum class UploadResult : int32_t {
  // The folder exists or the image is on the server.
  Success = 0,
  // The server folder the entity goes into is missing; no error is recorded.
  Error_ParentFolderDoesNotExist = 1,
  // Any other failure; its error is in the action's mErrors.
  Error_Other = 2,
};

#pragma once
// The sync module of a task; stored by name (enum_names::sync_module).
#include <cstdint>

enum class SyncModule : int32_t {
  None = 0,
  TwoWay = 1,
  ImageUpload = 2,
};

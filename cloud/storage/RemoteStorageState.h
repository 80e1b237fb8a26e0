#pragma once
// The sign-in state of a storage. The numbers travel in queued signals; no
// state has the value 1.
#include <cstdint>

enum class RemoteStorageState : int32_t {
  Initial = 0,
  NotLoggedIn = 2,
  LoggingIn = 3,
  Ready = 4,
};

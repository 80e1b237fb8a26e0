#pragma once
// How a storage signs in.
#include <cstdint>

enum class AuthorizationType : int32_t {
  None = 0,      // nothing to sign in to (a local folder)
  Password = 1,  // user name and password
  OAuth = 2,     // browser sign-in
};

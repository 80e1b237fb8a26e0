#pragma once
// System calls that refuse to write or name any file whose path holds a
// given text, as a directory without write permission or a full disk would;
// every other call goes to the real one.
#include <string>

#include "base/files/SysCalls.h"

// The real calls, but opening for writing and linking to a path that holds text fail with EACCES.
SysCalls files_unwritable_where(const std::string& text);

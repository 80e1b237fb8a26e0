#pragma once
// Folders a device may not list although it runs as root, whom a folder's
// mode does not bind: VINDRAL_SYNC_UNLISTABLE holds "device:inode" pairs,
// separated by commas, and opening such a directory for listing fails with
// EACCES, as it does for a user on a folder of mode 0311. The inode follows
// the folder through renames, as its mode does. Knowing its entries' names,
// the device can still reach them.
#include <memory>

#include "base/files/SysCalls.h"

class UnlistableFolders {
 public:
  // Installs the failing directory opening for this object's lifetime when
  // the variable names a folder; otherwise changes nothing.
  UnlistableFolders();

 private:
  std::unique_ptr<SysCalls::Scoped> scoped_;
};

#pragma once
// The registry's record of one configuration file.

#include <memory>
#include <string>
#include <vector>

#include "base/core/Path.h"
#include "base/core/VNError.h"
#include "library/prefs/ConfigFile.h"

struct ConfigFileEntry {
  // How far loading got with this file.
  enum class LoadState {
    NotRead,  // load_all has not reached it: writing would lose the file on disk
    Read,     // loaded, or missing and so empty
    Failed,   // the file exists but was refused; it must never be written over
  };

  // The sections the file holds.
  std::vector<std::string> sections;
  // The file name within the settings directory.
  std::string file_name;
  // The in-memory document; header only until loaded.
  std::shared_ptr<ConfigFile> document = std::make_shared<ConfigFile>();
  // The file's path, fixed when it is loaded.
  Path path;
  LoadState state = LoadState::NotRead;
  // Why loading failed (state Failed).
  VNErrorPtr load_error;
};

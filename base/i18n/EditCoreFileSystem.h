#pragma once
// Catalogue files as they lie on the local disk.

#include "base/i18n/CatalogueFileSystem.h"

class EditCoreFileSystem : public CatalogueFileSystem {
 public:
  // The regular files of directory, in listing order; empty on any failure.
  std::vector<std::string> open_directory(const std::string& directory) override;
  // The file opened for reading (failed stream when it cannot be opened).
  std::unique_ptr<std::istream> open_file(const std::string& path) override;
};

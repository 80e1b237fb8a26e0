#pragma once
// How the dictionary manager finds and reads catalogue files.

#include <istream>
#include <memory>
#include <string>
#include <vector>

class CatalogueFileSystem {
 public:
  virtual ~CatalogueFileSystem() = default;
  // The names (not paths) of the regular files in directory; empty when it cannot be listed.
  virtual std::vector<std::string> open_directory(const std::string& directory) = 0;
  // A stream over the file; a stream in the failed state when it cannot be opened.
  virtual std::unique_ptr<std::istream> open_file(const std::string& path) = 0;
};

#include "base/i18n/EditCoreFileSystem.h"

#include <fstream>

#include "base/files/Directory.h"
#include "base/core/Path.h"

std::vector<std::string> EditCoreFileSystem::open_directory(const std::string& directory) {
  std::vector<std::string> names;
  auto listed = list_files(Path(directory));
  if (!listed.has_value()) return names;  // a missing or unreadable directory has no catalogues
  for (const auto& full : listed.value()) names.push_back(Path(full).get_last_part());
  return names;
}

std::unique_ptr<std::istream> EditCoreFileSystem::open_file(const std::string& path) {
  return std::make_unique<std::ifstream>(path, std::ios::in | std::ios::binary);
}

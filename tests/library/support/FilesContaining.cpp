#include "library/support/FilesContaining.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/files/StoredTextCodec.h"

namespace {

template <typename Visit>
void for_each_file(const Path& root, Visit visit) {
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(root.to_string(), ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_regular_file(ec) && !it->is_symlink(ec)) visit(it->path().string());
  }
}

}  // namespace

std::vector<std::string> files_containing(const Path& root, const std::string& needle) {
  std::vector<std::string> found;
  for_each_file(root, [&](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    bool hit = bytes.find(needle) != std::string::npos;
    if (!hit) {
      VNResult<std::string> text = StoredTextCodec::decode(std::vector<uint8_t>(bytes.begin(), bytes.end()));
      hit = text.ok() && text.value().find(needle) != std::string::npos;
    }
    if (hit) found.push_back(path);
  });
  return found;
}

int count_files(const Path& root) {
  int n = 0;
  for_each_file(root, [&](const std::string&) { ++n; });
  return n;
}

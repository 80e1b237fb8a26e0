// Bytes -> SyncEntityTree::load as a server directory cache. Whatever it
// keeps must be safe to join to the library root: every path part and file
// name passes is_safe_path_part, every entity but the root has its parent in
// the tree, and no two entities share a path. What it read is encoded, and
// those bytes must load again into the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "base/files/FilenameUtils.h"
#include "cloud/synctree/SyncEntityTree.h"

namespace {

void check_path(const Path& path) {
  const std::string& text = path.to_string();
  if (text.empty()) return;
  size_t start = 0;
  for (;;) {
    const size_t slash = text.find('/', start);
    if (!is_safe_path_part(text.substr(start, slash == std::string::npos ? std::string::npos : slash - start)))
      abort();
    if (slash == std::string::npos) return;
    start = slash + 1;
  }
}

void check_tree(const SyncEntityTree& tree) {
  std::set<std::string> paths;
  for (const auto& entity : tree.get_entries())
    if (!paths.insert(entity->mPath.to_string()).second) abort();
  for (const auto& entity : tree.get_entries()) {
    check_path(entity->mPath);
    for (const SyncEntityFile& file : entity->mFiles)
      if (!is_safe_path_part(file.mFilename)) abort();
    if (entity->mPath.empty()) {
      if (entity != tree.mRoot) abort();
      continue;
    }
    const std::shared_ptr<SyncEntity> parent = entity->mParent.lock();
    if (!parent || parent->mPath != entity->mPath.get_parent() || tree.find_entry(parent->mPath) != parent) abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SyncEntityTree tree;
  if (tree.load(std::vector<uint8_t>(data, data + size))) {
    if (!tree.get_entries().empty() || tree.mRoot) abort();
    return 0;
  }
  if (!tree.mRoot) abort();
  check_tree(tree);
  VNResult<std::vector<uint8_t>> written = tree.encode_server_cache();
  if (!written.ok()) return 0;
  SyncEntityTree again;
  if (again.load(written.value())) abort();
  VNResult<std::vector<uint8_t>> rewritten = again.encode_server_cache();
  if (!rewritten.ok() || rewritten.value() != written.value()) abort();
  return 0;
}

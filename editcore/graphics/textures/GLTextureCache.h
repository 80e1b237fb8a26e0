#pragma once
// The detail images of one editing core's text boxes, so that boxes showing
// the same file share one decoded image and one GL texture: first in, first
// out, at most kCapacity entries after an insertion. No lock; used on the
// thread that builds or loads the document.

#include <cstddef>
#include <deque>
#include <memory>
#include <string>

class GLTexture;

class GLTextureCache {
 public:
  // Entries kept after an insertion.
  static constexpr size_t kCapacity = 10;

  struct Entry {
    std::string path;  // as the caller spelled it
    std::shared_ptr<GLTexture> texture;
  };

  // The texture of the oldest entry whose path equals path byte for byte, or empty.
  std::shared_ptr<GLTexture> find(const std::string& path) const;
  // Appends an entry as the newest and drops the oldest beyond kCapacity.
  void insert(const std::string& path, std::shared_ptr<GLTexture> texture);
  // The entries, oldest first.
  const std::deque<Entry>& get_entries() const { return entries_; }

 private:
  std::deque<Entry> entries_;
};

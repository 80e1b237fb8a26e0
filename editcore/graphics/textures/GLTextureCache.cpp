/*
 * Keeps textures by path in insertion order; a hit in find does not make its entry newer.
 */
#include "editcore/graphics/textures/GLTextureCache.h"

#include "editcore/graphics/textures/GLTexture.h"

std::shared_ptr<GLTexture> GLTextureCache::find(const std::string& path) const {
  for (const Entry& entry : entries_)
    if (entry.path == path) return entry.texture;
  return nullptr;
}

void GLTextureCache::insert(const std::string& path, std::shared_ptr<GLTexture> texture) {
  // Inserting a path again adds a second entry, and find keeps returning the older one until it
  // drops out.
  entries_.push_back(Entry{path, std::move(texture)});
  while (entries_.size() > kCapacity) entries_.pop_front();
}

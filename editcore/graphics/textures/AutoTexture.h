#pragma once
// A texture that loads itself in the background; it becomes usable once its
// load has finished. Always held by shared pointer.

class AutoTexture {
 public:
  AutoTexture() = default;
  AutoTexture(const AutoTexture&) = delete;
  AutoTexture& operator=(const AutoTexture&) = delete;
};

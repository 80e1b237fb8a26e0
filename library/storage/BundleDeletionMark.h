#pragma once
// The deletion mark of an image bundle whose annotation cannot be read: a
// bundle keeps its deletion time in the annotation, which cannot be read or
// rewritten then, so the time is kept in a small file of the library's own
// beside it. Its name starts with a dot and has no annotation ending, so it
// is never taken for an annotation, a photo or an element's file, and is not
// a save's temporary (so remnant sweeps leave it). The mark counts only while
// the annotation cannot be read: a readable annotation's own deletion time
// rules the listing, the purge and the sync, and a mark found beside it goes
// when the annotation is loaded or written. Only this program writes the mark, so its name is
// refused wherever a name comes from outside (archives, a server's
// annotations and listings: is_safe_foreign_path_part).

#include <cstdint>
#include <string>

#include "base/core/Path.h"
#include "base/core/VNError.h"
#include "base/files/FilenameUtils.h"

class BundleDeletionMark {
 public:
  // The mark's file name inside the bundle directory.
  static constexpr const char* kFileName = kDeletionMarkFileName;

  // Whether name (a last path part) is the mark's.
  static bool is_mark_name(const std::string& name);
  // The deletion time (seconds) the mark in bundle holds; 0 without a mark
  // or when its content is not a time (the entry then shows as not deleted
  // rather than being purged on a guess).
  static int64_t read(const Path& bundle);
  // Stores seconds (not 0) in the mark with the safe write, or removes the
  // mark for 0; the file error on failure.
  static VNErrorPtr write(const Path& bundle, int64_t seconds);
};

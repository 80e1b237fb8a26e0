#pragma once
// A real image library in a scratch directory for the sync tree tests: the
// installed test library's root, with photos imported through the library's
// own operations and audio notes attached as a text box names them.

#include <memory>
#include <string>

#include "base/core/Path.h"
#include "support/FsScratch.h"

class DataBundle;
class ProjectFolder;

class SyncLibrary {
 public:
  // Empties the entity cache and makes the scratch directory the library root.
  SyncLibrary();
  // Empties the entity cache again and unsets the root.
  ~SyncLibrary();
  SyncLibrary(const SyncLibrary&) = delete;
  SyncLibrary& operator=(const SyncLibrary&) = delete;

  // The library root.
  const Path& root() const { return scratch_.path(); }
  // A project folder at rel below the root (with its description), titled title.
  std::shared_ptr<ProjectFolder> make_folder(const std::string& rel, const std::string& title);
  // An 8 x 6 JPEG imported into folder under title; empty after a failed expectation.
  std::shared_ptr<DataBundle> import_photo(const std::shared_ptr<ProjectFolder>& folder, const std::string& title);
  // Writes the file name into bundle's folder and adds a text box whose audio
  // note it is; the annotation is written.
  void add_audio_note(const std::shared_ptr<DataBundle>& bundle, const std::string& name);

 private:
  FsScratchDir scratch_;
  int photos_ = 0;
};

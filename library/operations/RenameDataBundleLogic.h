#pragma once
// Gives a bundle a new title and then moves its directory to a valid, unique
// name made from it. Takes no path lock: the path locks follow the
// path_changed record sent during the call.

#include <memory>
#include <string>

#include "base/core/Path.h"
#include "library/operations/RenameResult.h"

class DataBundle;

// True when an entry of directory (marked-deleted ones left out with
// ignore_deleted) has exactly title; false when the listing fails.
bool title_exists_in_directory(const Path& directory, const std::string& title, bool ignore_deleted);

class RenameDataBundleLogic {
 public:
  // title_changed is set when new_title differs byte for byte from the stored title.
  RenameDataBundleLogic(std::shared_ptr<DataBundle> bundle, std::string new_title);

  // False for an unchanged title; else whether a sibling already has new_title.
  bool title_exists_among_siblings(bool ignore_deleted);
  // Saves the title, then renames the directory; see RenameResult.
  RenameResult rename();

  std::shared_ptr<DataBundle> bundle;
  std::string new_title;
  bool title_changed = false;
};

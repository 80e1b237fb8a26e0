#pragma once
// Gives a project folder a new title and then moves its directory to a
// valid, unique name made from it; the twin of RenameDataBundleLogic.

#include <memory>
#include <string>

#include "library/operations/RenameResult.h"

class ProjectFolder;

class RenameFolderLogic {
 public:
  // title_changed is set when new_title differs byte for byte from the stored folder name.
  RenameFolderLogic(std::shared_ptr<ProjectFolder> folder, std::string new_title);

  // False for an unchanged title; else whether a sibling already has new_title.
  bool title_exists_among_siblings(bool ignore_deleted);
  // Saves the title, then renames the directory; see RenameResult.
  RenameResult rename();

  std::shared_ptr<ProjectFolder> folder;
  std::string new_title;
  bool title_changed = false;
};

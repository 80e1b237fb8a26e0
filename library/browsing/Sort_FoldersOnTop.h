#pragma once
// Folders before everything else; within each group the next link decides.

#include "library/browsing/EntrySorter.h"

class Sort_FoldersOnTop : public EntrySorter {
 public:
  explicit Sort_FoldersOnTop(EntrySorter* next) : next_(next) {}
  bool less(const FileBrowserEntry& a, const FileBrowserEntry& b) override;

 private:
  EntrySorter* next_;  // not owned
};

#pragma once
// The ".." row before everything else; other rows go to the next link.

#include "library/browsing/EntrySorter.h"

class Sort_parentFolderOnTop : public EntrySorter {
 public:
  explicit Sort_parentFolderOnTop(EntrySorter* next) : next_(next) {}
  bool less(const FileBrowserEntry& a, const FileBrowserEntry& b) override;

 private:
  EntrySorter* next_;  // not owned
};

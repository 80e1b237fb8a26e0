#pragma once
// One link of the browser's sorting chain.

#include "library/browsing/FileBrowserEntry.h"

class EntrySorter {
 public:
  virtual ~EntrySorter();
  // True when a sorts before b.
  virtual bool less(const FileBrowserEntry& a, const FileBrowserEntry& b) = 0;
};

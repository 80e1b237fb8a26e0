#include "library/browsing/Sort_parentFolderOnTop.h"

bool Sort_parentFolderOnTop::less(const FileBrowserEntry& a, const FileBrowserEntry& b) {
  if (a.parent_link == 1) return b.parent_link != 1;
  if (b.parent_link == 1) return false;
  return next_->less(a, b);
}

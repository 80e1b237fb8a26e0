#include "library/support/ScratchLibrary.h"

#include "library/storage/DataCache.h"

ScratchLibrary::ScratchLibrary() {
  DataCache::get_instance().remove_subtree(Path());
  library.set_root(scratch.path());
}

ScratchLibrary::~ScratchLibrary() {
  DataCache::get_instance().remove_subtree(Path());
  library.set_root(Path(), 0);
}

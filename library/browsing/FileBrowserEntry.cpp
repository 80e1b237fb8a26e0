#include "library/browsing/FileBrowserEntry.h"

#include "library/storage/DataBundle.h"
#include "library/storage/ProjectFolder.h"

std::shared_ptr<DataEntity> FileBrowserEntry::get_entity() const {
  if (bundle) return bundle;
  return folder;
}

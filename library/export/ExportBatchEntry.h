#pragma once
// One image of an export batch with the name it is shown and stored under.

#include <memory>
#include <string>

class DataBundle;

struct ExportBatchEntry {
  std::shared_ptr<DataBundle> bundle;  // the image
  std::string path_below_root;         // the bundle's path below the set's root folder
  std::string display_name;            // the folders below the root joined by "-", then the title
};

#pragma once
// The images of one export unit: all images of a set, or those of one folder.

#include <memory>
#include <string>
#include <vector>

#include "library/export/ExportBatchEntry.h"

class ProjectFolder;

struct ExportBatch {
  std::vector<ExportBatchEntry> entries;  // the images in export order
  std::shared_ptr<ProjectFolder> folder;  // the folder of the batch; empty in a flat batch
  std::string title;                      // the folder's path below the root, "/"-separated; empty for the root and a flat batch
};

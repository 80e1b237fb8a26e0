#pragma once
// The images of one folder of a report, in export order.

#include <string>
#include <vector>

#include "render/report/PdfSectionEntry.h"

class PdfFolderSection {
 public:
  std::string path;                      // the folder's path below the export root
  std::vector<PdfSectionEntry> entries;  // at least one (a placeholder for an empty folder)
};

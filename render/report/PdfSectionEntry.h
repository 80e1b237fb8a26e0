#pragma once
// One image of a report's folder section, or the placeholder of a folder
// without images.

#include <memory>
#include <string>

class DataBundle;
class ProjectFolder;

class PdfSectionEntry {
 public:
  std::shared_ptr<DataBundle> bundle;     // empty for a placeholder
  std::shared_ptr<ProjectFolder> folder;  // the batch's folder
  std::string caption;                    // the image's text in the table of contents
  std::string title;                      // the image's title
};

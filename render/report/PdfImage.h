#pragma once
// One picture (or folder placeholder) of a PDF report, shared by the image
// list, the table of contents and the image pages.

#include <cstdint>
#include <memory>
#include <string>

#include <hpdf.h>

#include "base/core/Path.h"

class IFDFile;
class VNMFile;

class PdfImage {
 public:
  std::string file_path;       // rendered image file in the bundle's cache; empty for a placeholder
  int32_t is_picture = 0;      // 1 a JPEG picture, another non-zero value a PNG, 0 a placeholder
  std::string caption;         // the image's text in the table of contents
  std::string title;           // drawn above the image and its outline entry
  std::shared_ptr<const VNMFile> annotation_file;      // its user notes are the image notes; empty for a placeholder
  std::shared_ptr<const IFDFile> folder_description;   // of the image's folder
  int32_t page_number = 0;     // the page that shows the image, 1-based
  HPDF_Image image = nullptr;  // libharu image, valid while a document is generated
  bool landscape = false;      // pixel width greater than pixel height
  bool starts_folder = false;  // first record of its folder section
  Path folder_path;            // the folder's path below the export root
};

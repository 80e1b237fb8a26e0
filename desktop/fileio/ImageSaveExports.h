#pragma once
// The exports that saving an image opened without import goes through,
// installed by the export code. Without an installed one such a save writes
// nothing and reports no success. GUI thread.

#include <memory>
#include <string>

#include "base/core/VNResult.h"

class DataBundle;
class QWidget;

class ImageSaveExports {
 public:
  virtual ~ImageSaveExports();

  // Asks for a file and writes the annotated image of bundle there; the
  // path written (UTF-8), empty when the user cancelled.
  virtual VNResult<std::string> export_single_image(QWidget* parent, const std::shared_ptr<DataBundle>& bundle) = 0;
  // The same as a single-image document.
  virtual VNResult<std::string> export_single_vni(QWidget* parent, const std::shared_ptr<DataBundle>& bundle) = 0;
  // The export dialog for bundle without its options panel and with the
  // format mime_type selected, then the render into path; false when the
  // dialog was cancelled.
  virtual VNResult<bool> export_to_file(QWidget* parent, const std::shared_ptr<DataBundle>& bundle,
                                        const std::string& path, const std::string& mime_type) = 0;

  // The installed exports, or null.
  static ImageSaveExports* get_instance();
  // Installs exports (null removes them).
  static void set_instance(std::shared_ptr<ImageSaveExports> exports);
};

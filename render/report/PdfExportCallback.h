#pragma once
// Told of the progress of a PDF report while its pictures are rendered.

#include <cstdint>

class PdfExportCallback {
 public:
  virtual ~PdfExportCallback();
  // done of total pictures are ready; does nothing by default.
  virtual void on_progress(int32_t done, int32_t total);
};

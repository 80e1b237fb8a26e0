#pragma once
// Told of the progress of a PDF report while its pictures are rendered, and
// asked between steps whether to go on.

#include <cstdint>

class PdfExportCallback {
 public:
  virtual ~PdfExportCallback();
  // done of total pictures are ready; does nothing by default.
  virtual void on_progress(int32_t done, int32_t total);
  // Asked before each picture and each page: true stops the report with
  // VNError_Export_Cancelled before anything is written. False by default.
  virtual bool is_cancelled();
};

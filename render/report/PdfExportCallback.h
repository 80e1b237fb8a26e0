#pragma once
// Told of the progress of a PDF report while its pictures are rendered and
// while the document is written, and asked between steps whether to go on.

#include <cstdint>

class PdfExportCallback {
 public:
  virtual ~PdfExportCallback();
  // done of total pictures are ready; does nothing by default.
  virtual void on_progress(int32_t done, int32_t total);
  // share (0 to 1) of the document written into its file; does nothing by default.
  virtual void on_writing(double share);
  // Asked before each picture and each page, and while the document is
  // written until it is in place: true stops the report with
  // VNError_Export_Cancelled, leaving no file. False by default.
  virtual bool is_cancelled();
};

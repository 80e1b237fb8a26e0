#pragma once
// Told of the progress of a ZIP export, and asked whether to go on. Phases: 0 the images, 1 the PDF
// report, 2 the end of the PDF step; then the archive is written (on_writing).

#include <cstdint>

class ZipExportListener {
 public:
  virtual ~ZipExportListener() = default;
  // The counts so far (pictures); does nothing by default.
  virtual void on_progress(int32_t images_done, int32_t images_total, int32_t pdf_progress, int32_t pdf_total,
                           int32_t phase) {
    (void)images_done, (void)images_total, (void)pdf_progress, (void)pdf_total, (void)phase;
  }
  // share (0 to 1) of the archive written into its file; does nothing by default.
  virtual void on_writing(double share) { (void)share; }
  // Asked before each image and each step of the report, and while the
  // archive is written until it is in place: true stops the export with
  // VNError_Export_Cancelled, leaving no file. False by default.
  virtual bool is_cancelled() { return false; }
};

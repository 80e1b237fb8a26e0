#pragma once
// The report's progress as the progress window shows it: the pictures
// counted, then the writing of the document, counted as many items again;
// the window's Cancel stops the writer. GUI thread.

#include <cstdint>

#include "render/report/PdfExportCallback.h"

class ExportRun;

class PdfExportProgress : public PdfExportCallback {
 public:
  // run (not owned) shows the progress of a report of pictures pictures.
  PdfExportProgress(ExportRun& run, int32_t pictures);
  // done of the writer's total items are finished; its total counts folder
  // placeholders too, the window only the pictures.
  void on_progress(int32_t done, int32_t total) override;
  // share (0 to 1) of the document is written.
  void on_writing(double share) override;
  // Whether the user asked to cancel; turns the window's event loop.
  bool is_cancelled() override;

 private:
  ExportRun& run_;
  int32_t pictures_;
};

#pragma once
// The report's progress as the progress window shows it: the photos counted
// as they are rendered, then the writing of the document as a phase of its
// own, the bar first busy while the pages are laid out, then the share
// written; the window's Cancel stops the writer. GUI thread.

#include <cstdint>

#include "render/report/PdfExportCallback.h"

class ExportRun;

class PdfExportProgress : public PdfExportCallback {
 public:
  // The run's count and text for a report of pictures pictures; run (not
  // owned) shows them when it starts.
  PdfExportProgress(ExportRun& run, int32_t pictures);
  // The photos' phase: starts the run's progress window.
  void start();
  // done of the writer's total items are finished; its total counts folder
  // placeholders too, the window only the pictures. The last picture starts
  // the writing.
  void on_progress(int32_t done, int32_t total) override;
  // share (0 to 1) of the document is written.
  void on_writing(double share) override;
  // Whether the user asked to cancel; turns the window's event loop.
  bool is_cancelled() override;

 private:
  void start_writing();

  ExportRun& run_;
  int32_t pictures_;
  bool writing_ = false;
};

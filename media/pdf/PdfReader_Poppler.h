#pragma once
// The PDF page reader on poppler. All readers of the process share one lock:
// poppler keeps global state that two threads must not touch at once.

#include <memory>

#include "media/pdf/PdfReader.h"

class PdfReader_Poppler : public PdfReader {
 public:
  PdfReader_Poppler();
  // Closes the current page and the document.
  ~PdfReader_Poppler();
  PdfReader_Poppler(const PdfReader_Poppler&) = delete;
  PdfReader_Poppler& operator=(const PdfReader_Poppler&) = delete;

  // Closes a document held from before, then opens the file without a
  // password; a locked (password-protected) file cannot be read.
  VNResult<void> load_document(const Path& path) override;
  int32_t get_page_count() override;
  // Asking again for the current page keeps it open and costs nothing.
  VNResult<void> load_page(int32_t index) override;
  PdfPageSize get_page_size() override;
  VNResult<std::shared_ptr<BitmapImage>> render_page(int32_t page_width, int32_t page_height, int32_t region_x,
                                                     int32_t region_y, int32_t region_width, int32_t region_height,
                                                     bool keep_bgra_order) override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Sends poppler's messages to the log (tag "poppler", category File) instead
// of stderr. Once at start-up, before any reader exists.
void pdf_reader_init_library();
// Stops the routing: poppler's messages are dropped. Once at exit, after the
// last reader is gone.
void pdf_reader_destroy_library();

#pragma once
// The table of contents: a heading, then one box of entries per folder,
// indented by the folder's depth below the export root.

#include "render/report/PdfLayoutObject.h"

class PdfLayoutObject_TOC : public PdfLayoutObject {
 public:
  bool show_page_numbers = true;  // numbers and leader dots after each entry

  std::vector<std::shared_ptr<PdfLayoutBox>> make_boxes(const NativePdfWriter& writer,
                                                        const PdfDrawContext& context) override;
};

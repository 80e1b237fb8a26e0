#pragma once
// The report's table: the chosen table of a template that the exported
// images use, filled from them. No box without a table choice, without a
// matching template, or without that table in it.

#include "render/report/PdfLayoutObject.h"

class PdfLayoutObject_Table : public PdfLayoutObject {
 public:
  bool vertical_titles = false;  // the column titles turned upwards

  std::vector<std::shared_ptr<PdfLayoutBox>> make_boxes(const NativePdfWriter& writer,
                                                        const PdfDrawContext& context) override;
};

#pragma once
// The report's title: the root folder's title, or the library's own title
// for its root directory. No box without a root folder.

#include "render/report/PdfLayoutObject.h"

class PdfLayoutObject_Title : public PdfLayoutObject {
 public:
  float font_size = 18;      // points
  float spacing_after = 20;  // points

  std::vector<std::shared_ptr<PdfLayoutBox>> make_boxes(const NativePdfWriter& writer,
                                                        const PdfDrawContext& context) override;
};

#pragma once
// The notes of the report's root folder as wrapped text; no box when they
// are empty or there is no root folder.

#include "render/report/PdfLayoutObject.h"

class PdfLayoutObject_FolderNotes : public PdfLayoutObject {
 public:
  std::vector<std::shared_ptr<PdfLayoutBox>> make_boxes(const NativePdfWriter& writer,
                                                        const PdfDrawContext& context) override;
};

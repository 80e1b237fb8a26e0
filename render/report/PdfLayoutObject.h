#pragma once
// One section of a report's front matter (title, folder notes, table of
// contents) that turns into layout boxes.

#include <memory>
#include <vector>

class NativePdfWriter;
class PdfDrawContext;
class PdfLayoutBox;

class PdfLayoutObject {
 public:
  virtual ~PdfLayoutObject();
  // The section's boxes, in page order; none when it has nothing to show.
  virtual std::vector<std::shared_ptr<PdfLayoutBox>> make_boxes(const NativePdfWriter& writer,
                                                                const PdfDrawContext& context) = 0;
};

#include "render/report/PdfLayoutObject_TOC.h"

#include "base/i18n/TranslationPool.h"
#include "library/storage/IFDFile.h"
#include "render/report/NativePdfWriter.h"
#include "render/report/PdfImage.h"
#include "render/report/PdfLayoutBox_SingleLine.h"
#include "render/report/PdfLayoutBox_TOCLines.h"

std::vector<std::shared_ptr<PdfLayoutBox>> PdfLayoutObject_TOC::make_boxes(const NativePdfWriter& writer,
                                                                           const PdfDrawContext&) {
  std::vector<std::shared_ptr<PdfLayoutBox>> out;
  auto heading = std::make_shared<PdfLayoutBox_SingleLine>();
  heading->text = translate("pdf-export:table-of-contents");
  heading->bold = true;
  heading->font_size = 16;
  heading->spacing_before = 30;
  heading->spacing_after = 11;
  heading->keep_with_next = true;
  out.push_back(heading);
  const bool single = writer.is_single_entity_export();
  std::shared_ptr<PdfLayoutBox_TOCLines> current;
  for (const auto& image : writer.get_images()) {
    if (image->starts_folder) {
      if (current) out.push_back(current);
      current = std::make_shared<PdfLayoutBox_TOCLines>();
      current->show_page_numbers = show_page_numbers;
      const int32_t level = image->folder_path.count_parts() - (single ? 1 : 0);
      if (level > 0) {
        current->set_heading(image->folder_description ? image->folder_description->folder_name : std::string());
        current->level = level;
      }
    }
    // Placeholders of empty folders are not listed; an entry before any
    // folder start still gets a box.
    if (!current) {
      current = std::make_shared<PdfLayoutBox_TOCLines>();
      current->show_page_numbers = show_page_numbers;
    }
    if (image->is_picture != 0) current->add_entry(image);
  }
  if (current) out.push_back(current);
  return out;
}

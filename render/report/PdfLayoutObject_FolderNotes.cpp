#include "render/report/PdfLayoutObject_FolderNotes.h"

#include "library/storage/IFDFile.h"
#include "render/report/NativePdfWriter.h"
#include "render/report/PdfLayoutBox_WrappedText.h"

std::vector<std::shared_ptr<PdfLayoutBox>> PdfLayoutObject_FolderNotes::make_boxes(const NativePdfWriter& writer,
                                                                                   const PdfDrawContext&) {
  const auto description = writer.get_root_folder_description();
  if (!description || description->get_user_notes().empty()) return {};
  auto box = std::make_shared<PdfLayoutBox_WrappedText>();
  box->set_text(description->get_user_notes(), writer);
  return {box};
}

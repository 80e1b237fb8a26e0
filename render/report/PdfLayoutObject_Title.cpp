#include "render/report/PdfLayoutObject_Title.h"

#include "base/i18n/TranslationPool.h"
#include "library/storage/ImageLibrary.h"
#include "library/storage/ProjectFolder.h"
#include "render/report/NativePdfWriter.h"
#include "render/report/PdfLayoutBox_SingleLine.h"

std::vector<std::shared_ptr<PdfLayoutBox>> PdfLayoutObject_Title::make_boxes(const NativePdfWriter& writer,
                                                                             const PdfDrawContext&) {
  const auto folder = writer.get_root_folder();
  if (!folder) return {};
  ImageLibrary* library = ImageLibrary::get_instance();
  auto box = std::make_shared<PdfLayoutBox_SingleLine>();
  box->text = library && folder->get_path() == library->get_root_directory()
                  ? translate("pdf-export:root-folder-title")
                  : folder->get_title();
  box->font_size = font_size;
  box->spacing_before = 0;
  box->spacing_after = spacing_after;
  box->keep_with_next = true;
  return {box};
}

#include "desktop/fileio/ImportOperations.h"

namespace {

ImportOperations::FolderArchiveImport& archive_slot() {
  static ImportOperations::FolderArchiveImport slot;
  return slot;
}

ImportOperations::PdfImport& pdf_slot() {
  static ImportOperations::PdfImport slot;
  return slot;
}

}  // namespace

void ImportOperations::install_folder_archive_import(FolderArchiveImport import) { archive_slot() = std::move(import); }

void ImportOperations::install_pdf_import(PdfImport import) { pdf_slot() = std::move(import); }

const ImportOperations::FolderArchiveImport& ImportOperations::folder_archive_import() { return archive_slot(); }

const ImportOperations::PdfImport& ImportOperations::pdf_import() { return pdf_slot(); }

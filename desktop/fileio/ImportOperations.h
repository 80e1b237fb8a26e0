#pragma once
// The imports of folder archives and PDF files, which their own code
// installs. Until one is installed, its files count as unsupported formats.
// GUI thread.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/core/Path.h"
#include "base/core/VNResult.h"

class DataBundle;
class ProjectFolder;
class QWidget;

class ImportOperations {
 public:
  // Imports the folder archive at path (UTF-8) below the folder at folder_path;
  // the new folder's path.
  using FolderArchiveImport = std::function<VNResult<Path>(const std::string& path, const Path& folder_path)>;
  // Runs the PDF import dialog for path modally over parent; the bundles it
  // created in its order (none when cancelled).
  using PdfImport = std::function<VNResult<std::vector<std::shared_ptr<DataBundle>>>(
      QWidget* parent, const std::string& path, const std::shared_ptr<ProjectFolder>& folder)>;

  // Install (or with an empty function remove) the two imports.
  static void install_folder_archive_import(FolderArchiveImport import);
  static void install_pdf_import(PdfImport import);
  // The installed imports; empty when none is installed.
  static const FolderArchiveImport& folder_archive_import();
  static const PdfImport& pdf_import();
};

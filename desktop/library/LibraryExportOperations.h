#pragma once
// The library dock's exports that the export dialogs provide: PDF report,
// ZIP archive and the two table files. They are installed later than the
// dock is built; an empty function keeps its menu entry disabled. GUI thread.

#include <functional>
#include <memory>
#include <vector>

#include "base/core/VNResult.h"

class DataEntity;
class QWidget;

struct LibraryExportOperations {
  using Export = std::function<VNResult<void>(QWidget* parent, const std::vector<std::shared_ptr<DataEntity>>& entities)>;
  // Each exports the entities (bundles and folders) with its own dialogs
  // over parent; a cancelled dialog is no error.
  Export export_pdf;
  Export export_zip;
  Export export_csv;
  Export export_xlsx;
};

// Replaces the installed operations.
void set_library_export_operations(LibraryExportOperations operations);
// The installed operations (all empty until something installs them).
const LibraryExportOperations& library_export_operations();

#include "desktop/library/LibraryExportOperations.h"

namespace {

LibraryExportOperations& installed_library_exports() {
  static LibraryExportOperations installed;
  return installed;
}

}  // namespace

void set_library_export_operations(LibraryExportOperations operations) {
  installed_library_exports() = std::move(operations);
}

const LibraryExportOperations& library_export_operations() { return installed_library_exports(); }

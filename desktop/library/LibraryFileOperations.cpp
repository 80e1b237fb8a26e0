#include "desktop/library/LibraryFileOperations.h"

namespace {

LibraryFileOperations& installed_library_file_operations() {
  static LibraryFileOperations installed;
  return installed;
}

}  // namespace

void set_library_file_operations(LibraryFileOperations operations) {
  installed_library_file_operations() = std::move(operations);
}

const LibraryFileOperations& library_file_operations() { return installed_library_file_operations(); }

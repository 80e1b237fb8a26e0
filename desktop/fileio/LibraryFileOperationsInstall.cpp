#include "desktop/fileio/LibraryFileOperationsInstall.h"

#include "desktop/fileio/ExportImages.h"
#include "desktop/fileio/ImportImages.h"
#include "desktop/library/LibraryFileOperations.h"

void install_library_file_operations() {
  LibraryFileOperations operations;
  operations.import_images = &import_images_into_folder;
  operations.create_canvas = &create_canvas_image_in_folder;
  operations.may_add_image = &may_add_image_to;
  operations.export_images = &export_selected_images;
  operations.export_vni = &export_selected_as_vni;
  operations.export_vnf = &export_folder_as_vnf;
  operations.export_dxf = &export_selected_as_dxf;
  set_library_file_operations(std::move(operations));
}

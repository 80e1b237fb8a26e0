#include "desktop/fileio/FileOperationsInstall.h"

#include <memory>

#include "desktop/fileio/Actions_FileIO.h"
#include "desktop/fileio/ExportImages.h"
#include "desktop/fileio/ExportOperations.h"
#include "desktop/fileio/ImageSaveExportsImpl.h"
#include "desktop/fileio/OpenImages.h"
#include "desktop/fileio/PrintImages.h"
#include "library/storage/DataBundle.h"

namespace {

EntityList as_entities(const std::vector<std::shared_ptr<DataBundle>>& bundles) {
  return EntityList(bundles.begin(), bundles.end());
}

}  // namespace

void install_file_operations(Actions_FileIO& actions) {
  Actions_FileIO::Operations operations = actions.operations();
  operations.open_images_without_import = [](QWidget* parent) { open_images_without_import(parent); };
  operations.open_clipboard_image = [] { open_clipboard_image(); };
  operations.export_selected_as_vni = [](QWidget* parent, const std::vector<std::shared_ptr<DataBundle>>& bundles) {
    return export_selected_as_vni(parent, as_entities(bundles)).get_error();
  };
  operations.export_selected_images = nullptr;
  if (ExportOperations::image_export())
    operations.export_selected_images = [](QWidget* parent, const std::vector<std::shared_ptr<DataBundle>>& bundles) {
      return export_selected_images(parent, as_entities(bundles)).get_error();
    };
  operations.print_images = nullptr;
  if (ExportOperations::report_export())
    operations.print_images = [](QWidget* parent, const std::vector<std::shared_ptr<DataEntity>>& entries) {
      return print_images(parent, entries).get_error();
    };
  actions.set_operations(std::move(operations));
  ImageSaveExports::set_instance(std::make_shared<ImageSaveExportsImpl>());
}

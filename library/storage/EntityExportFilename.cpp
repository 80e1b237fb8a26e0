#include "library/storage/EntityExportFilename.h"

#include "library/storage/DataEntity.h"
#include "media/image/ExportFilename.h"

std::string make_export_filename(DataEntity& entity, const std::string& suffix) {
  return make_export_filename(entity.get_title(), suffix);
}

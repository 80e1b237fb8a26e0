/*
 * Cleans the joined name as a whole, so the suffix is covered too.
 */
#include "media/image/ExportFilename.h"

#include "base/files/FilenameUtils.h"

std::string make_export_filename(const std::string& title, const std::string& suffix) {
  return make_valid_filename(title + "." + suffix, FilenameRules_Export, 1);
}

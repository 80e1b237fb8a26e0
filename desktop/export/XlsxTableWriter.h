#pragma once
// The workbook writer behind the XLSX table export, installed by the code
// that writes workbooks; without one the export reports that it is not
// available. The program installs workbook_writer. GUI thread.

#include <functional>
#include <string>

#include "base/core/Path.h"
#include "base/core/VNResult.h"

class ExportImagesSet;

class XlsxTableWriter {
 public:
  // Writes the table table_spec_id of template template_id over set's images into path.
  using Write = std::function<VNResult<void>(const ExportImagesSet& set, const std::string& template_id,
                                             const std::string& table_spec_id, const Path& path)>;

  // Installs write (empty: none).
  static void install(Write write);
  // The installed writer, or an empty function.
  static const Write& installed();
  // The writer of real workbooks: the chosen table filled from set's images,
  // written safely (a failure keeps an earlier file of that name).
  static Write workbook_writer();
};

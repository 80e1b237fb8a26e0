#pragma once
// One page of a PDF file made into a new image of a project folder: a new
// bundle whose JPEG is the page rendered at the chosen resolution, titled
// from the initial-title expression for PDF pages, optionally calibrated to
// the printed page size. A page that fails leaves nothing behind. Runs on
// any thread that owns the reader for the call.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/core/VNResult.h"
#include "editcore/units/ScaleRatio.h"

class BundleBatch;
class DataBundle;
class PdfReader;
class ProjectFolder;

// How the pages of one import are made.
struct PdfPageImportSettings {
  int32_t dpi = 300;         // render resolution, dots per inch
  bool calibrate = false;    // calibrate to the page size with scale
  ScaleRatio scale;          // the drawing scale of the printed page
  std::string file_name;     // the PDF's file name without its folders
};

// The name that chooses the title with a name: file_name up to its last "."
// when it ends in ".pdf" (any case), else none.
std::optional<std::string> pdf_file_stem(const std::string& file_name);

// Imports page (0-based) of the reader's open document into folder. A page
// whose picture would be wider or higher than the JPEG writer encodes, or
// that cannot be encoded, gives VNError_CannotRenderImage naming the new
// image's title; a page without area gives VNError_PdfReader_CannotOpenPdfPage.
// With batch the new bundle joins it and is in place once the batch is committed.
VNResult<std::shared_ptr<DataBundle>> import_pdf_page(PdfReader& reader, int32_t page,
                                                      const PdfPageImportSettings& settings,
                                                      const std::shared_ptr<ProjectFolder>& folder,
                                                      BundleBatch* batch = nullptr);

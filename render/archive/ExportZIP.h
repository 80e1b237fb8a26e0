#pragma once
// Packs a selection of the library into one ZIP file: per image its
// annotated render, original photo, detail images and audio notes as
// chosen, in the folder structure of the selection, then a PDF report and a
// folder archive of the selection at the root. Runs on the calling thread.
//
// Names come from titles made valid file names and unique at their level:
// when any name an entity would form (with its suffix, "-original" or
// "-extra") is taken there, its number goes on as for equal titles.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/core/Path.h"
#include "base/core/VNResult.h"
#include "base/files/UsedFilenames.h"
#include "base/files/ZipWriter.h"
#include "library/export/ExportImagesSet.h"
#include "library/export/ZipExportOptions.h"
#include "render/archive/ZipExportListener.h"
#include "render/report/PdfExportCallback.h"

class NativePdfWriter;
class OpenGLBackend;
class StringSortingPredicate;

class ExportZIP {
 public:
  // Passes the PDF writer's progress on to the exporter's listener.
  class MyPdfExportCallback : public PdfExportCallback {
   public:
    explicit MyPdfExportCallback(ExportZIP* exporter) : mExporter(exporter) {}
    void on_progress(int32_t done, int32_t total) override;
    // The exporter's listener's answer.
    bool is_cancelled() override;
    ExportZIP* mExporter;  // not owned
  };

  ExportImagesSet selection;                 // what is exported
  ZipExportOptions options;                  // what goes in
  ZipWriter zip;                             // the archive being built
  ZipExportListener* listener = nullptr;     // not owned; may stay empty
  int32_t images_total = 0;
  int32_t annotated_images_total = 0;
  int32_t images_done = 0;
  int32_t pdf_total = 0;
  int32_t pdf_progress = 0;
  // Titles of the images whose original photo could not be read: their
  // render and extra files are in the archive, the photo is not.
  std::vector<std::string> missing_originals;

  // Makes export_zip write the archive straight into target: streamed into
  // a temporary beside it, which replaces target only when whole.
  void set_output_file(const Path& target);
  // Builds the archive (in memory unless an output file is set); renders and
  // the PDF are made with backend, the PDF with writer (set up with its
  // fonts by the caller), sorted with comparator. Every failure is a
  // VNError_CannotCreateZIPFile; an export that would hold no entry is one
  // caused by VNError_Export_NoImagesToWrite, and nothing is written. The
  // listener follows the renders, the report and the writing, and may stop
  // any of them (VNError_Export_Cancelled) until the file is in place.
  VNResult<void> export_zip(const std::shared_ptr<OpenGLBackend>& backend, NativePdfWriter& writer,
                            StringSortingPredicate* comparator);
  // Puts the archive at target: already done when export_zip streamed it
  // there, else the bytes in memory go there by a safe replace.
  VNResult<void> write_zip_file(const Path& target);
  // Adds the directory (unless empty) and the nodes of one level below it.
  VNResult<void> add_to_zip_recursively(const Path& directory, const std::vector<ExportImagesSetNode>& nodes,
                                        const std::shared_ptr<OpenGLBackend>& backend);
  // The number of data bundles in the trees of nodes.
  static int32_t count_images(const std::vector<ExportImagesSetNode>& nodes);

 private:
  VNResult<void> add_entry(const Path& name, const std::string& file);
  VNResult<void> add_directory_entry(const Path& name);
  VNResult<void> add_bundle(const Path& directory, const std::shared_ptr<DataEntity>& entity,
                            UsedFilenames& names, std::vector<std::string>& entries,
                            const std::shared_ptr<OpenGLBackend>& backend);
  void tell_listener(int32_t done, int32_t total, int32_t progress, int32_t pdf, int32_t phase);
  VNResult<void> close_archive();

  Path output_file_;
  Path written_to_;
  int32_t entry_count_ = 0;
};

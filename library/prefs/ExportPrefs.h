#pragma once
// The defaults of the export functions, kept in the member "export" of the
// configuration section "preferences". A plain record: readers take the
// members directly, writers go through the setters, which tell whether
// anything changed, and save the group themselves when it did.

#include "base/core/VNResult.h"
#include "library/export/PdfExportSettings.h"
#include "library/export/CsvFormat.h"

struct ZipExportOptions;

class ExportPrefs {
 public:
  // Reads the group from the configuration section; members it does not
  // hold, or holds with the wrong type, keep their values. Never throws.
  void load();
  // Writes the whole group at "/export", keeping the rest of the section;
  // the registry's result.
  VNResult<void> save() const;

  bool include_annotated_images = true;   // a ZIP export adds the annotated renders
  bool include_original_images = false;   // ... the original photos
  bool include_detail_images = false;     // ... the detail images
  bool include_audio_notes = false;       // ... the audio notes
  bool include_pdf_file = false;          // ... a PDF report
  bool include_vnf_file = false;          // ... a folder archive
  PdfExportSettings pdf_settings;         // the PDF report's defaults
  CsvFormat csv_format;                   // the CSV table format

  // Each setter stores only a different value; true when it stored.
  bool set_include_annotated_images(bool on);
  bool set_include_original_images(bool on);
  bool set_include_detail_images(bool on);
  bool set_include_audio_notes(bool on);
  bool set_include_pdf_file(bool on);
  bool set_include_vnf_file(bool on);
  // Takes the six include flags of options; true when any of them stored.
  bool set_zip_options(const ZipExportOptions& options);
  // Copies settings when they differ from the stored ones.
  bool set_pdf_options(const PdfExportSettings& settings);
  // Copies format when any of its six fields differs, the unstored ones too.
  bool set_csv_format(const CsvFormat& format);

  // The decimal separator of exported tables.
  char get_decimal_separator() const { return decimal_separator_; }
  // Stores c; true when it differed.
  bool set_decimal_separator(char c);

 private:
  char decimal_separator_ = '.';
};

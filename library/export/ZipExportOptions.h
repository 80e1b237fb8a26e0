#pragma once
// What a ZIP export packs: a plain record copied by value. The six switches
// are kept in the export preferences; the two embedded records are not.

#include "library/export/ImageExportSpec.h"
#include "library/export/PdfExportSettings.h"

struct ZipExportOptions {
  bool include_annotated_images = true;  // the annotated render of each image
  ImageExportSpec annotated_image_spec;  // how those renders are made
  bool include_original_images = false;  // each image's original photo
  bool include_pdf_file = false;         // a PDF report of the selection
  PdfExportSettings pdf_settings;        // that report's settings
  bool include_vnf_file = false;         // a folder archive of the selection
  bool include_detail_images = false;    // the detail images the elements refer to
  bool include_audio_notes = false;      // the audio notes the elements refer to
};

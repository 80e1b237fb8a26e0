#pragma once
// A libharu document with the report's two Roboto fonts loaded for UTF-8,
// for tests that measure, lay out or draw boxes outside a whole report, and
// the outside readers (poppler, qpdf) that read a saved document back.

#include <string>
#include <vector>

#include <hpdf.h>

#include "render/report/PdfDrawContext.h"
#include "render/report/PdfFallbackFonts.h"

namespace PdfTestDocument {

// The directory of the Roboto fonts the build found.
std::string roboto_dir();

class Doc {
 public:
  Doc();
  ~Doc();
  Doc(const Doc&) = delete;
  Doc& operator=(const Doc&) = delete;

  HPDF_Doc doc = nullptr;
  HPDF_Font regular = nullptr;
  HPDF_Font bold = nullptr;
  // Adds a page of width × height points.
  HPDF_Page add_page(double width = 595, double height = 842);
  // Adds an A4 page and the context that draws on it with the report's margins.
  PdfDrawContext add_page_context();
  // Saves to path; false on a libharu error.
  bool save(const std::string& path);
  // Gives both fonts the fallbacks sources (until the document goes), as a
  // report's fonts have them.
  void fall_back_to(const std::vector<PdfFallbackFonts::Source>& sources);
};

// The editor's Arabic and Simplified Chinese fonts, read from where the build
// found them.
std::vector<PdfFallbackFonts::Source> program_fonts();

// Installs, while it lives, a font provider of program_fonts().
class ProgramFonts {
 public:
  ProgramFonts();
  ~ProgramFonts();
  ProgramFonts(const ProgramFonts&) = delete;
  ProgramFonts& operator=(const ProgramFonts&) = delete;
};

// The standard output of command (run through the shell); "" when it fails.
std::string run(const std::string& command);

}  // namespace PdfTestDocument

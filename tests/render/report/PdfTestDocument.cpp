#include "render/report/PdfTestDocument.h"

#include <cstdio>
#include <stdexcept>

#include "render/report/NativePdfWriter.h"
#include "render/report/PdfToUnicodeMap.h"

namespace PdfTestDocument {

std::string roboto_dir() { return VINDRAL_ROBOTO_DIR; }

Doc::Doc() {
  doc = HPDF_New(nullptr, nullptr);
  if (!doc) throw std::runtime_error("HPDF_New");
  HPDF_UseUTFEncodings(doc);
  const char* r = HPDF_LoadTTFontFromFile(doc, (roboto_dir() + "/Roboto-Regular.ttf").c_str(), HPDF_TRUE);
  const char* b = HPDF_LoadTTFontFromFile(doc, (roboto_dir() + "/Roboto-Bold.ttf").c_str(), HPDF_TRUE);
  if (!r || !b) throw std::runtime_error("fonts");
  regular = HPDF_GetFont(doc, r, "UTF-8");
  bold = HPDF_GetFont(doc, b, "UTF-8");
  if (!regular || !bold) throw std::runtime_error("fonts");
  if (!PdfToUnicodeMap::install(regular) || !PdfToUnicodeMap::install(bold)) throw std::runtime_error("maps");
}

Doc::~Doc() { HPDF_Free(doc); }

HPDF_Page Doc::add_page(double width, double height) {
  HPDF_Page page = HPDF_AddPage(doc);
  HPDF_Page_SetWidth(page, static_cast<HPDF_REAL>(width));
  HPDF_Page_SetHeight(page, static_cast<HPDF_REAL>(height));
  return page;
}

PdfDrawContext Doc::add_page_context() {
  PdfDrawContext c;
  c.doc = doc;
  c.page = add_page();
  c.font = regular;
  c.bold_font = bold;
  c.left_margin = c.right_margin = NativePdfWriter::kMargin;
  c.paper_width = 595;
  c.paper_height = 842;
  return c;
}

bool Doc::save(const std::string& path) { return HPDF_SaveToFile(doc, path.c_str()) == HPDF_OK; }

std::string run(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return "";
  std::string out;
  char buffer[4096];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  return pclose(pipe) == 0 ? out : "";
}

}  // namespace PdfTestDocument

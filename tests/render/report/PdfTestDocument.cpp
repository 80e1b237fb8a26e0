/*
 * Gives tests a libharu document with two Roboto fonts, fallback font data and a way to run shell
 * commands. Constructing Doc loads and checks the fonts, so its other methods can use both
 * handles. The data from program_fonts() reaches the code under test in two ways:
 * Doc::fall_back_to ties it to one document's fonts, while ProgramFonts offers it through the
 * global FontProvider instance. Setup problems throw std::runtime_error, whereas save and run
 * report failure in their return value.
 */
#include "render/report/PdfTestDocument.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "editcore/graphics/text/FontFaces.h"
#include "editcore/graphics/text/FontProvider.h"
#include "editcore/graphics/text/FontSink.h"

#include "render/report/NativePdfWriter.h"
#include "render/report/PdfToUnicodeMap.h"

namespace PdfTestDocument {

std::string roboto_dir() { return VINDRAL_ROBOTO_DIR; }

namespace {

SharedFontBytes read_font(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  auto bytes = std::make_shared<FontBytes>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // A file that cannot be opened also yields no bytes, so this one check covers both a missing and
  // an empty file, and the exception text is the path.
  if (bytes->empty()) throw std::runtime_error(path);
  return bytes;
}

class FileFontProvider : public FontProvider {
 public:
  void provide_fonts(FontSink& context) override {
    for (const auto& font : program_fonts()) (void)context.add_font(font.bytes, font.face_index);
  }
};

}  // namespace

std::vector<PdfFallbackFonts::Source> program_fonts() {
  // read once: the Chinese collection is large
  static const std::vector<PdfFallbackFonts::Source> fonts = [] {
    const SharedFontBytes cjk = read_font(VINDRAL_NOTO_CJK);
    // The file is a collection of several faces, so the index is looked up by family name; a
    // negative result means that the family is not in it.
    const int face = find_face_by_family(*cjk, "Noto Sans CJK SC");
    if (face < 0) throw std::runtime_error("Noto Sans CJK SC");
    return std::vector<PdfFallbackFonts::Source>{{read_font(VINDRAL_NOTO_ARABIC), 0}, {cjk, face}};
  }();
  return fonts;
}

ProgramFonts::ProgramFonts() { FontProvider::set_instance(std::make_shared<FileFontProvider>()); }

ProgramFonts::~ProgramFonts() { FontProvider::set_instance(nullptr); }

Doc::Doc() {
  doc = HPDF_New(nullptr, nullptr);
  if (!doc) throw std::runtime_error("HPDF_New");
  // libharu knows the "UTF-8" encoder only after this call, so it has to come before the
  // HPDF_GetFont calls below.
  HPDF_UseUTFEncodings(doc);
  const char* r = HPDF_LoadTTFontFromFile(doc, (roboto_dir() + "/Roboto-Regular.ttf").c_str(), HPDF_TRUE);
  const char* b = HPDF_LoadTTFontFromFile(doc, (roboto_dir() + "/Roboto-Bold.ttf").c_str(), HPDF_TRUE);
  if (!r || !b) throw std::runtime_error("fonts");
  regular = HPDF_GetFont(doc, r, "UTF-8");
  bold = HPDF_GetFont(doc, b, "UTF-8");
  if (!regular || !bold) throw std::runtime_error("fonts");
  if (!PdfToUnicodeMap::install(regular) || !PdfToUnicodeMap::install(bold)) throw std::runtime_error("maps");
}

Doc::~Doc() {
  // The font handles belong to the document and die with HPDF_Free, so their fallbacks are taken
  // off while the handles are still valid.
  for (HPDF_Font font : {regular, bold}) PdfFallbackFonts::install(font, nullptr);
  HPDF_Free(doc);
}

void Doc::fall_back_to(const std::vector<PdfFallbackFonts::Source>& sources) {
  PdfFallbackFonts::install(regular, std::make_shared<PdfFallbackFonts>(roboto_dir() + "/Roboto-Regular.ttf", sources));
  PdfFallbackFonts::install(bold, std::make_shared<PdfFallbackFonts>(roboto_dir() + "/Roboto-Bold.ttf", sources));
}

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
  // Output already read is dropped when the command exits with a nonzero status, so "" can mean
  // either failure or a command that printed nothing.
  return pclose(pipe) == 0 ? out : "";
}

}  // namespace PdfTestDocument

// Report settings and front-matter text over arbitrary bytes: the bytes are
// read as settings JSON, then word-wrapped with the report's real Roboto
// font (from its Debian package) and laid out as boxes over pages of the
// paper they name. Must end, and every line of valid UTF-8 input is valid.
#include <cstdint>
#include <memory>
#include <string>

#include <hpdf.h>

#include "base/json/JsonParser.h"
#include "library/export/PdfExportSettings.h"
#include "base/core/CrashLog.h"
#include "render/report/NativePdfWriter.h"
#include "render/report/PdfImage.h"
#include "render/report/PdfLayoutBox_SingleLine.h"
#include "render/report/PdfLayoutBox_TOCLines.h"
#include "render/report/PdfLayoutBox_WrappedText.h"
#include "render/report/PdfTextMeasure.h"

namespace {

// Whether s is valid UTF-8: the crash log's cleaner leaves such text as it is.
bool fuzz_valid_utf8(const std::string& s) { return crash_log_valid_utf8(s) == s; }

void fuzz_haru_error(HPDF_STATUS, HPDF_STATUS, void*) {}

// One document with the font, made once per process and kept to its end.
HPDF_Font roboto() {
  static HPDF_Font font = [] {
    HPDF_Doc doc = HPDF_New(fuzz_haru_error, nullptr);
    HPDF_UseUTFEncodings(doc);
    const char* name = HPDF_LoadTTFontFromFile(
        doc, "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf", HPDF_TRUE);
    return HPDF_GetFont(doc, name, "UTF-8");
  }();
  return font;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  PdfExportSettings settings;
  JsonParser parser(text);
  settings.from_json(parser);

  NativePdfWriter writer;
  writer.apply_settings(settings);
  writer.set_fonts(roboto(), roboto());
  const bool valid = fuzz_valid_utf8(text.substr(0, text.find('\0')));
  const double font_size = 4 + (size ? data[0] % 40 : 0);

  auto wrapped = std::make_shared<PdfLayoutBox_WrappedText>();
  wrapped->set_metrics(size > 1 ? data[1] % 8 - 1 : 5, 15, 15, font_size, 1.2);
  wrapped->set_text(text, writer);
  for (const auto& line : wrapped->lines)
    if (valid && !fuzz_valid_utf8(line)) __builtin_trap();

  auto title = std::make_shared<PdfLayoutBox_SingleLine>();
  title->font_size = font_size * (size > 2 ? data[2] % 80 : 1);
  title->keep_with_next = true;
  auto toc = std::make_shared<PdfLayoutBox_TOCLines>();
  toc->set_heading(text);
  toc->keep_lines = size > 3 ? data[3] % 8 - 1 : 5;
  for (const auto& line : wrapped->lines) {
    auto image = std::make_shared<PdfImage>();
    image->caption = line;
    toc->add_entry(image);
  }
  const double top = std::max(writer.get_paper_width(), writer.get_paper_height()) - NativePdfWriter::kMargin;
  const auto pages = NativePdfWriter::layout_boxes_to_pages({title, wrapped, toc}, top, NativePdfWriter::kMargin);
  for (const auto& page : pages)
    if (page.empty()) __builtin_trap();
  return 0;
}

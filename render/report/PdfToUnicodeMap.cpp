#include "render/report/PdfToUnicodeMap.h"

#include <cstdio>

#include <hpdf_objects.h>
#include <hpdf_streams.h>

namespace {

// A bfrange block may hold at most 100 lines.
constexpr int kLinesPerBlock = 100;

bool is_surrogate_row(int high) { return high >= 0xD8 && high <= 0xDF; }

}  // namespace

std::string PdfToUnicodeMap::identity_cmap() {
  std::string lines[256];
  int count = 0;
  for (int high = 0; high < 256; ++high) {
    if (is_surrogate_row(high)) continue;
    char line[32];
    // Within one range only the last byte may vary.
    std::snprintf(line, sizeof line, "<%02X00> <%02XFF> <%02X00>\n", high, high, high);
    lines[count++] = line;
  }
  std::string text =
      "/CIDInit /ProcSet findresource begin\n"
      "12 dict begin\n"
      "begincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n"
      "/CMapType 2 def\n"
      "1 begincodespacerange\n"
      "<0000> <FFFF>\n"
      "endcodespacerange\n";
  for (int first = 0; first < count; first += kLinesPerBlock) {
    const int n = count - first < kLinesPerBlock ? count - first : kLinesPerBlock;
    text += std::to_string(n) + " beginbfrange\n";
    for (int i = first; i < first + n; ++i) text += lines[i];
    text += "endbfrange\n";
  }
  text +=
      "endcmap\n"
      "CMapName currentdict /CMap defineresource pop\n"
      "end\n"
      "end\n";
  return text;
}

bool PdfToUnicodeMap::install(HPDF_Font font) {
  if (!font) return false;
  auto map = static_cast<HPDF_Dict>(HPDF_Dict_GetItem(font, "ToUnicode", HPDF_OCLASS_DICT));
  if (!map || !map->stream) return false;
  HPDF_MemStream_FreeData(map->stream);
  static const std::string cmap = identity_cmap();
  return HPDF_Stream_Write(map->stream, reinterpret_cast<const HPDF_BYTE*>(cmap.data()),
                           static_cast<HPDF_UINT>(cmap.size())) == HPDF_OK;
}

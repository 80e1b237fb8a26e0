#include "render/report/PdfToUnicodeMap.h"

#include <algorithm>
#include <cstdio>

#include <hpdf_objects.h>
#include <hpdf_streams.h>

namespace {

// A bfrange block may hold at most 100 lines.
constexpr int kLinesPerBlock = 100;

bool is_surrogate_row(int high) { return high >= 0xD8 && high <= 0xDF; }

// The bytes of a memory stream, at most its size.
std::string stream_text(HPDF_Stream stream) {
  std::string text;
  const HPDF_UINT32 size = HPDF_Stream_Size(stream);
  const HPDF_UINT count = HPDF_MemStream_GetBufCount(stream);
  for (HPDF_UINT i = 0; i < count && text.size() < size; ++i) {
    HPDF_UINT length = 0;
    const HPDF_BYTE* bytes = HPDF_MemStream_GetBufPtr(stream, i, &length);
    if (!bytes) break;
    text.append(reinterpret_cast<const char*>(bytes), length);
  }
  if (text.size() > size) text.resize(size);
  return text;
}

// libharu's own map for the UTF-8 encoder: every two-byte code to itself,
// written as one CID range. A map of any other form (another libharu, codes
// that are glyph numbers) is not ours to replace.
bool is_code_identity_cid_range(std::string map) {
  // libharu ends its lines with CR LF
  map.erase(std::remove(map.begin(), map.end(), '\r'), map.end());
  return map.find("1 begincidrange\n<0000> <FFFF> 0\nendcidrange") != std::string::npos;
}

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
  if (!map || !map->stream || map->stream->type != HPDF_STREAM_MEMORY) return false;
  if (!is_code_identity_cid_range(stream_text(map->stream))) return false;
  HPDF_MemStream_FreeData(map->stream);
  static const std::string cmap = identity_cmap();
  return HPDF_Stream_Write(map->stream, reinterpret_cast<const HPDF_BYTE*>(cmap.data()),
                           static_cast<HPDF_UINT>(cmap.size())) == HPDF_OK;
}

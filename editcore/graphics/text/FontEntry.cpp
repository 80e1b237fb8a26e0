/*
 * Opens a FreeType face on demand, reads its metrics at one fixed size and caches one glyph per
 * index. load has to succeed before get_glyph is asked, because a null face gives an empty glyph
 * that is then remembered. The HarfBuzz objects and the coverage set are filled in from outside
 * but released here.
 */
#include "editcore/graphics/text/FontEntry.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include "editcore/graphics/text/VNError_Freetype_CannotLoadFont.h"

namespace {

// FreeType's published texts for its error codes.
std::string freetype_error_text(FT_Error code) {
#undef FTERRORS_H_
// FT_ERRORS_H expands these macros once per error, so including it inside the initialiser writes
// the rows of kTexts.
#define FT_ERRORDEF(e, v, s) {e, s},
#define FT_ERROR_START_LIST {
#define FT_ERROR_END_LIST {0, nullptr}};
  static const struct {
    int code;
    const char* text;
  } kTexts[] =
#include FT_ERRORS_H
      ;
  for (const auto& entry : kTexts)
    if (entry.text && entry.code == code) return entry.text;
  return "(Unknown error)";
}

// Character size that gives 256 pixels per em at 72 dpi, in 26.6 points.
constexpr FT_F26Dot6 kMetricsSize = 16384;

}  // namespace

FontEntry::FontEntry(GLFontManager* manager, int32_t id) : id(id), manager(manager) {}

FontEntry::~FontEntry() {
  glyphs.clear();
  if (hb_font) hb_font_destroy(hb_font);
  if (hb_face) hb_face_destroy(hb_face);
  if (coverage) hb_set_destroy(coverage);
  if (face) FT_Done_Face(face);
}

VNErrorPtr FontEntry::load(FT_Library library) {
  FT_Error error = 0;
  if (!library) {
    error = FT_Err_Invalid_Library_Handle;
  } else if (!path.empty()) {
    error = FT_New_Face(library, path.c_str(), face_index, &face);
  } else if (data && !data->empty()) {
    // FreeType reads the bytes in place, so data must outlive face; the destructor closes the face
    // before the members go.
    error = FT_New_Memory_Face(library, data->data(), static_cast<FT_Long>(data->size()), face_index, &face);
  } else {
    error = FT_Err_Unknown_File_Format;
  }
  if (!error) error = FT_Set_Char_Size(face, 0, kMetricsSize, 72, 72);
  if (error) {
    // The face may be open already when only setting its size failed.
    if (face) FT_Done_Face(face);
    face = nullptr;
    state = Failed;
    return std::make_shared<VNError_Freetype_CannotLoadFont>(freetype_error_text(error));
  }
  const FT_Size_Metrics& m = face->size->metrics;
  // Metrics are in 64ths of a pixel at 256 pixels per em: 15360 is 240 pixels, or 0.9375 em.
  metrics.ascender = m.ascender / 64.0 / 256.0;
  metrics.descender = m.descender / 64.0 / 256.0;
  metrics.line_height = m.height / 64.0 / 256.0;
  state = Loaded;
  return nullptr;
}

std::shared_ptr<GLGlyph> FontEntry::get_glyph(uint32_t glyph_index) {
  auto found = glyphs.find(glyph_index);
  if (found != glyphs.end()) return found->second;
  std::shared_ptr<GLGlyph> glyph;
  // The size is set again because the advance below is divided by 256. FreeType returns 0 on
  // success, hence the negations.
  if (face && !FT_Set_Char_Size(face, 0, kMetricsSize, 72, 72) && !FT_Load_Glyph(face, glyph_index, FT_LOAD_DEFAULT)) {
    glyph = std::make_shared<GLGlyph>(manager, face, glyph_index, metrics);
    glyph->advance = face->glyph->advance.x / 64.0 / 256.0;
  }
  glyphs.emplace(glyph_index, glyph);
  return glyph;
}

void FontEntry::use_metrics_size() {
  if (face) FT_Set_Char_Size(face, 0, kMetricsSize, 72, 72);
}

size_t FontEntry::count_covered(const std::vector<uint32_t>& code_points) const {
  if (!coverage) return 0;
  size_t count = 0;
  for (uint32_t c : code_points)
    if (hb_set_has(coverage, c)) ++count;
  return count;
}

#include "render/report/PdfFallbackFonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <fribidi.h>

#include <algorithm>
#include <map>
#include <mutex>

#include "editcore/graphics/FontDescription.h"
#include "editcore/graphics/text/FontEntry.h"
#include "editcore/graphics/text/FontProvider.h"
#include "editcore/graphics/text/FontSink.h"
#include "editcore/graphics/text/GLFontManager.h"
#include "editcore/graphics/text/Utf8.h"
#include "editcore/graphics/text/bidi/BidiLine.h"
#include "editcore/graphics/text/bidi/BidiParagraph.h"

namespace {

// HarfBuzz positions of the manager's fonts are in 1/16384 em.
constexpr double kShapingUnitsPerEm = 16384.0;

// Keeps the fonts a provider hands out.
class FallbackSourceSink : public FontSink {
 public:
  int32_t add_font(const SharedFontBytes& bytes, int face_index) override {
    sources.push_back({bytes, face_index});
    return static_cast<int32_t>(sources.size());
  }
  std::vector<PdfFallbackFonts::Source> sources;
};

std::mutex& registry_mutex() {
  static std::mutex mutex;
  return mutex;
}

std::map<HPDF_Font, std::shared_ptr<PdfFallbackFonts>>& registry() {
  static std::map<HPDF_Font, std::shared_ptr<PdfFallbackFonts>> fonts;
  return fonts;
}

// The page a glyph outline is added to, with the last point for the
// quadratic segments, which PDF has only as cubic ones.
struct OutlinePath {
  HPDF_Page page;
  double x = 0;
  double y = 0;
};

HPDF_REAL outline_real(double v) { return static_cast<HPDF_REAL>(v); }

int outline_move(const FT_Vector* to, void* user) {
  auto* path = static_cast<OutlinePath*>(user);
  path->x = static_cast<double>(to->x);
  path->y = static_cast<double>(to->y);
  HPDF_Page_MoveTo(path->page, outline_real(path->x), outline_real(path->y));
  return 0;
}

int outline_line(const FT_Vector* to, void* user) {
  auto* path = static_cast<OutlinePath*>(user);
  path->x = static_cast<double>(to->x);
  path->y = static_cast<double>(to->y);
  HPDF_Page_LineTo(path->page, outline_real(path->x), outline_real(path->y));
  return 0;
}

int outline_conic(const FT_Vector* control, const FT_Vector* to, void* user) {
  auto* path = static_cast<OutlinePath*>(user);
  const double cx = static_cast<double>(control->x), cy = static_cast<double>(control->y);
  const double x = static_cast<double>(to->x), y = static_cast<double>(to->y);
  HPDF_Page_CurveTo(path->page, outline_real(path->x + 2.0 / 3.0 * (cx - path->x)),
                    outline_real(path->y + 2.0 / 3.0 * (cy - path->y)), outline_real(x + 2.0 / 3.0 * (cx - x)),
                    outline_real(y + 2.0 / 3.0 * (cy - y)), outline_real(x), outline_real(y));
  path->x = x;
  path->y = y;
  return 0;
}

int outline_cubic(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  auto* path = static_cast<OutlinePath*>(user);
  path->x = static_cast<double>(to->x);
  path->y = static_cast<double>(to->y);
  HPDF_Page_CurveTo(path->page, outline_real(static_cast<double>(c1->x)), outline_real(static_cast<double>(c1->y)),
                    outline_real(static_cast<double>(c2->x)), outline_real(static_cast<double>(c2->y)), outline_real(path->x),
                    outline_real(path->y));
  return 0;
}

// Bytes [offset, offset + length) of text shaped in one direction and
// appended to line at pen (1/16384 em).
void append_piece(GLFontManager& manager, const char* text, std::size_t offset, std::size_t length, bool rtl,
                  PdfGlyphLine& line, double& pen) {
  std::vector<std::size_t> clusters;
  const auto glyphs = manager.shape_run(text + offset, length, rtl, &clusters);
  std::map<std::size_t, PdfCluster> boxes;
  for (std::size_t i = 0; i < glyphs.size() && i < clusters.size(); ++i) {
    const ShapedGlyph& g = glyphs[i];
    line.glyphs.push_back({g.font_index, g.glyph_index, (pen + g.x_offset) / kShapingUnitsPerEm,
                           g.y_offset / kShapingUnitsPerEm});
    const double left = pen / kShapingUnitsPerEm, right = (pen + g.x_advance) / kShapingUnitsPerEm;
    auto [box, added] = boxes.try_emplace(clusters[i]);
    if (added) {
      box->second.left = std::min(left, right);
      box->second.right = std::max(left, right);
    } else {
      box->second.left = std::min({box->second.left, left, right});
      box->second.right = std::max({box->second.right, left, right});
    }
    pen += g.x_advance;
  }
  // A cluster runs up to the next one in the text (or the piece's end).
  for (auto it = boxes.begin(); it != boxes.end(); ++it) {
    const auto next = std::next(it);
    PdfCluster cluster = it->second;
    cluster.offset = offset + it->first;
    cluster.length = (next == boxes.end() ? length : next->first) - it->first;
    cluster.rtl = rtl;
    line.clusters.push_back(cluster);
  }
}

// One directional run appended to line: cut where the main font's cover
// begins or ends (a combining mark stays with its base), so that the main
// font sets all it has and a fallback only the rest; the manager alone
// would set a whole run in the one font that covers most of it.
void append_run(GLFontManager& manager, const FontEntry* main, const char* text, const BidiRun& run,
                PdfGlyphLine& line, double& pen) {
  struct Piece {
    std::size_t offset, length;
  };
  std::vector<Piece> pieces;
  bool covered = false;
  for (const char* p = text + run.offset; p < text + run.offset + run.length && *p;) {
    const auto at = static_cast<std::size_t>(p - text);
    const uint32_t c = utf8_next_scalar(p);
    // joiners and other format characters stay with their neighbours too
    const FriBidiCharType type = fribidi_get_bidi_type(c);
    const bool mark = type == FRIBIDI_TYPE_NSM || type == FRIBIDI_TYPE_BN;
    const bool here = main && main->count_covered({c}) > 0;
    if (pieces.empty() || (!mark && here != covered)) pieces.push_back({at, 0});
    if (pieces.size() == 1 || !mark) covered = here;
    pieces.back().length = static_cast<std::size_t>(p - text) - pieces.back().offset;
  }
  const bool rtl = (run.level & 1) != 0;
  // a right-to-left run shows its logically first piece at its right end
  if (rtl) std::reverse(pieces.begin(), pieces.end());
  for (const Piece& piece : pieces) append_piece(manager, text, piece.offset, piece.length, rtl, line, pen);
}

}  // namespace

PdfFallbackFonts::PdfFallbackFonts(std::string main_font_path, std::vector<Source> fallbacks)
    : main_font_path_(std::move(main_font_path)), fallbacks_(std::move(fallbacks)) {}

PdfFallbackFonts::~PdfFallbackFonts() = default;

std::vector<PdfFallbackFonts::Source> PdfFallbackFonts::provided_fonts() {
  FallbackSourceSink sink;
  if (const auto provider = FontProvider::get_instance()) provider->provide_fonts(sink);
  return sink.sources;
}

GLFontManager& PdfFallbackFonts::manager() {
  if (!manager_) {
    manager_ = std::make_unique<GLFontManager>(nullptr);
    (void)manager_->add_font_file(main_font_path_, FontDescription(), 0);
    for (const Source& s : fallbacks_) (void)manager_->add_shared_font(s.bytes, FontDescription(), s.face_index);
  }
  return *manager_;
}

bool PdfFallbackFonts::needs_layout(const std::string& text) {
  if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return false;
  const auto main = manager().font(0);
  for (const char* p = text.c_str(); *p;) {
    const uint32_t c = utf8_next_scalar(p);
    if (FRIBIDI_IS_RTL(fribidi_get_bidi_type(c))) return true;
    if (c >= 0x20 && (!main || main->count_covered({c}) == 0)) return true;
  }
  return false;
}

PdfGlyphLine PdfFallbackFonts::layout(const std::string& text) {
  GLFontManager& fonts = manager();
  const auto main = fonts.font(0);
  // Mirrored brackets are written into the copy that is shaped; the
  // clusters still count bytes of text, as mirrors keep their lengths.
  std::string copy = text.substr(0, text.find('\0'));
  PdfGlyphLine line;
  double pen = 0;
  for (std::size_t offset = 0; offset < copy.size();) {
    const BidiParagraph paragraph(copy.c_str(), copy.size(), offset);
    if (paragraph.length() == 0) break;
    offset += paragraph.length();
    const std::size_t content = paragraph.length() - paragraph.separator_length();
    if (content == 0) continue;
    const BidiLine bidi(paragraph, paragraph.offset(), content);
    apply_single_byte_mirrors(&copy[0], copy.size(), bidi.mirrors());
    for (const BidiRun& run : bidi.runs()) append_run(fonts, main.get(), copy.c_str(), run, line, pen);
  }
  std::sort(line.clusters.begin(), line.clusters.end(),
            [](const PdfCluster& a, const PdfCluster& b) { return a.offset < b.offset; });
  line.width = pen / kShapingUnitsPerEm;
  return line;
}

double PdfFallbackFonts::width(const std::string& text, double size) { return layout(text).width * size; }

bool PdfFallbackFonts::append_outline(HPDF_Page page, int32_t font_index, uint32_t glyph_index) {
  const auto font = manager().font(font_index);
  if (!font || font->state != FontEntry::Loaded || !font->face) return false;
  // The manager is this object's alone and used by one thread, so its face
  // is read here without the manager's lock.
  FT_Face face = font->face;
  if (FT_Load_Glyph(face, glyph_index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return false;
  if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE || face->glyph->outline.n_points == 0) return false;
  FT_Outline_Funcs funcs{};
  funcs.move_to = outline_move;
  funcs.line_to = outline_line;
  funcs.conic_to = outline_conic;
  funcs.cubic_to = outline_cubic;
  OutlinePath path{page};
  return FT_Outline_Decompose(&face->glyph->outline, &funcs, &path) == 0;
}

double PdfFallbackFonts::units_per_em(int32_t font_index) {
  const auto font = manager().font(font_index);
  if (!font || font->state != FontEntry::Loaded || !font->face || font->face->units_per_EM == 0) return 1000;
  return font->face->units_per_EM;
}

void PdfFallbackFonts::install(HPDF_Font font, std::shared_ptr<PdfFallbackFonts> fonts) {
  if (!font) return;
  std::lock_guard<std::mutex> lock(registry_mutex());
  if (fonts)
    registry()[font] = std::move(fonts);
  else
    registry().erase(font);
}

std::shared_ptr<PdfFallbackFonts> PdfFallbackFonts::find(HPDF_Font font) {
  std::lock_guard<std::mutex> lock(registry_mutex());
  const auto it = registry().find(font);
  return it == registry().end() ? nullptr : it->second;
}

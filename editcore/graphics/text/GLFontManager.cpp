/*
 * Registers fonts and measures, breaks and draws text along two paths. The simple path decodes
 * code points, takes each glyph from the first font that has it, and serves getBoundingBox,
 * renderString and fitParagraph. The layout path splits text into bidi paragraphs and runs, shapes
 * each run with a single font through HarfBuzz and lets LineBreaker fill the lines, which
 * renderLayout draws by font and glyph index. FreeType faces load on first use, while HarfBuzz
 * faces open at registration. The mutex is recursive because locked methods call one another.
 */
#include "editcore/graphics/text/GLFontManager.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "base/core/CrashLog.h"
#include "editcore/graphics/text/FontEntry.h"
#include "editcore/graphics/text/GLFontTexture.h"
#include "editcore/graphics/text/GLGlyph.h"
#include "editcore/graphics/text/GlyphTextureHost.h"
#include "editcore/graphics/EditCoreGraphics.h"
#include "editcore/graphics/text/LineBreaker.h"
#include "editcore/graphics/text/Utf8.h"
#include "editcore/graphics/text/bidi/BidiLine.h"
#include "editcore/graphics/text/bidi/BidiParagraph.h"

namespace {

// Font ids are unique in the process, whichever manager registers the font.
std::atomic<int32_t> next_font_id{1};

constexpr uint32_t kLineFeed = 10;
constexpr uint32_t kSpace = 32;
// Shaped advances are in this unit because open_shaping_face sets the same scale; the two must
// change together.
constexpr double kUnitsPerEm = 16384.0;

// Unicode functions for shaping right-to-left runs: HarfBuzz mirrors what
// the layout left unmirrored, never the brackets it swapped in the text.
hb_codepoint_t mirror_beyond_ascii(hb_unicode_funcs_t*, hb_codepoint_t code_point, void* parent) {
  // The text already holds ')' where '(' was swapped in a right-to-left run, and mirroring it
  // again would turn it back.
  return code_point < 128 ? code_point : hb_unicode_mirroring(static_cast<hb_unicode_funcs_t*>(parent), code_point);
}

hb_unicode_funcs_t* layout_unicode_funcs() {
  // Built on the first call and kept for the life of the process. The default functions travel as
  // user data, so the callback can ask them for the mirrors it does not handle itself.
  static hb_unicode_funcs_t* funcs = [] {
    hb_unicode_funcs_t* parent = hb_unicode_funcs_get_default();
    hb_unicode_funcs_t* f = hb_unicode_funcs_create(parent);
    hb_unicode_funcs_set_mirroring_func(f, mirror_beyond_ascii, parent, nullptr);
    hb_unicode_funcs_make_immutable(f);
    return f;
  }();
  return funcs;
}

// The bytes that make a shaped glyph a break: tab, line feed and space.
bool is_layout_whitespace(unsigned char byte) { return byte == 9 || byte == 10 || byte == 32; }

void destroy_shared_bytes(void* user_data) { delete static_cast<SharedFontBytes*>(user_data); }

// A HarfBuzz blob that reads the shared bytes in place and keeps them alive.
hb_blob_t* blob_over(const SharedFontBytes& bytes) {
  // Null or empty bytes still give a valid blob, so the font gets a HarfBuzz face that simply
  // covers nothing.
  if (!bytes || bytes->empty()) return hb_blob_get_empty();
  // The blob owns a heap copy of the shared pointer, which destroy_shared_bytes deletes once
  // HarfBuzz drops the blob. The bytes therefore last as long as a face reads them.
  return hb_blob_create(reinterpret_cast<const char*>(bytes->data()), static_cast<unsigned>(bytes->size()),
                        HB_MEMORY_MODE_READONLY, new SharedFontBytes(bytes), destroy_shared_bytes);
}

// Gives the entry its HarfBuzz face and font over blob (which it releases)
// and the set of code points the face covers.
void open_shaping_face(FontEntry& entry, hb_blob_t* blob) {
  entry.coverage = hb_set_create();
  entry.hb_face = hb_face_create(blob, static_cast<unsigned>(std::max(entry.face_index, 0)));
  // The face holds its own reference to the blob, so this one can be given up.
  hb_blob_destroy(blob);
  entry.hb_font = hb_font_create(entry.hb_face);
  // The set is collected at registration so that shape_run can compare fonts without loading their
  // FreeType faces.
  hb_face_collect_unicodes(entry.hb_face, entry.coverage);
  hb_font_set_scale(entry.hb_font, 16384, 16384);
  hb_font_set_ptem(entry.hb_font, 72.0f);
}

// The display scale of a drawing interface that can draw glyphs, 1 otherwise.
GlyphTextureHost* glyph_host(EditCoreGraphics* gfx) { return gfx ? dynamic_cast<GlyphTextureHost*>(gfx) : nullptr; }

// Makes the direction a unit vector, so that it turns text without stretching it: (3, 4) becomes
// (0.6, 0.8). A zero vector stays as it is, which avoids dividing by zero.
void normalise(double* dx, double* dy) {
  const double length = std::hypot(*dx, *dy);
  if (length != 0.0) {
    *dx /= length;
    *dy /= length;
  }
}

// The display scale for drawing text, 1 when it is not finite; unusable
// scales and sizes are reported, and drawing goes on with them.
double checked_drawing_scale(GlyphTextureHost* host, const TextStyle& style) {
  static const char kPlace[] = "GLFontManager::renderString";
  // Without a host nothing is drawn, yet the callers still request textures, at scale 1.
  double scale = host ? host->glyph_display_scale() : 1.0;
  if (!std::isfinite(scale)) {
    soft_warn(false, kPlace, "unit2pixel_scale is NaN");
    scale = 1.0;
  }
  if (!std::isfinite(style.size)) soft_warn(false, kPlace, "style.size is NaN");
  if (style.size == 0.0) soft_warn(false, kPlace, "style.size is 0");
  return scale;
}

// One character of fitParagraph with its UTF-8 bytes and its horizontal span, measured from the
// start of the text still to be broken. A line feed gets a record too, but takes no width.
struct CharRecord {
  uint32_t code_point = 0;
  std::string bytes;
  double x = 0.0, x_end = 0.0, left = 0.0, right = 0.0;
};

}  // namespace

GLFontManager::GLFontManager(const std::shared_ptr<GlyphTextureHost>& host) : host_(host) {
  // A failure is not thrown: library_ stays null and every FontEntry::load then fails with an
  // invalid library handle. Shaping does not need the library and goes on working.
  library_result_ = FT_Init_FreeType(&library_);
  if (library_result_) library_ = nullptr;
}

GLFontManager::~GLFontManager() {
  // Faces and glyphs go before the library that made them.
  fonts_.clear();
  if (library_) FT_Done_FreeType(library_);
}

// The position in fonts_ is what ShapedGlyph::font_index refers to, so fonts are added at the end
// and not moved. It takes no lock itself; the callers hold the mutex. Positions in order_ are
// 16-bit, so they reach 32767.
int32_t GLFontManager::append(const std::shared_ptr<FontEntry>& entry) {
  fonts_.push_back(entry);
  order_.push_back(static_cast<int16_t>(fonts_.size() - 1));
  return entry->id;
}

// Copies the bytes, so the caller may free its own. add_shared_font avoids the copy when several
// managers use one file.
int32_t GLFontManager::add_font(const FontBytes& bytes, const FontDescription& description, int face_index) {
  return add_shared_font(std::make_shared<const FontBytes>(bytes), description, face_index);
}

int32_t GLFontManager::add_shared_font(const SharedFontBytes& bytes, const FontDescription& description,
                                       int face_index) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  auto entry = std::make_shared<FontEntry>(this, next_font_id.fetch_add(1));
  // Null becomes an empty buffer, so the font is still registered and gets an id; its load then
  // fails with an unknown file format.
  entry->data = bytes ? bytes : std::make_shared<const FontBytes>();
  entry->face_index = face_index;
  entry->description = description;
  open_shaping_face(*entry, blob_over(entry->data));
  return append(entry);
}

int32_t GLFontManager::addFontFile(const std::string& path, const FontDescription& description) {
  return add_font_file(path, description, 0);
}

int32_t GLFontManager::add_font_file(const std::string& path, const FontDescription& description, int face_index) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // A path that is already registered returns its existing id, and the passed description is not
  // applied.
  for (const auto& font : fonts_)
    if (font->path == path) return font->id;
  auto entry = std::make_shared<FontEntry>(this, next_font_id.fetch_add(1));
  entry->path = path;
  entry->face_index = face_index;
  entry->description = description;
  open_shaping_face(*entry, hb_blob_create_from_file(path.c_str()));
  return append(entry);
}

// Puts the best match at the front of order_ and the others behind it in registration order. An
// empty name and zero exact keys match any font; among the matches the smallest distance in
// nearest_key wins, and the earlier font wins a tie. If 400 is asked for and fonts have 300 and
// 700, the distances are 100 and 300, so the first is chosen. getGlyph and shape_run walk fonts_
// instead, so their fallback keeps registration order.
void GLFontManager::selectFont(const FontDescription& description) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (fonts_.empty()) return;
  int chosen = -1;
  int best_difference = 0;
  for (int i = 0; i < static_cast<int>(fonts_.size()); ++i) {
    const FontDescription& d = fonts_[i]->description;
    if (!description.name.empty() && d.name != description.name) continue;
    if (description.exact_key1 != 0 && d.exact_key1 != description.exact_key1) continue;
    if (description.exact_key2 != 0 && d.exact_key2 != description.exact_key2) continue;
    const int difference = std::abs(int(d.nearest_key) - int(description.nearest_key));
    if (chosen < 0 || difference < best_difference) {
      chosen = i;
      best_difference = difference;
    }
  }
  // Without any match the first registered font leads.
  if (chosen < 0) chosen = 0;
  order_.clear();
  order_.push_back(static_cast<int16_t>(chosen));
  for (int i = 0; i < static_cast<int>(fonts_.size()); ++i)
    if (i != chosen) order_.push_back(static_cast<int16_t>(i));
}

// Tries the fonts in registration order, loading each one when it is reached, and returns null
// when none has a usable glyph.
std::shared_ptr<GLGlyph> GLFontManager::getGlyph(uint32_t code_point) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Some fonts map U+0000 to a glyph; it stands for broken text here.
  if (code_point == 0) return nullptr;
  for (const auto& font : fonts_) {
    // The state leaves NotLoaded whether or not loading works, so a broken font costs one attempt,
    // not one per character.
    if (font->state == FontEntry::NotLoaded) (void)font->load(library_);  // failures skip the font, unseen
    if (font->state != FontEntry::Loaded) continue;
    const FT_UInt index = FT_Get_Char_Index(font->face, code_point);
    // Index 0 means the font's character map lacks the code point, so the next font is asked.
    if (index == 0) continue;
    if (auto glyph = font->get_glyph(index)) return glyph;
  }
  return nullptr;
}

// Looks a glyph up without loading its font, because shape_run has already tried that for the font
// indices it hands out. A bad index or a failed font gives null, which drawing skips.
std::shared_ptr<GLGlyph> GLFontManager::glyph_by_index(int font_index, uint32_t glyph_index) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (font_index < 0 || font_index >= static_cast<int>(fonts_.size())) return nullptr;
  FontEntry& font = *fonts_[font_index];
  if (font.state != FontEntry::Loaded) return nullptr;
  return font.get_glyph(glyph_index);
}

void GLFontManager::release_gl_resources() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Only the glyph maps are emptied; faces, metrics and HarfBuzz objects stay. The next request
  // makes a new glyph, and failures remembered as empty entries are tried again. A glyph still
  // held elsewhere lives until its last holder lets go.
  for (auto& font : fonts_) font->glyphs.clear();
}

int GLFontManager::font_count() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return static_cast<int>(fonts_.size());
}

std::shared_ptr<const FontEntry> GLFontManager::font(int index) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (index < 0 || index >= static_cast<int>(fonts_.size())) return nullptr;
  return fonts_[index];
}

std::vector<int16_t> GLFontManager::font_order() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return order_;
}

void GLFontManager::setReservedA(int32_t value) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  reserved_a_ = value;
}

void GLFontManager::setReservedB(int32_t value) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  reserved_b_ = value;
}

void GLFontManager::setUseStamp(int32_t stamp) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  use_stamp_ = stamp;
}

int32_t GLFontManager::getUseStamp() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return use_stamp_;
}

// Measures a single line whose baseline is at y 0. With gfx the horizontal extent comes from the
// glyph textures, without it from the em advances times the size. Characters without a glyph take
// no room.
BoundingBox GLFontManager::getBoundingBox(EditCoreGraphics* gfx, const char* text, const TextStyle& style,
                                          double* advance) {
  static const char kPlace[] = "GLFontManager::getBoundingBox";
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  double size = style.size;
  const double relative_outline = style.outline_width / size;
  GlyphTextureHost* host = glyph_host(gfx);
  double scale = host ? host->glyph_display_scale() : 1.0;
  if (!std::isfinite(scale)) {
    soft_warn(false, kPlace, "unit2pixel_scale is NaN");
    scale = 1.0;
  }
  if (!std::isfinite(size)) {
    soft_warn(false, kPlace, "fontSize is NaN");
    size = 15.0;
  }
  // Textures are chosen by their size on the display: size 15 at scale 2 asks for 30 pixels.
  const double pixel_size = scale * size;
  double pen = 0.0, left = 0.0, right = 0.0, highest = 0.0, lowest = 0.0;
  bool first = true;
  for (const char* p = text ? text : ""; *p;) {
    const uint32_t code_point = utf8_next(p);
    std::shared_ptr<GLGlyph> glyph = getGlyph(code_point);
    if (!glyph) continue;
    highest = std::max(highest, glyph->metrics.ascender);
    lowest = std::min(lowest, glyph->metrics.descender);
    if (gfx) {
      std::shared_ptr<GLFontTexture> texture = glyph->texture_for(0, pixel_size, relative_outline);
      if (!texture) continue;
      // Converts texture pixels to drawing units by the size the texture really has. At size 15
      // and 30 texture pixels per em the factor is 0.5, so a bitmap 20 pixels wide covers 10
      // units.
      const double s = size / texture->pixel_size;
      // The first textured glyph alone sets the left edge, and the pen is still 0 then.
      if (first) left = texture->bitmap_left * s;
      first = false;
      // Taken before the pen moves, because the bitmap's offset counts from this glyph's own pen
      // position. Each glyph overwrites it, so the last one sets the edge.
      right = pen + (texture->bitmap_left + texture->bitmap_width) * s;
      pen += texture->advance_x * s;
    } else {
      left = 0.0;
      pen += glyph->advance * size;
      right = pen;
    }
  }
  const double o = style.outline_width;
  if (advance) *advance = pen;
  // Without an outline, an ascender of 0.9 and a descender of −0.2 at size 20 give y −18 and
  // height 22, since y grows downwards.
  return BoundingBox(left, 2.0 * o - highest * size, right - left, (highest - lowest) * size);
}

// Turns the texture's pixel offsets and extents into drawing units and leaves placing and rotating
// to the host, which must not be null.
void GLFontManager::draw_texture(GlyphTextureHost* host, const GLFontTexture& texture, double size, double x,
                                 double y, double dx, double dy, const double color[4]) {
  const double s = size / texture.pixel_size;
  host->draw_glyph_quad(texture.name, static_cast<float>(texture.left_offset * s),
                        static_cast<float>(texture.top_offset * s), static_cast<float>(texture.width * s),
                        static_cast<float>(texture.height * s), x, y, dx, dy, static_cast<float>(color[0]),
                        static_cast<float>(color[1]), static_cast<float>(color[2]), static_cast<float>(color[3]));
}

// Goes through the string once, drawing outline rings at once and queueing the fills with their
// pen positions for a second pass. The direction is used as given, so a vector that is not of unit
// length also stretches the spacing; renderParagraph normalises it first. The result is always 0.
int GLFontManager::renderString(EditCoreGraphics* gfx, const char* text, const TextStyle& style, int grow, double x,
                                double y, double dx, double dy) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  GlyphTextureHost* host = glyph_host(gfx);
  const double scale = checked_drawing_scale(host, style);
  const double size = style.size;
  const double pixel_size = scale * size;
  const double relative_outline = style.outline_width / size;
  const double text_color[4] = {style.text_red, style.text_green, style.text_blue, style.text_alpha};
  const double outline_color[4] = {style.outline_red, style.outline_green, style.outline_blue, style.outline_alpha};
  struct Pending {
    std::shared_ptr<GLFontTexture> texture;
    double x, y;
  };
  std::vector<Pending> glyphs;
  double pen_x = x, pen_y = y;
  for (const char* p = text ? text : ""; *p;) {
    const uint32_t code_point = utf8_next(p);
    std::shared_ptr<GLGlyph> glyph = getGlyph(code_point);
    if (!glyph) continue;
    // No outline means no ring. At size 0 with outline 0 the ratio is NaN, which also fails this
    // comparison.
    if (relative_outline > 0.0) {
      auto ring = glyph->texture_for(grow, pixel_size, relative_outline);
      if (ring && host) draw_texture(host, *ring, size, pen_x, pen_y, dx, dy, outline_color);
    }
    // A missing fill texture is queued as null and skipped later, while the pen still advances, so
    // the spacing stays the same.
    glyphs.push_back({glyph->texture_for(grow, pixel_size, 0.0), pen_x, pen_y});
    pen_x += glyph->advance * size * dx;
    pen_y += glyph->advance * size * dy;
  }
  // Every outline lies beneath every glyph of the string.
  if (host)
    for (const Pending& g : glyphs)
      if (g.texture) draw_texture(host, *g.texture, size, g.x, g.y, dx, dy, text_color);
  return 0;
}

// Works in three stages: it measures the characters into records, breaks them greedily into lines,
// then places the lines and computes the frames. A character without a glyph is left out of both
// the measure and the line text.
FittedParagraph GLFontManager::fitParagraph(const char* text, const TextStyle& style, TextAlignment alignment,
                                            bool break_words, double width) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const double size = style.size;
  if (!std::isfinite(size)) soft_warn(false, "GLFontManager::fitParagraph", "fontSize is NaN");
  const double o = style.outline_width;
  FittedParagraph result;

  std::vector<CharRecord> records;
  double pen = 0.0, highest = 0.0, lowest = 0.0, line_height = 0.0;
  for (const char* p = text ? text : ""; *p;) {
    const char* start = p;
    const uint32_t code_point = utf8_next(p);
    // Handled before the glyph lookup, so a line feed breaks the line whether or not a font has a
    // glyph for it.
    if (code_point == kLineFeed) {
      CharRecord r;
      r.code_point = kLineFeed;
      r.bytes = "\n";
      records.push_back(std::move(r));
      continue;
    }
    std::shared_ptr<GLGlyph> glyph = getGlyph(code_point);
    if (!glyph) continue;
    const double advance = glyph->advance * size;
    CharRecord r;
    r.code_point = code_point;
    // utf8_next has moved p past the character, so start … p are its bytes.
    r.bytes.assign(start, p);
    r.x = r.left = pen;
    r.x_end = r.right = pen + advance;
    pen = r.x_end;
    records.push_back(std::move(r));
    // The extremes are taken over the whole text, so all lines share one spacing even when
    // fallback fonts differ in height.
    highest = std::max(highest, glyph->metrics.ascender);
    lowest = std::min(lowest, glyph->metrics.descender);
    line_height = std::max(line_height, glyph->metrics.line_height);
  }

  // Records are consumed from the front; begin marks the first one left.
  size_t begin = 0;
  // An empty range gives a line without text at the position of its first record. That happens
  // when the only space before an overflow is the first character of the line.
  auto emit_line = [&](size_t from, size_t to) {  // records [from, to) form a line
    ParagraphLine line;
    if (to > from) {
      for (size_t k = from; k < to; ++k) line.text += records[k].bytes;
      line.left = records[from].left;
      line.right = records[to - 1].right;
    } else if (from < records.size()) {
      line.left = line.right = records[from].left;
    }
    result.lines.push_back(std::move(line));
  };
  // Moves the remaining records so that the next line starts at x 0 and the scan can compare x_end
  // with the width directly. A record at 120 … 130 that starts the next line becomes 0 … 10.
  auto shift_rest = [&]() {
    if (begin >= records.size()) return;
    const double shift = records[begin].x;
    for (size_t k = begin; k < records.size(); ++k) {
      records[k].x -= shift;
      records[k].x_end -= shift;
      records[k].left -= shift;
      records[k].right -= shift;
    }
  };
  while (begin < records.size()) {
    enum { NewLine, Overflow, AllFit } scan = AllFit;
    size_t i = begin;
    for (;; ++i) {
      if (records[i].code_point == kLineFeed) {
        scan = NewLine;
        break;
      }
      // The outline counts on both sides: with width 100 and outline 2, a character ending at 97
      // needs 101 and overflows. The first character of a line is exempt, so each pass consumes at
      // least one record and the loop ends.
      if (i > begin && records[i].x_end + 2.0 * o > width) {
        scan = Overflow;
        break;
      }
      if (i + 1 == records.size()) break;
    }
    // A line feed at the start of a line gives an empty line, so two in a row leave one blank
    // line. One that merely ends the last line of text adds nothing after it.
    if (scan == NewLine && i == begin) {
      result.lines.emplace_back();
      begin = i + 1;
    } else if (scan == AllFit) {
      emit_line(begin, records.size());
      begin = records.size();
    } else if (scan == NewLine || records[i].code_point == kSpace) {
      // The line feed or the overflowing space is used up by the break and belongs to neither
      // line.
      emit_line(begin, i);
      begin = i + 1;
    } else {
      // Looks back for the last space in the line. If "one two" overflows at the 'w', the space at
      // 3 is found, "one" is emitted and the next line starts at the 't'.
      size_t space = i;
      for (size_t k = i; k > begin; --k)
        if (records[k - 1].code_point == kSpace) {
          space = k - 1;
          break;
        }
      if (space != i) {
        emit_line(begin, space);
        begin = space + 1;
      } else {
        // The line holds one unbroken word that is too wide. It is either cut before the
        // overflowing character or kept whole up to the next space or line feed, and fits reports
        // false both ways.
        result.fits = false;
        if (break_words) {
          emit_line(begin, i);
          begin = i;
        } else {
          size_t end = i;
          while (end < records.size() && records[end].code_point != kSpace && records[end].code_point != kLineFeed)
            ++end;
          emit_line(begin, end);
          // The space or line feed that ended the long word is used up too, so the next line does
          // not start with it.
          begin = end < records.size() ? end + 1 : end;
        }
      }
    }
    shift_rest();
  }
  // Text without any record returns the defaults: fits true, no lines.
  if (result.lines.empty()) return result;

  // With line feeds alone no glyph was measured, so the letter 'e' supplies the metrics that give
  // the empty lines their height.
  if (highest == 0.0 && lowest == 0.0 && line_height == 0.0)
    if (std::shared_ptr<GLGlyph> e = getGlyph('e')) {
      highest = e->metrics.ascender;
      lowest = e->metrics.descender;
      line_height = e->metrics.line_height;
    }
  // The distance from the paragraph top to the first baseline, outline included; the next value is
  // the depth below a baseline and is negative for an ordinary descender.
  const double h = highest * size + o;
  const double b = lowest * size - o;
  for (size_t j = 0; j < result.lines.size(); ++j) {
    ParagraphLine& line = result.lines[j];
    const double old_left = line.left;
    // The pen starts where the line's extent begins at 0 before alignment is applied.
    line.x = -old_left;
    line.left = 0.0;
    line.right = line.right - old_left;
    // With ascender 0.9, line height 1.2, size 10 and outline 1, the baselines are at 10, 22, 34
    // and so on.
    line.y = static_cast<double>(j) * line_height * size + h;
    double shift = 0.0;
    // In a width of 100, a line of 60 moves by 20 when centred and by 40 when right-aligned. A
    // line wider than the width gets a negative shift: 120 centred starts at −10.
    if (alignment == TextAlignment_Center) shift = (width - (line.right - line.left)) / 2.0;
    if (alignment == TextAlignment_Right) shift = width - (line.right - line.left);
    line.x += shift;
    line.left += shift;
    line.right += shift;
  }
  double top = result.lines.front().y - h;
  // Reaches from the top of the first line to below the last baseline; subtracting the negative
  // depth adds it.
  double height = result.lines.back().y - b - top;
  double smallest_left = result.lines.front().left, largest_right = result.lines.front().right;
  for (const ParagraphLine& line : result.lines) {
    smallest_left = std::min(smallest_left, line.left);
    largest_right = std::max(largest_right, line.right);
  }
  double bounds_x = smallest_left, bounds_width = largest_right - smallest_left;
  // A negative extent is turned round here and below, so the boxes keep a size of zero or more and
  // cover the same area.
  if (bounds_width < 0.0) {
    bounds_x += bounds_width;
    bounds_width = -bounds_width;
  }
  if (height < 0.0) {
    top += height;
    height = -height;
  }
  // A negative width spans leftwards from 0: −50 gives x −50 and width 50.
  result.box = width < 0.0 ? BoundingBox(width, top, -width, height) : BoundingBox(0.0, top, width, height);
  result.bounds = BoundingBox(bounds_x, top, bounds_width, height);
  return result;
}

// Rotates each line's offset by the direction before drawing it. With direction (0, 1), a line at
// x 0 and y 10 starts at (x − 10, y), so lines stack at right angles to the text. The direction
// must have unit length for this, hence the normalising first.
int GLFontManager::renderParagraph(EditCoreGraphics* gfx, const FittedParagraph& paragraph, const TextStyle& style,
                                   int grow, double x, double y, double dx, double dy) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  normalise(&dx, &dy);
  int result = 0;
  for (const ParagraphLine& line : paragraph.lines)
    result |= renderString(gfx, line.text.c_str(), style, grow, x + dx * line.x - dy * line.y,
                           y + dy * line.x + dx * line.y, dx, dy);
  return result;
}

void GLFontManager::renderParagraphFrames(EditCoreGraphics* gfx, const FittedParagraph& paragraph, double x, double y,
                                          double dx, double dy) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  GlyphTextureHost* host = glyph_host(gfx);
  if (!host) return;
  normalise(&dx, &dy);
  // The corners are turned with the same formula as the line starts in renderParagraph, so the
  // frames stay around rotated text.
  auto frame = [&](const BoundingBox& r, uint32_t argb) {
    const double corners[4][2] = {
        {r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
    std::vector<GPoint> points;
    for (const auto& c : corners) points.push_back(GPoint(x + dx * c[0] - dy * c[1], y + dy * c[0] + dx * c[1]));
    host->draw_frame(points, argb);
  };
  frame(paragraph.bounds, 0xffffffffu);
  frame(paragraph.box, 0xffff00ffu);
}

// Shapes one run of a single direction with the one font that covers most of its code points. The
// glyphs come back in visual order, left to right, with advances in 16384ths of an em. If clusters
// is given, it receives one byte offset per glyph, counted from the start of the run.
std::vector<ShapedGlyph> GLFontManager::shape_run(const char* run, size_t length, bool rtl,
                                                 std::vector<size_t>* clusters) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  std::vector<ShapedGlyph> glyphs;
  // HarfBuzz takes lengths as int, so a longer run gives no glyphs.
  if (fonts_.empty() || !run || length > static_cast<size_t>(INT_MAX)) return glyphs;
  std::vector<uint32_t> code_points;
  for (const char* p = run; p < run + length && *p;) code_points.push_back(utf8_next_scalar(p));
  // One pass over the coverage sets; a later font wins only with more.
  int chosen = 0;
  // When no font covers anything, font 0 stays chosen and the run comes out as its missing glyph.
  size_t best = 0;
  for (int i = 0; i < static_cast<int>(fonts_.size()); ++i) {
    const size_t covered = fonts_[i]->count_covered(code_points);
    if (covered > best) {
      best = covered;
      chosen = i;
    }
    if (covered == code_points.size()) break;
  }
  FontEntry& font = *fonts_[chosen];
  if (font.state == FontEntry::NotLoaded) (void)font.load(library_);  // HarfBuzz shapes a failed font all the same
  if (font.state == FontEntry::Loaded) font.use_metrics_size();

  hb_buffer_t* buffer = hb_buffer_create();
  hb_buffer_set_unicode_funcs(buffer, layout_unicode_funcs());
  // Characters added as UTF-8 get their byte offsets as clusters, which is what lets a glyph be
  // traced back to its text.
  hb_buffer_add_utf8(buffer, run, static_cast<int>(length), 0, static_cast<int>(length));
  // The run's level gives its direction: a run of neutrals alone (spaces,
  // punctuation) would be guessed left to right and come out in text order.
  hb_buffer_set_direction(buffer, rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  // Fills in only what is still unset, here script and language, so the direction has to be set
  // before it.
  hb_buffer_guess_segment_properties(buffer);
  hb_shape(font.hb_font, buffer, nullptr, 0);
  unsigned count = 0;
  // Both arrays belong to the buffer, so their values are copied out before it is destroyed.
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, nullptr);
  glyphs.reserve(count);
  for (unsigned i = 0; i < count; ++i) {
    if (clusters) clusters->push_back(infos[i].cluster);
    ShapedGlyph g;
    g.font_index = chosen;
    // After shaping, this field holds a glyph index of the chosen font, no longer a character.
    g.glyph_index = infos[i].codepoint;
    // Decided from the source byte at the glyph's cluster, since a glyph index says nothing about
    // the character behind it.
    g.whitespace = infos[i].cluster < length && is_layout_whitespace(static_cast<unsigned char>(run[infos[i].cluster]));
    g.x_advance = positions[i].x_advance;
    g.y_advance = positions[i].y_advance;
    g.x_offset = positions[i].x_offset;
    g.y_offset = positions[i].y_offset;
    glyphs.push_back(g);
  }
  hb_buffer_destroy(buffer);
  return glyphs;
}

// Lays out text paragraph by paragraph: the bidi classes find the runs, shape_run turns them into
// glyphs and LineBreaker fills the lines. Only then are the lines converted to drawing units,
// aligned and framed.
TextLayout GLFontManager::layoutText(const char* text, const TextStyle& style, TextAlignment alignment,
                                     bool /*break_words*/, double width) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Mirroring writes into the copy; the caller's text stays as it is.
  std::string copy(text ? text : "");
  // Mirroring replaces single bytes, so this length and the paragraph and run offsets stay valid
  // throughout.
  const size_t length = copy.size();
  LineBreaker breaker(width, style.size);
  // The font whose metrics space all lines. It is −1 until a paragraph yields glyphs, and a later
  // paragraph that yields some replaces it.
  int metrics_font = -1;
  std::vector<size_t> clusters;  // of one paragraph's glyphs, kept for its size
  for (size_t offset = 0; offset < length;) {
    const BidiParagraph paragraph(copy.c_str(), length, offset);
    // A paragraph of length 0 would not move the offset, and the loop would not end.
    if (paragraph.length() == 0) break;
    offset += paragraph.length();
    // The whole separator stays out of the line: a CR LF, a lone CR, U+0085
    // or U+2029 would otherwise be shaped as a glyph of its own.
    const size_t content = paragraph.length() - paragraph.separator_length();
    // A paragraph that is only a separator has nothing to shape but still takes up a line.
    if (content == 0) {
      breaker.add_empty_line();
      continue;
    }
    const BidiLine line(paragraph, paragraph.offset(), content);
    // Brackets of right-to-left runs are swapped in place, a single byte for a single byte.
    apply_single_byte_mirrors(&copy[0], length, line.mirrors());
    // Lines are filled in logical order; with several runs each line is
    // then reordered on its own, so the glyphs carry their clusters.
    const bool several = line.runs().size() > 1;
    clusters.clear();
    std::vector<LineBreaker::Run> runs;
    runs.reserve(line.runs().size());
    for (const BidiRun& r : line.runs()) {
      LineBreaker::Run run;
      // Odd bidi levels run right to left, even ones left to right: a number at level 2 inside
      // level 1 text keeps its digits in order.
      run.rtl = r.level & 1;
      // Where this run's glyphs start in the list shared by the paragraph's runs; it stays 0 for a
      // single run, which records no clusters.
      run.first_cluster = clusters.size();
      run.glyphs = shape_run(copy.c_str() + r.offset, r.length, run.rtl, several ? &clusters : nullptr);
      // shape_run counts from the start of the run, so the offset makes these positions in the
      // whole text: cluster 3 of a run at byte 12 becomes 15.
      for (size_t i = run.first_cluster; i < clusters.size(); ++i) clusters[i] += r.offset;
      runs.push_back(std::move(run));
    }
    // The leftmost run gives the metrics, as drawn on a single line.
    if (!runs.empty() && !runs.front().glyphs.empty()) metrics_font = runs.front().glyphs.front().font_index;
    // A single run is the same in visual and logical order, so the breaker needs neither the
    // paragraph nor the clusters.
    if (!several) {
      breaker.add_runs(std::move(runs));
      continue;
    }
    // The runs are in visual order, so their indices are sorted by text offset. Visual runs at
    // offsets 6, 0 and 12 give the order 1, 0, 2.
    std::vector<size_t> logical(runs.size());
    for (size_t i = 0; i < logical.size(); ++i) logical[i] = i;
    std::sort(logical.begin(), logical.end(),
              [&](size_t a, size_t b) { return line.runs()[a].offset < line.runs()[b].offset; });
    std::vector<LineBreaker::Run> in_text_order;
    in_text_order.reserve(runs.size());
    // Each run takes its first_cluster along, so the cluster list itself can stay in visual order.
    for (size_t i : logical) in_text_order.push_back(std::move(runs[i]));
    breaker.add_runs(std::move(in_text_order), &paragraph, &clusters);
  }

  TextLayout layout;
  layout.lines = std::move(breaker.lines());
  if (layout.lines.empty()) return layout;

  FontMetrics metrics;
  // Text made only of empty lines never chose a font, so the first one is loaded to give those
  // lines a height.
  if (metrics_font < 0 && !fonts_.empty()) {
    metrics_font = 0;
    if (fonts_[0]->state == FontEntry::NotLoaded) (void)fonts_[0]->load(library_);
  }
  // If the font failed to load, the default metrics stay in use.
  if (metrics_font >= 0 && fonts_[metrics_font]->state == FontEntry::Loaded) metrics = fonts_[metrics_font]->metrics;
  const double a = metrics.ascender, d = metrics.descender, h = metrics.line_height;
  const double s = style.size, o = style.outline_width;
  for (size_t c = 0; c < layout.lines.size(); ++c) {
    TextLine& line = layout.lines[c];
    line.x = 0.0;
    line.y = static_cast<double>(c) * h * s + a * s + o;
    line.left = 0.0;
    // The breaker's widths are in 16384ths of an em: 32768 at size 10 is 20 units. This must come
    // before the alignment, which works in drawing units.
    line.right = line.right * s / kUnitsPerEm;
    double shift = 0.0;
    if (alignment == TextAlignment_Center) shift = (width - (line.right - line.left)) / 2.0;
    if (alignment == TextAlignment_Right) shift = width - (line.right - line.left);
    line.x += shift;
    line.left += shift;
    line.right += shift;
  }
  // Without an outline the top is 0, and one line with ascender 0.9 and descender −0.2 at size 10
  // is 11 high.
  double top = layout.lines.front().y - a * s;
  double height = layout.lines.back().y - d * s - top;
  // A size of −10 would give a height of −11 for that line; the box then starts at −11 and is 11
  // high.
  if (height < 0.0) {
    top += height;
    height = -height;
  }
  double smallest_left = layout.lines.front().left, largest_right = layout.lines.front().right;
  for (const TextLine& line : layout.lines) {
    smallest_left = std::min(smallest_left, line.left);
    largest_right = std::max(largest_right, line.right);
  }
  double bounds_x = smallest_left, bounds_width = largest_right - smallest_left;
  if (bounds_width < 0.0) {
    bounds_x += bounds_width;
    bounds_width = -bounds_width;
  }
  layout.bounds = BoundingBox(bounds_x, top, bounds_width, height);
  layout.box = width < 0.0 ? BoundingBox(width, top, -width, height) : BoundingBox(0.0, top, width, height);
  return layout;
}

// Draws rings at once and fills afterwards, as renderString does, but advances the pen by the
// shaped widths. The glyphs are already in visual order, so right-to-left text needs no special
// case here.
void GLFontManager::render_glyph_run(EditCoreGraphics* gfx, const std::vector<ShapedGlyph>& glyphs,
                                     const TextStyle& style, int grow, double x, double y, double dx, double dy) {
  GlyphTextureHost* host = glyph_host(gfx);
  const double scale = checked_drawing_scale(host, style);
  const double size = style.size;
  const double pixel_size = scale * size;
  const double relative_outline = style.outline_width / size;
  const double text_color[4] = {style.text_red, style.text_green, style.text_blue, style.text_alpha};
  const double outline_color[4] = {style.outline_red, style.outline_green, style.outline_blue, style.outline_alpha};
  struct Pending {
    std::shared_ptr<GLFontTexture> texture;
    double x, y;
  };
  std::vector<Pending> pending;
  pending.reserve(glyphs.size());
  double pen_x = x, pen_y = y;
  for (const ShapedGlyph& shaped : glyphs) {
    // The indices refer to this manager's own fonts_, so a layout must be drawn by the manager
    // that made it.
    std::shared_ptr<GLGlyph> glyph = glyph_by_index(shaped.font_index, shaped.glyph_index);
    if (!glyph) continue;
    if (relative_outline > 0.0) {
      auto ring = glyph->texture_for(grow, pixel_size, relative_outline);
      if (ring && host) draw_texture(host, *ring, size, pen_x, pen_y, dx, dy, outline_color);
    }
    pending.push_back({glyph->texture_for(grow, pixel_size, 0.0), pen_x, pen_y});
    // An advance of 8192 is half an em, or 10 units at size 20.
    const double advance = shaped.x_advance / kUnitsPerEm * size;
    pen_x += advance * dx;
    pen_y += advance * dy;
  }
  if (host)
    for (const Pending& g : pending)
      if (g.texture) draw_texture(host, *g.texture, size, g.x, g.y, dx, dy, text_color);
}

// Turns the line offsets as renderParagraph does and always returns 0. The style should be the one
// given to layoutText, because line positions were fixed at that size and are not recomputed. A
// layout holds glyph indices, not textures, so it can still be drawn after release_gl_resources.
int GLFontManager::renderLayout(EditCoreGraphics* gfx, const TextLayout& layout, const TextStyle& style, int grow,
                                double x, double y, double dx, double dy) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  normalise(&dx, &dy);
  for (const TextLine& line : layout.lines)
    render_glyph_run(gfx, line.glyphs, style, grow, x + dx * line.x - dy * line.y, y + dy * line.x + dx * line.y,
                     dx, dy);
  return 0;
}

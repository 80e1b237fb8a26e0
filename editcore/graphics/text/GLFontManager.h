#pragma once
// The font manager of one editing context: fonts opened with FreeType and
// HarfBuzz, the first font that has a character draws it, and glyph bitmaps
// are cached as GL textures, one pyramid of power-of-two sizes per glyph and
// outline width. Every operation holds one recursive mutex; measuring
// without a drawing interface and fitting make no GL call.
//
// Glyphs are built as plain and outline (halo) bitmaps before upload and drawn
// through GlyphTextureHost. Paragraphs are fitted with FittedParagraph.
// layoutText makes a TextLayout of ShapedGlyph lines: one font per run, each
// run shaped with HarfBuzz, lines filled in text order by the LineBreaker and
// then put in visual order; renderLayout draws it. The FontProvider and
// FontSink interfaces and utf8_next are here too.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "editcore/graphics/FontManager.h"
#include "editcore/graphics/text/FittedParagraph.h"
#include "editcore/graphics/text/FontBytes.h"
#include "editcore/graphics/text/ShapedGlyph.h"
#include "editcore/graphics/text/TextLayout.h"

typedef struct FT_LibraryRec_* FT_Library;

class FontEntry;
class GLFontTexture;
class GLGlyph;
class GlyphTextureHost;

class GLFontManager : public FontManager {
 public:
  // Keeps host weakly: textures are made and deleted only while it exists.
  explicit GLFontManager(const std::shared_ptr<GlyphTextureHost>& host);
  ~GLFontManager() override;
  GLFontManager(const GLFontManager&) = delete;
  GLFontManager& operator=(const GLFontManager&) = delete;

  // Registers a copy of a font file's bytes; the new font's id.
  int32_t add_font(const FontBytes& bytes, const FontDescription& description, int face_index = 0);
  // Registers shared bytes, read in place (never copied); the new font's id.
  int32_t add_shared_font(const SharedFontBytes& bytes, const FontDescription& description, int face_index = 0);
  int32_t addFontFile(const std::string& path, const FontDescription& description) override;
  // addFontFile with the face of a collection.
  int32_t add_font_file(const std::string& path, const FontDescription& description, int face_index);
  void selectFont(const FontDescription& description) override;

  BoundingBox getBoundingBox(EditCoreGraphics* gfx, const char* text, const TextStyle& style,
                             double* advance = nullptr) override;
  int renderString(EditCoreGraphics* gfx, const char* text, const TextStyle& style, int grow, double x, double y,
                   double dx, double dy) override;
  FittedParagraph fitParagraph(const char* text, const TextStyle& style, TextAlignment alignment, bool break_words,
                               double width) override;
  TextLayout layoutText(const char* text, const TextStyle& style, TextAlignment alignment, bool break_words,
                        double width) override;
  int renderParagraph(EditCoreGraphics* gfx, const FittedParagraph& paragraph, const TextStyle& style, int grow,
                      double x, double y, double dx, double dy) override;
  int renderLayout(EditCoreGraphics* gfx, const TextLayout& layout, const TextStyle& style, int grow, double x,
                   double y, double dx, double dy) override;
  void renderParagraphFrames(EditCoreGraphics* gfx, const FittedParagraph& paragraph, double x, double y,
                             double dx, double dy) override;

  void setReservedA(int32_t value) override;
  void setReservedB(int32_t value) override;
  void setUseStamp(int32_t stamp) override;
  int32_t getUseStamp() override;

  // The glyph of a code point from the first font that has it; empty for
  // none (and for code point 0). Loads fonts on first use.
  std::shared_ptr<GLGlyph> getGlyph(uint32_t code_point);
  // The glyph of a shaped glyph; empty when that font is not loaded or the glyph failed.
  std::shared_ptr<GLGlyph> glyph_by_index(int font_index, uint32_t glyph_index);
  // Shapes length bytes of one directional run with the font that covers
  // most of its code points (the earlier font on a tie, font 0 when none
  // covers any); glyphs in visual order, positions in 1/16384 em. No glyphs
  // without fonts. With clusters, each glyph's cluster (its byte offset in
  // the run) is appended to them.
  std::vector<ShapedGlyph> shape_run(const char* run, size_t length, bool rtl,
                                     std::vector<size_t>* clusters = nullptr);
  // Drops every glyph and texture (with the GL context current); fonts stay.
  void release_gl_resources();

  // The number of registered fonts.
  int font_count();
  // The font at index (registration order); empty out of range.
  std::shared_ptr<const FontEntry> font(int index);
  // The font order that selectFont sets.
  std::vector<int16_t> font_order();
  // The renderer textures go to, while it exists.
  std::shared_ptr<GlyphTextureHost> host() const { return host_.lock(); }
  // The use stamp, for textures handed out (lock held by the caller).
  int32_t use_stamp() const { return use_stamp_; }

 private:
  int32_t append(const std::shared_ptr<FontEntry>& entry);
  // Draws shaped glyphs from the pen (x, y) along (dx, dy), outlines first.
  void render_glyph_run(EditCoreGraphics* gfx, const std::vector<ShapedGlyph>& glyphs, const TextStyle& style,
                        int grow, double x, double y, double dx, double dy);
  void draw_texture(GlyphTextureHost* host, const GLFontTexture& texture, double size, double x, double y,
                    double dx, double dy, const double color[4]);

  std::recursive_mutex mutex_;
  std::weak_ptr<GlyphTextureHost> host_;
  FT_Library library_ = nullptr;
  int library_result_ = 0;  // FreeType's set-up result; a failed set-up fails every font
  std::vector<std::shared_ptr<FontEntry>> fonts_;
  std::vector<int16_t> order_;
  int32_t use_stamp_ = 0;
  int32_t reserved_a_ = 0;
  int32_t reserved_b_ = 0;
};

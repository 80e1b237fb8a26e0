#pragma once
// The fonts a report's text falls back to where its own font has no glyph,
// and the line layout of text that needs them: the program's own text layout
// (fribidi's levels, one font per directional run, HarfBuzz shaping), with
// the report's font first and the editor's fonts after it, so that Arabic is
// set right to left and joined and Chinese has its glyphs. libharu knows
// neither shaping nor a second font, so such a line is drawn by PdfText.
//
// The generating writer installs one per libharu font of its document, so
// that measuring and drawing find it by the font alone; used by one thread.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <hpdf.h>

#include "editcore/graphics/text/FontBytes.h"

class GLFontManager;

// One glyph of a laid-out line, left to right. Lengths are ems of the text's
// size, x along the baseline from the line's start, y upwards.
struct PdfGlyph {
  int32_t font_index = 0;    // 0 the report's font, then the fallbacks in order
  uint32_t glyph_index = 0;  // the font's glyph
  double x = 0;
  double y = 0;
};

// The characters of one shaped cluster: bytes [offset, offset + length) of the
// text, shown between left and right (ems from the line's start).
struct PdfCluster {
  std::size_t offset = 0;
  std::size_t length = 0;
  double left = 0;
  double right = 0;
  bool rtl = false;  // the cluster stands in a right-to-left run
};

// A line as it is shown: its glyphs in visual order, its clusters in the
// order of the text, and its advance in ems.
struct PdfGlyphLine {
  std::vector<PdfGlyph> glyphs;
  std::vector<PdfCluster> clusters;
  double width = 0;
};

class PdfFallbackFonts {
 public:
  // A fallback font: the file's bytes and the face of a collection.
  struct Source {
    SharedFontBytes bytes;
    int face_index = 0;
  };

  // main_font_path (the libharu font's file) first, then fallbacks in order;
  // nothing is opened before the first text that is not plain ASCII.
  PdfFallbackFonts(std::string main_font_path, std::vector<Source> fallbacks);
  ~PdfFallbackFonts();
  PdfFallbackFonts(const PdfFallbackFonts&) = delete;
  PdfFallbackFonts& operator=(const PdfFallbackFonts&) = delete;

  // The fonts of the process-wide font provider, in its fallback order;
  // none without a provider.
  static std::vector<Source> provided_fonts();

  // Whether text needs this layout: it holds a character the main font lacks
  // or one written right to left.
  bool needs_layout(const std::string& text);
  // text as one line (line feeds and other separators are left out).
  PdfGlyphLine layout(const std::string& text);
  // The advance of text as laid out at size, points.
  double width(const std::string& text, double size);
  // Adds the outline of a glyph, in font units, to the page's path; false
  // (nothing added) when the font has no outline for it.
  bool append_outline(HPDF_Page page, int32_t font_index, uint32_t glyph_index);
  // Font units per em of a font; 1000 for a font that did not load.
  double units_per_em(int32_t font_index);

  // Makes fonts the fallback of font (null removes it); any thread.
  static void install(HPDF_Font font, std::shared_ptr<PdfFallbackFonts> fonts);
  // The fallback installed for font; null when none is.
  static std::shared_ptr<PdfFallbackFonts> find(HPDF_Font font);

 private:
  GLFontManager& manager();

  std::string main_font_path_;
  std::vector<Source> fallbacks_;
  std::unique_ptr<GLFontManager> manager_;
};

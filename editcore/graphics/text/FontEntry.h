#pragma once
// One registered font: its source, FreeType and HarfBuzz objects, metrics
// and glyph map. Loaded on first use; used under the manager's lock.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/core/VNError.h"
#include "editcore/graphics/FontDescription.h"
#include "editcore/graphics/text/FontBytes.h"
#include "editcore/graphics/text/GLGlyph.h"

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;
typedef struct hb_face_t hb_face_t;
typedef struct hb_font_t hb_font_t;
typedef struct hb_set_t hb_set_t;

class GLFontManager;

class FontEntry {
 public:
  enum State { NotLoaded = 0, Loaded = 1, Failed = 2 };

  FontEntry(GLFontManager* manager, int32_t id);
  ~FontEntry();
  FontEntry(const FontEntry&) = delete;
  FontEntry& operator=(const FontEntry&) = delete;

  // Opens the FreeType face (from the path, else the bytes) and reads the
  // metrics; the state becomes Loaded or Failed. Never tried again after failing.
  VNErrorPtr load(FT_Library library);
  // The glyph for a glyph index, made on first request with its advance;
  // empty when its advance cannot be loaded (remembered).
  std::shared_ptr<GLGlyph> get_glyph(uint32_t glyph_index);
  // Sets a loaded face to 256 pixels per em, the size metrics and advances are read at.
  void use_metrics_size();
  // How many of code_points the font's character map covers.
  size_t count_covered(const std::vector<uint32_t>& code_points) const;

  int32_t id;
  std::string path;          // UTF-8 file path; empty for a font given as bytes
  SharedFontBytes data;      // the file's bytes, for a font given as bytes
  int face_index = 0;        // face of a font collection, for FreeType and HarfBuzz
  FontDescription description;
  FT_Face face = nullptr;
  int state = NotLoaded;
  hb_set_t* coverage = nullptr;   // code points of the character map
  hb_face_t* hb_face = nullptr;
  hb_font_t* hb_font = nullptr;   // scale 16384 per em, 72 points
  FontMetrics metrics;            // in ems, valid once loaded
  GLFontManager* manager;
  std::unordered_map<uint32_t, std::shared_ptr<GLGlyph>> glyphs;  // empty value: failed
};

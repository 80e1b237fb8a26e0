/*
 * Opens the bytes in a FreeType library of its own, reads the face count, then opens the faces in
 * order until a family name matches exactly. A face that fails to open is skipped, and each opened
 * face is closed before the library.
 */
#include "editcore/graphics/text/FontFaces.h"

#include <ft2build.h>
#include FT_FREETYPE_H

int find_face_by_family(const FontBytes& bytes, const std::string& family) {
  if (bytes.empty()) return -1;
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library)) return -1;
  int found = -1;
  FT_Face face = nullptr;
  // Face index -1 only counts the faces.
  if (!FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), -1, &face)) {
    const FT_Long count = face->num_faces;
    FT_Done_Face(face);
    for (FT_Long i = 0; i < count && found < 0; ++i) {
      if (FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), i, &face)) continue;
      if (face->family_name && family == face->family_name) found = static_cast<int>(i);
      FT_Done_Face(face);
    }
  }
  FT_Done_FreeType(library);
  return found;
}

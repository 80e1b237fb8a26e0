#pragma once
// Looking into font files before they are registered.

#include <string>

#include "editcore/graphics/text/FontBytes.h"

// The index of the first face of a font file or collection whose family
// name is family; -1 when none has it or the bytes are no font.
int find_face_by_family(const FontBytes& bytes, const std::string& family);

#pragma once
// One entry of an annotation's "elements" that could not be read: kept as
// the file holds it, so that a save writes it back unchanged in its place and
// a later version of the program can still read it.

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "base/core/VNError.h"

struct UnreadableElement {
  // Place in the file's "elements" array (0 = first).
  int32_t index = 0;
  // Readable elements that come before it in the file: a save writes it
  // back before the element at this place of the element list.
  int32_t position = 0;
  // The "class" member when it is a string, else empty.
  std::string class_name;
  // The "id" member when it is a 32-bit integer: still taken, so that no
  // other element is given it.
  std::optional<int32_t> id;
  // The entry exactly as the file holds it.
  nlohmann::json object;
  // Why it could not be read (VNError_ParseError naming index and class,
  // the reader's problems as causes).
  VNErrorPtr error;
};

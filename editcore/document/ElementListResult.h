#pragma once
// The elements read from an annotation, the entries that could not be read,
// or the error that kept the reader from the annotation's element list.

#include <memory>
#include <vector>

#include "base/core/VNError.h"
#include "editcore/document/UnreadableElement.h"

class GElement;

struct ElementListResult {
  VNErrorPtr error;                                // empty on success
  std::vector<std::shared_ptr<GElement>> elements;  // in file order; only on success
  std::vector<UnreadableElement> unreadable;       // in file order; only on success

  // The error, else the first unreadable entry's error: for readers that
  // must see every element (sums over an image, its list of files).
  VNErrorPtr error_unless_whole() const { return error ? error : unreadable.empty() ? nullptr : unreadable.front().error; }
};

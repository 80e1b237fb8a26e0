#pragma once
// Parsing of separated lists of names, as the preference pages read them.

#include <string>
#include <vector>

#include "base/core/VNResult.h"

class CommaSeparatedList {
 public:
  struct Options {
    char separator = ',';
    bool trim_items = true;          // trim white space around each item
    bool allow_empty_items = false;  // otherwise an empty item fails the parse
  };

  // The items of text cut at every separator; an empty (or, trimmed, blank)
  // text gives an empty list. Fails with VNError_CommaSeparatedList_EmptyString.
  static VNResult<std::vector<std::string>> parse(const std::string& text, const Options& options);
};

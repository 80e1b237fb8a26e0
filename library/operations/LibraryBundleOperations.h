#pragma once
// The library's side of the editing core's bundle operations: opening a
// bundle folder through the entity cache and copying a bundle to a new
// folder without announcing it. Start-up (and tests) install them.

#include <memory>
#include <string>

#include "base/core/Path.h"
#include "base/core/VNResult.h"

class AnnotationBundle;

class LibraryBundleOperations {
 public:
  // Installs open and copy as the editing core's bundle operations, and
  // evaluate as its text evaluator.
  static void install();
  // DataBundle::open of folder.
  static VNResult<std::shared_ptr<AnnotationBundle>> open(const Path& folder);
  // A copy of source (a library bundle) at new_folder, with a fresh
  // annotation id and no copy tag, announced to nobody. new_folder must not
  // exist or be an empty directory; it is removed again on failure.
  static VNResult<std::shared_ptr<AnnotationBundle>> copy(const std::shared_ptr<AnnotationBundle>& source,
                                                          const Path& new_folder);
  // text with its script references evaluated against bundle (a library
  // bundle; any other gives no image or folder) and "now"; a text without
  // references comes back unchanged, a failing one as the error's message.
  static std::string evaluate(const std::shared_ptr<AnnotationBundle>& bundle, const std::string& text);
};

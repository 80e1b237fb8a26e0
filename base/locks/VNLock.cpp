/*
 * Translates the blocking tag only when the text is asked for.
 */
#include "base/locks/VNLock.h"

#include "base/i18n/TranslationPool.h"

std::string VNLock::get_conflict_text() const {
  if (blocking_tag_.empty()) return "unknown";
  return translate(blocking_tag_);
}

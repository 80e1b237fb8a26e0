/*
 * Builds the refusal text: Shared selects the read message, any other mode the write message, and
 * a blocking tag is added translated.
 */
#include "base/locks/VNError_CannotLockPath.h"

#include "base/i18n/TranslationPool.h"

std::string VNError_CannotLockPath::get_message() const {
  const char* id = mode_ == LockMode::Shared ? "error:CannotLockPath-readLock" : "error:CannotLockPath-writeLock";
  std::string message = translate_with_arg(id, path_);
  if (!blocking_tag_.empty()) message += " (" + translate(blocking_tag_) + ")";
  return message;
}

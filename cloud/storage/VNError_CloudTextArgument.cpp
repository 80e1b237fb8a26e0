/*
 * Fills one argument into a long or short text, falling back to the long one without a "-short"
 * entry.
 */
#include "cloud/storage/VNError_CloudTextArgument.h"

std::string VNError_CloudTextArgument::get_message() const { return translate_with_arg(message_id_, argument_); }

std::string VNError_CloudTextArgument::get_short_message() const {
  const std::string short_id = std::string(message_id_) + "-short";
  if (has_short_text(short_id)) return translate_with_arg(short_id, argument_);
  return get_message();
}

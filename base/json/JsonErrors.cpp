/*
 * Builds the messages of the JSON errors from translated texts, with the stored detail filled in
 * as the argument.
 */
#include "base/json/JsonErrors.h"

namespace {
// Uses the short text only if one is registered under short_id. Callers compute the full message
// for fallback beforehand, whether or not it is needed.
std::string short_or(const char* short_id, const std::string& arg, const std::string& fallback) {
  if (VNError::has_short_text(short_id)) return VNError::translate_with_arg(short_id, arg);
  return fallback;
}
}  // namespace

std::string VNError_JsonParseError::get_message() const { return translate_text("error:JsonParseError"); }

std::string VNError_JsonParseError_Detail::get_message() const {
  return translate_with_arg("error:JsonParseError_Detail", text);
}

std::string VNError_JsonParseError_Detail::get_short_message() const {
  return short_or("error:JsonParseError_Detail-short", text, get_message());
}

std::string VNError_NLohmann_JsonParseError::get_message() const {
  return translate_with_arg("error:NLohmann_JsonParseError", description);
}

std::string VNError_NLohmann_JsonParseError::get_short_message() const {
  return short_or("error:NLohmann_JsonParseError-short", description, get_message());
}

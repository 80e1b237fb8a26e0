/*
 * Builds the error's texts from translation ids with the path as their argument; the short text
 * falls back to the full message when the catalogue has none.
 */
#include "desktop/library/VNError_ImageLibrary_CannotCreate.h"

namespace {
const char* const kId = "error:ImageLibrary_CannotCreate";
const char* const kShortId = "error:ImageLibrary_CannotCreate-short";
}  // namespace

std::string VNError_ImageLibrary_CannotCreate::get_message() const { return translate_with_arg(kId, path_); }

std::string VNError_ImageLibrary_CannotCreate::get_short_message() const {
  if (has_short_text(kShortId)) return translate_with_arg(kShortId, path_);
  return get_message();
}

std::shared_ptr<VNError_ImageLibrary_CannotCreate> VNError_ImageLibrary_CannotCreate::with_cause(
    std::shared_ptr<VNError_ImageLibrary_CannotCreate> error, VNErrorPtr cause) {
  // The assignment drops causes set earlier. error must not be null.
  error->causes = {std::move(cause)};
  return error;
}

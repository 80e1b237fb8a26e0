#pragma once
// Texts of the catalogues formatted with fmt: a translation whose
// placeholders are broken shows as it stands instead of throwing out of a
// GUI handler.
#include <string>

#include <fmt/format.h>

#include "base/i18n/TranslationPool.h"

// The translation of id formatted with args, or unformatted when its placeholders do not fit.
template <typename... Args>
std::string format_translated_text(const std::string& id, const Args&... args) {
  const std::string text = translate(id);
  try {
    return fmt::format(fmt::runtime(text), args...);
  } catch (const fmt::format_error&) {
    return text;
  }
}

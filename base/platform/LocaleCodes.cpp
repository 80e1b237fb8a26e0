/*
 * Maps interface language and country codes to QLocale numbers, with a fallback for codes that
 * have no entry. Both number functions go through lookup, which uses find so that an unknown code
 * adds nothing to the table.
 */
#include "base/platform/LocaleCodes.h"

namespace {

int32_t lookup(const LocaleCodeTable& table, const std::string& code, int32_t fallback) {
  const auto it = table.find(code);
  return it == table.end() ? fallback : it->second;
}

}  // namespace

const LocaleCodeTable& locale_language_codes() {
  // Built on the first call, so static initialisers elsewhere may use it too.
  static const LocaleCodeTable table{
      {"ar", 8},  {"cs", 28}, {"de", 42}, {"el", 43},  {"en", 31},  {"es", 111}, {"fa", 89},  {"fr", 37},
      {"it", 58}, {"nl", 30}, {"pl", 90}, {"pt", 91},  {"ru", 96},  {"uk", 129}, {"vi", 132}, {"zh", 25},
  };
  return table;
}

const LocaleCodeTable& locale_country_codes() {
  static const LocaleCodeTable table{{"BR", 30}, {"CN", 44}, {"TW", 208}};
  return table;
}

int32_t locale_language_number(const std::string& code) {
  return lookup(locale_language_codes(), code, kFallbackLocaleLanguage);
}

int32_t locale_country_number(const std::string& code) {
  return lookup(locale_country_codes(), code, kFallbackLocaleCountry);
}

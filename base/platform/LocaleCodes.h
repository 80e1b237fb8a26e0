#pragma once
// Interface language and country codes -> the numbers of Qt's QLocale::Language
// and QLocale::Country. Held as plain numbers so that the enumeration tables
// can refer to them without Qt; Environment_Qt turns them into a QLocale.

#include <cstdint>
#include <map>
#include <string>

// Same form as the code tables of the enumeration names (CodeTable).
using LocaleCodeTable = std::map<std::string, int32_t>;

// Lower-case language codes ("de", "zh", ...) -> QLocale::Language number.
const LocaleCodeTable& locale_language_codes();
// Upper-case country codes ("BR", "CN", "TW") -> QLocale::Country number.
const LocaleCodeTable& locale_country_codes();

// QLocale::English: the language of a code without an entry.
constexpr int32_t kFallbackLocaleLanguage = 31;
// QLocale::AnyCountry: the country of a code without an entry.
constexpr int32_t kFallbackLocaleCountry = 0;

// The language number of code, matched exactly ("EN" is no entry); the
// fallback language when the table has none.
int32_t locale_language_number(const std::string& code);
// The country number of code, matched exactly; the fallback country when none.
int32_t locale_country_number(const std::string& code);

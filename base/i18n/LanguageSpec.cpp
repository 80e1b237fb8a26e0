#include "base/i18n/LanguageSpec.h"

#include "base/i18n/Language.h"

LanguageSpec::LanguageSpec(const std::string& language_, const std::string& country_, const std::string& modifier_,
                           const std::string& display_name)
    : language(language_),
      country(country_),
      modifier(modifier_),
      display_name_(display_name),
      display_name_known_(!display_name.empty()) {}

LanguageSpec::LanguageSpec(const std::string& text) { split_language_string(text, language, country, modifier); }

std::string LanguageSpec::to_string() const { return language + ":" + country + ":" + modifier; }

const std::string& LanguageSpec::get_display_name() const {
  if (!display_name_known_) {
    display_name_ = Language::from_spec(language, country, modifier).get_name();
    display_name_known_ = true;
  }
  return display_name_;
}

int LanguageSpec::match(const LanguageSpec& other) const {
  return Language::match(Language::from_spec(language, country, modifier),
                         Language::from_spec(other.language, other.country, other.modifier));
}

void split_language_string(const std::string& text, std::string& language, std::string& country,
                           std::string& modifier) {
  const auto first = text.find(':');
  if (first == std::string::npos) {
    language = country = modifier = text;
    return;
  }
  const auto last = text.rfind(':');
  language = text.substr(0, first);
  if (first == last) {
    country = modifier = text.substr(first + 1);
    return;
  }
  country = text.substr(first + 1, last - first - 1);
  modifier = text.substr(last + 1);
}

#pragma once
// A language of the catalogue table: language code, country and modifier,
// resolved against the locale data Qt carries. An unknown language code gives
// the invalid (empty) language.

#include <string>

class Language {
 public:
  // The invalid language: all parts empty, matches nothing.
  Language() = default;

  // The table's language for these parts: the language code must be one the
  // locale data knows (lower case, two or three letters); an unknown country is
  // dropped, the modifier kept as given. Unknown language: the invalid language.
  static Language from_spec(const std::string& language, const std::string& country = std::string(),
                            const std::string& modifier = std::string());
  // The language of a locale name such as "pt_BR", "de.UTF-8" or "sr@latin"
  // (a charset part is ignored).
  static Language from_env(const std::string& locale_name);

  // How well two languages match, 0 (different languages) to 9 (identical).
  static int match(const Language& a, const Language& b);

  // True unless this is the invalid language.
  bool is_valid() const { return !language_.empty(); }
  const std::string& get_language() const { return language_; }
  const std::string& get_country() const { return country_; }
  const std::string& get_modifier() const { return modifier_; }
  // The English name, e.g. "German" or "Portuguese (Brazil)"; empty when invalid.
  std::string get_name() const;
  // The locale name, e.g. "pt_BR" or "sr@latin"; empty when invalid.
  std::string str() const;

  bool operator==(const Language& o) const {
    return language_ == o.language_ && country_ == o.country_ && modifier_ == o.modifier_;
  }
  bool operator!=(const Language& o) const { return !(*this == o); }
  // Orders by language, then country, then modifier.
  bool operator<(const Language& o) const;

 private:
  std::string language_;
  std::string country_;
  std::string modifier_;
};

#pragma once
// A language as the user chooses it: language, country and modifier, stored
// as "language:country:modifier" (both separators always written).

#include <string>

class LanguageSpec {
 public:
  LanguageSpec() = default;
  // A spec of the four parts; the display name counts as known only when it is not empty.
  LanguageSpec(const std::string& language, const std::string& country, const std::string& modifier,
               const std::string& display_name = std::string());
  // A spec parsed from its string form; the display name is worked out on first request.
  explicit LanguageSpec(const std::string& text);

  // The string form "language:country:modifier" (e.g. "en::", "pt:BR:").
  std::string to_string() const;
  // The English name of the language (e.g. "Portuguese (Brazil)"); empty for an
  // unknown language code. Computed once, then cached.
  const std::string& get_display_name() const;
  // How well other matches this spec: 0 (other language) to 9 (same in every part).
  int match(const LanguageSpec& other) const;

  const std::string& get_language() const { return language; }
  const std::string& get_country() const { return country; }
  const std::string& get_modifier() const { return modifier; }

  std::string language;
  std::string country;
  std::string modifier;

 private:
  mutable std::string display_name_;
  mutable bool display_name_known_ = false;
};

// Splits the string form: language before the first ':', country between the
// first and the last ':', modifier after the last ':'. Without any ':' all three
// are the whole text.
void split_language_string(const std::string& text, std::string& language, std::string& country,
                           std::string& modifier);

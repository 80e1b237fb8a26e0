#pragma once
// The translations of one language, keyed by context and English text.
// Filled while a language is loaded, then only read (from any thread).

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/i18n/PluralForms.h"
#include "base/i18n/TranslationCatalogue.h"

class Dictionary : public TranslationCatalogue {
 public:
  Dictionary() = default;

  // Adds a translation of msgid under ctxt (the forms of a plural entry in order).
  // An entry already present stays: the first catalogue read wins. False when it was present.
  bool add_translation(const std::string& ctxt, const std::string& msgid, std::vector<std::string> msgstrs);
  // Adds a translation without context.
  bool add_translation(const std::string& msgid, std::vector<std::string> msgstrs);
  // Sets the plural rule that picks among the forms.
  void set_plural_forms(const PluralForms& forms) { plural_forms_ = forms; }
  const PluralForms& get_plural_forms() const { return plural_forms_; }
  // Consulted when this dictionary has no usable translation (the plain
  // language behind a country variant).
  void set_fallback(std::shared_ptr<const Dictionary> fallback) { fallback_ = std::move(fallback); }

  // The translation of msgid under ctxt; msgid when there is none or it is empty.
  std::string translate_ctxt(const std::string& ctxt, const std::string& msgid) const override;
  // The plural form for count; without a translation msgid for count 1, else msgid_plural.
  std::string translate_ctxt_plural(const std::string& ctxt, const std::string& msgid,
                                    const std::string& msgid_plural, int count) const override;
  // The translation of msgid without context; msgid when there is none.
  std::string translate(const std::string& msgid) const;

  // Number of translations held (the fallback not counted).
  size_t size() const { return entries_.size(); }

 private:
  const std::vector<std::string>* find(const std::string& key) const;

  std::unordered_map<std::string, std::vector<std::string>> entries_;
  PluralForms plural_forms_;
  std::shared_ptr<const Dictionary> fallback_;
};

#pragma once
// One loaded language catalogue, as the translation pool consults it.

#include <string>

class TranslationCatalogue {
 public:
  virtual ~TranslationCatalogue() = default;
  // The translation of msgid under context ctxt, or msgid when there is none.
  virtual std::string translate_ctxt(const std::string& ctxt, const std::string& msgid) const = 0;
  // The plural form for count; without a translation msgid when count is 1, else msgid_plural.
  virtual std::string translate_ctxt_plural(const std::string& ctxt, const std::string& msgid,
                                            const std::string& msgid_plural, int count) const = 0;
};

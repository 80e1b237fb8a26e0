// Feeds arbitrary bytes to the PO catalogue reader and looks the results up.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/i18n/CatalogueLog.h"
#include "base/i18n/Dictionary.h"
#include "base/i18n/PluralForms.h"
#include "base/i18n/PoCatalogueReader.h"
#include "base/i18n/PoParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (CatalogueLog::switch_off(), true);
  (void)quiet;
  const std::string text(reinterpret_cast<const char*>(data), size);
  Dictionary dict;
  PoCatalogueReader::read(text, "fuzz.po", "UTF-8", dict);
  const PoParseResult parsed = PoParser::parse(text);
  for (const auto& e : parsed.entries) {
    dict.translate_ctxt(e.msgctxt, e.msgid);
    dict.translate_ctxt_plural(e.msgctxt, e.msgid, e.msgid_plural, 0);
    dict.translate_ctxt_plural(e.msgctxt, e.msgid, e.msgid_plural, 7);
    dict.translate(e.msgid);
  }
  PluralForms forms;
  if (PluralForms::parse(text, &forms))
    for (unsigned long n : {0UL, 1UL, 2UL, 5UL, 11UL, 101UL, ~0UL}) forms.get_plural(n);
  return 0;
}

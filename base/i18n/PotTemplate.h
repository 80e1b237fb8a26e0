#pragma once
// The catalogue template (POT) of the registered texts, for translators:
// msgctxt is the full message identifier, msgid the English text.

#include <iosfwd>
#include <set>
#include <string>

class TranslationPool;

// Writes the template of the pool's entries of these kinds (0 core, 1 desktop),
// ordered by identifier. Redirecting entries are left out: their target is translated.
void write_pot_template(const TranslationPool& pool, const std::set<int>& kinds, std::ostream& out);
// Quotes text as a PO string: C escapes, and one line per embedded line break.
std::string po_quote(const std::string& text);

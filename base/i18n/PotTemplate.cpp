/*
 * Writes the registered texts as a gettext template: a fixed header, then one block per entry with
 * empty msgstr lines for the translator. Entries are filtered by kind, sorted, and printed with
 * each of their strings quoted and escaped on the way out.
 */
#include "base/i18n/PotTemplate.h"

#include <algorithm>
#include <ostream>
#include <vector>

#include "base/i18n/TranslationPool.h"

namespace {

// Other bytes, UTF-8 sequences included, pass through unchanged.
std::string escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

std::string po_quote(const std::string& text) {
  const auto nl = text.find('\n');
  // A line break at the very end does not split the text. With one further inside, as in a, line
  // break, b, the result is three strings on three lines: an empty one, "a\n" and "b".
  if (nl == std::string::npos || nl + 1 == text.size()) return "\"" + escape(text) + "\"";
  // As msgmerge writes it: an empty first string, then one string per line.
  std::string out = "\"\"";
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    end = end == std::string::npos ? text.size() : end + 1;
    out += "\n\"" + escape(text.substr(start, end - start)) + "\"";
    start = end;
  }
  return out;
}

void write_pot_template(const TranslationPool& pool, const std::set<int>& kinds, std::ostream& out) {
  // Points into the pool's table, so the pool must not change until the rows are written.
  std::vector<const TranslationPool::Entry*> rows;
  for (const auto& kv : pool.get_entries()) {
    const auto& e = kv.second;
    if (!kinds.count(e.kind)) continue;
    if (!e.english.empty() && e.english[0] == '@') continue;
    rows.push_back(&e);
  }
  // The pool's hash table has no defined order; sorting makes the output the same from run to run.
  std::sort(rows.begin(), rows.end(), [](const auto* a, const auto* b) { return a->id < b->id; });
  out << "# Vindral message catalogue template.\n"
         "# msgctxt is the message identifier, msgid its English text.\n"
         "#, fuzzy\n"
         "msgid \"\"\n"
         "msgstr \"\"\n"
         "\"Project-Id-Version: Vindral\\n\"\n"
         "\"Language: \\n\"\n"
         "\"MIME-Version: 1.0\\n\"\n"
         "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
         "\"Content-Transfer-Encoding: 8bit\\n\"\n"
         "\"Plural-Forms: nplurals=INTEGER; plural=EXPRESSION;\\n\"\n";
  for (const auto* e : rows) {
    out << "\nmsgctxt " << po_quote(e->id) << "\nmsgid " << po_quote(e->english) << "\n";
    if (e->has_plural)
      out << "msgid_plural " << po_quote(e->plural) << "\nmsgstr[0] \"\"\nmsgstr[1] \"\"\n";
    else
      out << "msgstr \"\"\n";
  }
}

#pragma once
// Reads the text of a GNU gettext PO file into its entries. Parsing stops at
// the first malformed line; the entries before it are kept.

#include <string>
#include <vector>

struct PoEntry {
  bool has_msgctxt = false;
  std::string msgctxt;
  std::string msgid;
  bool has_plural = false;
  std::string msgid_plural;
  std::vector<std::string> msgstr;  // one form, or msgstr[0..n-1] of a plural entry
  bool fuzzy = false;               // "#, fuzzy" was given
  int line = 0;                     // line of the entry's first keyword (1-based)
};

struct PoParseResult {
  std::vector<PoEntry> entries;  // in file order, the header entry included
  bool ok = true;                // false: parsing stopped at error_line
  int error_line = 0;
  std::string error;  // what was wrong there
};

class PoParser {
 public:
  // Parses PO text (bytes as in the file; charsets are not converted here).
  static PoParseResult parse(const std::string& text);
};

#pragma once
// Puts the text of one PO catalogue into a dictionary: parses it, converts its
// charset to the dictionary's, reads its plural rule and skips fuzzy and
// untranslated entries. Problems go to the catalogue log; nothing throws.

#include <string>

class Dictionary;

class PoCatalogueReader {
 public:
  struct Stats {
    int added = 0;    // translations put into the dictionary
    int skipped = 0;  // fuzzy, empty, duplicate or unconvertible entries
    bool refused = false;  // the whole catalogue was refused (unsupported charset or encoding)
    bool parse_error = false;  // parsing stopped early; the entries before the fault were kept
  };

  // Reads text (the file's bytes) named name (for messages) into dict, converting to target_charset.
  static Stats read(const std::string& text, const std::string& name, const std::string& target_charset,
                    Dictionary& dict);
};

#pragma once
// How the core reaches the translated texts without linking the catalogues:
// the translation pool installs itself here while it exists.

#include <string>

class TextLookup {
 public:
  virtual ~TextLookup() = default;
  // The text of id in the current language; id itself when it is unknown.
  virtual std::string translate(const std::string& id) const = 0;
  // Whether id has a registered text.
  virtual bool has_text(const std::string& id) const = 0;
};

// Installs the lookup (nullptr removes it); the caller keeps it alive while installed.
void set_text_lookup(const TextLookup* lookup);
// The installed lookup, or nullptr.
const TextLookup* get_text_lookup();
// The text of id through the installed lookup; id itself when none is installed.
std::string lookup_text(const std::string& id);
// Whether the installed lookup has a text for id; false when none is installed.
bool lookup_has_text(const std::string& id);

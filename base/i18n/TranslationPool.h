#pragma once
// The one place where message identifiers become text: built-in English
// texts, and the current language's catalogue when one is selected.

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/core/TextLookup.h"
#include "base/i18n/LanguageSpec.h"

class DictionaryManager;
class TranslationCatalogue;

class TranslationPool : public TextLookup {
 public:
  struct Entry {
    bool has_plural = false;
    int kind = 0;  // 0 core texts, 1 desktop texts
    std::string id;
    std::string english;  // "@other:id" redirects to another identifier
    std::string plural;
  };

  // Redirects are followed at most this many steps; past it the identifier asked for shows.
  static constexpr int kMaxRedirectDepth = 8;

  TranslationPool();
  ~TranslationPool();
  TranslationPool(const TranslationPool&) = delete;
  TranslationPool& operator=(const TranslationPool&) = delete;

  // The global pool, or null before start-up creates it.
  static TranslationPool* get_instance();
  // Creates the global pool when none exists; returns it.
  static TranslationPool* create_instance();
  // Destroys the global pool (tests and program exit).
  static void destroy_instance();

  // Registers one text; with a prefix, id becomes prefix + id (also for the caller).
  // The first registration of an identifier wins.
  void add_text(int kind, const char* prefix, std::string& id, const char* english,
                const char* plural = nullptr);
  // The text of id in the current language; unknown ids come back unchanged.
  std::string translate(const std::string& id) const override;
  // The plural text of id for count; "unknown text" for unknown ids.
  std::string translate_plural(const std::string& id, int count) const;
  // True when an entry with exactly this identifier exists.
  bool has_text(const std::string& id) const override;
  // The catalogue template of the entries of these kinds (empty: see tools/).
  std::string get_pot_text(const std::set<int>& kinds) const;
  // Writes the entry and bucket counts to standard output.
  void print_statistics() const;

  // All entries, for template generation.
  const std::unordered_map<std::string, Entry>& get_entries() const { return entries_; }

  // Installs the catalogue lookups consult (null: English only). Safe to call
  // while other threads translate.
  void set_catalogue(std::shared_ptr<const TranslationCatalogue> catalogue, bool english_only);
  // The catalogue in use, or null.
  std::shared_ptr<const TranslationCatalogue> get_catalogue() const;
  // True while lookups return the built-in English texts.
  bool is_english_only() const;

  // Languages and catalogues. These run on one thread (the GUI thread); lookups
  // on other threads see either the old or the new language, never a mixture.

  // Appends a catalogue directory to the search path. Loaded catalogues are
  // dropped, so add directories before the first language selection.
  void add_directory(const std::string& directory);
  // Selects a language: the catalogues of the best-matching files are loaded
  // on its first selection. Exactly "en" (any country) means the built-in texts;
  // an unknown language code leaves every text English.
  void set_language(const std::string& language, const std::string& country, const std::string& modifier);
  // set_language with the parts of a language spec (its display name is ignored).
  void set_language_spec(const LanguageSpec& spec);
  // set_language_spec of a language spec in string form "language:country:modifier".
  void set_language_from_string(const std::string& text);
  // English first, then one entry per language with a catalogue file in the search path.
  std::vector<LanguageSpec> get_available_languages();
  // The catalogue directories in search order.
  std::vector<std::string> get_directories() const;

 private:
  std::unordered_map<std::string, Entry> entries_;
  struct State;
  std::shared_ptr<const State> state_;  // swapped atomically on a language switch
  mutable std::mutex catalogue_mutex_;  // guards dictionaries_, which is not thread-safe
  std::unique_ptr<DictionaryManager> dictionaries_;
};

// The text of id in the current language; id itself when no pool exists.
std::string translate(const std::string& id);

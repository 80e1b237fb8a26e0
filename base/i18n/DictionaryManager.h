#pragma once
// Finds the catalogues of a language in the catalogue directories and loads
// them into a dictionary, once per language. Not safe for concurrent use; the
// dictionaries it hands out are immutable and may be read from any thread.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/i18n/CatalogueFileSystem.h"
#include "base/i18n/Language.h"

class Dictionary;

class DictionaryManager {
 public:
  // Catalogues are delivered in charset (normally "UTF-8"); fs reads the files
  // (null: the local disk).
  explicit DictionaryManager(std::unique_ptr<CatalogueFileSystem> fs = nullptr,
                             const std::string& charset = "UTF-8");
  ~DictionaryManager();
  DictionaryManager(const DictionaryManager&) = delete;
  DictionaryManager& operator=(const DictionaryManager&) = delete;

  // Replaces the file access; drops the loaded dictionaries.
  void set_filesystem(std::unique_ptr<CatalogueFileSystem> fs);
  // Appends a catalogue directory to the search path; drops the loaded dictionaries.
  void add_directory(const std::string& directory);
  // The search path in order.
  const std::vector<std::string>& get_directories() const { return directories_; }

  // Makes language the current one.
  void set_language(const Language& language);
  const Language& get_language() const { return language_; }
  // The dictionary of the current language (empty for the invalid language).
  std::shared_ptr<const Dictionary> get_dictionary();
  // The dictionary of language, loaded on first request and kept.
  std::shared_ptr<const Dictionary> get_dictionary(const Language& language);

  // Every language that a ".po" file of the search path is named for, each
  // once, ordered; a name that is no language gives the invalid language.
  std::set<Language> get_languages();

  // Largest catalogue file read, in bytes; larger files are refused.
  static constexpr size_t kMaxCatalogueBytes = 64u << 20;

 private:
  std::shared_ptr<Dictionary> load(const Language& language);

  std::unique_ptr<CatalogueFileSystem> fs_;
  std::string charset_;
  std::vector<std::string> directories_;
  Language language_;
  std::map<Language, std::shared_ptr<const Dictionary>> loaded_;
};

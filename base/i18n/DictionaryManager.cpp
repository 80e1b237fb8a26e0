#include "base/i18n/DictionaryManager.h"

#include <iterator>
#include <sstream>

#include "base/i18n/CatalogueLog.h"
#include "base/i18n/Dictionary.h"
#include "base/i18n/EditCoreFileSystem.h"
#include "base/i18n/PoCatalogueReader.h"

namespace {

bool is_po_name(const std::string& name) {
  return name.size() > 3 && name.compare(name.size() - 3, 3, ".po") == 0;
}

Language language_of_file(const std::string& name) { return Language::from_env(name.substr(0, name.size() - 3)); }

std::string join_path(const std::string& dir, const std::string& name) {
  if (dir.empty() || dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

}  // namespace

DictionaryManager::DictionaryManager(std::unique_ptr<CatalogueFileSystem> fs, const std::string& charset)
    : fs_(fs ? std::move(fs) : std::make_unique<EditCoreFileSystem>()), charset_(charset) {}

DictionaryManager::~DictionaryManager() = default;

void DictionaryManager::set_filesystem(std::unique_ptr<CatalogueFileSystem> fs) {
  fs_ = fs ? std::move(fs) : std::make_unique<EditCoreFileSystem>();
  loaded_.clear();
}

void DictionaryManager::add_directory(const std::string& directory) {
  directories_.push_back(directory);
  loaded_.clear();
}

void DictionaryManager::set_language(const Language& language) { language_ = language; }

std::shared_ptr<const Dictionary> DictionaryManager::get_dictionary() { return get_dictionary(language_); }

std::shared_ptr<const Dictionary> DictionaryManager::get_dictionary(const Language& language) {
  auto it = loaded_.find(language);
  if (it != loaded_.end()) return it->second;
  std::shared_ptr<Dictionary> dict = load(language);
  // A country or modifier variant falls back to the plain language.
  if (language.is_valid() && (!language.get_country().empty() || !language.get_modifier().empty()))
    dict->set_fallback(get_dictionary(Language::from_spec(language.get_language())));
  std::shared_ptr<const Dictionary> frozen = dict;
  loaded_.emplace(language, frozen);
  return frozen;
}

std::shared_ptr<Dictionary> DictionaryManager::load(const Language& language) {
  auto dict = std::make_shared<Dictionary>();
  if (!language.is_valid()) return dict;
  for (const auto& dir : directories_) {
    std::string best;
    int best_score = 0;
    for (const auto& name : fs_->open_directory(dir)) {
      if (!is_po_name(name)) continue;
      const int score = Language::match(language, language_of_file(name));
      if (score > best_score) {
        best_score = score;
        best = name;
      }
    }
    if (best.empty()) continue;
    const std::string path = join_path(dir, best);
    std::unique_ptr<std::istream> in = fs_->open_file(path);
    if (!in || !*in) {
      CatalogueLog::error(path + ": cannot open catalogue");
      continue;
    }
    std::string text;
    char buf[65536];
    while (in->read(buf, sizeof buf) || in->gcount() > 0) {
      text.append(buf, static_cast<size_t>(in->gcount()));
      if (text.size() > kMaxCatalogueBytes) break;
    }
    if (text.size() > kMaxCatalogueBytes) {
      CatalogueLog::error(path + ": catalogue larger than " + std::to_string(kMaxCatalogueBytes) +
                          " bytes; ignored");
      continue;
    }
    const auto stats = PoCatalogueReader::read(text, path, charset_, *dict);
    CatalogueLog::info(path + ": " + std::to_string(stats.added) + " translations loaded for " + language.str());
  }
  return dict;
}

std::set<Language> DictionaryManager::get_languages() {
  std::set<Language> languages;
  for (const auto& dir : directories_)
    for (const auto& name : fs_->open_directory(dir))
      if (is_po_name(name)) languages.insert(language_of_file(name));
  return languages;
}

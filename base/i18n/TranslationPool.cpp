/*
 * Maps message identifiers to text. English texts sit in a hash table, and a lookup finds the
 * entry there before it asks the current catalogue for a translation. The catalogue is reached
 * through an immutable state object that a language switch replaces as a whole, so lookups take no
 * lock. The table itself has no guard, so registration must be finished before other threads look
 * up texts. Loading catalogues goes through the dictionary manager under a mutex.
 */
#include "base/i18n/TranslationPool.h"

#include <atomic>
#include <cstdio>

#include "base/core/AppConfig.h"
#include "base/i18n/Dictionary.h"
#include "base/i18n/DictionaryManager.h"
#include "base/i18n/EditCoreFileSystem.h"
#include "base/i18n/Language.h"
#include "base/i18n/LanguageSpec.h"
#include "base/i18n/TranslationCatalogue.h"

// Not changed once it is stored in state_. The flag and the catalogue travel together, so a reader
// cannot combine the new flag with the old catalogue.
struct TranslationPool::State {
  bool english_only = true;
  std::shared_ptr<const TranslationCatalogue> catalogue;
};

namespace {
// Owns the global pool. Readers use g_pool_ptr instead, so they do not touch this pointer while it
// is created or reset.
std::unique_ptr<TranslationPool>& global_pool() {
  static std::unique_ptr<TranslationPool> pool;
  return pool;
}
std::atomic<TranslationPool*> g_pool_ptr{nullptr};
}  // namespace

TranslationPool::TranslationPool()
    : state_(std::make_shared<State>()),
      dictionaries_(std::make_unique<DictionaryManager>(std::make_unique<EditCoreFileSystem>(), "UTF-8")) {
  entries_.max_load_factor(4.0f);
  // At least 1000 buckets with up to four entries each on average: some 4000 texts fit before the
  // table has to grow.
  entries_.rehash(1000);
  const char* builtin = get_builtin_catalogue_directory();
  if (builtin && *builtin) dictionaries_->add_directory(builtin);
}

TranslationPool::~TranslationPool() {
  // Catalogues go first, then the entry table.
  std::atomic_store(&state_, std::shared_ptr<const State>());
  dictionaries_.reset();
}

TranslationPool* TranslationPool::get_instance() { return g_pool_ptr.load(std::memory_order_acquire); }

TranslationPool* TranslationPool::create_instance() {
  auto& p = global_pool();
  if (!p) {
    p = std::make_unique<TranslationPool>();
    g_pool_ptr.store(p.get(), std::memory_order_release);
    // Published only after the pool is fully constructed.
    set_text_lookup(p.get());
  }
  return p.get();
}

void TranslationPool::destroy_instance() {
  // Both ways to reach the pool are cut before it is destroyed. A thread that already holds the
  // pointer must be done with it by then.
  set_text_lookup(nullptr);
  g_pool_ptr.store(nullptr, std::memory_order_release);
  global_pool().reset();
}

void TranslationPool::add_text(int kind, const char* prefix, std::string& id, const char* english,
                               const char* plural) {
  if (prefix) id = std::string(prefix) + id;
  Entry e;
  e.has_plural = plural != nullptr;
  e.kind = kind;
  e.id = id;
  e.english = english ? english : "";
  e.plural = plural ? plural : "";
  // emplace leaves an existing entry as it is, but the caller's id has its prefix by then even if
  // nothing was added.
  entries_.emplace(id, std::move(e));
}

std::string TranslationPool::translate(const std::string& id) const {
  auto it = entries_.find(id);
  if (it == entries_.end()) return id;
  const Entry* e = &it->second;
  // Eight redirects in a row are followed; a ninth gives back id.
  for (int steps = 0; !e->english.empty() && e->english[0] == '@'; ++steps) {
    // A cycle or an over-long chain shows the identifier asked for rather than recursing without end.
    if (steps >= kMaxRedirectDepth) return id;
    const std::string target = e->english.substr(1);
    it = entries_.find(target);
    // A redirect to an unregistered identifier shows that target, not the identifier asked for.
    if (it == entries_.end()) return target;
    e = &it->second;
  }
  // Loaded once per lookup. The shared pointer keeps this catalogue alive until the call returns,
  // even if another thread switches the language meanwhile.
  auto st = std::atomic_load(&state_);
  // After a redirect the context is the target's identifier, which is the one the template lists.
  if (st && !st->english_only && st->catalogue) return st->catalogue->translate_ctxt(e->id, e->english);
  return e->english;
}

std::string TranslationPool::translate_plural(const std::string& id, int count) const {
  auto it = entries_.find(id);
  if (it == entries_.end()) return "unknown text";
  const Entry& e = it->second;
  auto st = std::atomic_load(&state_);
  if (st && !st->english_only && st->catalogue)
    return st->catalogue->translate_ctxt_plural(e.id, e.english, e.plural, count);
  return e.english;
}

bool TranslationPool::has_text(const std::string& id) const { return entries_.count(id) != 0; }

std::string TranslationPool::get_pot_text(const std::set<int>&) const { return std::string(); }

void TranslationPool::print_statistics() const {
  std::printf("TranslationPool unordered_set: %zu/%zu\n", entries_.size(), entries_.bucket_count());
}

// The new state is filled completely before the swap, as readers may use it at once.
void TranslationPool::set_catalogue(std::shared_ptr<const TranslationCatalogue> catalogue, bool english_only) {
  auto st = std::make_shared<State>();
  st->english_only = english_only;
  st->catalogue = std::move(catalogue);
  std::atomic_store(&state_, std::shared_ptr<const State>(std::move(st)));
}

std::shared_ptr<const TranslationCatalogue> TranslationPool::get_catalogue() const {
  auto st = std::atomic_load(&state_);
  return st ? st->catalogue : nullptr;
}

bool TranslationPool::is_english_only() const {
  auto st = std::atomic_load(&state_);
  return !st || st->english_only;
}

// Changes the search path only; lookups keep the installed catalogue until the next set_language.
void TranslationPool::add_directory(const std::string& directory) {
  std::lock_guard<std::mutex> lock(catalogue_mutex_);
  dictionaries_->add_directory(directory);
}

std::vector<std::string> TranslationPool::get_directories() const {
  std::lock_guard<std::mutex> lock(catalogue_mutex_);
  return dictionaries_->get_directories();
}

void TranslationPool::set_language(const std::string& language, const std::string& country,
                                   const std::string& modifier) {
  std::shared_ptr<const Dictionary> dict;
  {
    // Held while the manager selects and loads, and released before the swap. Lookups do not take
    // this mutex, so they do not wait for files.
    std::lock_guard<std::mutex> lock(catalogue_mutex_);
    dictionaries_->set_language(Language::from_spec(language, country, modifier));
    dict = dictionaries_->get_dictionary();
  }
  // Only exactly "en" is English; "EN" or "eng" go through the (empty) dictionary.
  set_catalogue(std::move(dict), language == "en");
}

void TranslationPool::set_language_spec(const LanguageSpec& spec) {
  set_language(spec.language, spec.country, spec.modifier);
}

void TranslationPool::set_language_from_string(const std::string& text) { set_language_spec(LanguageSpec(text)); }

std::vector<LanguageSpec> TranslationPool::get_available_languages() {
  std::vector<LanguageSpec> out;
  out.emplace_back("en", "", "", "English");
  // The set decides the order of the languages after English and drops equal ones.
  std::set<Language> languages;
  {
    std::lock_guard<std::mutex> lock(catalogue_mutex_);
    languages = dictionaries_->get_languages();
  }
  for (const auto& l : languages)
    out.emplace_back(l.get_language(), l.get_country(), l.get_modifier(), l.get_name());
  return out;
}

std::string translate(const std::string& id) {
  const TranslationPool* pool = TranslationPool::get_instance();
  if (!pool) return id;
  return pool->translate(id);
}

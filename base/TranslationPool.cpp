#include "base/TranslationPool.h"

#include <atomic>
#include <cstdio>

#include "base/TranslationCatalogue.h"

struct TranslationPool::State {
  bool english_only = true;
  std::shared_ptr<const TranslationCatalogue> catalogue;
};

namespace {
std::unique_ptr<TranslationPool>& global_pool() {
  static std::unique_ptr<TranslationPool> pool;
  return pool;
}
std::atomic<TranslationPool*> g_pool_ptr{nullptr};
}  // namespace

TranslationPool::TranslationPool() : state_(std::make_shared<State>()) {
  entries_.max_load_factor(4.0f);
  entries_.rehash(1000);
}

TranslationPool::~TranslationPool() {
  // Catalogues go first, then the entry table.
  std::atomic_store(&state_, std::shared_ptr<const State>());
}

TranslationPool* TranslationPool::get_instance() { return g_pool_ptr.load(std::memory_order_acquire); }

TranslationPool* TranslationPool::create_instance() {
  auto& p = global_pool();
  if (!p) {
    p = std::make_unique<TranslationPool>();
    g_pool_ptr.store(p.get(), std::memory_order_release);
  }
  return p.get();
}

void TranslationPool::destroy_instance() {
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
  entries_.emplace(id, std::move(e));
}

std::string TranslationPool::translate(const std::string& id) const { return translate_depth(id, 0); }

std::string TranslationPool::translate_depth(const std::string& id, int depth) const {
  auto it = entries_.find(id);
  if (it == entries_.end()) return id;
  const Entry& e = it->second;
  if (!e.english.empty() && e.english[0] == '@') {
    // A cycle or an over-long chain shows the identifier rather than recursing without end.
    if (depth >= kMaxRedirectDepth) return id;
    return translate_depth(e.english.substr(1), depth + 1);
  }
  auto st = std::atomic_load(&state_);
  if (st && !st->english_only && st->catalogue) return st->catalogue->translate_ctxt(e.id, e.english);
  return e.english;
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

std::string translate(const std::string& id) {
  const TranslationPool* pool = TranslationPool::get_instance();
  if (!pool) return id;
  return pool->translate(id);
}

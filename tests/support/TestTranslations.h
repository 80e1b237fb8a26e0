#pragma once
// A global translation pool for one test, with given English texts; removed again afterwards.

#include <initializer_list>
#include <string>
#include <utility>

#include "base/i18n/TranslationPool.h"

class ScopedTranslationPool {
 public:
  explicit ScopedTranslationPool(std::initializer_list<std::pair<const char*, const char*>> texts = {}) {
    TranslationPool::destroy_instance();
    pool_ = TranslationPool::create_instance();
    for (const auto& t : texts) add(t.first, t.second);
  }
  ~ScopedTranslationPool() { TranslationPool::destroy_instance(); }
  void add(const char* id, const char* english) {
    std::string s = id;
    pool_->add_text(0, nullptr, s, english);
  }
  TranslationPool& pool() { return *pool_; }

 private:
  TranslationPool* pool_;
};

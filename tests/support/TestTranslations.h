#pragma once
// A global translation pool for one test, with given English texts; removed again afterwards.

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "base/i18n/TranslationCatalogue.h"
#include "base/i18n/TranslationPool.h"

class ScopedTranslationPool {
 public:
  class MarkingCatalogue : public TranslationCatalogue {
   public:
    std::string translate_ctxt(const std::string&, const std::string& msgid) const override { return "[de] " + msgid; }
    std::string translate_ctxt_plural(const std::string&, const std::string& msgid, const std::string& plural,
                                      int count) const override {
      return "[de] " + (count == 1 ? msgid : plural);
    }
  };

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
  // Installs a catalogue that puts "[de] " before every registered text, as
  // a loaded language would: a text shown without it never reached the pool.
  void mark_translations() { pool_->set_catalogue(std::make_shared<MarkingCatalogue>(), false); }

 private:
  TranslationPool* pool_;
};

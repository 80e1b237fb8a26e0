#pragma once
// The program's built-in English texts (core, desktop, errors) in a global
// translation pool for one test; removed again afterwards.

#include "support/TestTranslations.h"

class ScopedEnglishTexts {
 public:
  ScopedEnglishTexts();
  TranslationPool& pool() { return pool_.pool(); }
  // As ScopedTranslationPool::mark_translations.
  void mark_translations() { pool_.mark_translations(); }

 private:
  ScopedTranslationPool pool_;
};

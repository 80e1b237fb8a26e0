#pragma once
// The program's built-in English texts (core, desktop, errors) in a global
// translation pool for one test; removed again afterwards.

#include "support/TestTranslations.h"

class ScopedEnglishTexts {
 public:
  ScopedEnglishTexts();
  TranslationPool& pool() { return pool_.pool(); }

 private:
  ScopedTranslationPool pool_;
};

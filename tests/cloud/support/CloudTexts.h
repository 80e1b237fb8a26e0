#pragma once
// The built-in English core and error texts in a global translation pool for
// one test; removed again afterwards.
#include "support/TestTranslations.h"

class ScopedCloudTexts {
 public:
  ScopedCloudTexts();
  TranslationPool& pool() { return pool_.pool(); }

 private:
  ScopedTranslationPool pool_;
};
